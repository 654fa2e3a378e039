/*
 * Reads and writes AC list files: the AC table followed by the ECM ID table, in a standard, a
 * one-byte-short or a longer form. Read splits the bytes into the two tables by the file's size,
 * Contents::Entries decodes them into entries, and Write or WriteEntries build the standard form.
 * Check runs Read and the table decode and reports each problem with its byte offset in the file.
 */
#include "pages/scrambler/AcListFile.h"

#include <algorithm>
#include <optional>

#include "link/ReplyView.h"
#include "model/ReadRegularFile.h"

namespace AcListFile {

namespace {
std::vector<std::uint8_t> Slice(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t count,
                                std::size_t size) {
  // The result is zero-filled to size, so a slice shorter than size is padded; from + count must
  // not pass the end of bytes.
  std::vector<std::uint8_t> out(size, 0);
  std::copy(bytes.begin() + from, bytes.begin() + from + count, out.begin());
  return out;
}
}  // namespace

AcTableContents Contents::Entries() const {
  AcTableContents contents = AcTable::Decode(acTable);
  EcmIdTable::Apply(ecmTable, contents.entries);
  return contents;
}

std::variant<Contents, std::string> Read(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kShortSize)
    return "The AC list file is " + std::to_string(bytes.size()) + " bytes long; an AC list file has " +
           std::to_string(kSize) + " bytes.";
  Contents c;
  if (bytes.size() == kShortSize) {
    c.form = Form::kShort;
    // The short form's AC table has 2047 bytes and gets one zero byte as its last; its ECM table
    // runs from 2047 to the file's end at 3071.
    c.acTable = Slice(bytes, 0, AcTable::kSize - 1, AcTable::kSize);
    c.ecmTable = Slice(bytes, AcTable::kSize - 1, EcmIdTable::kSize, EcmIdTable::kSize);
  } else {
    // Bytes past 3072 are ignored.
    c.form = bytes.size() == kSize ? Form::kStandard : Form::kLonger;
    c.acTable = Slice(bytes, 0, AcTable::kSize, AcTable::kSize);
    c.ecmTable = Slice(bytes, AcTable::kSize, EcmIdTable::kSize, EcmIdTable::kSize);
  }
  return c;
}

std::vector<std::uint8_t> Write(std::span<const std::uint8_t> acTable, std::span<const std::uint8_t> ecmTable) {
  std::vector<std::uint8_t> out(kSize, 0);
  // Shorter tables leave zeros behind them, and longer ones are cut at their table's size.
  std::copy_n(acTable.begin(), std::min(acTable.size(), AcTable::kSize), out.begin());
  std::copy_n(ecmTable.begin(), std::min(ecmTable.size(), EcmIdTable::kSize), out.begin() + AcTable::kSize);
  return out;
}

std::optional<std::vector<std::uint8_t>> WriteEntries(std::span<const AcEntry> entries) {
  std::optional<std::vector<std::uint8_t>> table = AcTable::Encode(entries);
  if (!table) return std::nullopt;
  return Write(*table, EcmIdTable::Encode(entries));
}

std::variant<std::vector<std::uint8_t>, std::string> ReadFileBytes(const std::string& path) {
  // A directory, a pipe or a device is refused before a byte is read.
  const FileContents file = ReadRegularFile(path, kMaxFileSize);
  // A too-large file gets its own message; every other failure passes on the reader's text.
  if (file.failure == FileReadFailure::kTooLarge) return path + " is too large for an AC list file.";
  if (!file.ok()) return file.error;
  return std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end());
}

std::string FormName(Form form) {
  switch (form) {
    case Form::kStandard: return "standard (3072 bytes)";
    case Form::kShort: return "short (3071 bytes, ECM IDs at 2047)";
    case Form::kLonger: return "longer than 3072 bytes";
  }
  return {};
}

std::vector<AcFault> Check(std::span<const std::uint8_t> bytes) {
  std::vector<AcFault> faults;
  const auto read = Read(bytes);
  // A refused file gives one fault, placed at its size.
  if (const auto* message = std::get_if<std::string>(&read)) return {{bytes.size(), *message}};
  const Contents& c = std::get<Contents>(read);
  // A 3100-byte file reports 28 bytes past the end, at offset 3072.
  if (c.form == Form::kLonger)
    faults.push_back({kSize, std::to_string(bytes.size() - kSize) + " bytes past the end of the list"});
  const AcTableContents contents = AcTable::Decode(c.acTable);
  if (contents.fault) faults.push_back(*contents.fault);
  // The AC table starts at byte 0 in every form, so these are file offsets; each entry advances
  // the offset by its encoded size.
  std::size_t at = AcTable::kHeadSize;
  for (std::size_t i = 0; i < contents.entries.size(); ++i) {
    const AcEntry& e = contents.entries[i];
    if (e.name.empty()) faults.push_back({at, "entry " + std::to_string(i + 1) + " has no name"});
    if (e.data.empty()) faults.push_back({at, "entry " + std::to_string(i + 1) + " has no data"});
    at += AcTable::EntrySize(e);
  }
  const std::size_t ecmBase = c.form == Form::kShort ? AcTable::kSize - 1 : AcTable::kSize;
  const std::size_t ecmCount = std::size_t(LoadU16(c.ecmTable.data(), ByteOrder::kBig));
  // A zero count is no fault; reading such a file gives every entry the ID 1.
  if (ecmCount != 0 && ecmCount != contents.entries.size())
    faults.push_back({ecmBase, "ECM ID count " + std::to_string(ecmCount) + " differs from the " +
                                   std::to_string(contents.entries.size()) + " entries"});
  // (1024 - 2) / 2 = 511 IDs fit after the two-byte count.
  if (ecmCount > (EcmIdTable::kSize - 2) / 2)
    faults.push_back({ecmBase, "ECM ID count " + std::to_string(ecmCount) + " does not fit the table"});
  return faults;
}

}  // namespace AcListFile
