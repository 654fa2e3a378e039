#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wire/FieldResult.h"

class WireRecord;

// The output values of one program as the "Edit" dialog of the multi-input
// multiplex pages shows and takes them, over a program record whose layout
// names the SAS program fields (the multiplex record, the 16-channel
// modulator's form): each is found by name in the record's own layout.
// Texts are UTF-8 as the dialog shows them.
struct MuxProgramInfoForm {
  struct Stream {
    std::uint8_t type = 0;
    std::string outputPid;  // "%x"
  };
  std::string outputName;
  std::string serviceId;  // "%04X"
  std::string pmtPid;     // "%x"
  std::string pcrPid;     // "%x"
  std::vector<Stream> streams;
  std::array<std::string, 4> ecmPids;  // "%x"
  bool hasSelector = false;            // byte 253 holds the marker 0x88
  std::string selector;                // "%x", low 4 bits of bytes 254-255 with bit 7 set
};

namespace MuxProgramInfoEdit {

inline constexpr std::string_view kNameTooLongMessage =
    "Program name's length should not be more than 32 charactors.";
constexpr std::uint8_t kSelectorMarker = 0x88;
// The output name is what the record shows; an empty one shows the input name.
std::string ShownName(const WireRecord& record);

MuxProgramInfoForm Read(const WireRecord& record);
// Writes the form into the record: output name (only when changed, so a name
// in another character table survives an edit that leaves it alone), service
// ID, PMT and PCR PIDs, the streams' output PIDs, the ECM PIDs, the edit mark
// cleared and, with the marker, the selector's low 4 bits. A refusal leaves
// the record as it was.
FieldResult Apply(WireRecord& record, const MuxProgramInfoForm& form);
// "[<what>:<old>=><new>]" per changed PID, for the dialog's summary.
std::string PidChanges(const MuxProgramInfoForm& before, const MuxProgramInfoForm& after);

}  // namespace MuxProgramInfoEdit
