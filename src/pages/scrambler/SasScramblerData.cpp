/*
 * Keeps one device's scrambler state and builds the payloads exchanged for it. SasVariantOf picks
 * one of four device forms, and the variant stored by Reset then decides record size, field shift,
 * CA request shape and reply offsets. SasProgramView reads and edits a program record in place
 * through a span, adding the shift so multiplex offsets also serve the 16-channel form. Each Take
 * method checks a reply's length and echoed indexes before copying anything. The Request and Write
 * methods build outgoing bytes from what is stored. Reset has to run before a new device is used
 * because it resizes the CA block and empties the tables and program lists.
 */
#include "pages/scrambler/SasScramblerData.h"

#include <algorithm>

#include "link/ReplyView.h"
#include "pages/scrambler/SasAcTable.h"
#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasMuxProgramRecord.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"
#include "pages/scrambler/SasScramblerLayouts.h"
#include "wire/FieldEntry.h"
#include "wire/WireFieldAccess.h"

namespace {

namespace F = SasProgramFields;

// Shared fields by their place in SasProgramFields::kCommon.
constexpr const WireField& kOutputName = F::kCommon[1];
// These references pick kCommon entries by position: 0 inputName, 1 outputName, 3 outputServiceId,
// 5 outputPmtPid and 7 outputPcrPid. Reordering kCommon would silently point them at other fields.
constexpr const WireField& kInputName = F::kCommon[0];
constexpr const WireField& kServiceId = F::kCommon[3];
constexpr const WireField& kPmtPid = F::kCommon[5];
constexpr const WireField& kPcrPid = F::kCommon[7];
// These are multiplex-record offsets of streamCount, acIndex1 and ecmPid1, and each use adds
// shift_ to them.
constexpr std::size_t kStreamCountOffset = 77;
constexpr std::size_t kAcIndexOffset = 78;
constexpr std::size_t kEcmPidOffset = 82;

// A CA reply must reach the end of the block that begins at SasCaBlock::kReplyOffset, or
// TakeCaReply refuses it.
constexpr std::size_t kCaReplySize = SasCaBlock::kReplyOffset + SasCaBlock::kSize;

// The 32-bit word of stream states that holds stream i (16 streams a word).
constexpr const WireField& kStates = F::kCommon[17];
// kStates is streamScramble0 at byte 90, and (i / 16) * 4 moves to the second word for streams
// 16-31. For example, stream 20 of a 16-channel record adds 3 + 4 and reads the word at bytes
// 97-100.
std::uint32_t StatesWord(std::span<const std::uint8_t> record, std::size_t shift, std::size_t i) {
  return LoadFieldValue(record, shift + (i / 16) * 4, kStates);
}

}  // namespace

// Looks the parameter up in a short table. Any parameter missing from it, including negative
// values, falls back to kMultiplex, as 17, 19 and 98 do explicitly.
SasVariant SasVariantOf(int parameter) {
  struct Entry {
    int parameter;
    SasVariant variant;
  };
  static constexpr Entry kVariants[] = {{0, SasVariant::kPerInput},    {17, SasVariant::kMultiplex},
                                        {18, SasVariant::kMultiplex},  {19, SasVariant::kMultiplex},
                                        {35, SasVariant::kMultiplex},  {98, SasVariant::kMultiplex},
                                        {88, SasVariant::kEncoder},    {102, SasVariant::kQam16}};
  for (const Entry& e : kVariants)
    if (e.parameter == parameter) return e.variant;
  return SasVariant::kMultiplex;
}

// ---- SasProgramView

std::string SasProgramView::InputName() const { return LoadFieldText(record_, shift_, kInputName); }
std::string SasProgramView::OutputName() const { return LoadFieldText(record_, shift_, kOutputName); }
std::uint16_t SasProgramView::ServiceId() const { return std::uint16_t(LoadFieldValue(record_, shift_, kServiceId)); }
std::uint16_t SasProgramView::PmtPid() const { return std::uint16_t(LoadFieldValue(record_, shift_, kPmtPid)); }
std::uint16_t SasProgramView::PcrPid() const { return std::uint16_t(LoadFieldValue(record_, shift_, kPcrPid)); }

// Takes the smallest of the stored count byte, 32 and the number of whole 5-byte entries after the
// stream start. A 283-byte record gives (283 - 98) / 5 = 37, and a 286-byte one gives (286 - 101)
// / 5 = 37, so a stored count of 40 comes back as 32.
std::size_t SasProgramView::StreamCount() const {
  const std::size_t start = shift_ + F::kStreamsOffset;
  const std::size_t fit = record_.size() > start ? (record_.size() - start) / F::kStreamStride : 0;
  return std::min({std::size_t(record_[shift_ + kStreamCountOffset]), kMaxStreams, fit});
}

// Each stream entry is type, then input PID, then output PID. With shift 0, stream 2 begins at
// byte 108.
std::uint8_t SasProgramView::StreamType(std::size_t i) const {
  return record_[shift_ + F::kStreamsOffset + F::kStreamStride * i];
}

std::uint16_t SasProgramView::StreamPid(std::size_t i) const {
  // Offset + 3 skips the type and input PID, so this returns the little-endian output PID.
  return LoadU16(record_.data() + shift_ + F::kStreamsOffset + F::kStreamStride * i + 3, ByteOrder::kLittle);
}

unsigned SasProgramView::StreamState(std::size_t i) const {
  // Stream i owns bits 2*(i%16) and 2*(i%16)+1 of its word. Stream 17 therefore reads bits 2-3 of
  // the second word.
  return (StatesWord(record_, shift_, i) >> (2 * (i % 16))) & 3u;
}

void SasProgramView::SetStreamState(std::size_t i, unsigned state) {
  const std::size_t bit = 2 * (i % 16);
  // This read-modify-write keeps the other 15 streams' bits. The new state is masked to two bits,
  // so passing 5 stores 1.
  const std::uint32_t value = (StatesWord(record_, shift_, i) & ~(3u << bit)) | ((state & 3u) << bit);
  StoreFieldValue(record_, shift_ + (i / 16) * 4, kStates, value);
}

// cas 0-3 reach acIndex1-4 at bytes 78-81 past the shift. The ECM PIDs below are two little-endian
// bytes each from byte 82, so cas 3 uses bytes 88-89.
std::uint8_t SasProgramView::AcIndex(std::size_t cas) const { return record_[shift_ + kAcIndexOffset + cas]; }
void SasProgramView::SetAcIndex(std::size_t cas, std::uint8_t index) { record_[shift_ + kAcIndexOffset + cas] = index; }
std::uint16_t SasProgramView::EcmPid(std::size_t cas) const {
  return LoadU16(record_.data() + shift_ + kEcmPidOffset + 2 * cas, ByteOrder::kLittle);
}
void SasProgramView::SetEcmPid(std::size_t cas, std::uint16_t pid) {
  StoreU16(record_.data() + shift_ + kEcmPidOffset + 2 * cas, pid, ByteOrder::kLittle);
}

std::string SasProgramView::SetOutputName(const std::string& name) {
  // 31 bytes and the terminating zero; a longer name is refused, never cut.
  if (name.size() > kOutputName.width - 1) return "Program Name: at most 31 characters.";
  // The whole 32-byte field is zeroed first so that a shorter name leaves no tail of the previous
  // one and stays zero-terminated.
  std::fill_n(record_.begin() + std::ptrdiff_t(shift_ + kOutputName.offset), kOutputName.width, 0);
  std::copy(name.begin(), name.end(), record_.begin() + std::ptrdiff_t(shift_ + kOutputName.offset));
  return {};
}

std::string SasProgramView::SetServiceId(const std::string& text) {
  // On a value StoreFieldText does not accept, the caller receives the range text made from
  // kServiceId's limits.
  if (!StoreFieldText(record_, shift_, kServiceId, text)) return RangeRefusalText(kServiceId);
  return {};
}

// ---- SasScramblerData

void SasScramblerData::Reset(SasVariant variant) {
  variant_ = variant;
  // The block is zeroed at full size so that casEntry and CaWrite work before any CA reply has
  // arrived.
  caBlock_.assign(SasCaBlock::kSize, 0);
  for (auto& t : acTables_) t = SasAcTable::Empty();
  ClearPrograms();
  modules_ = 0;
  encoderPrograms_ = 0;
  encoderAc_.fill(0);
}

// The encoder form has no case of its own and uses the 283-byte multiplex record.
std::size_t SasScramblerData::RecordSize() const {
  switch (variant_) {
    case SasVariant::kPerInput: return SasInputProgramRecord::kSize;
    case SasVariant::kQam16: return SasQam16ProgramRecord::kSize;
    default: return SasMuxProgramRecord::kSize;
  }
}

// Only the 16-channel form shifts the shared fields, by 3 bytes; the other forms use offset 0.
std::size_t SasScramblerData::Shift() const { return variant_ == SasVariant::kQam16 ? SasQam16ProgramRecord::kShift : 0; }

// The encoder sends kEncoderHead zero bytes and the 16-channel form kQam16RequestSize zero bytes.
// Every other form sends a single zero byte.
std::vector<std::uint8_t> SasScramblerData::CaRequest() const {
  switch (variant_) {
    case SasVariant::kEncoder: return std::vector<std::uint8_t>(SasCaSettings::kEncoderHead, 0);
    case SasVariant::kQam16: return std::vector<std::uint8_t>(SasCaSettings::kQam16RequestSize, 0);
    default: return {0};
  }
}

// A reply that is too short leaves the stored block as it was. The module count byte is read only
// for the 16-channel form.
bool SasScramblerData::TakeCaReply(std::span<const std::uint8_t> payload) {
  if (payload.size() < kCaReplySize) return false;
  const auto block = payload.subspan(SasCaBlock::kReplyOffset, SasCaBlock::kSize);
  caBlock_.assign(block.begin(), block.end());
  if (variant_ == SasVariant::kQam16) modules_ = payload[SasCaSettings::kModuleCountOffset];
  return true;
}

std::span<std::uint8_t> SasScramblerData::casEntry(std::size_t cas) {
  // CAS entries lie back to back in the block, with cas n at n * kSize. The span writes straight
  // into caBlock_.
  return std::span(caBlock_).subspan(cas * SasCasEntry::kSize, SasCasEntry::kSize);
}

std::vector<std::uint8_t> SasScramblerData::CaWrite() const {
  // Only the encoder form puts a zero head before the block; the other forms send the block alone.
  const std::size_t head = variant_ == SasVariant::kEncoder ? SasCaSettings::kEncoderHead : 0;
  std::vector<std::uint8_t> out(head + caBlock_.size(), 0);
  std::copy(caBlock_.begin(), caBlock_.end(), out.begin() + std::ptrdiff_t(head));
  return out;
}

bool SasScramblerData::TakeAcHalf(std::span<const std::uint8_t> payload) {
  // The payload is [cas, half, table bytes...]. It is refused when cas is 4 or more, half is 2 or
  // more, or fewer than kHalf bytes follow.
  if (payload.size() < 2 + AcTable::kHalf || payload[0] >= kCasCount || payload[1] >= 2) return false;
  // Half h goes to table bytes h*kHalf up to (h+1)*kHalf, so the two halves rebuild one table.
  std::copy_n(payload.begin() + 2, AcTable::kHalf, acTables_[payload[0]].begin() + payload[1] * AcTable::kHalf);
  return true;
}

std::vector<std::uint8_t> SasScramblerData::AcHalfWrite(std::size_t cas, std::size_t half) const {
  // The payload mirrors the 0x50 reply: [cas, half] followed by that half's bytes. at() throws for
  // a cas of 4 or more.
  std::vector<std::uint8_t> out{std::uint8_t(cas), std::uint8_t(half)};
  const auto& table = acTables_.at(cas);
  out.insert(out.end(), table.begin() + std::ptrdiff_t(half * AcTable::kHalf),
             table.begin() + std::ptrdiff_t((half + 1) * AcTable::kHalf));
  return out;
}

std::vector<std::string> SasScramblerData::AcNames(std::size_t cas) const {
  std::vector<std::string> names;
  // Each call decodes the whole table again and keeps only the entry names.
  for (const AcEntry& e : SasAcTable::Decode(acTables_.at(cas)).entries) names.push_back(e.name);
  return names;
}

void SasScramblerData::ClearPrograms() {
  // Only program lists are emptied here; the CA block, AC tables and encoder data stay.
  for (auto& c : channels_) c.clear();
  qam16_.clear();
}

void SasScramblerData::SetChannelCount(std::size_t channel, std::size_t count) {
  // assign replaces every entry with an empty Program, and counts above 64 are cut to 64, so 70
  // gives 64 unreceived programs.
  channels_.at(channel).assign(std::min(count, kMaxPerChannel), Program{});
}

std::optional<SasScramblerData::ChannelReply> SasScramblerData::TakeChannelProgram(
    std::span<const std::uint8_t> payload, std::size_t channel, std::size_t index, bool takeCount) {
  // The reply must echo the awaited channel in byte 0 and index in byte 1, or it is treated as
  // belonging to another request.
  if (payload.size() < 3 || payload[0] != channel || payload[1] != index) return std::nullopt;
  const std::size_t offset =
      variant_ == SasVariant::kPerInput ? SasInputProgramRecord::kReplyOffset : SasMuxScramblerProgram::kReplyOffset;
  // The count comes only with program 0 because SetChannelCount discards records, and a later
  // reply would otherwise wipe programs already received.
  if (takeCount && index == 0) SetChannelCount(channel, payload[2]);
  auto& programs = channels_.at(channel);
  // count is the list size after any update. stored turns true only when the index lies inside the
  // list and the reply holds a full record past its offset.
  ChannelReply reply{payload[0], payload[1], std::uint8_t(programs.size()), false};
  if (index < programs.size() && payload.size() >= offset + RecordSize()) {
    Program& p = programs[index];
    p.record.assign(payload.begin() + std::ptrdiff_t(offset), payload.begin() + std::ptrdiff_t(offset + RecordSize()));
    // For the multiplex forms, reply bytes 3 and 4 are kept as the program's source, and
    // MuxProgramWrite sends them back.
    if (variant_ != SasVariant::kPerInput) p.source = {payload[3], payload[4]};
    reply.stored = true;
  }
  return reply;
}

std::vector<std::uint8_t> SasScramblerData::InputProgramWrite(std::size_t channel, std::size_t index) {
  // The payload is [channel, index] and the record. A program never received has an empty record,
  // so only the two index bytes are sent.
  const Program& p = channels_.at(channel).at(index);
  std::vector<std::uint8_t> out{std::uint8_t(channel), std::uint8_t(index)};
  out.insert(out.end(), p.record.begin(), p.record.end());
  return out;
}

std::vector<std::uint8_t> SasScramblerData::MuxProgramWrite(std::size_t channel, std::size_t index, bool last) {
  const Program& p = channels_.at(channel).at(index);
  // The stored source bytes come first, then kLast or kMore. The caller marks the final program of
  // a write run with last.
  std::vector<std::uint8_t> out{p.source[0], p.source[1],
                                last ? SasMuxScramblerProgram::kLast : SasMuxScramblerProgram::kMore};
  out.insert(out.end(), p.record.begin(), p.record.end());
  return out;
}

std::vector<std::uint8_t> SasScramblerData::Qam16Request(std::size_t index, std::uint8_t group) {
  namespace Q = SasQam16ScramblerProgram;
  // A zeroed head with the scrambler form byte and the big-endian index at kReadIndexOffset. The
  // group goes where replies carry their end marker.
  std::vector<std::uint8_t> out(Q::kHeadSize, 0);
  out[Q::kFormOffset] = Q::kScramblerForm;
  StoreU16(out.data() + Q::kReadIndexOffset, std::uint16_t(index), ByteOrder::kBig);
  out[Q::kEndOffset] = group;
  return out;
}

SasScramblerData::Qam16Reply SasScramblerData::TakeQam16Program(std::span<const std::uint8_t> payload,
                                                                 std::size_t index) {
  namespace Q = SasQam16ScramblerProgram;
  // Replies of the modulator page's own program form carry another byte 7.
  if (payload.size() <= Q::kEndOffset || payload[Q::kFormOffset] != Q::kScramblerForm) return Qam16Reply::kIgnored;
  // The echoed index must match. A different index means the reply belongs to another request and
  // is ignored.
  if (LoadU16(payload.data() + Q::kReadIndexOffset, ByteOrder::kBig) != index)
    return Qam16Reply::kIgnored;
  // The checks run in order: the end marker is tested before the length, so a short end-of-list
  // reply still ends the read.
  if (payload[Q::kEndOffset] == Q::kNoProgram) return Qam16Reply::kEnd;
  if (payload.size() < Q::kReplyOffset + SasQam16ProgramRecord::kSize) return Qam16Reply::kShort;
  if (index >= Q::kMaxPrograms) return Qam16Reply::kStored;  // told by the page, not kept
  // resize drops any entries past index as well as growing the list. Reading from 0 upward
  // rebuilds the list in order.
  qam16_.resize(index + 1);
  qam16_[index].record.assign(payload.begin() + Q::kReplyOffset,
                              payload.begin() + std::ptrdiff_t(Q::kReplyOffset + SasQam16ProgramRecord::kSize));
  return Qam16Reply::kStored;
}

std::vector<std::uint8_t> SasScramblerData::Qam16Write(std::size_t index, std::uint8_t group) {
  namespace Q = SasQam16ScramblerProgram;
  const auto& record = qam16_.at(index).record;
  // Unlike the request, the write puts the index and group in single bytes 10 and 11, after the
  // form byte in a zeroed head.
  std::vector<std::uint8_t> out(Q::kHeadSize + record.size(), 0);
  out[Q::kFormOffset] = Q::kScramblerForm;
  out[10] = std::uint8_t(index);
  out[11] = group;
  std::copy(record.begin(), record.end(), out.begin() + Q::kHeadSize);
  return out;
}

bool SasScramblerData::TakeEncoderPrograms(std::span<const std::uint8_t> payload) {
  namespace T = SasEncoderAcIndexTable;
  // Byte 0 gives the program count, capped at kMaxPrograms. The table that follows kHead is copied
  // whole whatever that count is.
  if (payload.size() < T::kHead + T::kSize) return false;
  encoderPrograms_ = std::min<std::size_t>(payload[0], T::kMaxPrograms);
  std::copy_n(payload.begin() + T::kHead, T::kSize, encoderAc_.begin());
  return true;
}

std::vector<std::uint8_t> SasScramblerData::EncoderAcWrite() const {
  // All 64 bytes are written, four per program, with program p's CAS c at 4*p + c. This happens
  // whatever the program count is.
  std::vector<std::uint8_t> out(SasEncoderAcIndexTable::kHead + encoderAc_.size(), 0);
  std::copy(encoderAc_.begin(), encoderAc_.end(), out.begin() + SasEncoderAcIndexTable::kHead);
  return out;
}
