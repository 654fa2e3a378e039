/*
 * Keeps the dialog's working copy of AC entries and checks every change against the table form's
 * capacity. Each edit builds the changed list on a copy and commits it only when it fits, so a
 * refused change leaves the entries as they were. Table, EcmTable and File then encode the held
 * list.
 */
#include "pages/scrambler/AcEntryList.h"

#include "pages/scrambler/SasAcTable.h"

namespace {
void DropEmpty(std::vector<AcEntry>& entries) {
  std::erase_if(entries, [](const AcEntry& e) { return e.name.empty() || e.data.empty(); });
}
}  // namespace

std::optional<AcFault> AcEntryList::LoadTable(std::span<const std::uint8_t> table,
                                              std::span<const std::uint8_t> ecmTable) {
  // Only the AcTable form applies ECM IDs.
  AcTableContents contents = form_ == Form::kAcTable ? AcTable::Decode(table) : SasAcTable::Decode(table);
  if (form_ == Form::kAcTable) EcmIdTable::Apply(ecmTable, contents.entries);
  DropEmpty(contents.entries);
  // Entries decoded before a fault are kept, and the fault goes back to the caller.
  entries_ = std::move(contents.entries);
  return contents.fault;
}

std::optional<std::string> AcEntryList::LoadFile(std::span<const std::uint8_t> bytes) {
  const auto read = AcListFile::Read(bytes);
  if (const auto* message = std::get_if<std::string>(&read)) return *message;
  // A file always decodes as an AcTable, then must fit this list's own form.
  AcTableContents contents = std::get<AcListFile::Contents>(read).Entries();
  DropEmpty(contents.entries);
  if (!Fits(contents.entries)) return std::string(kFullText);
  entries_ = std::move(contents.entries);
  return std::nullopt;
}

bool AcEntryList::Fits(std::span<const AcEntry> entries) const {
  return form_ == Form::kAcTable ? AcTable::Fits(entries) : SasAcTable::Fits(entries);
}

bool AcEntryList::CanAdd(std::string& message) const {
  // The smallest entry: a one-byte name and one data byte.
  std::vector<AcEntry> probe = entries_;
  // In an AcTable this probe takes 4 bytes: two length bytes, one name byte and one data byte.
  probe.push_back({"x", {0}, 1});
  if (Fits(probe)) return true;
  message = kFullText;
  return false;
}

std::optional<std::string> AcEntryList::Add(const AcEntry& entry) {
  std::vector<AcEntry> next = entries_;
  next.push_back(entry);
  if (!Fits(next)) return std::string(kFullText);
  entries_ = std::move(next);
  return std::nullopt;
}

std::optional<std::string> AcEntryList::Replace(std::size_t index, const AcEntry& entry) {
  // An index past the end changes nothing and gives no message.
  if (index >= entries_.size()) return std::nullopt;
  std::vector<AcEntry> next = entries_;
  next[index] = entry;
  if (!Fits(next)) return std::string(kFullText);
  entries_ = std::move(next);
  return std::nullopt;
}

void AcEntryList::Remove(std::size_t index) {
  if (index < entries_.size()) entries_.erase(entries_.begin() + std::ptrdiff_t(index));
}

std::vector<std::uint8_t> AcEntryList::Table() const {
  auto table = form_ == Form::kAcTable ? AcTable::Encode(entries_) : SasAcTable::Encode(entries_);
  // An all-zero table of AcTable::kSize stands in when encoding refuses.
  return table.value_or(std::vector<std::uint8_t>(AcTable::kSize, 0));
}

std::vector<std::uint8_t> AcEntryList::File() const {
  return AcListFile::WriteEntries(entries_).value_or(std::vector<std::uint8_t>(AcListFile::kSize, 0));
}
