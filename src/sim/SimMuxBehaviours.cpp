// Multiplexer behaviour: analysed input programs, the output selection, and
// edits of selected programs (commands 0x20-0x26 of the multiplex channel
// page). Input programs are made up from the channel and index; the output
// selection is kept in the settings store, so it survives save and reload
// and a factory reset clears it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "pages/mux/MuxInputCaList.h"
#include "pages/mux/ProgramRecord.h"
#include "pages/mux/TranscoderProgramRecord.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

namespace {

namespace P = ProgramRecord;
namespace T = TranscoderProgramRecord;
using Bytes = std::vector<std::uint8_t>;

struct MuxType {
  std::uint16_t typeCode;
  unsigned channels;
  bool reportsSixteen;  // output replies carry 16 in header byte 2
  bool twoOutputs;      // requests name output A (1) or B (2)
  bool transcoder;      // 379-byte records
};

constexpr MuxType kMuxTypes[] = {
    {0x2101, 8, false, false, false}, {0x2115, 8, true, false, false},  {0x2236, 8, false, false, false},
    {0x2102, 8, false, true, false},  {0x4111, 2, false, false, false}, {0x2103, 7, false, false, false},
    {0x2133, 8, false, false, false}, {0x1401, 8, false, false, true},
};

// Programs found in each input: channels 1-3 carry some, the rest none.
unsigned ProgramsIn(const MuxType& type, unsigned channel) {
  constexpr unsigned kPrograms[] = {2, 3, 1};
  return channel >= 1 && channel <= std::min<unsigned>(type.channels, 3) ? kPrograms[channel - 1] : 0;
}

const WireLayout& RecordLayout(const MuxType& type) { return type.transcoder ? T::Layout() : P::Layout(); }

std::uint16_t CaPid(unsigned channel) { return std::uint16_t(0x1F00 + channel); }

// Program k of an input: MPEG-2 video and MPEG-1 audio; the first program
// of a channel is scrambled by one CA system.
Bytes InputRecord(const MuxType& type, unsigned channel, unsigned k) {
  WireRecord record(RecordLayout(type));
  char name[32];
  std::snprintf(name, sizeof name, "CH%u Program %u", channel, k);
  Bytes field(P::kInputName.width, 0);
  std::copy(name, name + std::string(name).size(), field.begin());
  record.SetBytes(P::kInputName, field);
  const std::uint16_t pmt = std::uint16_t(0x100 * channel + 0x10 * k);
  for (const auto& [field, value] :
       {std::pair{&P::kInputServiceId, channel * 100 + k}, {&P::kOutputServiceId, channel * 100 + k},
        {&P::kInputPmtPid, unsigned(pmt)}, {&P::kOutputPmtPid, unsigned(pmt)}, {&P::kInputPcrPid, pmt + 1u},
        {&P::kOutputPcrPid, pmt + 1u}, {&P::kStreamCount, 2u}})
    record.Set(*field, value);
  const std::uint8_t types[] = {2, 3};
  for (std::size_t s = 0; s < 2; ++s) {
    record.SetElement(P::kStreams, s, P::kStreamType, types[s]);
    record.SetElement(P::kStreams, s, P::kStreamInputPid, pmt + 1 + s);
    record.SetElement(P::kStreams, s, P::kStreamOutputPid, pmt + 1 + s);
  }
  if (k == 1) {
    record.Set(P::kCaCount, 1);
    record.SetElement(P::kCaSystems, 0, P::kCaSystemFields[0], 0x0B00);
    record.SetElement(P::kInputCaPids, 0, P::kCaPidFields[0], CaPid(channel));
    record.SetElement(P::kOutputCaPids, 0, P::kCaPidFields[0], CaPid(channel));
  }
  if (type.transcoder) record.Set(T::kAudioBitrate, 5);
  // Encode cuts a counted array's tail; keep the whole record.
  Bytes bytes(record.bytes().begin(), record.bytes().end());
  return bytes;
}

Bytes Key(unsigned out, unsigned channel, unsigned k) { return {std::uint8_t(out), std::uint8_t(channel), std::uint8_t(k)}; }

// The selected program's record, or nothing when it is not selected.
std::optional<Bytes> Selected(const SimDeviceState& state, unsigned out, unsigned channel, unsigned k) {
  auto stored = state.settings.Stored(P::kEditCommand, Key(out, channel, k));
  if (!stored || stored->empty()) return std::nullopt;
  return stored;
}

struct Address {
  unsigned channel = 0, k = 0, out = 1;
};

// Channel, index and (two outputs) output of a request; nothing when short.
std::optional<Address> AddressOf(const MuxType& type, const SimRequest& request) {
  const std::size_t need = type.twoOutputs ? 3 : 2;
  if (request.payload.size() < need) return std::nullopt;
  Address a{request.payload[0], request.payload[1], 1};
  if (type.twoOutputs) a.out = request.payload[2];
  return a;
}

void Analyse(const MuxType& type, const SimRequest& request, SimReplies& out) {
  if (request.payload.empty()) return;
  const unsigned channel = request.payload[0];
  out.Reply(P::kAnalyseCommand, 1, 1, {std::uint8_t(channel), std::uint8_t(ProgramsIn(type, channel))});
}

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
  if (type.twoOutputs) reply.push_back(std::uint8_t(a->out));
  if (const auto record = Selected(state, a->out, a->channel, a->k)) reply.insert(reply.end(), record->begin(), record->end());
  out.Reply(P::kOutputCommand, type.reportsSixteen ? 16 : 1, 1, std::move(reply));
}

void SelectProgram(const MuxType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto a = AddressOf(type, request);
  if (!a) return;
  Bytes reply{std::uint8_t(a->channel), std::uint8_t(a->k)};
  if (a->k >= 1 && a->k <= ProgramsIn(type, a->channel) && (a->out == 1 || a->out == 2)) {
    Bytes record = InputRecord(type, a->channel, a->k);
    record[P::kOutputFlag.offset] = std::uint8_t(a->out);
    state.settings.Write(P::kEditCommand, Key(a->out, a->channel, a->k), record);
    reply.insert(reply.end(), record.begin(), record.end());
  }
  out.Reply(P::kSelectCommand, 1, 1, std::move(reply));
}

void EditProgram(const MuxType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto a = AddressOf(type, request);
  if (!a) return;
  const std::size_t head = type.twoOutputs ? 3 : 2;
  const std::size_t size = RecordLayout(type).size;
  // Only a whole record of a selected program is taken.
  if (request.payload.size() >= head + size && Selected(state, a->out, a->channel, a->k))
    state.settings.Write(P::kEditCommand, Key(a->out, a->channel, a->k), request.payload.subspan(head, size));
  out.Reply(P::kEditCommand, 1, 1, {std::uint8_t(a->channel), std::uint8_t(a->k)});
}

void RemoveProgram(const MuxType& type, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  if (request.payload.size() < 3) return;
  const unsigned channel = request.payload[0], k = request.payload[1], output = request.payload[2];
  state.settings.Write(P::kEditCommand, Key(output, channel, k), Bytes{});
  Bytes reply{std::uint8_t(channel), std::uint8_t(k)};
  if (type.twoOutputs) reply.push_back(std::uint8_t(output));
  out.Reply(P::kRemoveCommand, 1, 1, std::move(reply));
}

}  // namespace

void RegisterSimMuxBehaviours(SimBehaviourTable& table) {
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
