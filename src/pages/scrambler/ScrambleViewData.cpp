/*
 * Holds the ASI scrambler page's copy of its device's blocks. The Take methods copy reply payloads
 * into fixed-size buffers after checking their lengths, the accessors read and edit fields in
 * place, and the Write methods build the payloads sent back. Clear resets the program list, the CA
 * record, bitmap and AC and ECM tables, zero-filling the fixed buffers at full size so accessors
 * can index them before any reply. The basic block and control words stay empty until read, and
 * their writes return nothing until then. The program count comes from the last program reply and
 * is written into the CA record by CaRecordWrite.
 */
#include "pages/scrambler/ScrambleViewData.h"

#include <algorithm>

#include "link/ReplyView.h"
#include "wire/WireFieldAccess.h"

namespace {
namespace R = ScramblerProgramRecord;
namespace C = ScramblerCaRecord;
namespace B = ScramblerBasic;
namespace W = ScramblerControlWords;
// One bit per 13-bit PID (0-8191); each bitmap byte holds eight PIDs, most significant bit first.
constexpr std::size_t kPidCount = 8192;
}  // namespace

void ScrambleViewData::Clear() {
  programs_.clear();
  values_.clear();
  // Zero-filled at full size, unlike basic_ and controlWords_, so masks and CAS entries read as
  // zero before a CA record arrives.
  caRecord_.assign(C::kSize, 0);
  basic_.reset();
  bitmap_.assign(B::kBitmapSize, 0);
  bitmapRead_ = false;
  controlWords_.reset();
  for (auto& t : acTables_) t.assign(AcTable::kSize, 0);
  for (auto& t : ecmTables_) t.assign(EcmIdTable::kSize, 0);
}

std::optional<ScrambleViewData::ProgramReply> ScrambleViewData::TakeProgram(std::span<const std::uint8_t> payload) {
  // Head is [byte 0, index, count]; byte 0 is not read here.
  if (payload.size() < 3) return std::nullopt;
  const std::size_t index = payload[1];
  const std::size_t count = std::min<std::size_t>(payload[2], R::kMaxPrograms);
  // Every reply resizes the list to its count: new slots start as zero records, and a smaller
  // count drops the programs past it.
  programs_.resize(count, std::vector<std::uint8_t>(R::kSize, 0));
  values_.resize(count, 0);
  // Checked after the resize, so a reply whose index is 0 or past the count still sets the program
  // count.
  if (index < 1 || index > count) return std::nullopt;
  // Bytes 3-6 hold a little-endian 32-bit value kept in values_.
  if (payload.size() >= 7)
    values_[index - 1] = LoadU32(payload.data() + 3, ByteOrder::kLittle);
  // A reply too short for the whole record leaves the slot as it was, zeros for a new slot.
  if (payload.size() >= R::kReplySize)
    std::copy_n(payload.begin() + R::kReplyOffset, R::kSize, programs_[index - 1].begin());
  return ProgramReply{index, count};
}

bool ScrambleViewData::TakeCaRecord(std::span<const std::uint8_t> payload) {
  if (payload.size() < C::kSize) return false;
  std::copy_n(payload.begin(), C::kSize, caRecord_.begin());
  return true;
}

bool ScrambleViewData::TakeCasBlock(std::span<const std::uint8_t> payload) {
  if (payload.size() < kCasBlockReplySize) return false;
  const std::size_t cas = payload[0], sub = payload[1];
  // CAS 1-4 and sub-block 1-2; each sub-block fills one half of that CAS's AC table, e.g. CAS 2
  // sub-block 2 lands at offset kHalf of acTables_[1].
  if (cas < 1 || cas > kCasCount || sub < 1 || sub > 2) return false;
  std::copy_n(payload.begin() + 2, AcTable::kHalf, acTables_[cas - 1].begin() + (sub - 1) * AcTable::kHalf);
  return true;
}

void ScrambleViewData::TakeBasic(std::span<const std::uint8_t> payload) {
  // A reply too short for the block drops any block held, so BasicWrite returns nothing until a
  // full one arrives.
  if (payload.size() < B::kBlockSize) {
    basic_.reset();
    return;
  }
  basic_.emplace(payload.begin(), payload.begin() + B::kBlockSize);
  // The bitmap is taken only when the reply carries it too; otherwise the previous bitmap and
  // bitmapRead_ stay as they were.
  if (payload.size() >= B::kSize) {
    std::copy_n(payload.begin() + B::kBlockSize, B::kBitmapSize, bitmap_.begin());
    bitmapRead_ = true;
  }
}

bool ScrambleViewData::TakeControlWords(std::span<const std::uint8_t> payload) {
  if (payload.size() < W::kSize) return false;
  controlWords_.emplace(payload.begin(), payload.begin() + W::kSize);
  return true;
}

ScrambleViewData::CasBlock ScrambleViewData::BlockOrder(std::size_t n) {
  // n is taken modulo kBlocks: n = 5 gives 5/2+1 = CAS 3, 5%2+1 = sub-block 2; n = 8 wraps to CAS
  // 1/1.
  return {std::uint8_t(n % kBlocks / 2 + 1), std::uint8_t(n % 2 + 1)};
}

std::vector<std::uint8_t> ScrambleViewData::CasBlockWrite(std::size_t n) const {
  const CasBlock b = BlockOrder(n);
  std::vector<std::uint8_t> out{b.cas, b.subBlock};
  const auto& table = acTables_[b.cas - 1];
  // Sub-block 1 sends the table's first kHalf bytes, sub-block 2 the second.
  const auto from = table.begin() + std::ptrdiff_t((b.subBlock - 1) * AcTable::kHalf);
  out.insert(out.end(), from, from + std::ptrdiff_t(AcTable::kHalf));
  return out;
}

std::vector<std::uint8_t> ScrambleViewData::CaRecordWrite() const {
  std::vector<std::uint8_t> out = caRecord_;
  // The count stored is the number of programs held, whatever the CA record read said.
  StoreFieldValue(out, 0, C::kProgramCount, programs_.size());
  return out;
}

std::optional<std::vector<std::uint8_t>> ScrambleViewData::BasicWrite() const {
  if (!basic_) return std::nullopt;
  std::vector<std::uint8_t> out = *basic_;
  // The bitmap is appended even when it was never read; it is then zeros plus any PIDs set since.
  out.insert(out.end(), bitmap_.begin(), bitmap_.end());
  return out;
}

std::optional<std::vector<std::uint8_t>> ScrambleViewData::ControlWordsWrite(bool fixed) const {
  if (!controlWords_) return std::nullopt;
  std::vector<std::uint8_t> out = *controlWords_;
  // The flags end where the words begin: programs from 57 on have none.
  const std::size_t flags = std::min(programs_.size(), W::kFlagCount);
  // Only the flags of programs held are rewritten; flags past the count keep the values that were
  // read.
  for (std::size_t i = 0; i < flags; ++i) out[i] = fixed ? 1 : 0;
  return out;
}

std::vector<std::uint8_t> ScrambleViewData::ProgramWrite(std::size_t index) const {
  // An index outside 1-count yields [1, 0], the frame sent when there are no programs.
  if (index < 1 || index > programs_.size()) return {1, 0};
  std::vector<std::uint8_t> out{std::uint8_t(index), std::uint8_t(programs_.size())};
  out.insert(out.end(), programs_[index - 1].begin(), programs_[index - 1].end());
  return out;
}

std::size_t ScrambleViewData::StreamCount(std::size_t k) const {
  // program(k) uses at(), so k outside 1-count throws; the cap keeps a large count byte inside the
  // stream array.
  return std::min<std::size_t>(program(k)[R::kStreamCount.offset], R::kMaxStreams);
}

std::uint8_t ScrambleViewData::StreamType(std::size_t k, std::size_t stream) const {
  return program(k)[R::kStreams.PositionOf(stream)];
}

std::uint16_t ScrambleViewData::StreamPid(std::size_t k, std::size_t stream) const {
  return std::uint16_t(LoadFieldValue(program(k), R::kStreams.PositionOf(stream), R::kStreamPid));
}

std::span<std::uint8_t> ScrambleViewData::casEntry(std::size_t cas) {
  // Entries lie back to back from byte 0 of the CA record, `cas` 0-3.
  return std::span<std::uint8_t>(caRecord_).subspan(cas * ScramblerCasEntry::kSize, ScramblerCasEntry::kSize);
}

std::span<const std::uint8_t> ScrambleViewData::casEntry(std::size_t cas) const {
  return std::span<const std::uint8_t>(caRecord_).subspan(cas * ScramblerCasEntry::kSize, ScramblerCasEntry::kSize);
}

std::uint32_t ScrambleViewData::Mask(std::size_t k) const {
  // k is 1-based; out of range reads 0 here and SetMask ignores it.
  if (k < 1 || k > C::kPrograms) return 0;
  return LoadFieldValue(caRecord_, C::kMaskArray.PositionOf(k - 1), C::kMask);
}

void ScrambleViewData::SetMask(std::size_t k, std::uint32_t mask) {
  if (k >= 1 && k <= C::kPrograms) StoreFieldValue(caRecord_, C::kMaskArray.PositionOf(k - 1), C::kMask, mask);
}

bool ScrambleViewData::PidInBitmap(std::uint16_t pid) const {
  // PID p is bit 7 - p%8 of byte p/8, e.g. PID 10 is bit 5 of byte 1; PIDs from 8192 read as
  // unset.
  return pid < kPidCount && (bitmap_[pid / 8] >> (7 - pid % 8) & 1) != 0;
}

void ScrambleViewData::SetPidInBitmap(std::uint16_t pid) {
  if (pid < kPidCount) bitmap_[pid / 8] |= std::uint8_t(1u << (7 - pid % 8));
}

void ScrambleViewData::ClearBitmap() { std::fill(bitmap_.begin(), bitmap_.end(), 0); }

std::optional<std::uint16_t> ScrambleViewData::tsId() const {
  if (!basic_) return std::nullopt;
  return std::uint16_t(LoadFieldValue(*basic_, 0, B::kTsId));
}

// Bit 0x04 of the options byte marks SDT insertion; SetBasic changes only that bit.
bool ScrambleViewData::sdt() const { return basic_ && ((*basic_)[B::kOptions.offset] & 0x04) != 0; }

void ScrambleViewData::SetBasic(std::uint16_t tsId, bool sdt) {
  if (!basic_) return;
  StoreFieldValue(*basic_, 0, B::kTsId, tsId);
  std::uint8_t& options = (*basic_)[B::kOptions.offset];
  options = std::uint8_t(sdt ? options | 0x04 : options & ~0x04);
}

bool ScrambleViewData::FixedFlag(std::size_t programIndex) const {
  // One flag byte per program; only the value 1 counts as fixed.
  return controlWords_ && programIndex < W::kFlagCount && (*controlWords_)[programIndex] == 1;
}

std::optional<std::array<std::uint8_t, 8>> ScrambleViewData::ControlWord(std::size_t k) const {
  if (!controlWords_ || k < 1 || k > C::kPrograms) return std::nullopt;
  std::array<std::uint8_t, 8> word{};
  // Word k starts at kWordsOffset + kWordSize*(k-1); 8 bytes are copied.
  std::copy_n(controlWords_->begin() + std::ptrdiff_t(W::kWordsOffset + W::kWordSize * (k - 1)), 8, word.begin());
  return word;
}

void ScrambleViewData::SetControlWord(std::size_t k, std::span<const std::uint8_t, 8> word) {
  if (!controlWords_ || k < 1 || k > C::kPrograms) return;
  std::copy(word.begin(), word.end(), controlWords_->begin() + std::ptrdiff_t(W::kWordsOffset + W::kWordSize * (k - 1)));
}

std::vector<std::string> ScrambleViewData::AcNames(std::size_t cas) const {
  std::vector<std::string> names;
  // acTables_.at throws for `cas` beyond 3.
  for (const AcEntry& e : AcTable::Decode(acTables_.at(cas)).entries) names.push_back(e.name);
  return names;
}
