// Receivers with satellite tuners: tuner settings that writes change, and
// signal monitors whose levels and bitrates move with time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pages/receiver/CiAnalysis.h"
#include "pages/receiver/CiChannelPrograms.h"
#include "pages/receiver/CiDecoder.h"
#include "pages/receiver/CiMuxEcm.h"
#include "pages/receiver/CiSource.h"
#include "pages/receiver/DvbsMonitorStatus.h"
#include "pages/receiver/GatewayMonitorStatus.h"
#include "pages/receiver/MultiStandardTuners.h"
#include "pages/receiver/TunerInputs.h"
#include "sim/SimClock.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/ElementField.h"
#include "wire/WireRecord.h"

namespace {

namespace R = TunerInputRecord;
namespace T = TunerInputs;
namespace S = DvbsMonitorStatus;

// Tuner k: 11.000 GHz + 20 MHz steps on a 9.750 GHz LNB, 27.500 MS/s,
// alternating polarisation.
std::vector<std::uint8_t> TunerDefaults(const WireLayout& layout, bool extension) {
  // Fills every element up to the array's maxCount, even on layouts whose devices use fewer
  // tuners. The frequency rises 20000 per index, so tuner 3 gets 11060000, and polarisation
  // alternates 0, 1, 0, 1 by k % 2.
  WireRecord record(layout);
  const WireRecordArray& tuners = T::Tuners(layout);
  for (std::size_t k = 0; k < tuners.maxCount; ++k) {
    record.SetElement(tuners, k, R::kLnbFrequency, 9750000);
    record.SetElement(tuners, k, R::kFrequency, 11000000 + 20000 * k);
    record.SetElement(tuners, k, R::kSymbolRate, 27500);
    record.SetElement(tuners, k, R::kPolarisation, k % 2);
  }
  std::vector<std::uint8_t> out = record.Encode();
  // Without the extension, the encoded record is cut to the layout's minimumLength, which drops
  // whatever the encoder wrote past it.
  if (!extension) {
    out.resize(layout.minimumLength);
    return out;
  }
  // The marker byte goes at minimumLength and the twelve-byte block follows it. std::copy writes
  // through existing iterators without growing the vector, so Encode must return at least
  // minimumLength + 13 bytes.
  const std::size_t at = layout.minimumLength;
  out[at] = T::kExtensionMarker;
  const std::uint8_t block[] = {192, 168, 10, 50, 0x88, 0x13, 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};  // port 5000
  std::copy(std::begin(block), std::end(block), out.begin() + std::ptrdiff_t(at + 1));
  return out;
}

// One satellite receiver family: its type code, the accessor for its tuner layout, whether the
// tuner record carries the extension block, the parameter that picks the monitor layout, and the
// level type. The level type is sent as the monitor reply's segment number and also picks the form
// of each channel's fifth byte.
struct TunerType {
  std::uint16_t typeCode;
  const WireLayout& (*layout)();
  bool extension;
  int monitorParameter;
  std::uint8_t levelType;  // header byte 2 of the monitor reply
};

// Each entry gets a tuner record and a monitor read in RegisterSimReceiverBehaviours. 0x2143 and
// 0x2125 share Layout16 and parameter 39, and the three modulators share Layout8, parameter 33 and
// level type 1.
constexpr TunerType kTunerTypes[] = {
    {0x5103, T::Layout4, true, 0, 2},     // 4CH DVB-S/S2 ASI IRD
    {0x2103, T::Layout6, true, 36, 2},    // 6CH IRD(Multiplexer)
    {0x2133, T::Layout8, false, 37, 2},   // 8CH IRD(Multiplexer)
    {0x2143, T::Layout16, false, 39, 6},  // 16CH IRD(Multiplexer)
    {0x2125, T::Layout16, false, 39, 6},  // 8/16CH IP Gateway(MPTS&Mux)
    {0x4125, T::Layout8, false, 33, 1},   // 4in1 QAM Mod. with satellite inputs (quality in %)
    {0x4187, T::Layout8, false, 33, 1},   // DTMB Modulator(8*DVBS2+1*ASI+8*IP)
    {0x4126, T::Layout8, false, 33, 1},   // 3in1 DVB-T Modulator(8*DVBS/S2+1*ASI)
};

// The layout pointer is dereferenced directly, so every monitorParameter in kTunerTypes must be
// one that LayoutForParameter maps to a layout. The payload starts as layout.size zero bytes.
std::vector<std::uint8_t> MonitorReply(const TunerType& type, unsigned tick) {
  const WireLayout& layout = *S::LayoutForParameter(type.monitorParameter);
  std::vector<std::uint8_t> p(layout.size, 0);
  // In the sixteen-channel form, bytes 0–1 are a lock mask with bit 2 clear, and six-byte entries
  // start at byte 6. An entry's first byte cycles 8..19 and its second 0..99; with tick 5 and k 0,
  // p[6] is 13 and p[7] is 35.
  if (&layout == &S::Layout16()) {
    p[0] = 0xFB;  // channel 3 unlocked
    p[1] = 0xFF;
    for (std::size_t k = 0; k < 16; ++k) {
      p[6 + 6 * k] = std::uint8_t(8 + (k + tick) % 12);
      p[7 + 6 * k] = std::uint8_t((tick * 7 + k * 13) % 100);
    }
    return p;
  }
  // Any layout other than Layout4 and Layout16 is filled as eight five-byte entries.
  const std::size_t channels = &layout == &S::Layout4() ? 4 : 8;
  // Level types 2 to 5 put 6..15 in each entry's fifth byte; any other type (1 in the table) puts
  // 60..89 there.
  const bool decibel = type.levelType >= 2 && type.levelType <= 5;
  for (std::size_t k = 0; k < channels; ++k) {
    // Low bytes stay below 100: the four-channel form reads channel 4's as hundredths.
    const std::uint16_t total = std::uint16_t(0x1000 + ((tick + k) % 8) * 0x08);
    const std::uint16_t effective = std::uint16_t(total - 0x300 + ((tick * 3 + k) % 5) * 0x04);
    // Both values go out low byte first. With tick 0 and k 1, total is 0x1008 (bytes 0x08 0x10)
    // and effective is 0x0D08 + 4 = 0x0D0C.
    p[5 * k] = std::uint8_t(total);
    p[5 * k + 1] = std::uint8_t(total >> 8);
    p[5 * k + 2] = std::uint8_t(effective);
    p[5 * k + 3] = std::uint8_t(effective >> 8);
    p[5 * k + 4] = std::uint8_t(decibel ? 6 + (tick + k) % 10 : 60 + (tick + 3 * k) % 30);
  }
  // The lock mask directly follows the entries, at 5 × channels. 0x0B leaves bit 2 clear among the
  // low four bits, and 0xF7 leaves bit 3 clear among eight.
  const std::size_t lockAt = channels == 4 ? 20 : 40;
  p[lockAt] = channels == 4 ? 0x0B : 0xF7;  // one channel without signal
  // The eight-channel form has one byte per channel, 0..99, at bytes 41 to 48, so its layout.size
  // must be at least 49.
  if (channels == 8)
    for (std::size_t k = 0; k < 8; ++k) p[41 + k] = std::uint8_t((tick * 11 + k * 17) % 100);
  return p;
}

// Gateway tuners: satellite, cable, terrestrial and second-generation
// terrestrial in turn, `count` of them in use.
std::vector<std::uint8_t> MultiTunerDefaults(std::uint8_t count) {
  namespace M = MultiStandardTuners;
  // kTunerCount is set to `count`, but all kMaxTuners elements are filled. Standard 0 gets the LNB
  // frequency and 11200000 + 10000k, so k = 4 gives 11240000. The other standards get no LNB,
  // 474000 + 8000k (k = 1 gives 482000) and symbol rate 6875.
  WireRecord record(M::Layout());
  record.Set(M::kTunerCount, count);
  for (std::size_t k = 0; k < M::kMaxTuners; ++k) {
    const auto standard = std::uint32_t(k % 4);
    record.SetElement(M::Tuners(), k, M::kStandard, standard);
    record.SetElement(M::Tuners(), k, R::kLnbFrequency, standard == 0 ? 9750000 : 0);
    record.SetElement(M::Tuners(), k, R::kFrequency, standard == 0 ? 11200000 + 10000 * k : 474000 + 8000 * k);
    record.SetElement(M::Tuners(), k, R::kSymbolRate, standard == 0 ? 27500 : 6875);
    record.SetElement(M::Tuners(), k, M::kModulation, 2);
    record.SetElement(M::Tuners(), k, M::kBandwidth, 4);
  }
  return record.Encode();
}

// One gateway family. Its channel count is both the monitor reply's segment number and the tuner
// count written into its tuner record, and `tuners` decides whether that record is registered at
// all.
struct GatewayType {
  std::uint16_t typeCode;
  std::uint8_t channels;
  bool tuners;  // the ASI gateway has no tuner page
};

// Every entry gets a physical channel map and a monitor read; only the entries with tuners set
// also get the multi-standard tuner record.
constexpr GatewayType kGatewayTypes[] = {
    {0x2105, 8, true},    // 8/16CH IP Gateway(MPTS)
    {0x2115, 16, true},   // 8/16CH IP Gateway(SPTS)
    {0x2236, 8, false},   // 8*ASI-64*SPTS Gateway
};

// The payload is a 16-bit lock mask, four bytes per channel from byte 2, and a 32-bit total at
// byte 66. With 16 channels the entries run through byte 65, directly before the total.
std::vector<std::uint8_t> GatewayMonitorReply(std::uint8_t channels, unsigned tick) {
  std::vector<std::uint8_t> p(GatewayMonitorStatus::kSize, 0);
  // With 8 channels the mask is 0xFB, and with 16 it is 0xFFFB; `channels` must stay below 32 for
  // the shift.
  const unsigned lock = ((1u << channels) - 1) & ~0x4u;  // channel 3 without signal
  p[0] = std::uint8_t(lock);
  p[1] = std::uint8_t(lock >> 8);
  std::uint32_t total = 0;
  for (std::size_t k = 0; k < channels; ++k) {
    const bool locked = (lock >> k) & 1;
    const std::size_t at = 2 + 4 * k;
    // Locked channels report 30000..34750 kbps in steps of 250, which fits the 16-bit field, and a
    // first byte of 70..94. Unlocked channels get zeros there, but their second byte still moves
    // 0..99 with tick.
    const std::uint32_t kbps = locked ? 30000 + ((tick * 7 + k * 3) % 20) * 250 : 0;
    p[at] = std::uint8_t(locked ? 70 + (tick + k) % 25 : 0);
    p[at + 1] = std::uint8_t((tick * 13 + k) % 100);
    p[at + 2] = std::uint8_t(kbps);
    p[at + 3] = std::uint8_t(kbps >> 8);
    total += kbps;
  }
  // The total is the sum of all channel rates, written little-endian in four bytes because eight
  // locked channels already pass 16 bits (7 × 30000 = 210000).
  for (int i = 0; i < 4; ++i) p[66 + std::size_t(i)] = std::uint8_t(total >> (8 * i));
  return p;
}

// A read answered by the layout's own (empty) request form, so another
// family's read of the same code with request bytes is not taken for it.
void RegisterRecordByLayout(SimBehaviourTable& table, std::uint16_t typeCode, const SimRecord& record) {
  // The plain record registration comes first. The extra read is keyed on the layout, and its
  // lambda holds its own copy of the record; it answers in the record's replySegment with the
  // payload from SimRecordReply.
  table.RegisterRecord(typeCode, record);
  table.RegisterRead(typeCode, *record.layout, [record](SimDeviceState& state, const SimRequest&, SimReplies& out) {
    out.Reply(record.readCode, record.replySegment, 1, SimRecordReply(state, record));
  });
}

// The CI receiver on a DVB-S source: 12.640 GHz on a 10.600 GHz LNB,
// 22.000 MS/s, vertical, 22 kHz on; IP input 239.1.1.1:1234 multicast.
std::vector<std::uint8_t> CiSourceDefaults() {
  namespace C = CiSource;
  // Every source field passes through SourceField before it is set; only the input type is set as
  // a plain field.
  WireRecord record(C::Layout());
  const auto set = [&](const WireField& f, std::uint32_t v) { record.Set(C::SourceField(f), v); };
  record.Set(C::kInputType, C::kSatellite);
  set(C::kLnbFrequency, 10600000);
  set(C::kFrequency, 12640000);
  set(C::kSymbolRate, 22000);
  set(C::kMode, 1);
  set(C::kOption, 1);
  // The address goes in as four raw bytes through SetBytes, not as a number.
  const std::uint8_t ip[] = {239, 1, 1, 1};
  record.SetBytes(C::SourceField(C::kInputIp), ip);
  set(C::kInputPort, 1234);
  set(C::kCasting, 1);
  return record.Encode();
}

// The payload is a fixed 95 bytes. A 32-bit bitrate of 38000..39350 kbps goes at byte 2, a quality
// byte of 80..89 at 7, and a signed 32-bit level of 1050..1128 at 9. Two fixed bytes sit at 40–41
// and a text at 45; byte 8 and the rest stay zero.
std::vector<std::uint8_t> CiStatusReply(unsigned tick) {
  std::vector<std::uint8_t> p(95, 0);
  p[0] = CiSource::kSatellite;
  p[1] = 3;
  const std::uint32_t kbps = 38000 + (tick % 10) * 150;
  for (int i = 0; i < 4; ++i) p[2 + std::size_t(i)] = std::uint8_t(kbps >> (8 * i));
  p[6] = 0x45;  // status, tuner locked, a CAM in slot 1
  p[7] = std::uint8_t(80 + tick % 10);
  const std::int32_t level = 1050 + std::int32_t(tick % 7) * 13;
  for (int i = 0; i < 4; ++i) p[9 + std::size_t(i)] = std::uint8_t(std::uint32_t(level) >> (8 * i));
  p[40] = 0x21;
  p[41] = 0x43;
  const char cam[] = "Conax CAM";
  // The literal's terminating zero is left out; the zero-filled vector ends the 9-byte text at
  // byte 54.
  std::copy(std::begin(cam), std::end(cam) - 1, p.begin() + 45);
  return p;
}

// 0x73: the counts, the stored settings, then the names of the three
// programs of the source.
void AnswerDecoderRead(const SimRecord& record, SimDeviceState& state, SimReplies& out) {
  // The two leading bytes are the counts. Because this record's settings are stored under no
  // request bytes, every read gets the same settings, whatever it asked for.
  std::vector<std::uint8_t> p = {3, 2};
  const auto settings = SimRecordPayload(state, record);
  p.insert(p.end(), settings.begin(), settings.end());
  // Each name is preceded by a one-byte length, so a name must stay under 256 bytes.
  for (const std::string name : {"News 24", "Sport HD", "Cinema"}) {
    p.push_back(std::uint8_t(name.size()));
    p.insert(p.end(), name.begin(), name.end());
  }
  out.Reply(CiDecoder::kReadCommand, 1, 1, std::move(p));
}

// The four-channel decoder keeps each channel's record (its number and
// settings) under the channel; an unwritten channel answers `defaults`.
void RegisterFourChannelDecoder(SimBehaviourTable& table, std::uint16_t typeCode,
                                const std::vector<std::uint8_t>& defaults) {
  namespace D = CiDecoder;
  // A read with no payload or an invalid channel byte gets no reply at all. Otherwise the reply is
  // 3, 2, the channel, that channel's settings, then the three names.
  table.Register(typeCode, D::kReadCommand, [defaults](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    if (request.payload.empty() || !ReceiverChannel::IsValid(request.payload[0])) return;
    const std::uint8_t channel[] = {request.payload[0]};
    std::vector<std::uint8_t> p = {3, 2, channel[0]};
    // A stored record is the whole write payload, which starts with the channel byte, so one byte
    // is skipped. The defaults hold no channel byte and are copied whole.
    const auto stored = state.settings.Stored(D::kWriteCommand, channel);
    const auto& settings = stored ? *stored : defaults;
    p.insert(p.end(), settings.begin() + (stored ? 1 : 0), settings.end());
    for (const std::string name : {"News 24", "Sport HD", "Cinema"}) {
      // Names carry the channel number; on channel 2 the second name reads "Sport HD 2".
      const std::string shown = name + " " + std::to_string(channel[0]);
      p.push_back(std::uint8_t(shown.size()));
      p.insert(p.end(), shown.begin(), shown.end());
    }
    out.Reply(D::kReadCommand, 1, 1, std::move(p));
  });
  table.Register(typeCode, D::kWriteCommand, [](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    // A write must be exactly ChannelLayout().size bytes and start with a valid channel, or it is
    // dropped without a reply. It is stored under that channel byte, and the reply echoes it.
    if (request.payload.size() != D::ChannelLayout().size || !ReceiverChannel::IsValid(request.payload[0])) return;
    const std::uint8_t channel[] = {request.payload[0]};
    state.settings.Write(D::kWriteCommand, channel, request.payload);
    out.Reply(D::kWriteCommand, 1, 1, {channel[0]});
  });
}

// A four-channel receiver's channel record (channel, input type, settings):
// satellite, cable, terrestrial and satellite again; the decoder's ASI
// inputs have no tuner (type 0).
std::vector<std::uint8_t> ChannelDefaults(std::uint8_t channel, bool asi) {
  namespace C = CiSource;
  // The channel byte is always set. For ASI the record returns there, with the input type and
  // every other field zero.
  WireRecord record(C::ChannelLayout());
  const auto set = [&](const WireField& f, std::uint32_t v) { record.Set(C::FieldIn(C::ChannelLayout(), f), v); };
  record.Set(C::kChannel, channel);
  if (asi) return record.Encode();
  const std::uint32_t types[] = {C::kSatellite, C::kCable, C::kTerrestrial, C::kSatellite};
  // The input type cycles with (channel - 1) % 4, so channel 2 is cable: frequency 490000, symbol
  // rate 6875, mode 2. Channel 4 is satellite again at 11160000. Channel 0 would index −1, so
  // callers must pass channels from 1.
  const std::uint32_t type = types[(channel - 1) % 4];
  set(C::kInputType, type);
  set(C::kFrequency, type == C::kSatellite ? 11000000 + 40000 * channel : 474000 + 8000 * channel);
  set(C::kLnbFrequency, type == C::kSatellite ? 9750000 : 0);
  set(C::kSymbolRate, type == C::kSatellite ? 27500 : 6875);
  set(C::kMode, type == C::kCable ? 2 : 0);
  set(C::kOption, type == C::kTerrestrial ? 4 : 0);
  return record.Encode();
}

// The channel's status: channel 3 without lock; quality and bitrate move.
std::vector<std::uint8_t> ChannelStatusReply(std::uint8_t channel, unsigned tick) {
  // Byte 0 holds the lock flag 0x04. A 16-bit quality of 8000..9125 goes at byte 1, a signed
  // 16-bit level of 950..1076 at 3, and a 32-bit bitrate of 24000..27600 at 5. Channel 3 reports
  // all zeros.
  std::vector<std::uint8_t> p(CiSource::kChannelStatusSize, 0);
  const bool locked = channel != 3;
  p[0] = locked ? 0x04 : 0;
  const std::uint16_t quality = locked ? std::uint16_t(8000 + ((tick + channel) % 10) * 125) : 0;
  const std::int16_t level = locked ? std::int16_t(950 + (tick % 7) * 21) : 0;
  const std::uint32_t kbps = locked ? 24000 + ((tick * 3 + channel) % 10) * 400 : 0;
  p[1] = std::uint8_t(quality);
  p[2] = std::uint8_t(quality >> 8);
  p[3] = std::uint8_t(level);
  p[4] = std::uint8_t(std::uint16_t(level) >> 8);
  for (int i = 0; i < 4; ++i) p[5 + std::size_t(i)] = std::uint8_t(kbps >> (8 * i));
  return p;
}

// Each channel's record is kept under its number; reads answer the status
// before it.
void RegisterChannelSources(SimBehaviourTable& table, std::uint16_t typeCode, bool asi) {
  namespace C = CiSource;
  // The reply is the live status followed by the channel's record. That record is the stored write
  // or ChannelDefaults, and both begin with the channel byte. `asi` only picks the defaults.
  table.Register(typeCode, C::kReadCommand, [asi](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    if (request.payload.empty() || !ReceiverChannel::IsValid(request.payload[0])) return;
    const std::uint8_t channel[] = {request.payload[0]};
    std::vector<std::uint8_t> p = ChannelStatusReply(channel[0], unsigned(SimSecondsRunning()));
    const auto stored = state.settings.Stored(C::kWriteCommand, channel);
    const auto record = stored ? *stored : ChannelDefaults(channel[0], asi);
    p.insert(p.end(), record.begin(), record.end());
    out.Reply(C::kReadCommand, 1, 1, std::move(p));
  });
  table.Register(typeCode, C::kWriteCommand, [](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    const auto& p = request.payload;
    // The same length and channel checks as the decoder write. The reply carries an empty payload
    // instead of echoing the channel.
    if (p.size() != C::ChannelLayout().size || !ReceiverChannel::IsValid(p[0])) return;
    const std::uint8_t channel[] = {p[0]};
    state.settings.Write(C::kWriteCommand, channel, p);
    out.Reply(C::kWriteCommand, 1, 1, {});
  });
}

// Each channel of the four-channel receiver carries three programs, the
// second scrambled and sent to CI-1; IP outputs 10k+1 .. 10k+3 on channel k,
// the first multicast.
std::vector<std::uint8_t> ChannelProgramDefaults(std::uint8_t channel) {
  namespace P = CiChannelPrograms;
  // On channel 2 the program numbers are 201, 202 and 203, and the IP indexes are 21, 22 and 23.
  // Each name is zero-padded to kName.width, so "Movies" plus the channel number must fit that
  // width.
  WireRecord record(P::Layout());
  record.Set(P::kChannel, channel);
  record.Set(P::kCount, 3);
  const char* names[] = {"News", "Movies", "Sport"};
  for (std::size_t k = 0; k < 3; ++k) {
    record.SetElement(P::Programs(), k, P::kOperation, k == 1 ? 1 : 0);
    record.SetElement(P::Programs(), k, P::kProgramNumber, 100 * channel + k + 1);
    record.SetElement(P::Programs(), k, P::kStreams, 2);
    record.SetElement(P::Programs(), k, P::kIpIndex, 10 * channel + k + 1);
    record.SetElement(P::Programs(), k, P::kCasting, k == 0 ? 1 : 0);
    const std::string name = std::string(names[k]) + " " + std::to_string(channel);
    std::vector<std::uint8_t> bytes(P::kName.width, 0);
    std::copy(name.begin(), name.end(), bytes.begin());
    record.SetBytes(ElementField(P::Programs(), k, P::kName), bytes);
  }
  return record.Encode();
}

// Each channel's list is kept under its number.
void RegisterChannelPrograms(SimBehaviourTable& table, std::uint16_t typeCode) {
  namespace P = CiChannelPrograms;
  // The reply is only the stored list or the defaults, with no status before it.
  table.Register(typeCode, P::kReadCommand, [](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    if (request.payload.empty() || !ReceiverChannel::IsValid(request.payload[0])) return;
    const std::uint8_t channel[] = {request.payload[0]};
    const auto stored = state.settings.Stored(P::kWriteCommand, channel);
    out.Reply(P::kReadCommand, 1, 1, stored ? *stored : ChannelProgramDefaults(channel[0]));
  });
  table.Register(typeCode, P::kWriteCommand, [](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    const auto& p = request.payload;
    // The count byte fixes the length: a write with count 3 must be exactly 2 + 3 × kEntrySize
    // bytes. Any other length, a payload under two bytes or an invalid channel gets no reply.
    if (p.size() < 2 || !ReceiverChannel::IsValid(p[0]) || p.size() != 2 + std::size_t(p[1]) * P::kEntrySize) return;
    const std::uint8_t channel[] = {p[0]};
    state.settings.Write(P::kWriteCommand, channel, p);
    out.Reply(P::kWriteCommand, 1, 1, {});
  });
}

namespace A = CiAnalysis;

// The CI receiver's sources: DVB-S/S2 (2) carries three programs, DVB-ASI
// (1) and the others have no input, TS IP (4) does not exist.
std::uint8_t SourceState(std::uint8_t source) { return source == 2 ? 1 : source == 4 ? 255 : 0; }
// The number of programs the DVB-S/S2 source reports; program reads accept indexes 1 to this
// value.
constexpr std::size_t kSimPrograms = 3;

// The record starts as CiProgramRecord::kSize zero bytes; only indexes 1..3 reach it. 16-bit
// values go low byte first, and each depends on the index so that programs differ; index 3 puts
// 0x103 at 67 and 0x1030 at 71. The second stream entry sits 48 bytes after the first.
std::vector<std::uint8_t> ProgramRecord(std::size_t index) {
  std::vector<std::uint8_t> r(CiProgramRecord::kSize, 0);
  r[0] = index == 2 ? 1 : 0;  // the scrambled one goes to CI-1
  if (index == 2) {
    const std::uint8_t name[] = {0x11, 0x4E, 0x2D, 0x65, 0x87};  // two-byte text
    std::copy(std::begin(name), std::end(name), r.begin() + 1);
  } else {
    const std::string name = index == 1 ? "News 24" : "Cinema";
    std::copy(name.begin(), name.end(), r.begin() + 1);
  }
  const auto put16 = [&](std::size_t at, unsigned v) {
    r[at] = std::uint8_t(v);
    r[at + 1] = std::uint8_t(v >> 8);
  };
  put16(67, 0x100 + unsigned(index));
  put16(71, 0x1000 + unsigned(index) * 0x10);
  put16(73, 0x100 + unsigned(index) * 0x10);
  r[77] = 2;
  r[78] = 2;  // MPEG2 video
  put16(79, 0x100 + unsigned(index) * 0x10);
  r[78 + 48] = 4;  // MPEG2 audio
  put16(79 + 48, 0x101 + unsigned(index) * 0x10);
  if (index == 2) {
    r[78 + 5] = 1;  // the video stream's CA entry
    put16(78 + 6, 0x0B00);
    put16(78 + 8, 0x1802);
    r[1614] = 1;
    put16(1615, 0x0B00);
    put16(1617, 0x1801);
    r[1833] = 1;
  }
  return r;
}

// The output parameters last written: inside 0x22, or alone with 0x34 where the form writes them apart.
std::optional<std::vector<std::uint8_t>> StoredOutput(const A::Form& form, const SimDeviceState& state,
                                                      std::span<const std::uint8_t> source) {
  // Separate-output forms keep the output under kMuxOutput and the others under kOperate. The
  // writers store under the single byte 2, and the read passes its own payload as the key.
  const auto stored = state.settings.Stored(form.separateOutput ? A::kMuxOutput : A::kOperate, source);
  // The output is the last kOutputSize bytes of what was stored; anything shorter counts as
  // nothing stored, and the read falls back to its defaults.
  if (!stored || stored->size() < A::kOutputSize) return std::nullopt;
  return std::vector<std::uint8_t>(stored->end() - std::ptrdiff_t(A::kOutputSize), stored->end());
}

void RegisterCiPrograms(SimBehaviourTable& table, std::uint16_t typeCode, const A::Form& form) {
  // The reply is the source byte and its state: 1 for source 2, 255 for source 4, 0 otherwise. An
  // empty request gets no reply.
  const auto probe = [](SimDeviceState&, const SimRequest& request, SimReplies& out) {
    if (request.payload.empty()) return;
    out.Reply(A::kProbe, 1, 1, {request.payload[0], SourceState(request.payload[0])});
  };
  // The multiplexing receiver's PSI page parses with a one-byte 0x20: that one is not the analysis's.
  if (form.separateOutput)
    table.RegisterForm(typeCode, A::kProbe, [](std::span<const std::uint8_t> p) { return p.size() == 3; }, probe);
  else
    table.Register(typeCode, A::kProbe, probe);
  // Only the source with programs gets the flag 1 and the four extra bytes; any other source gets
  // 0 alone.
  table.Register(typeCode, A::kCat, [](SimDeviceState&, const SimRequest& request, SimReplies& out) {
    if (request.payload.empty()) return;
    const bool input = SourceState(request.payload[0]) == 1;
    std::vector<std::uint8_t> p = {request.payload[0], std::uint8_t(input ? 1 : 0)};
    if (input) p.insert(p.end(), {0x00, 0x0B, 0xF0, 0x1F});  // 0B00 / 1FF0
    out.Reply(A::kCat, 1, 1, std::move(p));
  });
  table.RegisterRead(typeCode, A::OutputLayout(), [form](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    if (auto stored = StoredOutput(form, state, request.payload)) {
      out.Reply(A::kOutput, 1, 1, std::move(*stored));
      return;
    }
    // The default output puts 1 at bytes 0 and 2, 0x1388 (5000) at bytes 4–5, and a 32-bit rate at
    // bytes 6–9.
    std::vector<std::uint8_t> p(A::kOutputSize, 0);
    p[0] = 0x01;  // TS ID 1, network 1, port 5000, 38.000 Mbit/s
    p[2] = 0x01;
    p[4] = 0x88;
    p[5] = 0x13;
    const std::uint32_t kbps = 38000;
    for (int i = 0; i < 4; ++i) p[6 + std::size_t(i)] = std::uint8_t(kbps >> (8 * i));
    out.Reply(A::kOutput, 1, 1, std::move(p));
  });
  table.RegisterRead(typeCode, A::ProgramLayout(), [form](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    // The request must carry at least two bytes, the source and the program index.
    const std::uint8_t source = request.payload[0], index = request.payload[1];
    // An unknown source or an index outside 1..3 is answered with the source, the index and a
    // program count of 0.
    if (SourceState(source) != 1 || index < 1 || index > kSimPrograms) {
      out.Reply(A::kProgram, 1, 1, {source, index, 0});
      return;
    }
    std::vector<std::uint8_t> record = ProgramRecord(index);
    // The built record is cut or zero-padded to the form's recordSize.
    record.resize(form.recordSize);  // the shorter form keeps every named field
    const std::uint8_t key[] = {source, index};
    // A stored service-ID write replaces the whole record. An operate write for the source then
    // overrides byte 0 with its payload byte 1 + index, so index 1 takes byte 2; the size check
    // ensures that byte exists.
    if (auto stored = state.settings.Stored(A::kServiceId, key)) record = *stored;
    if (auto ops = state.settings.Stored(A::kOperate, std::span(key, 1)); ops && ops->size() >= 2u + index)
      record[0] = (*ops)[1 + index];
    // The reply is the source, the index, the total program count (3), then the record.
    std::vector<std::uint8_t> p = {source, index, std::uint8_t(kSimPrograms)};
    p.insert(p.end(), record.begin(), record.end());
    out.Reply(A::kProgram, 1, 1, std::move(p));
  });
  // Writes go to the source of the last analysis (DVB-S/S2 here).
  table.Register(typeCode, A::kOperate, [](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    // The payload is stored whole under source 2, unchecked. Later the program read takes byte 1 +
    // index from it, and non-separate forms take its last kOutputSize bytes as the output.
    const std::uint8_t source[] = {2};
    state.settings.Write(A::kOperate, source, request.payload);
    out.Reply(A::kOperate, 1, 1, {});
  });
  table.Register(typeCode, A::kServiceId, [form](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    const auto& p = request.payload;
    // The write must be exactly 2 + recordSize bytes. Byte 1 is the index, and byte 0 is ignored
    // because the source is always 2. The stored record leaves out both leading bytes.
    if (p.size() != 2 + form.recordSize) return;
    const std::uint8_t key[] = {2, p[1]};
    state.settings.Write(A::kServiceId, key, p.subspan(2));
    out.Reply(A::kServiceId, 1, 1, {});
  });
  // The form supplies the command code. Its reply carries 1 for any source except 4, which gets 0.
  const std::uint8_t choose = form.chooseSource;
  table.Register(typeCode, choose, [choose](SimDeviceState&, const SimRequest& request, SimReplies& out) {
    if (request.payload.empty()) return;
    out.Reply(choose, 1, 1, {request.payload[0], std::uint8_t(SourceState(request.payload[0]) == 255 ? 0 : 1)});
  });
  // Only separate-output forms get the output write and the ECM write.
  if (!form.separateOutput) return;
  table.Register(typeCode, A::kMuxOutput, [](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    // The output must be exactly kOutputSize bytes, so StoredOutput's tail is the whole stored
    // payload.
    if (request.payload.size() != A::kOutputSize) return;
    const std::uint8_t source[] = {2};
    state.settings.Write(A::kMuxOutput, source, request.payload);
    out.Reply(A::kMuxOutput, 1, 1, {});
  });
  table.Register(typeCode, CiMuxEcm::kWriteCommand, [](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    if (request.payload.size() != CiMuxEcm::kSize) return;
    // The ECM settings must be exactly CiMuxEcm::kSize bytes and are stored under no key.
    state.settings.Write(CiMuxEcm::kWriteCommand, request.payload);
    out.Reply(CiMuxEcm::kWriteCommand, 1, 1, {});
  });
}

}  // namespace

// Every monitor and status read takes SimSecondsRunning as its tick, so the reported levels and
// rates change each second. Those reads are registered with empty request bytes.
void RegisterSimReceiverBehaviours(SimBehaviourTable& table) {
  for (const TunerType& type : kTunerTypes) {
    RegisterRecordByLayout(table, type.typeCode,
                           SimRecordOf(type.layout(), TunerDefaults(type.layout(), type.extension)));
    table.RegisterRead(type.typeCode, S::kCommand, {}, [type](SimDeviceState&, const SimRequest&, SimReplies& out) {
      out.Reply(S::kCommand, type.levelType, 1, MonitorReply(type, unsigned(SimSecondsRunning())));
    });
  }
  for (const GatewayType& type : kGatewayTypes) {
    if (type.tuners)
      RegisterRecordByLayout(table, type.typeCode,
                             SimRecordOf(MultiStandardTuners::Layout(), MultiTunerDefaults(type.channels)));
    // Every gateway gets a channel map with defaults 0..7, whether it has 8 or 16 channels.
    RegisterRecordByLayout(table, type.typeCode,
                           SimRecordOf(PhysicalChannelMap::Layout(), {0, 1, 2, 3, 4, 5, 6, 7}));
    table.RegisterRead(type.typeCode, GatewayMonitorStatus::kCommand, {},
                       [type](SimDeviceState&, const SimRequest&, SimReplies& out) {
                         out.Reply(GatewayMonitorStatus::kCommand, type.channels, 1,
                                   GatewayMonitorReply(type.channels, unsigned(SimSecondsRunning())));
                       });
  }
  // Both CI receiver types share the source defaults and the status read. Only 0x5106 gets the
  // decoder record, and only 0x5176 gets the multiplexing analysis form.
  for (std::uint16_t typeCode : {std::uint16_t(0x5106), std::uint16_t(0x5176)}) {
    RegisterRecordByLayout(table, typeCode, SimRecordOf(CiSource::Layout(), CiSourceDefaults()));
    table.RegisterRead(typeCode, CiSource::kStatusCommand, {}, [](SimDeviceState&, const SimRequest&, SimReplies& out) {
      out.Reply(CiSource::kStatusCommand, 1, 1, CiStatusReply(unsigned(SimSecondsRunning())));
    });
  }
  // Settings stored under no request, so every channel's read answers them.
  std::vector<std::uint8_t> decoder(CiDecoder::kSettingsSize, 0);
  // The settings start as kSettingsSize zero bytes with a few bytes set. The same vector is the
  // four-channel decoder's per-channel default, which is why it holds no channel byte.
  decoder[1] = 6;
  decoder[2] = 1;
  decoder[4] = decoder[5] = decoder[6] = 50;
  decoder[8] = 3;
  decoder[10] = 100;
  // The empty request and write prefix replace the layout's own, so the record is stored under no
  // request bytes.
  const SimRecord settings = SimRecordOf(CiDecoder::Layout(), decoder, {}, {});
  table.RegisterRecord(0x5106, settings);
  // AnswerDecoderRead answers this read in place of the plain record reply, adding the counts and
  // program names around the settings.
  table.RegisterRead(0x5106, CiDecoder::Layout(), [settings](SimDeviceState& state, const SimRequest&, SimReplies& out) {
    AnswerDecoderRead(settings, state, out);
  });
  RegisterCiPrograms(table, 0x5106, A::Form{});
  RegisterCiPrograms(table, 0x5176, A::kMuxForm);
  // 0x5304 gets the per-channel decoder and channel sources with ASI defaults; 0x5217 gets channel
  // sources with tuner defaults and per-channel program lists.
  RegisterFourChannelDecoder(table, 0x5304, decoder);
  RegisterChannelSources(table, 0x5217, false);
  RegisterChannelPrograms(table, 0x5217);
  RegisterChannelSources(table, 0x5304, true);
}
