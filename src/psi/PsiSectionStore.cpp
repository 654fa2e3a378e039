/*
 * Keeps the raw bytes of the four single-buffer tables and of the PMT slots, copying incoming
 * sections into fixed buffers and handing them out as spans cut to the stored length. A
 * single-buffer table is filled whole by StoreSection or in ordered 1024-byte segments by
 * StoreSegment, whose progress fields sit beside the bytes until the last segment sets the length.
 * A PMT buffer is allocated on its first write, so an unused slot holds only a null pointer and a
 * zero length. Callers that rebuild in place write through a mutable buffer and then set the
 * length, which is clamped to the buffer.
 */
#include "psi/PsiSectionStore.h"

#include <algorithm>
#include <cstring>

namespace {

// Writes the message only when the caller passed somewhere to put it, and returns false so callers
// can return its result directly.
bool Refuse(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

PsiSectionStore::PsiSectionStore() = default;

bool PsiSectionStore::StoreSection(PsiStoredTable which, std::span<const std::uint8_t> section, std::string* error) {
  if (section.size() > kBufferSize)
    return Refuse(error, "the section has " + std::to_string(section.size()) + " bytes, more than its " +
                             std::to_string(kBufferSize) + "-byte buffer");
  Table& table = tables_[std::size_t(which)];
  std::copy(section.begin(), section.end(), table.bytes.begin());
  table.length = std::int32_t(section.size());
  // A whole section replaces any segmented table still being assembled, so that assembly's
  // progress is dropped.
  table.segmentsReceived = 0;
  table.pendingLength = 0;
  return true;
}

PsiSectionStore::SegmentResult PsiSectionStore::StoreSegment(PsiStoredTable which, unsigned number, unsigned count,
                                                             std::span<const std::uint8_t> bytes,
                                                             std::string* error) {
  Table& table = tables_[std::size_t(which)];
  // Every refusal drops the table entirely, stored length included, so a half-received table never
  // reads as present.
  auto refuse = [&](std::string message) {
    table.length = 0;
    table.segmentsReceived = 0;
    table.pendingLength = 0;
    Refuse(error, std::move(message));
    return SegmentResult::kRefused;
  };
  const std::string where = "segment " + std::to_string(number) + " of " + std::to_string(count);
  if (number == 0 || number > count) return refuse(where + ": no such segment");
  // With 2048-byte buffers and 1024-byte segments a table has at most 2 segments; a count of 3 is
  // refused even for segment 1.
  if (count > kBufferSize / kSegmentSize)
    return refuse(where + ": a table has at most " + std::to_string(kBufferSize / kSegmentSize) + " segments");
  // Segment 1 always starts over, so a resent first segment restarts assembly; every other segment
  // must directly follow the last one received.
  if (number == 1) {
    table.length = 0;
    table.segmentsReceived = 0;
    table.pendingLength = 0;
  } else if (number != table.segmentsReceived + 1) {
    return refuse(where + ": segment " + std::to_string(table.segmentsReceived + 1) + " was expected");
  }
  const bool last = number == count;
  if (!last && bytes.size() != kSegmentSize)
    return refuse(where + ": carries " + std::to_string(bytes.size()) + " bytes; every segment but the last has " +
                  std::to_string(kSegmentSize));
  const std::size_t offset = std::size_t(number - 1) * kSegmentSize;
  // Bounds the last segment, the only one whose size is free: as segment 2 at offset 1024 it may
  // carry at most 1024 bytes, and as a lone segment 1 up to 2048.
  if (bytes.size() > kBufferSize - offset) return refuse(where + ": the table would exceed its buffer");
  std::copy(bytes.begin(), bytes.end(), table.bytes.begin() + std::ptrdiff_t(offset));
  table.segmentsReceived = number;
  table.pendingLength = offset + bytes.size();
  if (!last) return SegmentResult::kStored;
  // Segment 1 zeroed the length, so the table reads as absent while segments arrive and becomes
  // present only here.
  table.length = std::int32_t(table.pendingLength);
  table.segmentsReceived = 0;
  table.pendingLength = 0;
  return SegmentResult::kComplete;
}

std::span<const std::uint8_t> PsiSectionStore::Section(PsiStoredTable which) const {
  const Table& table = tables_[std::size_t(which)];
  // The length is floored at 0 so the span size can never wrap around.
  return {table.bytes.data(), std::size_t(std::max<std::int32_t>(table.length, 0))};
}

void PsiSectionStore::SetLength(PsiStoredTable which, std::int32_t length) {
  // Clamped to the buffer: a length of 3000 stores 2048, and -5 stores 0.
  tables_[std::size_t(which)].length = std::clamp<std::int32_t>(length, 0, std::int32_t(kBufferSize));
}

void PsiSectionStore::Clear(PsiStoredTable which) {
  Table& table = tables_[std::size_t(which)];
  table.length = 0;
  table.segmentsReceived = 0;
  table.pendingLength = 0;
}

void PsiSectionStore::ClearAll() {
  for (std::size_t i = 0; i < tables_.size(); ++i) Clear(PsiStoredTable(i));
  ClearPmts();
}

bool PsiSectionStore::StorePmt(std::size_t row, std::size_t slot, std::span<const std::uint8_t> section,
                               std::string* error) {
  if (!InRange(row, slot))
    return Refuse(error, "PMT slot " + std::to_string(row) + "/" + std::to_string(slot) + " does not exist");
  if (section.size() > kBufferSize)
    return Refuse(error, "the PMT has " + std::to_string(section.size()) + " bytes, more than its " +
                             std::to_string(kBufferSize) + "-byte buffer");
  Buffer* buffer = MutablePmtBuffer(row, slot);
  std::copy(section.begin(), section.end(), buffer->begin());
  pmts_[row][slot].length = std::int32_t(section.size());
  return true;
}

std::span<const std::uint8_t> PsiSectionStore::Pmt(std::size_t row, std::size_t slot) const {
  // A slot never written has no buffer and reads as an empty span, just like one whose length is
  // 0.
  if (!InRange(row, slot) || !pmts_[row][slot].bytes || pmts_[row][slot].length <= 0) return {};
  return {pmts_[row][slot].bytes->data(), std::size_t(pmts_[row][slot].length)};
}

std::int32_t PsiSectionStore::PmtLength(std::size_t row, std::size_t slot) const {
  return InRange(row, slot) ? pmts_[row][slot].length : 0;
}

PsiSectionStore::Buffer* PsiSectionStore::MutablePmtBuffer(std::size_t row, std::size_t slot) {
  if (!InRange(row, slot)) return nullptr;
  auto& bytes = pmts_[row][slot].bytes;
  // The buffer is value-initialised, so a newly created slot starts zero-filled.
  if (!bytes) bytes = std::make_unique<Buffer>(Buffer{});
  return bytes.get();
}

bool PsiSectionStore::SetPmtLength(std::size_t row, std::size_t slot, std::int32_t length) {
  // Refused for a slot with no buffer, so a length never describes bytes that do not exist;
  // MutablePmtBuffer has to be called first.
  if (!InRange(row, slot) || !pmts_[row][slot].bytes) return false;
  pmts_[row][slot].length = std::clamp<std::int32_t>(length, 0, std::int32_t(kBufferSize));
  return true;
}

void PsiSectionStore::ClearPmts() {
  for (auto& row : pmts_)
    for (auto& slot : row) slot = PmtSlot{};
}
