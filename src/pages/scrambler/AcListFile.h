#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "pages/scrambler/AcTable.h"

// An access-criteria list file (".ac"): the 2048-byte AcTable, then the
// 1024-byte EcmIdTable. Older SAS list dialogs wrote 3071 bytes, the ECM part
// one byte early at 2047; both forms read, and a longer file reads as the
// standard form once the operator confirmed it.
namespace AcListFile {

constexpr std::size_t kSize = 3072;
constexpr std::size_t kShortSize = 3071;
constexpr const char* kExtension = "ac";
constexpr const char* kDefaultName = "ac_info";

enum class Form { kStandard, kShort, kLonger };

struct Contents {
  Form form = Form::kStandard;
  std::vector<std::uint8_t> acTable;   // 2048 bytes
  std::vector<std::uint8_t> ecmTable;  // 1024 bytes
  // The entries with their ECM IDs, and what stopped their decode.
  AcTableContents Entries() const;
};

// A file shorter than 3071 bytes is refused, the message naming its size.
std::variant<Contents, std::string> Read(std::span<const std::uint8_t> bytes);
// The 3072 bytes of the standard form.
std::vector<std::uint8_t> Write(std::span<const std::uint8_t> acTable, std::span<const std::uint8_t> ecmTable);
// The file of these entries, or nothing when they do not fit an AcTable.
std::optional<std::vector<std::uint8_t>> WriteEntries(std::span<const AcEntry> entries);
std::string FormName(Form form);

// A list file's bytes, read up to kMaxFileSize: a larger file (or one that
// cannot be read) gives the message instead.
constexpr std::size_t kMaxFileSize = 1 << 20;
std::variant<std::vector<std::uint8_t>, std::string> ReadFileBytes(const std::string& path);

// Every fault of a file with its byte offset in the file; empty for a sound one.
std::vector<AcFault> Check(std::span<const std::uint8_t> bytes);

}  // namespace AcListFile
