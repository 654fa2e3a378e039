// Multiplexer behaviour: analysed input programs, the output selection, and
// edits of selected programs (commands 0x20-0x26 of the multiplex channel
// page). Input programs are made up from the channel and index; the output
// selection is kept in the settings store, so it survives save and reload
// and a factory reset clears it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "pages/mux/ChunkedTableTransfer.h"
#include "pages/mux/MuxInputCaList.h"
#include "pages/mux/PidFilterBitmap.h"
#include "pages/mux/PidPassthroughChunked.h"
#include "pages/mux/PidPassthroughEntries.h"
#include "pages/mux/PidPassthroughTable.h"
#include "pages/mux/ProgramRecord.h"
#include "pages/mux/TranscoderProgramRecord.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

namespace {

namespace P = ProgramRecord;
namespace T = TranscoderProgramRecord;
using Bytes = std::vector<std::uint8_t>;

// One multiplexer type's traits: they pick the output reply's header byte, whether requests carry
// an output byte after channel and index, and which program record layout is used.
struct MuxType {
  std::uint16_t typeCode;
  unsigned channels;
  bool reportsSixteen;  // output replies carry 16 in header byte 2
  bool twoOutputs;      // requests name output A (1) or B (2)
  bool transcoder;      // 379-byte records
};

// Each entry gets the seven program handlers registered below, and those handlers keep a pointer
// into this array, so it has to stay at static storage; only 0x1401 uses the transcoder records.
constexpr MuxType kMuxTypes[] = {
    {0x2101, 8, false, false, false}, {0x2115, 8, true, false, false},  {0x2236, 8, false, false, false},
    {0x2102, 8, false, true, false},  {0x4111, 2, false, false, false}, {0x2103, 7, false, false, false},
    {0x2133, 8, false, false, false}, {0x1401, 8, false, false, true},
};

// Programs found in each input: channels 1-3 carry some, the rest none.
unsigned ProgramsIn(const MuxType& type, unsigned channel) {
  // Channel 1 has 2 programs, channel 2 has 3 and channel 3 has 1; the min also caps channels at
  // the type's count, so on 0x4111 (2 channels) channel 3 gives 0, as do channel 0 and channel 4
  // anywhere, which also keeps the index inside kPrograms.
  constexpr unsigned kPrograms[] = {2, 3, 1};
  return channel >= 1 && channel <= std::min<unsigned>(type.channels, 3) ? kPrograms[channel - 1] : 0;
}

// The record size EditProgram demands and the record InputRecord builds both follow this choice.
const WireLayout& RecordLayout(const MuxType& type) { return type.transcoder ? T::Layout() : P::Layout(); }

// The CA PID depends on the channel alone, so InputRecord and CaList report the same PID, e.g.
// channel 2 gives 0x1F02.
std::uint16_t CaPid(unsigned channel) { return std::uint16_t(0x1F00 + channel); }

// Program k of an input: MPEG-2 video and MPEG-1 audio; the first program
// of a channel is scrambled by one CA system.
Bytes InputRecord(const MuxType& type, unsigned channel, unsigned k) {
  WireRecord record(RecordLayout(type));
  char name[32];
  // The name comes out as e.g. "CH2 Program 3"; snprintf truncates it to 31 characters.
  std::snprintf(name, sizeof name, "CH%u Program %u", channel, k);
  Bytes field(P::kInputName.width, 0);
  // Only the characters are copied, without the terminator; the rest of the field stays zero from
  // its construction.
  std::copy(name, name + std::string(name).size(), field.begin());
  record.SetBytes(P::kInputName, field);
  // For channel 2, program 3 the PMT PID is 0x230, the PCR PID is 0x231 and the two streams get
  // 0x231 and 0x232, so the PCR rides on the video PID.
  const std::uint16_t pmt = std::uint16_t(0x100 * channel + 0x10 * k);
  // Input and output service ids and PIDs are set equal, so a freshly selected program passes
  // unchanged; the service id is channel*100+k, e.g. 203.
  for (const auto& [field, value] :
       {std::pair{&P::kInputServiceId, channel * 100 + k}, {&P::kOutputServiceId, channel * 100 + k},
        {&P::kInputPmtPid, unsigned(pmt)}, {&P::kOutputPmtPid, unsigned(pmt)}, {&P::kInputPcrPid, pmt + 1u},
        {&P::kOutputPcrPid, pmt + 1u}, {&P::kStreamCount, 2u}})
    record.Set(*field, value);
  // Stream types 2 and 3 are the MPEG transport-stream codes for MPEG-2 video and MPEG-1 audio.
  const std::uint8_t types[] = {2, 3};
  for (std::size_t s = 0; s < 2; ++s) {
    record.SetElement(P::kStreams, s, P::kStreamType, types[s]);
    record.SetElement(P::kStreams, s, P::kStreamInputPid, pmt + 1 + s);
    record.SetElement(P::kStreams, s, P::kStreamOutputPid, pmt + 1 + s);
  }
  // Only the first program carries the one CA system, which matches the single entry CaList gives
  // any channel with programs.
  if (k == 1) {
    record.Set(P::kCaCount, 1);
    record.SetElement(P::kCaSystems, 0, P::kCaSystemFields[0], 0x0B00);
    record.SetElement(P::kInputCaPids, 0, P::kCaPidFields[0], CaPid(channel));
    record.SetElement(P::kOutputCaPids, 0, P::kCaPidFields[0], CaPid(channel));
  }
  // Only transcoder records carry this field, so it is set only for them.
  if (type.transcoder) record.Set(T::kAudioBitrate, 5);
  // Encode cuts a counted array's tail; keep the whole record.
  Bytes bytes(record.bytes().begin(), record.bytes().end());
  // The reply and the stored selection are always the layout's full size, which is the size
  // EditProgram later requires.
  return bytes;
}

// The settings-store key is output, channel and index, each cut to one byte.
Bytes Key(unsigned out, unsigned channel, unsigned k) { return {std::uint8_t(out), std::uint8_t(channel), std::uint8_t(k)}; }

// The selected program's record, or nothing when it is not selected.
std::optional<Bytes> Selected(const SimDeviceState& state, unsigned out, unsigned channel, unsigned k) {
  // RemoveProgram stores an empty value instead of deleting, so an empty entry counts as not
  // selected just like a missing one.
  auto stored = state.settings.Stored(P::kEditCommand, Key(out, channel, k));
  if (!stored || stored->empty()) return std::nullopt;
  return stored;
}

// The output defaults to 1 so that single-output types, whose requests carry no output byte,
// address output 1.
struct Address {
  unsigned channel = 0, k = 0, out = 1;
};

// Channel, index and (two outputs) output of a request; nothing when short.
std::optional<Address> AddressOf(const MuxType& type, const SimRequest& request) {
  // A two-output request has the output as its third byte; a shorter payload gets no reply at all.
  const std::size_t need = type.twoOutputs ? 3 : 2;
  if (request.payload.size() < need) return std::nullopt;
  Address a{request.payload[0], request.payload[1], 1};
  if (type.twoOutputs) a.out = request.payload[2];
  return a;
}

// The analyse reply is [channel, program count]; an empty request goes unanswered.
void Analyse(const MuxType& type, const SimRequest& request, SimReplies& out) {
  if (request.payload.empty()) return;
  const unsigned channel = request.payload[0];
  out.Reply(P::kAnalyseCommand, 1, 1, {std::uint8_t(channel), std::uint8_t(ProgramsIn(type, channel))});
}

// A channel with programs lists one CA system with the channel's CA PID; a channel without any
// gets only the channel set in the list.
void CaList(const MuxType& type, const SimRequest& request, SimReplies& out) {
  if (request.payload.empty()) return;
  const unsigned channel = request.payload[0];
  WireRecord list(MuxInputCaList::Layout());
  list.Set(MuxInputCaList::kChannel, channel);
  if (ProgramsIn(type, channel) > 0) {
    list.Set(MuxInputCaList::kCount, 1);
    list.SetElement(MuxInputCaList::kEntries, 0, MuxInputCaList::kEntryId, 0x0B00);
    list.SetElement(MuxInputCaList::kEntries, 0, MuxInputCaList::kEntryPid, CaPid(channel));
  }
  out.Reply(P::kCaCommand, 1, 1, list.Encode());
}

// The reply is [channel, k, count], followed by the record only for 1 <= k <= count; e.g. channel
// 1, k 5 answers just [1, 5, 2].
void InputProgram(const MuxType& type, const SimRequest& request, SimReplies& out) {
  if (request.payload.size() < 2) return;
  const unsigned channel = request.payload[0], k = request.payload[1];
  const unsigned count = ProgramsIn(type, channel);
  Bytes reply{std::uint8_t(channel), std::uint8_t(k), std::uint8_t(count)};
  if (k >= 1 && k <= count) {
    const Bytes record = InputRecord(type, channel, k);
    reply.insert(reply.end(), record.begin(), record.end());
  }
  out.Reply(P::kInputCommand, 1, 1, std::move(reply));
}

void OutputProgram(const MuxType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto a = AddressOf(type, request);
  if (!a) return;
  // An empty channel answers [channel, 1, 0].
  Bytes reply{std::uint8_t(a->channel), std::uint8_t(a->k), std::uint8_t(ProgramsIn(type, a->channel))};
  // On two-output types the output byte follows the count and comes before the record.
  if (type.twoOutputs) reply.push_back(std::uint8_t(a->out));
  // The record is appended only while a non-empty selection is stored for this output, channel and
  // index.
  if (const auto record = Selected(state, a->out, a->channel, a->k)) reply.insert(reply.end(), record->begin(), record->end());
  // Types flagged reportsSixteen put 16 in the header instead of 1.
  out.Reply(P::kOutputCommand, type.reportsSixteen ? 16 : 1, 1, std::move(reply));
}

// Selecting builds a fresh input record every time, so reselecting a program throws away earlier
// edits; an invalid index or an output other than 1 or 2 stores nothing and answers [channel, k]
// alone.
void SelectProgram(const MuxType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto a = AddressOf(type, request);
  if (!a) return;
  Bytes reply{std::uint8_t(a->channel), std::uint8_t(a->k)};
  if (a->k >= 1 && a->k <= ProgramsIn(type, a->channel) && (a->out == 1 || a->out == 2)) {
    Bytes record = InputRecord(type, a->channel, a->k);
    // The output flag byte is written straight at its offset in the encoded record.
    record[P::kOutputFlag.offset] = std::uint8_t(a->out);
    state.settings.Write(P::kEditCommand, Key(a->out, a->channel, a->k), record);
    reply.insert(reply.end(), record.begin(), record.end());
  }
  out.Reply(P::kSelectCommand, 1, 1, std::move(reply));
}

void EditProgram(const MuxType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto a = AddressOf(type, request);
  if (!a) return;
  // The payload must hold the address bytes plus one whole record; any bytes after the record are
  // dropped by the subspan, and the short reply is sent whether or not anything was stored.
  const std::size_t head = type.twoOutputs ? 3 : 2;
  const std::size_t size = RecordLayout(type).size;
  // Only a whole record of a selected program is taken.
  if (request.payload.size() >= head + size && Selected(state, a->out, a->channel, a->k))
    state.settings.Write(P::kEditCommand, Key(a->out, a->channel, a->k), request.payload.subspan(head, size));
  out.Reply(P::kEditCommand, 1, 1, {std::uint8_t(a->channel), std::uint8_t(a->k)});
}

// Removal always reads three bytes, even on single-output types, and accepts any output, channel
// and index; the empty value it writes is what Selected reads as not selected.
void RemoveProgram(const MuxType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  if (request.payload.size() < 3) return;
  const unsigned channel = request.payload[0], k = request.payload[1], output = request.payload[2];
  state.settings.Write(P::kEditCommand, Key(output, channel, k), Bytes{});
  Bytes reply{std::uint8_t(channel), std::uint8_t(k)};
  if (type.twoOutputs) reply.push_back(std::uint8_t(output));
  out.Reply(P::kRemoveCommand, 1, 1, std::move(reply));
}

// ---- PID tables: a filter bitmap and a passthrough table per key (the
// output of the two-output multiplexer, the channel of the 4-channel
// devices, else 0), kept in the settings store.

enum class PidKey { kNone, kOutput, kChannel };
// Gives a type's table code and which request byte, if any, keys its PID tables.
struct PidType {
  std::uint16_t typeCode;
  PidKey key;
};

// Types answering the filter bitmap read and write commands.
constexpr PidType kFilterTypes[] = {
    {0x3102, PidKey::kNone}, {0x4111, PidKey::kNone},    {0x2103, PidKey::kNone},    {0x2133, PidKey::kNone},
    {0x5176, PidKey::kNone}, {0x2101, PidKey::kNone},    {0x3101, PidKey::kNone},    {0x2102, PidKey::kOutput},
    {0x4101, PidKey::kNone}, {0x5106, PidKey::kNone},    {0x4107, PidKey::kNone},    {0x4109, PidKey::kNone},
    {0x4106, PidKey::kNone}, {0x4144, PidKey::kChannel}, {0x5217, PidKey::kChannel},
};
// Types answering the passthrough table read and write commands.
constexpr PidType kPassthroughTypes[] = {
    {0x1401, PidKey::kNone}, {0x4111, PidKey::kNone},    {0x2103, PidKey::kNone}, {0x2133, PidKey::kNone},
    {0x5176, PidKey::kNone}, {0x2101, PidKey::kNone},    {0x2102, PidKey::kOutput}, {0x4101, PidKey::kNone},
    {0x3102, PidKey::kNone}, {0x4107, PidKey::kNone},    {0x4109, PidKey::kNone}, {0x4106, PidKey::kNone},
    {0x3101, PidKey::kNone}, {0x4144, PidKey::kChannel}, {0x1808, PidKey::kNone}, {0x1303, PidKey::kNone},
    {0x1105, PidKey::kNone}, {0x1115, PidKey::kNone},    {0x1815, PidKey::kNone},
};
// A type using the chunked passthrough transfer; wide types also carry the prefix built by Prefix.
struct ChunkedType {
  std::uint16_t typeCode;
  bool wide;  // 8-byte entries behind an 8-byte prefix
};
// 0x4153 is the only wide entry.
constexpr ChunkedType kChunkedTypes[] = {
    {0x4154, false}, {0x3105, false}, {0x4127, false}, {0x4164, false}, {0x4117, false},
    {0x4147, false}, {0x4187, false}, {0x3104, false}, {0x4125, false}, {0x4126, false},
    {0x2143, false}, {0x2125, false}, {0x4208, false}, {0x4153, true},
};
// Module count reported at byte 1 of the wide prefix.
constexpr std::uint8_t kSimModules = 2;
// Where the chunks of a table being written gather (no command uses this code).
constexpr std::uint8_t kPendingChunks = 0xFE;
// The default table is generated rather than stored, and sized so that readers have to page
// through it.
constexpr std::size_t kChunkedDefaultEntries = 180;  // more than one chunk

// The key byte a request names; nothing for a key the type does not have.
std::optional<std::uint8_t> KeyOf(PidKey key, const SimRequest& request) {
  // Keyless types store under key 0 and take no byte from the payload.
  if (key == PidKey::kNone) return 0;
  if (request.payload.empty()) return std::nullopt;
  const std::uint8_t k = request.payload[0];
  // Output keys must be 1 or 2 and channel keys 0 to 3; other values get no reply.
  if (key == PidKey::kOutput && k != 1 && k != 2) return std::nullopt;
  if (key == PidKey::kChannel && k > 3) return std::nullopt;
  return k;
}

// Keyed types get the key byte in front of their replies, so the reply names the table it answers
// for.
Bytes Keyed(PidKey key, std::uint8_t k, Bytes body) {
  if (key != PidKey::kNone) body.insert(body.begin(), k);
  return body;
}

void ReadFilter(PidKey key, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto k = KeyOf(key, request);
  if (!k) return;
  // The default bitmap holds PID 0x0012 and 0x1FF0+k, so key 2 shows 0x1FF2 and each key's default
  // differs.
  const std::uint16_t defaults[] = {0x0012, std::uint16_t(0x1FF0 + *k)};
  // A bitmap stored by WriteFilter under the same key replaces the default.
  auto bitmap = state.settings.Stored(PidFilterBitmap::kWriteCommand, Bytes{*k});
  out.Reply(PidFilterBitmap::kReadCommand, 1, 1, Keyed(key, *k, bitmap ? *bitmap : PidFilterBitmap::BitmapOf(defaults)));
}

void WriteFilter(PidKey key, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto k = KeyOf(key, request);
  const std::size_t head = key == PidKey::kNone ? 0 : 1;
  // Only a whole bitmap is stored; bytes beyond kSize are dropped.
  if (!k || request.payload.size() < head + PidFilterBitmap::kSize) return;
  state.settings.Write(PidFilterBitmap::kWriteCommand, Bytes{*k}, request.payload.subspan(head, PidFilterBitmap::kSize));
  out.Reply(PidFilterBitmap::kWriteCommand, 1, 1, Keyed(key, *k, {}));
}

void ReadPassthrough(PidKey key, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto k = KeyOf(key, request);
  if (!k) return;
  // One default entry whose last PID is 0x200+k; channel-keyed types have their table encoded in
  // their own form.
  const PidPassthroughEntry defaults[] = {{1, 1, 0x100, std::uint16_t(0x200 + *k)}};
  auto table = state.settings.Stored(PidPassthroughTable::kWriteCommand, Bytes{*k});
  out.Reply(PidPassthroughTable::kReadCommand, 1, 1,
            Keyed(key, *k, table ? *table : EncodePassthroughTable(defaults, key == PidKey::kChannel)));
}

void WritePassthrough(PidKey key, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto k = KeyOf(key, request);
  const std::size_t head = key == PidKey::kNone ? 0 : 1;
  if (!k || request.payload.size() < head + 1) return;
  const auto body = request.payload.subspan(head);
  // The count byte is clamped to kMaxEntries and the stored body is 1 + count*kEntrySize bytes, or
  // less if the payload is shorter; a count of 3 with 4-byte entries keeps 13 bytes.
  const std::size_t count = std::min<std::size_t>(body[0], PidPassthroughTable::kMaxEntries);
  const std::size_t size = std::min(body.size(), 1 + count * PidPassthroughTable::kEntrySize);
  state.settings.Write(PidPassthroughTable::kWriteCommand, Bytes{*k}, body.first(size));
  out.Reply(PidPassthroughTable::kWriteCommand, 1, 1, Keyed(key, *k, {}));
}

// One table per device, not per key; a stored table is returned as is.
Bytes ChunkedTable(const ChunkedType& type, const SimDeviceState& state) {
  if (auto stored = state.settings.Stored(PidPassthroughChunked::kWriteCommand)) return *stored;
  std::vector<PidPassthroughEntry> entries;
  for (std::size_t i = 0; i < kChunkedDefaultEntries; ++i)
    entries.push_back({unsigned(i % 8) + 1, 1u << (i % 4), std::uint16_t(0x100 + i), std::uint16_t(0x800 + i)});
  return EncodeChunkedPassthrough(entries, type.wide);
}

// Wide types use a kPrefix102-byte zero prefix with the module count at byte 1; narrow types use
// none.
Bytes Prefix(const ChunkedType& type) {
  Bytes prefix(type.wide ? ChunkedTableTransfer::kPrefix102 : 0, 0);
  if (type.wide) prefix[1] = kSimModules;
  return prefix;
}

// Writes the two bytes big-endian; values above 0xFFFF lose their high bits.
void PutU16(Bytes& out, std::size_t v) {
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

// 0x35 [prefix, offset]: the chunk from the offset, at most 1024 bytes.
void ReadChunk(const ChunkedType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const std::size_t head = Prefix(type).size();
  if (request.payload.size() < head + 2) return;
  // The offset is big-endian right after the prefix.
  const std::size_t offset = std::size_t(request.payload[head]) << 8 | request.payload[head + 1];
  const Bytes table = ChunkedTable(type, state);
  Bytes reply = Prefix(type);
  // The length is the smaller of kMaxChunk and what is left, and 0 past the end; e.g. a 1500-byte
  // table read at 1024 with 1024-byte chunks returns 476 bytes.
  const std::size_t length = offset < table.size() ? std::min(ChunkedTableTransfer::kMaxChunk, table.size() - offset) : 0;
  PutU16(reply, offset);
  // The reply carries prefix, offset, total size and length, then the data, so a reader knows when
  // to stop.
  PutU16(reply, table.size());
  PutU16(reply, length);
  reply.insert(reply.end(), table.begin() + std::ptrdiff_t(std::min(offset, table.size())),
               table.begin() + std::ptrdiff_t(std::min(offset, table.size()) + length));
  out.Reply(PidPassthroughChunked::kReadCommand, 1, 1, std::move(reply));
}

// 0x36 [prefix, offset, length, chunk]: chunks gather from offset 0; the
// table is taken once its count's entries are all there.
void WriteChunk(const ChunkedType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  // Chunks arriving at offset 0 start a new gathering; a later chunk that does not start exactly
  // where the gathered bytes end, or would pass the capacity, is dropped but still acknowledged.
  const std::size_t head = Prefix(type).size();
  if (request.payload.size() < head + 4) return;
  const auto fields = request.payload.subspan(head);
  const std::size_t offset = std::size_t(fields[0]) << 8 | fields[1];
  // The stated length is clamped to the bytes actually present after the four header bytes.
  const std::size_t length = std::min<std::size_t>(std::size_t(fields[2]) << 8 | fields[3], fields.size() - 4);
  const std::size_t capacity = type.wide ? PidPassthroughChunked::kSize102 : PidPassthroughChunked::kSize;
  // The gathered bytes sit in the settings store under kPendingChunks and key 0x36.
  Bytes pending = offset == 0 ? Bytes{} : state.settings.Stored(kPendingChunks, Bytes{0x36}).value_or(Bytes{});
  if (offset == pending.size() && offset + length <= capacity) {
    pending.insert(pending.end(), fields.begin() + 4, fields.begin() + 4 + std::ptrdiff_t(length));
    const std::size_t stride = type.wide ? PidPassthroughChunked::kEntrySize102 : PidPassthroughChunked::kEntrySize;
    // The entry count is read big-endian from the first two gathered bytes; the table is committed
    // once 2 + count*stride bytes are there, e.g. at 26 bytes for 3 entries of 8. Later chunks
    // commit it again.
    const std::size_t count = pending.size() >= 2 ? (std::size_t(pending[0]) << 8 | pending[1]) : 0;
    if (pending.size() >= 2 && pending.size() >= 2 + count * stride)
      state.settings.Write(PidPassthroughChunked::kWriteCommand, pending);
    state.settings.Write(kPendingChunks, Bytes{0x36}, pending);
  }
  Bytes reply = Prefix(type);
  PutU16(reply, offset);
  PutU16(reply, length);
  // The acknowledgement echoes the offset and the clamped length.
  out.Reply(PidPassthroughChunked::kWriteCommand, 1, 1, std::move(reply));
}

}  // namespace

// Registers the PID-table handlers and then the program handlers; a type listed in several arrays
// gets each set of commands.
void RegisterSimMuxBehaviours(SimBehaviourTable& table) {
  for (const PidType& type : kFilterTypes) {
    const PidKey key = type.key;
    table.Register(type.typeCode, PidFilterBitmap::kReadCommand,
                   [key](SimDeviceState& s, const SimRequest& r, SimReplies& out) { ReadFilter(key, s, r, out); });
    table.Register(type.typeCode, PidFilterBitmap::kWriteCommand,
                   [key](SimDeviceState& s, const SimRequest& r, SimReplies& out) { WriteFilter(key, s, r, out); });
  }
  for (const PidType& type : kPassthroughTypes) {
    const PidKey key = type.key;
    table.Register(type.typeCode, PidPassthroughTable::kReadCommand,
                   [key](SimDeviceState& s, const SimRequest& r, SimReplies& out) { ReadPassthrough(key, s, r, out); });
    table.Register(type.typeCode, PidPassthroughTable::kWriteCommand,
                   [key](SimDeviceState& s, const SimRequest& r, SimReplies& out) { WritePassthrough(key, s, r, out); });
  }
  for (const ChunkedType& type : kChunkedTypes) {
    // The lambda keeps a pointer into the constexpr array, which is valid for the whole run.
    const ChunkedType* t = &type;
    table.Register(type.typeCode, PidPassthroughChunked::kReadCommand,
                   [t](SimDeviceState& s, const SimRequest& r, SimReplies& out) { ReadChunk(*t, s, r, out); });
    table.Register(type.typeCode, PidPassthroughChunked::kWriteCommand,
                   [t](SimDeviceState& s, const SimRequest& r, SimReplies& out) { WriteChunk(*t, s, r, out); });
  }
  for (const MuxType& type : kMuxTypes) {
    const MuxType* t = &type;
    table.Register(type.typeCode, P::kAnalyseCommand,
                   [t](SimDeviceState&, const SimRequest& r, SimReplies& out) { Analyse(*t, r, out); });
    table.Register(type.typeCode, P::kCaCommand,
                   [t](SimDeviceState&, const SimRequest& r, SimReplies& out) { CaList(*t, r, out); });
    table.Register(type.typeCode, P::kInputCommand,
                   [t](SimDeviceState&, const SimRequest& r, SimReplies& out) { InputProgram(*t, r, out); });
    table.Register(type.typeCode, P::kOutputCommand,
                   [t](SimDeviceState& s, const SimRequest& r, SimReplies& out) { OutputProgram(*t, s, r, out); });
    table.Register(type.typeCode, P::kSelectCommand,
                   [t](SimDeviceState& s, const SimRequest& r, SimReplies& out) { SelectProgram(*t, s, r, out); });
    table.Register(type.typeCode, P::kEditCommand,
                   [t](SimDeviceState& s, const SimRequest& r, SimReplies& out) { EditProgram(*t, s, r, out); });
    table.Register(type.typeCode, P::kRemoveCommand,
                   [t](SimDeviceState& s, const SimRequest& r, SimReplies& out) { RemoveProgram(*t, s, r, out); });
  }
}
