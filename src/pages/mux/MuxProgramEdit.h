#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/FieldResult.h"
#include "wire/WireRecord.h"

// What the program dialog edits of a program record, as text: the output
// name, service id, the output CA PIDs, the output elementary PIDs and the
// IP output index. Apply checks everything before it changes anything, so a
// refused edit leaves the record as it was.
struct MuxProgramEdit {
  struct Ca {
    std::uint16_t systemId = 0;
    std::string pid;  // hexadecimal, as typed
  };
  struct Stream {
    std::uint8_t type = 0;
    std::string pid;  // hexadecimal, as typed
  };

  std::string name;       // as shown (ProgramNameText)
  std::string serviceId;  // decimal
  std::vector<Ca> cas;          // at most 4
  std::vector<Stream> streams;  // at most 31
  unsigned ipIndex = 0;         // 0: "Disable"
  // Output PMT and PCR PIDs (hexadecimal, as typed): written only when
  // `editPids` is set; else they go back as read.
  bool editPids = false;
  std::string pmtPid, pcrPid;

  // From a ProgramRecord (or a record that starts with one). The output name
  // shows the input name while it is empty, as the trees do.
  static MuxProgramEdit FromRecord(const WireRecord& record, bool keepCodeType);
  // Writes the edit into the record; `ipIndexLimit` is the highest IP output
  // index the device has (0: none, the byte stays as read).
  FieldResult Apply(WireRecord& record, bool keepCodeType, unsigned ipIndexLimit) const;
};

// The name shown for a stream type in the trees and the dialog.
const char* StreamTypeName(std::uint8_t type);

// A selected program that already uses an IP output index.
struct IpIndexUser {
  unsigned channel = 0;
  unsigned programIndex = 0;
  unsigned ipIndex = 0;
};
// The first user of `ipIndex` other than (channel, programIndex); nothing
// for index 0 or when none. The message names it.
std::optional<IpIndexUser> FindIpIndexConflict(const std::vector<IpIndexUser>& users, unsigned channel,
                                               unsigned programIndex, unsigned ipIndex);
std::string IpIndexConflictText(const IpIndexUser& user);
