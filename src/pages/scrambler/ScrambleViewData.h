#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pages/scrambler/AcTable.h"
#include "pages/scrambler/ScrambleViewLayouts.h"

// What the ASI scrambler page holds for its bound device: programs, CA
// record, basic block, PID bitmap, control words, the AC tables with their
// ECM IDs, and the frames that write them. Every reply is bounded before it
// is used; a block that never arrived is never written.
class ScrambleViewData {
 public:
  static constexpr std::size_t kCasCount = 4;
  static constexpr std::size_t kBlocks = 2 * kCasCount;
  static constexpr std::size_t kCasBlockReplySize = 2 + AcTable::kHalf;

  struct CasBlock {
    std::uint8_t cas;       // 1-4
    std::uint8_t subBlock;  // 1-2
  };

  ScrambleViewData() { Clear(); }
  void Clear();

  // 0x21/0x31 reply: program index (1-64) and count (to 64); the record is
  // kept when the reply holds it whole. Nothing for a reply naming no program.
  struct ProgramReply {
    std::size_t index = 0;
    std::size_t count = 0;
  };
  std::optional<ProgramReply> TakeProgram(std::span<const std::uint8_t> payload);
  bool TakeCaRecord(std::span<const std::uint8_t> payload);
  // 0x22 reply: [CAS 1-4, sub-block 1-2, 1024 bytes].
  bool TakeCasBlock(std::span<const std::uint8_t> payload);
  // 0x40 reply: the basic block from 66 bytes, the bitmap too from 1090.
  void TakeBasic(std::span<const std::uint8_t> payload);
  bool TakeControlWords(std::span<const std::uint8_t> payload);

  bool hasBasic() const { return basic_.has_value(); }
  bool hasBitmapRead() const { return bitmapRead_; }
  bool hasControlWords() const { return controlWords_.has_value(); }

  // Blocks are read and written CAS 1/1, 1/2, 2/1, ... 4/2 (n = 0-7).
  static CasBlock BlockOrder(std::size_t n);
  std::vector<std::uint8_t> CasBlockWrite(std::size_t n) const;
  // The CA record to write, byte 1120 holding the program count.
  std::vector<std::uint8_t> CaRecordWrite() const;
  // Basic block then PID bitmap; nothing when no basic block was read.
  std::optional<std::vector<std::uint8_t>> BasicWrite() const;
  // The control-word block with the fixed-CW flag of every program held set
  // to `fixed`; nothing when no control-word block was read.
  std::optional<std::vector<std::uint8_t>> ControlWordsWrite(bool fixed) const;
  // 0x2f of program `index` (1-based): [index, count] + record; [1, 0] without programs.
  std::vector<std::uint8_t> ProgramWrite(std::size_t index) const;

  std::size_t programCount() const { return programs_.size(); }
  std::span<const std::uint8_t> program(std::size_t k) const { return programs_.at(k - 1); }
  std::span<std::uint8_t> mutableProgram(std::size_t k) { return programs_.at(k - 1); }
  // The streams program k lists, bounded by its record.
  std::size_t StreamCount(std::size_t k) const;
  std::uint8_t StreamType(std::size_t k, std::size_t stream) const;
  std::uint16_t StreamPid(std::size_t k, std::size_t stream) const;

  std::span<std::uint8_t> caRecordBytes() { return caRecord_; }
  std::span<const std::uint8_t> caRecord() const { return caRecord_; }
  std::span<std::uint8_t> casEntry(std::size_t cas);  // 0-3
  std::span<const std::uint8_t> casEntry(std::size_t cas) const;
  std::uint32_t Mask(std::size_t k) const;
  void SetMask(std::size_t k, std::uint32_t mask);

  bool PidInBitmap(std::uint16_t pid) const;
  void SetPidInBitmap(std::uint16_t pid);
  void ClearBitmap();

  std::optional<std::uint16_t> tsId() const;
  bool sdt() const;
  // Stored in the basic block, when there is one.
  void SetBasic(std::uint16_t tsId, bool sdt);

  bool FixedFlag(std::size_t programIndex) const;  // 0-based
  // Program k's (1-based) fixed control word; only while a block is held.
  std::optional<std::array<std::uint8_t, 8>> ControlWord(std::size_t k) const;
  void SetControlWord(std::size_t k, std::span<const std::uint8_t, 8> word);

  std::vector<std::uint8_t>& acTable(std::size_t cas) { return acTables_.at(cas); }
  std::vector<std::uint8_t>& ecmTable(std::size_t cas) { return ecmTables_.at(cas); }
  std::vector<std::string> AcNames(std::size_t cas) const;

 private:
  std::vector<std::vector<std::uint8_t>> programs_;
  std::vector<std::uint32_t> values_;  // delivered with each program, kept unused
  std::vector<std::uint8_t> caRecord_;
  std::optional<std::vector<std::uint8_t>> basic_;
  std::vector<std::uint8_t> bitmap_;
  bool bitmapRead_ = false;
  std::optional<std::vector<std::uint8_t>> controlWords_;
  std::array<std::vector<std::uint8_t>, kCasCount> acTables_;
  std::array<std::vector<std::uint8_t>, kCasCount> ecmTables_;
};
