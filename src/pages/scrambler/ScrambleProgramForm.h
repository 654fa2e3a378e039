#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The program editor of the ASI scrambler as the operator typed it. Stored
// into a ScramblerProgramRecord (and the program's fixed control word) in
// one go: the first refusal names what is wrong and nothing is stored.
struct ScrambleProgramForm {
  std::string serviceId;
  std::string name;
  std::string pmtPid;
  std::string pcrPid;
  std::vector<std::string> streamPids;  // one per stream the record lists
  // Only while fixed control words are on: 16 hexadecimal digits.
  std::optional<std::string> controlWord;

  static ScrambleProgramForm FromRecord(std::span<const std::uint8_t> record,
                                        const std::optional<std::array<std::uint8_t, 8>>& word);
  // `pidsEditable`: the device takes PCR and stream PIDs (newer software);
  // otherwise they are left as read. Empty when stored; else the message.
  std::string StoreInto(std::span<std::uint8_t> record, bool pidsEditable,
                        std::optional<std::array<std::uint8_t, 8>>& word) const;
};

// Stream type names of the program tree and of the program editor (which
// spells them its own way and names fewer).
std::string_view ScrambleTreeStreamName(std::uint8_t type);
std::string_view ScrambleEditorStreamName(std::uint8_t type);
