/*
 * Holds the bound device's scrambler state as raw byte buffers and moves it between device
 * replies, outgoing write frames and page accessors. The Take methods check a reply's size and
 * indices before copying it into the program list, the CA record, the PID bitmap or one half of an
 * AC table. The Write methods build the matching frames from those same buffers. TakeProgram also
 * writes the reply's mask into the CA record, so a CA record taken afterwards replaces those
 * masks. AC tables move in eight half-table steps, and ReadOrder and WriteOrder map each step
 * number to a CAS and a half.
 */
#include "pages/scrambler/QamScramblerData.h"

#include <algorithm>

#include "link/ReplyView.h"
#include "wire/WireFieldAccess.h"

namespace {
namespace R = QamScramblerProgramRecord;
namespace C = QamScramblerCaRecord;
// The mask follows the index and count bytes of a 0x21 reply, so it sits at bytes 2-5.
constexpr std::size_t kMaskInReply = 2;
}  // namespace

void QamScramblerData::Clear() {
  programs_.clear();
  // The buffers keep their full sizes, so the copy_n calls and field accesses below can rely on
  // them; the constructor also runs Clear.
  caRecord_.assign(C::kSize, 0);
  bitmap_.assign(QamScramblerPidBitmap::kSize, 0);
  for (auto& t : acTables_) t.assign(AcTable::kSize, 0);
  for (auto& t : ecmTables_) t.assign(EcmIdTable::kSize, 0);
}

std::optional<QamScramblerData::ProgramReply> QamScramblerData::TakeProgram(std::span<const std::uint8_t> payload) {
  if (payload.size() < 2) {
    programs_.clear();
    return std::nullopt;
  }
  const std::size_t index = payload[0];
  const std::size_t count = payload[1];
  // Any malformed reply empties the program list, so programCount drops to 0. For example, index 3
  // with count 2 fails the check index > count.
  if (index == 0 || index > count || count > R::kMaxPrograms || payload.size() < kProgramReplySize) {
    programs_.clear();
    return std::nullopt;
  }
  // resize keeps records that have already arrived, so programs can come in any order. Count 5
  // followed by index 2 leaves records 1 and 3-5 zeroed until they arrive.
  programs_.resize(count, std::vector<std::uint8_t>(R::kSize, 0));
  // The reply size 273 equals 6 + 267, so the record copy from offset 6 stays inside the payload.
  std::copy_n(payload.begin() + R::kReplyOffset, R::kSize, programs_[index - 1].begin());
  // The program's mask comes with it; the CA record read later carries it too.
  SetMask(index, LoadU32(payload.data() + kMaskInReply, ByteOrder::kLittle));
  return ProgramReply{index, count};
}

bool QamScramblerData::TakeCaRecord(std::span<const std::uint8_t> payload) {
  if (payload.size() < C::kSize) return false;
  std::copy_n(payload.begin(), C::kSize, caRecord_.begin());
  return true;
}

bool QamScramblerData::TakeBitmap(std::span<const std::uint8_t> payload) {
  if (payload.size() < QamScramblerPidBitmap::kSize) return false;
  std::copy_n(payload.begin(), QamScramblerPidBitmap::kSize, bitmap_.begin());
  return true;
}

bool QamScramblerData::TakeAcHalf(std::span<const std::uint8_t> payload, std::uint8_t segmentNumber) {
  if (payload.size() < kAcHalfReplySize) return false;
  const std::size_t cas = payload[0];
  std::size_t half = payload[1];
  // Segment 3 gives half 1 and segment 4 gives half 2. A half byte of 0 stays 0 and is refused
  // below.
  if (half > 2) half = segmentNumber % 2 == 1 ? 1 : 2;
  if (cas < 1 || cas > kCasCount || half < 1) return false;
  // Half h fills bytes (h-1)*kHalf up to h*kHalf of table cas-1. For example, CAS 2 half 2 lands
  // in acTables_[1] from byte kHalf.
  std::copy_n(payload.begin() + 2, AcTable::kHalf, acTables_[cas - 1].begin() + (half - 1) * AcTable::kHalf);
  return true;
}

QamScramblerData::CasHalf QamScramblerData::ReadOrder(std::size_t n) {
  // The sequence starts at CAS 1 half 1, takes CAS 2-4 half 2 before half 1, and ends on CAS 1
  // half 2. n wraps modulo 8.
  static constexpr CasHalf kOrder[kHalves] = {{1, 1}, {2, 2}, {2, 1}, {3, 2}, {3, 1}, {4, 2}, {4, 1}, {1, 2}};
  return kOrder[n % kHalves];
}

QamScramblerData::CasHalf QamScramblerData::WriteOrder(std::size_t n) {
  // For n=5: 5/2+1 gives 3 and 5%2+1 gives 2, so the step is CAS 3 half 2. Steps 0-7 cover each
  // CAS and half once.
  return {std::uint8_t(n % kHalves / 2 + 1), std::uint8_t(n % 2 + 1)};
}

std::vector<std::uint8_t> QamScramblerData::AcHalfWrite(std::size_t n) const {
  const CasHalf h = WriteOrder(n);
  // The frame is [cas, half] followed by that half's bytes, the same layout that TakeAcHalf reads
  // from a 0x50 reply.
  std::vector<std::uint8_t> out{h.cas, h.half};
  const auto& table = acTables_[h.cas - 1];
  out.insert(out.end(), table.begin() + (h.half - 1) * AcTable::kHalf, table.begin() + h.half * AcTable::kHalf);
  return out;
}

std::vector<std::uint8_t> QamScramblerData::ProgramWrite(std::size_t index) const {
  // An index out of range yields [0], and so does any index when no programs are held.
  if (index < 1 || index > programs_.size()) return {0};
  std::vector<std::uint8_t> out{std::uint8_t(index)};
  out.insert(out.end(), programs_[index - 1].begin(), programs_[index - 1].end());
  return out;
}

std::size_t QamScramblerData::StreamCount(std::size_t k) const {
  // The count byte is capped at 31, so stream slots from offset 82 with stride 5 end at byte 236,
  // inside the 267-byte record.
  return std::min<std::size_t>(program(k)[R::kStreamCount.offset], R::kMaxStreams);
}

std::uint8_t QamScramblerData::StreamType(std::size_t k, std::size_t stream) const {
  return program(k)[R::kStreams.PositionOf(stream)];
}

std::uint16_t QamScramblerData::StreamPid(std::size_t k, std::size_t stream) const {
  return std::uint16_t(LoadFieldValue(program(k), R::kStreams.PositionOf(stream), R::kStreamPid));
}

std::span<std::uint8_t> QamScramblerData::casEntry(std::size_t cas) {
  // cas is 0-based here, so CAS index 1 spans bytes kSize up to 2*kSize of the CA record.
  return std::span<std::uint8_t>(caRecord_).subspan(cas * ScramblerCasEntry::kSize, ScramblerCasEntry::kSize);
}

std::span<const std::uint8_t> QamScramblerData::casEntry(std::size_t cas) const {
  return std::span<const std::uint8_t>(caRecord_).subspan(cas * ScramblerCasEntry::kSize, ScramblerCasEntry::kSize);
}

std::uint32_t QamScramblerData::Mask(std::size_t k) const {
  if (k < 1 || k > C::kPrograms) return 0;
  // k is 1-based and maps to slot k-1 of the mask array (offset 856, stride 4). A k outside 1-64
  // reads as 0.
  return LoadFieldValue(caRecord_, C::kMaskArray.PositionOf(k - 1), C::kMask);
}

void QamScramblerData::SetMask(std::size_t k, std::uint32_t mask) {
  // An out-of-range k is ignored, which lets TakeProgram pass the reply's index straight through.
  if (k >= 1 && k <= C::kPrograms) StoreFieldValue(caRecord_, C::kMaskArray.PositionOf(k - 1), C::kMask, mask);
}

bool QamScramblerData::PidInBitmap(std::uint16_t pid) const {
  // PID 10 maps to byte 1, bit 7-2=5. A PID of 8192 or more always reads as not set.
  return pid < 8192 && (bitmap_[pid / 8] >> (7 - pid % 8) & 1) != 0;
}

void QamScramblerData::SetPidInBitmap(std::uint16_t pid) {
  if (pid < 8192) bitmap_[pid / 8] |= std::uint8_t(1u << (7 - pid % 8));
}

void QamScramblerData::ClearBitmap() { std::fill(bitmap_.begin(), bitmap_.end(), 0); }

std::vector<std::string> QamScramblerData::AcNames(std::size_t cas) const {
  std::vector<std::string> names;
  // at() throws for a CAS index outside 0-3. The names are decoded from the raw table on every
  // call.
  for (const AcEntry& e : AcTable::Decode(acTables_.at(cas)).entries) names.push_back(e.name);
  return names;
}
