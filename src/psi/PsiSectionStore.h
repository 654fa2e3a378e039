#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

// The tables that have one buffer each (the PMTs have slots, below).
enum class PsiStoredTable : std::size_t { kPat, kSdt, kCat, kNit };

// Raw sections of one PSI editor: PAT, SDT, CAT and NIT in 2048-byte buffers,
// PMTs in 16 channel rows (a multiplexer has up to 16 output channels) x 128
// slots, each slot a 2048-byte buffer created on first use. A length of 0 means the table is absent. Nothing larger than a
// buffer is ever stored.
class PsiSectionStore {
 public:
  static constexpr std::size_t kBufferSize = 2048;
  static constexpr std::size_t kSegmentSize = 1024;
  static constexpr std::size_t kChannelRows = 16;
  static constexpr std::size_t kSlots = 128;
  using Buffer = std::array<std::uint8_t, kBufferSize>;

  enum class SegmentResult { kStored, kComplete, kRefused };

  PsiSectionStore();

  // A whole section; refused (and the table left as it was) when larger than its buffer.
  bool StoreSection(PsiStoredTable table, std::span<const std::uint8_t> section, std::string* error);
  // Segment `number` of `count`: stored at (number - 1) x 1024. Segments must
  // come in order, every segment but the last must be exactly 1024 bytes and
  // the table must fit its buffer. The table becomes present when the last
  // segment arrives (kComplete); a refused segment drops the partial table.
  SegmentResult StoreSegment(PsiStoredTable table, unsigned number, unsigned count,
                             std::span<const std::uint8_t> bytes, std::string* error);

  std::span<const std::uint8_t> Section(PsiStoredTable table) const;
  std::int32_t Length(PsiStoredTable table) const { return tables_[std::size_t(table)].length; }
  // For rebuilding in place: the buffer, then SetLength with the bytes built.
  Buffer& MutableBuffer(PsiStoredTable table) { return tables_[std::size_t(table)].bytes; }
  void SetLength(PsiStoredTable table, std::int32_t length);
  void Clear(PsiStoredTable table);
  void ClearAll();

  bool StorePmt(std::size_t row, std::size_t slot, std::span<const std::uint8_t> section, std::string* error);
  std::span<const std::uint8_t> Pmt(std::size_t row, std::size_t slot) const;
  std::int32_t PmtLength(std::size_t row, std::size_t slot) const;
  // The slot's buffer, created zero-filled when missing; nothing for a row or
  // slot out of range.
  Buffer* MutablePmtBuffer(std::size_t row, std::size_t slot);
  bool SetPmtLength(std::size_t row, std::size_t slot, std::int32_t length);
  void ClearPmts();

 private:
  struct Table {
    Buffer bytes{};
    std::int32_t length = 0;
    unsigned segmentsReceived = 0;  // of the table being assembled
    std::size_t pendingLength = 0;
  };
  struct PmtSlot {
    std::unique_ptr<Buffer> bytes;
    std::int32_t length = 0;
  };
  static bool InRange(std::size_t row, std::size_t slot) { return row < kChannelRows && slot < kSlots; }

  std::array<Table, 4> tables_;
  std::array<std::array<PmtSlot, kSlots>, kChannelRows> pmts_;
};
