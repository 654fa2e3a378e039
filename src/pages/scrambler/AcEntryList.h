#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pages/scrambler/AcListFile.h"
#include "pages/scrambler/AcTable.h"

// The entries an AC list dialog edits, on a copy of the page's table: both
// table forms, with the refusals the dialogs share.
class AcEntryList {
 public:
  enum class Form { kAcTable, kSasAcTable };
  static constexpr const char* kFullText = "AC length is full,please delete some old AC!";

  explicit AcEntryList(Form form) : form_(form) {}

  // Reads a page table (and, for an AcTable, its ECM IDs); entries with an
  // empty name or data are not listed. The fault, if any, says where the
  // decode stopped.
  std::optional<AcFault> LoadTable(std::span<const std::uint8_t> table, std::span<const std::uint8_t> ecmTable = {});
  // Reads a list file (any form AcListFile reads); the message when refused.
  std::optional<std::string> LoadFile(std::span<const std::uint8_t> bytes);

  const std::vector<AcEntry>& entries() const { return entries_; }
  // False, with kFullText, when one more entry cannot fit at all.
  bool CanAdd(std::string& message) const;
  // Nothing, or the refusal: the table would not fit.
  std::optional<std::string> Add(const AcEntry& entry);
  std::optional<std::string> Replace(std::size_t index, const AcEntry& entry);
  void Remove(std::size_t index);

  // The page's table rebuilt from the list (the entries always fit: every
  // change was checked).
  std::vector<std::uint8_t> Table() const;
  std::vector<std::uint8_t> EcmTable() const { return EcmIdTable::Encode(entries_); }
  // The list file: 3072 bytes.
  std::vector<std::uint8_t> File() const;

 private:
  bool Fits(std::span<const AcEntry> entries) const;

  Form form_;
  std::vector<AcEntry> entries_;
};
