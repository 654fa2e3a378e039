#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pages/scrambler/AcTable.h"
#include "pages/scrambler/QamScramblerLayouts.h"

// What the QAM modulator with scrambler page holds for its bound device:
// programs, CA record, PID bitmap, AC tables with their ECM IDs, and the
// frames that read and write them. Every reply is bounded before it is used.
class QamScramblerData {
 public:
  static constexpr std::size_t kCasCount = 4;
  static constexpr std::size_t kHalves = 2 * kCasCount;
  static constexpr std::size_t kProgramReplySize = 273;
  static constexpr std::size_t kAcHalfReplySize = 2 + AcTable::kHalf;

  struct CasHalf {
    std::uint8_t cas;   // 1-4
    std::uint8_t half;  // 1-2
  };

  QamScramblerData() { Clear(); }
  void Clear();

  // 0x21 reply: the program index (1-64) and the count it gives; nothing when
  // the reply names no program (index 0 or past the count, count past 64) or
  // is too short; the count is then 0.
  struct ProgramReply {
    std::size_t index = 0;
    std::size_t count = 0;
  };
  std::optional<ProgramReply> TakeProgram(std::span<const std::uint8_t> payload);
  bool TakeCaRecord(std::span<const std::uint8_t> payload);
  bool TakeBitmap(std::span<const std::uint8_t> payload);
  // 0x50 reply: stored when CAS is 1-4 and the half 1-2 (a half byte above 2
  // is taken from the segment number: odd 1, even 2).
  bool TakeAcHalf(std::span<const std::uint8_t> payload, std::uint8_t segmentNumber);

  // The order in which the halves are read (n = 0-7).
  static CasHalf ReadOrder(std::size_t n);
  // Written in table order: CAS 1 half 1, CAS 1 half 2, CAS 2 half 1, ...
  static CasHalf WriteOrder(std::size_t n);
  std::vector<std::uint8_t> AcHalfWrite(std::size_t n) const;
  // 0x23 of program `index` (1-based): [index] + record; with no programs [0].
  std::vector<std::uint8_t> ProgramWrite(std::size_t index) const;
  // The CA record to write, its masks as the page set them.
  const std::vector<std::uint8_t>& caRecord() const { return caRecord_; }
  const std::vector<std::uint8_t>& bitmap() const { return bitmap_; }

  std::size_t programCount() const { return programs_.size(); }
  // Program k, 1-based.
  std::span<const std::uint8_t> program(std::size_t k) const { return programs_.at(k - 1); }
  std::span<std::uint8_t> mutableProgram(std::size_t k) { return programs_.at(k - 1); }
  // The streams program k lists, bounded by its record.
  std::size_t StreamCount(std::size_t k) const;
  std::uint8_t StreamType(std::size_t k, std::size_t stream) const;
  std::uint16_t StreamPid(std::size_t k, std::size_t stream) const;

  std::span<std::uint8_t> casEntry(std::size_t cas);  // 0-3
  std::span<const std::uint8_t> casEntry(std::size_t cas) const;
  std::span<std::uint8_t> caRecordBytes() { return caRecord_; }

  std::uint32_t Mask(std::size_t k) const;
  void SetMask(std::size_t k, std::uint32_t mask);
  bool PidInBitmap(std::uint16_t pid) const;
  void SetPidInBitmap(std::uint16_t pid);
  void ClearBitmap();

  std::vector<std::uint8_t>& acTable(std::size_t cas) { return acTables_.at(cas); }
  std::vector<std::uint8_t>& ecmTable(std::size_t cas) { return ecmTables_.at(cas); }
  const std::vector<std::uint8_t>& acTable(std::size_t cas) const { return acTables_.at(cas); }
  // Entry names of a CAS's table, in table order (the AC index is the position).
  std::vector<std::string> AcNames(std::size_t cas) const;

 private:
  std::vector<std::vector<std::uint8_t>> programs_;
  std::vector<std::uint8_t> caRecord_;
  std::vector<std::uint8_t> bitmap_;
  std::array<std::vector<std::uint8_t>, kCasCount> acTables_;
  std::array<std::vector<std::uint8_t>, kCasCount> ecmTables_;
};
