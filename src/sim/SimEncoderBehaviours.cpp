// Encoders: the output page's parameters (a read answers with the last write
// or the type's defaults, in the form the type speaks) and a moving status.
#include <chrono>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "pages/encoder/EncoderOutputPayload.h"
#include "pages/encoder/EncoderStatus.h"
#include "pages/encoder/HdEncoderOneChannel.h"
#include "pages/encoder/HdEncoderSettings.h"
#include "pages/encoder/IpOutputRecord.h"
#include "pages/encoder/MagnumBlocks.h"
#include "pages/encoder/SdChannelRecords.h"
#include "pages/encoder/SdEncoderBlocks.h"
#include "pages/mux/MuxInputCaList.h"
#include "pages/mux/ProgramRecord.h"
#include "sim/SimClock.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

namespace {

namespace P = EncoderOutputPayload;
namespace S = EncoderStatus;

using FieldValues = std::initializer_list<std::pair<std::string_view, std::uint32_t>>;

// SDT and NIT inserted, channels 1-4 multiplexed, TS ID 1, network 0x10, 38 Mbit/s.
constexpr std::pair<std::string_view, std::uint32_t> kOutput[] = {
    {"tables", 0x03}, {"mux", 0x0F}, {"tsId", 1}, {"networkId", 0x10}, {"totalBitrate", 38000}};

// The layout's bytes with the named fields set; the leading bytes too, which a
// write sends as zeros but a device reports.
std::vector<std::uint8_t> OutputDefaults(const WireLayout& layout, FieldValues more) {
  // Writes kOutput first and then `more`, so a name in both takes the value from `more`. Names the
  // layout lacks are skipped.
  WireRecord record(layout);
  for (const auto& [name, value] : kOutput)
    if (const WireField* field = layout.FindField(name)) record.Set(*field, value);
  for (const auto& [name, value] : more)
    if (const WireField* field = layout.FindField(name)) record.Set(*field, value);
  // Copies all of the record's bytes, leading bytes included.
  return {record.bytes().begin(), record.bytes().end()};
}

// A total bitrate that moves a little from one poll to the next.
std::uint32_t MovingBitrate() { return 38000 + (std::uint32_t(SimSecondsRunning()) % 7) * 125; }

// Decides the type's layout, its defaults, its header segment and count bytes, and its status
// form.
enum class Form { kBlock, kSingleRf, kSixteen, kDual12, kDual8 };

// One entry per simulated encoder type.
struct EncoderType {
  std::uint16_t typeCode;
  Form form;
  std::uint8_t channels;
  std::uint8_t alarms;  // status byte 5 (channel bits as the type reports them)
};

// Each entry gets a settings record, a parameter read and a status handler in
// RegisterSimEncoderBehaviours.
constexpr EncoderType kEncoders[] = {
    {0x1102, Form::kBlock, 4, 0x1F},    // SD 4CH MPEG2: set bits = working, ASI 1 present
    {0x1115, Form::kBlock, 4, 0x1F},    // HD 4CH MPEG4
    {0x1301, Form::kBlock, 4, 0x0F},    // SD 4CH Magnum
    {0x1302, Form::kBlock, 8, 0x04},    // SD 8CH Magnum: CH3 in alarm
    {0x1808, Form::kBlock, 8, 0x00},    // SD 8CH: the channel count in header byte 2
    {0x1815, Form::kBlock, 8, 0x00},
    {0x4203, Form::kSingleRf, 4, 0x00},  // 4in1 with modulator, DVB-T
    {0x4202, Form::kSingleRf, 4, 0x00},
    {0x4208, Form::kSingleRf, 8, 0x04},  // 8in1 with modulator, DVB-C
    {0x1303, Form::kSixteen, 16, 0x10},
    {0x1855, Form::kSixteen, 12, 0x0C},
    {0x4236, Form::kDual12, 12, 0x0C},
    {0x4256, Form::kDual8, 8, 0x00},
};

const WireLayout& LayoutOf(const EncoderType& type) {
  switch (type.form) {
    // Of the single-RF types, only 0x4208 uses the cable layout.
    case Form::kSingleRf: return type.typeCode == 0x4208 ? P::CableLayout() : P::TerrestrialLayout();
    case Form::kSixteen: return P::Layout16();
    case Form::kDual12: return P::DualRf12Layout();
    case Form::kDual8: return P::DualRf8Layout();
    default: return P::Layout();
  }
}

std::vector<std::uint8_t> Defaults(const EncoderType& type) {
  const WireLayout& layout = LayoutOf(type);
  // With 0x0F meaning channels 1 to 4, types of 8 or more channels get 0xFF: a 4-channel type gets
  // 0x0F and an 8-channel type 0xFF.
  const std::uint32_t mux = type.channels >= 8 ? 0xFF : 0x0F;
  switch (type.form) {
    case Form::kSingleRf:
      // Compares layout addresses, so only a type on the cable layout gets the cable defaults.
      if (&layout == &P::CableLayout())
        return OutputDefaults(layout, {{"mux", mux}, {"standard", P::kDvbc}, {"frequency", 474000},
                                       {"attenuation", 20}, {"cableConstellation", 2}, {"symbolRate", 6875},
                                       {"ipInputAddress", 0xEF010101}, {"ipInputPort", 1234}});
      return OutputDefaults(layout, {{"standard", P::kDvbt}, {"frequency", 474000}, {"rfOutput", 1}, {"power", 850},
                                     {"dvbtConstellation", 2}, {"guardInterval", 2}, {"transmissionMode", 1},
                                     {"bandwidth", 0}, {"codeRate", 2}});
    case Form::kSixteen:
      // All eight low mux bits plus four in muxUpper.
      return OutputDefaults(layout, {{"channelCount", type.channels}, {"mux", 0xFF}, {"muxUpper", 0x0F}});
    case Form::kDual12:
    case Form::kDual8:
      return OutputDefaults(layout, {{"channelCount", type.channels}, {"standard", P::kDtmb}, {"mux", mux},
                                     {"muxUpper", 0x0F}, {"power", 900}, {"rfSwitches", 3}, {"dtmbConstellation", 9},
                                     {"frameMode", 2}, {"frequency1", 474000}, {"frequency2", 482000},
                                     {"attenuation1", 10}, {"attenuation2", 10}, {"flags1", 4}, {"tsId1", 1},
                                     {"tsId2", 2}, {"networkId1", 0x10}, {"networkId2", 0x10}});
    default:
      // kBlock types set only the mux on top of kOutput.
      return OutputDefaults(layout, {{"mux", mux}});
  }
}

// What the device reports itself: writes carry zeros where the leading
// bytes give the count (and standard).
std::vector<std::uint8_t> ParameterReply(const EncoderType& type, const SimDeviceState& state, const SimRecord& record) {
  std::vector<std::uint8_t> payload = SimRecordPayload(state, record);
  // Writes carry zeros in byte 0, so the count is put back. Type 0x1855 reports 12.
  if ((type.form == Form::kSixteen || type.form == Form::kDual12) && !payload.empty()) payload[0] = type.channels;
  // Byte 1 of a kDual12 reply always reports DTMB, whatever was written.
  if (type.form == Form::kDual12 && payload.size() > 1) payload[1] = P::kDtmb;
  return payload;
}

std::vector<std::uint8_t> StatusReply(const EncoderType& type) {
  const std::uint32_t seconds = std::uint32_t(SimSecondsRunning());
  switch (type.form) {
    case Form::kSixteen:
    case Form::kDual12: {
      WireRecord status(S::Layout16());
      status.Set(S::kBitrate, MovingBitrate());
      // For these forms, the alarms field carries the channel count rather than the table's alarm
      // byte.
      status.Set(S::kAlarms, type.channels);
      status.Set(S::kWorkingTime, seconds);
      // Only 0x1855 fills per-channel bitrates: 3000, 3010, 3020 and so on.
      if (type.typeCode == 0x1855)
        for (std::size_t i = 0; i < S::kChannelBitrates16Count; ++i)
          status.SetElement(*S::Layout16().FindArray("channels"), i, S::kChannelBitrate, 3000 + 10 * i);
      return status.Encode();
    }
    case Form::kDual8: {
      WireRecord status(S::DualRfLayout());
      status.Set(S::kBitrate, MovingBitrate());
      // The second output always reads 1000 below the first.
      status.Set(S::kBitrate2, MovingBitrate() - 1000);
      for (std::size_t i = 0; i < S::kChannelBitratesDualCount; ++i)
        status.SetElement(*S::DualRfLayout().FindArray("channels"), i, S::kChannelBitrate, 4000 + 10 * i);
      return status.Encode();
    }
    default: {
      WireRecord status(S::Layout());
      status.Set(S::kBitrate, MovingBitrate());
      status.Set(S::kAlarms, type.alarms);
      std::vector<std::uint8_t> bytes = status.Encode();
      // The SD encoders' system page reads the same reply further on: bitrate and lock.
      WireRecord sd(SdEncoderBlocks::StatusLayout());
      sd.Set(SdEncoderBlocks::kStatusBitrate, MovingBitrate());
      sd.Set(SdEncoderBlocks::kStatusLock, 1);
      // Appends the SD status record's bytes from where the encoded status ends. One reply then
      // serves both pages, each reading its own offsets.
      const auto tail = sd.bytes().subspan(bytes.size());
      bytes.insert(bytes.end(), tail.begin(), tail.end());
      return bytes;
    }
  }
}

namespace B = SdEncoderBlocks;

std::vector<std::uint8_t> SdBytes(const WireLayout& layout, FieldValues values) {
  WireRecord record(layout);
  for (const auto& [name, value] : values)
    if (const WireField* field = layout.FindField(name)) record.Set(*field, value);
  return {record.bytes().begin(), record.bytes().end()};
}

std::vector<std::uint8_t> SdSystemDefaults(const WireLayout& layout, std::uint32_t channel) {
  WireRecord record(layout);
  // Channel c gets PMT 0x100 + 0x10c, video and PCR one above, audio two above. Channel 2 gets
  // 0x120, 0x121 and 0x122.
  for (const auto& [name, value] : FieldValues{{"totalBitrate", 4000}, {"programNumber", channel},
                                               {"pmtPid", 0x100 + 0x10 * channel}, {"videoPid", 0x101 + 0x10 * channel},
                                               {"audioPid", 0x102 + 0x10 * channel}, {"pcrPid", 0x101 + 0x10 * channel},
                                               {"insertSdt", 1}})
    record.Set(*layout.FindField(name), value);
  record.SetText("providerName", "Solmaran");
  record.SetText("programName", "Channel " + std::to_string(channel));
  return {record.bytes().begin(), record.bytes().end()};
}

// The SD MPEG-2 encoders' video, audio and system blocks: the 1-channel
// encoder's plain, the 4-channel encoder's one per channel.
void RegisterSdBlocks(SimBehaviourTable& table, std::uint16_t typeCode, int parameter, int channels) {
  for (int channel = 1; channel <= channels; ++channel) {
    // Per-channel blocks are named by a one-byte request holding the channel; the other form sends
    // none.
    const std::vector<std::uint8_t> request =
        parameter == B::kChannelParameter ? std::vector<std::uint8_t>{std::uint8_t(channel)} : std::vector<std::uint8_t>{};
    // The lambda captures by reference and is used only within this iteration.
    const auto add = [&](const WireLayout& layout, std::vector<std::uint8_t> defaults) {
      table.RegisterRecord(typeCode, SimRecordOf(layout, std::move(defaults), request, request));
    };
    add(B::VideoLayout(parameter), SdBytes(B::VideoLayout(parameter), {{"videoMode", 2}, {"content", 1}, {"gop", 3},
                                                                       {"brightness", 128}, {"contrast", 128},
                                                                       {"saturation", 128}, {"pictureSize", 0}}));
    add(B::AudioLayout(parameter), SdBytes(B::AudioLayout(parameter), {{"layer", 1}, {"sampleRate", 1},
                                                                       {"audioBitrate", 0}, {"audioInput", 1}}));
    add(B::SystemLayout(parameter), SdSystemDefaults(B::SystemLayout(parameter), std::uint32_t(channel)));
  }
  // The transport record exists once per type, and only in the form without channel parameters.
  if (parameter != B::kChannelParameter)
    table.RegisterRecord(typeCode, SimRecordOf(B::TransportLayout(), SdBytes(B::TransportLayout(), {{"tsId", 1},
                                                                                                   {"networkId", 0x10},
                                                                                                   {"ipInsertPort", 5000}})));
}

namespace R = IpOutputRecord;

std::string Address(int a, int b, int c, int d) {
  // Plain dotted decimal without zero padding, such as 239.1.1.1.
  return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(d);
}

// Destinations 239.1.1.n:1234, the device at 192.168.1.50 behind 192.168.1.1.
std::vector<std::uint8_t> IpRecordsDefaults(int records) {
  WireRecord record(R::RecordsLayout());
  // Record i gets destination 239.1.1.(i+1), so record 0 gets 239.1.1.1.
  for (int i = 0; i < records; ++i) {
    const std::string path = "records[" + std::to_string(i) + "].";
    record.SetText(path + "destination", Address(239, 1, 1, i + 1));
    record.SetText(path + "destinationText", Address(239, 1, 1, i + 1));
    record.SetText(path + "port", "1234");
    record.SetText(path + "enable", "1");
  }
  // Only record 0 carries the device's own address, gateway, mask, MAC and source port.
  record.SetText("records[0].local", Address(192, 168, 1, 50));
  record.SetText("records[0].localText", Address(192, 168, 1, 50));
  record.SetText("records[0].gateway", Address(192, 168, 1, 1));
  // The gateway and mask texts are zero-padded, unlike the others.
  record.SetText("records[0].gatewayText", "192.168.001.001");
  record.SetText("records[0].mask", Address(255, 255, 255, 0));
  record.SetText("records[0].maskText", "255.255.255.000");
  record.SetText("records[0].mac", "00-12-13-14-15-16");
  record.SetText("records[0].sourcePort", "5000");
  std::vector<std::uint8_t> bytes(record.bytes().begin(), record.bytes().end());
  // Trims or zero-pads to exactly `records` records of R::kSize bytes each.
  bytes.resize(std::size_t(records) * R::kSize);
  return bytes;
}

std::vector<std::uint8_t> IpCompactDefaults() {
  WireRecord record(R::CompactLayout());
  // The count matches the 16 destinations set below.
  record.Set(R::kCompactCount, 16);
  record.SetText("local", Address(192, 168, 1, 60));
  record.SetText("gateway", Address(192, 168, 1, 1));
  record.SetText("mask", Address(255, 255, 255, 0));
  record.SetText("mac", "00-12-13-14-15-17");
  record.SetText("sourcePort", "5000");
  record.SetText("streamMode", "SPTS");
  for (int i = 0; i < 16; ++i) {
    const std::string path = "destinations[" + std::to_string(i) + "].";
    // Destination i is 239.1.2.(i+1).
    record.SetText(path + "destination", Address(239, 1, 2, i + 1));
    record.SetText(path + "port", "1234");
    record.SetText(path + "flags", "1");
  }
  return {record.bytes().begin(), record.bytes().end()};
}

// TS-over-IP output records by type: how many destinations each keeps.
constexpr std::pair<std::uint16_t, int> kIpOutputs[] = {
    {0x1101, 1}, {0x1107, 1}, {0x1105, 1}, {0x1102, 4}, {0x1301, 4}, {0x1115, 4}, {0x1302, 8},
    {0x1808, 8}, {0x1815, 8}, {0x1401, 8}, {0x4208, 8}, {0x4122, 8}, {0x4107, 8}, {0x4106, 8},
};

namespace C = SdChannelRecords;

// Channels k and k + 1 of an SD multi-channel encoder: enabled, program k + 1
// with PIDs 0x100 + 0x10 * channel, 3.5 Mbit/s, PAL.
std::vector<std::uint8_t> ChannelPairDefaults(const WireLayout& layout, std::size_t k, bool h264) {
  WireRecord record(layout);
  for (std::size_t i = 0; i < 2; ++i) {
    // Frame k covers channels k+1 and k+2, so k=2 gives channels 3 and 4.
    const std::uint32_t channel = std::uint32_t(k + i + 1);
    const std::string path = "channels[" + std::to_string(i) + "].";
    for (const auto& [name, value] :
         FieldValues{{"programNumber", channel}, {"pmtPid", 0x100 + 0x10 * channel}, {"videoPid", 0x101 + 0x10 * channel},
                     {"pcrPid", 0x101 + 0x10 * channel}, {"audioPid", 0x102 + 0x10 * channel}, {"enable", 1},
                     {"pixel", 2}, {"videoBitrate", 3500}, {"sdtInsert", 1}})
      record.SetText(path + std::string(name), std::to_string(value));
    // H.264 channels get the H.264 video and audio fields; the others get the MPEG-2 GOP and audio
    // fields.
    if (h264) {
      for (const auto& [name, value] : FieldValues{{"encoding", 1}, {"profile", 2}, {"level", 30}, {"width", 720},
                                                   {"height", 576}, {"idrInterval", 25}, {"audioEncoding", 3},
                                                   {"audioBitrate", 192}, {"gop", 0}})
        record.SetText(path + std::string(name), std::to_string(value));
    } else {
      for (const auto& [name, value] : FieldValues{{"gop", 3}, {"audioType", 1}, {"sampleRate", 2}, {"audioBitrate", 5}})
        record.SetText(path + std::string(name), std::to_string(value));
    }
    record.SetText(path + "providerName", "Solmaran");
    record.SetText(path + "programName", "Channel " + std::to_string(channel));
  }
  return {record.bytes().begin(), record.bytes().end()};
}

// The channel records two a frame; the H.264 record's replies lead with the channel count.
void RegisterChannelPairs(SimBehaviourTable& table, std::uint16_t typeCode, bool h264, std::size_t channels) {
  const WireLayout& layout = h264 ? C::H264PairLayout() : C::PairLayout();
  // H.264 gets one frame per two channels, rounded up: 16 gives 8, 12 gives 6, 1 gives 1. The
  // other form always gets 4 frames whatever `channels` says.
  const std::size_t frames = h264 ? (channels + 1) / 2 : 4;
  for (std::size_t f = 0; f < frames; ++f) {
    // The frame head, from channel 2f, is both the read request and the write prefix, so each
    // frame is its own record.
    const std::vector<std::uint8_t> head = C::FrameHead(layout, 2 * f);
    SimRecord record = SimRecordOf(layout, ChannelPairDefaults(layout, 2 * f, h264), head, head);
    // Only the H.264 reply head carries the channel count.
    if (h264) record.replyHead[C::kH264CountOffset] = std::uint8_t(channels);
    // A write is answered by echoing the frame head.
    record.writeReply = head;
    table.RegisterRecord(typeCode, record);
  }
}

namespace M = MagnumBlocks;

// A Magnum channel pair: channels enabled, PAL, MPEG-2 at 4 Mbit/s, program = channel.
std::vector<std::uint8_t> MagnumDefaults(const WireLayout& layout, std::size_t pair) {
  WireRecord record(layout);
  for (std::size_t i = 0; i < 2; ++i) {
    // Pair p covers channels 2p+1 and 2p+2.
    const std::uint32_t channel = std::uint32_t(2 * pair + i + 1);
    const std::string path = "channels[" + std::to_string(i) + "].";
    // Each block takes the names it has.
    const auto set = [&](std::string_view name, const std::string& text) { record.SetText(path + std::string(name), text); };
    for (const auto& [name, value] :
         FieldValues{{"enable", 1}, {"videoStandard", 2}, {"rescaler", 0}, {"gop", 3}, {"videoBitrate", 4000},
                     {"sampleRate", 0}, {"audioBitrate", 4}, {"serviceId", channel}, {"pmtPid", 0x100 + 0x10 * channel},
                     {"videoPid", 0x101 + 0x10 * channel}, {"audioPid", 0x102 + 0x10 * channel},
                     {"pcrPid", 0x101 + 0x10 * channel}})
      set(name, std::to_string(value));
    set("providerName", "Solmaran");
    set("programName", "Channel " + std::to_string(channel));
  }
  return {record.bytes().begin(), record.bytes().end()};
}

void RegisterMagnum(SimBehaviourTable& table, std::uint16_t typeCode, std::size_t pairs) {
  // One record per layout per pair, so two pairs give six records and four pairs give twelve.
  for (const WireLayout* layout : {&M::VideoLayout(), &M::AudioLayout(), &M::SystemLayout()})
    for (std::size_t pair = 0; pair < pairs; ++pair) {
      // The frame head is built with C::FrameHead and is both the read request and the write
      // prefix.
      const std::vector<std::uint8_t> head = C::FrameHead(*layout, pair);
      table.RegisterRecord(typeCode, SimRecordOf(*layout, MagnumDefaults(*layout, pair), head, head));
    }
}

namespace H = HdEncoderSettings;

// The module that serves the channels of an HD encoder, as its head reports it.
struct HdModule {
  std::uint8_t marker;  // 0x88: HD with scaler
  // Picks the layout the channel records use, as HdDefaults shows.
  std::uint8_t kind;
  std::uint8_t channels;
  // Written into default-form records; variant H::kLevelNumberVariant also changes the default
  // level.
  std::uint8_t variant;
};

std::vector<std::uint8_t> HdDefaults(const HdModule& module, std::uint8_t kind, std::uint8_t channel) {
  // The SD kind and the H.264 kind have their own layouts; every other kind uses H::Layout.
  const WireLayout& layout = kind == H::kSdKind    ? H::SdLayout()
                             : kind == H::kH264Kind ? H::Kind3Layout()
                                                    : H::Layout();
  WireRecord record(layout);
  // Channels count from 0, programs from 1: channel 0 gives program 1 with PMT 0x110.
  const std::uint32_t number = channel + 1u;
  // Each form takes the names it has.
  for (const auto& [name, value] : FieldValues{{"pictureFormat", 5}, {"profile", 1}, {"volume", 20}})
    record.SetText(name, std::to_string(value));
  if (kind == H::kH264Kind) {
    for (const auto& [name, value] : FieldValues{{"audioBitrate", 192}, {"level", 40}})
      record.SetText(name, std::to_string(value));
  } else if (kind == H::kSdKind) {
    for (const auto& [name, value] : FieldValues{{"videoStandard", 2}, {"audioBitrate", 3}})  // PAL, 192 kbps
      record.SetText(name, std::to_string(value));
  } else {
    // The level-number variant defaults to level 40, other variants to 8.
    for (const auto& [name, value] :
         FieldValues{{"audioBitrate", 3}, {"contrast", 100}, {"level", module.variant == H::kLevelNumberVariant ? 40u : 8u}})
      record.SetText(name, std::to_string(value));
    // Only the default form carries the variant byte.
    record.Set(H::kVariant, module.variant);
  }
  for (const auto& [name, value] : FieldValues{{"videoBitrate", kind == H::kSdKind ? 4000u : 8000u}, {"programNumber", number},
                                               {"pmtPid", 0x100 + 0x10 * number}, {"videoPid", 0x101 + 0x10 * number},
                                               {"audioPid", 0x102 + 0x10 * number}, {"pcrPid", 0x101 + 0x10 * number}})
    record.SetText(name, std::to_string(value));
  record.SetText("providerName", "Solmaran");
  record.SetText("programName", (kind == H::kSdKind ? "SD " : "HD ") + std::to_string(number));
  return {record.bytes().begin(), record.bytes().end()};
}

// One record per channel, named by byte 8 of the read and of the write; the
// head the device reports goes back over what a write sent as zeros. A unit
// built with an SD MPEG-2 module answers in the module's form for any
// channel; the module's write names none.
void RegisterHdEncoder(SimBehaviourTable& table, std::uint16_t typeCode, HdModule module) {
  const auto channelKey = [](std::uint8_t channel) {
    // A key of zeros up to and including the channel offset, with the channel in the last byte.
    std::vector<std::uint8_t> key(H::kChannelOffset + 1, 0);
    key[H::kChannelOffset] = channel;
    return key;
  };
  for (std::uint8_t channel = 0; channel < module.channels; ++channel) {
    const std::vector<std::uint8_t> request = channelKey(channel);
    const std::vector<std::uint8_t> defaults = HdDefaults(module, module.kind, channel);
    // Every channel's handler keeps the SD defaults, used when the device carries the SD module.
    const std::vector<std::uint8_t> sdDefaults = HdDefaults(module, H::kSdKind, 0);
    table.RegisterRead(typeCode, 0x60, request,
                       [module, request, defaults, sdDefaults, channel, channelKey](SimDeviceState& state,
                                                                                    const SimRequest&, SimReplies& out) {
                         // With the SD module, every channel reads the one record stored under
                         // channel 0's key.
                         if (state.config.sdEncoderModule) {
                           auto payload = state.settings.Stored(0x61, channelKey(0)).value_or(sdDefaults);
                           payload[H::kKindOffset] = H::kSdKind;
                           out.Reply(0x60, 1, 1, std::move(payload));
                           return;
                         }
                         // Reads what the 0x61 write stored under this channel's key, else this
                         // channel's defaults.
                         std::vector<std::uint8_t> payload = state.settings.Stored(0x61, request).value_or(defaults);
                         // Writes carry zeros in the head, so the head the device reports is put
                         // back over the stored bytes.
                         payload[0] = module.marker;
                         payload[H::kCountOffset] = module.channels;
                         payload[H::kChannelOffset] = channel;
                         payload[H::kKindOffset] = module.kind;
                         out.Reply(0x60, 1, 1, std::move(payload));
                       });
  }
  // One write handler serves every channel; the channel comes from the payload.
  table.Register(typeCode, 0x61, [channelKey](SimDeviceState& state, const SimRequest& in, SimReplies& out) {
    const bool sd = state.config.sdEncoderModule;
    // Only a write of exactly the form's size is stored; any other size is still answered with an
    // empty reply.
    if (in.payload.size() == (sd ? H::kSdSize : H::kSize))
      state.settings.Write(0x61, channelKey(sd ? 0 : in.payload[H::kChannelOffset]), in.payload);
    out.Reply(0x61, 1, 1, {});
  });
}

// ---- The ASI input of the multi-channel encoders: three programs on input
// channel 1, the first scrambled; the output selection lives in the settings
// store (keyed by program index) as the multiplexers keep theirs.
namespace A = ProgramRecord;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kAsiEncoders[] = {0x1102, 0x1808, 0x1303, 0x1115, 0x1815, 0x1855};
constexpr unsigned kAsiPrograms = 3;
constexpr std::uint16_t kAsiCaSystem = 0x0B00;
constexpr std::uint16_t kAsiCaPid = 0x1F10;

// Programs are numbered 1 to kAsiPrograms.
bool AsiProgram(unsigned k) { return k >= 1 && k <= kAsiPrograms; }

// Program k: H.264 video and AC-3 audio on the first, MPEG-2 video and
// MPEG-1 audio on the others.
Bytes AsiRecord(unsigned k) {
  WireRecord record(A::Layout());
  record.SetText("inputName", "ASI Program " + std::to_string(k));
  // Program k gets PMT 0x200 + 0x10k with PCR one above. k=2 gives PMT 0x220, PCR 0x221 and
  // streams 0x221 and 0x222.
  const std::uint32_t pmt = 0x200 + 0x10 * k;
  for (const auto& [field, value] : {std::pair{&A::kInputServiceId, 200 + k}, {&A::kOutputServiceId, 200 + k},
                                     {&A::kInputPmtPid, pmt}, {&A::kOutputPmtPid, pmt}, {&A::kInputPcrPid, pmt + 1},
                                     {&A::kOutputPcrPid, pmt + 1}, {&A::kStreamCount, 2u}})
    record.Set(*field, value);
  const std::uint8_t types[] = {std::uint8_t(k == 1 ? 27 : 2), std::uint8_t(k == 1 ? 6 : 3)};
  for (std::size_t s = 0; s < 2; ++s) {
    record.SetElement(A::kStreams, s, A::kStreamType, types[s]);
    record.SetElement(A::kStreams, s, A::kStreamInputPid, pmt + 1 + s);
    record.SetElement(A::kStreams, s, A::kStreamOutputPid, pmt + 1 + s);
  }
  // Only program 1 carries a CA system and its PID.
  if (k == 1) {
    record.Set(A::kCaCount, 1);
    record.SetElement(A::kCaSystems, 0, A::kCaSystemFields[0], kAsiCaSystem);
    record.SetElement(A::kInputCaPids, 0, A::kCaPidFields[0], kAsiCaPid);
    record.SetElement(A::kOutputCaPids, 0, A::kCaPidFields[0], kAsiCaPid);
  }
  // The whole record: encoding would cut the counted arrays' tails.
  return {record.bytes().begin(), record.bytes().end()};
}

// A removal stores empty bytes, so empty counts as not selected.
std::optional<Bytes> AsiSelected(const SimDeviceState& state, unsigned k) {
  auto stored = state.settings.Stored(A::kEditCommand, Bytes{std::uint8_t(k)});
  if (!stored || stored->empty()) return std::nullopt;
  return stored;
}

// [channel, index, count] and the record when there is one.
void AsiProgramReply(std::uint8_t command, const SimRequest& in, SimReplies& out, const std::optional<Bytes>& record) {
  // The caller has checked for at least two payload bytes. They are echoed with the program count.
  Bytes reply{in.payload[0], in.payload[1], std::uint8_t(kAsiPrograms)};
  if (record) reply.insert(reply.end(), record->begin(), record->end());
  out.Reply(command, 1, 1, std::move(reply));
}

void RegisterAsiInput(SimBehaviourTable& table, std::uint16_t typeCode) {
  table.Register(typeCode, A::kAnalyseCommand, [](SimDeviceState&, const SimRequest& in, SimReplies& out) {
    // Replies with the channel, the program count and two zero bytes.
    if (!in.payload.empty()) out.Reply(A::kAnalyseCommand, 1, 1, {in.payload[0], std::uint8_t(kAsiPrograms), 0, 0});
  });
  table.Register(typeCode, A::kCaCommand, [](SimDeviceState&, const SimRequest& in, SimReplies& out) {
    // An empty request gets no answer.
    if (in.payload.empty()) return;
    WireRecord list(MuxInputCaList::Layout());
    list.Set(MuxInputCaList::kChannel, in.payload[0]);
    list.Set(MuxInputCaList::kCount, 1);
    list.SetElement(MuxInputCaList::kEntries, 0, MuxInputCaList::kEntryId, kAsiCaSystem);
    list.SetElement(MuxInputCaList::kEntries, 0, MuxInputCaList::kEntryPid, kAsiCaPid);
    out.Reply(A::kCaCommand, 1, 1, list.Encode());
  });
  table.Register(typeCode, A::kInputCommand, [](SimDeviceState&, const SimRequest& in, SimReplies& out) {
    if (in.payload.size() < 2) return;
    const unsigned k = in.payload[1];
    // An index outside 1 to 3 is answered with the header alone.
    AsiProgramReply(A::kInputCommand, in, out, AsiProgram(k) ? std::optional(AsiRecord(k)) : std::nullopt);
  });
  table.Register(typeCode, A::kOutputCommand, [](SimDeviceState& state, const SimRequest& in, SimReplies& out) {
    // The output list shows a program only once it is selected.
    if (in.payload.size() >= 2) AsiProgramReply(A::kOutputCommand, in, out, AsiSelected(state, in.payload[1]));
  });
  table.Register(typeCode, A::kSelectCommand, [](SimDeviceState& state, const SimRequest& in, SimReplies& out) {
    if (in.payload.size() < 2) return;
    const unsigned k = in.payload[1];
    Bytes reply{in.payload[0], in.payload[1]};
    if (AsiProgram(k)) {
      // A program already selected keeps its stored, possibly edited record; otherwise it starts
      // from its input record.
      Bytes record = AsiSelected(state, k).value_or(AsiRecord(k));
      // The output flag is set in every stored selection.
      record[A::kOutputFlag.offset] = 1;
      state.settings.Write(A::kEditCommand, Bytes{std::uint8_t(k)}, record);
      reply.insert(reply.end(), record.begin(), record.end());
    }
    out.Reply(A::kSelectCommand, 1, 1, std::move(reply));
  });
  table.Register(typeCode, A::kEditCommand, [](SimDeviceState& state, const SimRequest& in, SimReplies& out) {
    if (in.payload.size() < 2) return;
    const unsigned k = in.payload[1];
    // Only a whole record of a selected program is taken; it stays selected.
    if (in.payload.size() >= 2 + A::kSize && AsiSelected(state, k)) {
      // The record starts after the two header bytes; anything past A::kSize is ignored.
      Bytes record(in.payload.begin() + 2, in.payload.begin() + 2 + std::ptrdiff_t(A::kSize));
      record[A::kOutputFlag.offset] = 1;
      state.settings.Write(A::kEditCommand, Bytes{std::uint8_t(k)}, record);
    }
    // The header is echoed whether or not the edit was taken.
    out.Reply(A::kEditCommand, 1, 1, {in.payload[0], in.payload[1]});
  });
  table.Register(typeCode, A::kRemoveCommand, [](SimDeviceState& state, const SimRequest& in, SimReplies& out) {
    if (in.payload.size() < 2) return;
    // Stores empty bytes under the index given, unchecked against 1 to 3.
    state.settings.Write(A::kEditCommand, Bytes{in.payload[1]}, Bytes{});
    out.Reply(A::kRemoveCommand, 1, 1, {in.payload[0], in.payload[1]});
  });
}

}  // namespace

// Registers every encoder behaviour in the table; the ASI inputs come last.
void RegisterSimEncoderBehaviours(SimBehaviourTable& table) {
  for (const EncoderType& type : kEncoders) {
    // One settings record per type in kEncoders, with that type's layout and defaults.
    SimRecord settings = SimRecordOf(LayoutOf(type), Defaults(type));
    // The single-RF forms differ by their standard byte: what was written is what is read.
    settings.layout = nullptr;
    table.RegisterRecord(type.typeCode, settings);
    // Header bytes 2 and 3 carry the channel count (and standard) on some types.
    const std::uint8_t segment = type.form == Form::kBlock || type.form == Form::kDual8 ? type.channels : 1;
    // A kDual8 header's count byte carries the DTMB value; other types send 1.
    const std::uint8_t count = type.form == Form::kDual8 ? P::kDtmb : 1;
    // Registered after the record, as the table asks for a family's own read. It uses the record's
    // request bytes and adds the per-type header bytes and the reported head.
    table.RegisterRead(type.typeCode, P::kReadCommand, settings.request,
                       [type, settings, segment, count](SimDeviceState& state, const SimRequest&, SimReplies& out) {
                         out.Reply(P::kReadCommand, segment, count, ParameterReply(type, state, settings));
                       });
    // The status segment byte repeats the rule for the read's segment above.
    table.Register(type.typeCode, S::kCommand, [type](SimDeviceState&, const SimRequest&, SimReplies& out) {
      const std::uint8_t segment = type.form == Form::kBlock || type.form == Form::kDual8 ? type.channels : 1;
      out.Reply(S::kCommand, segment, 1, StatusReply(type));
    });
  }
  // kIpOutputs gives each type its number of destination records.
  for (const auto& [typeCode, records] : kIpOutputs)
    table.RegisterRecord(typeCode, SimRecordOf(R::RecordsLayout(), IpRecordsDefaults(records)));
  for (std::uint16_t typeCode : {0x1303, 0x1855}) {
    SimRecord compact = SimRecordOf(R::CompactLayout(), IpCompactDefaults());
    table.RegisterRecord(typeCode, compact);
    // The count travels in the leading bytes, which a write sends as zeros.
    table.Register(typeCode, R::kReadCommand, [compact](SimDeviceState& state, const SimRequest&, SimReplies& out) {
      std::vector<std::uint8_t> payload = SimRecordPayload(state, compact);
      // Writes carry zeros in byte 0, so the count 16 is put back.
      if (!payload.empty()) payload[0] = 16;
      out.Reply(R::kReadCommand, 1, 1, std::move(payload));
    });
  }
  // 0x1101 gets one set of blocks without channel parameters; 0x1102 gets four per-channel sets.
  RegisterSdBlocks(table, 0x1101, 0, 1);
  RegisterSdBlocks(table, 0x1102, B::kChannelParameter, 4);
  // The 1-channel SD and HD encoders have no output page: their status is the bitrate and lock alone.
  for (std::uint16_t typeCode : {0x1101, 0x1105})
    table.Register(typeCode, S::kCommand, [](SimDeviceState&, const SimRequest&, SimReplies& out) {
      // Only the SD status fields are filled here, without the output status that StatusReply puts
      // first.
      WireRecord sd(B::StatusLayout());
      sd.Set(B::kStatusBitrate, MovingBitrate());
      sd.Set(B::kStatusLock, 1);
      out.Reply(S::kCommand, 1, 1, sd.Encode());
    });
  // The 1-channel HD encoder: HDMI in (the module has HDMI, SDI and CVBS/AV), 1080i50.
  namespace O = HdEncoderOneChannel;
  table.RegisterRecord(0x1105, SimRecordOf(O::AvLayout(), SdBytes(O::AvLayout(), {{"input", 0}, {"pictureFormat", 5},
                                                                                  {"audioBitrate", 3}, {"profile", 1},
                                                                                  {"level", 8}, {"volume", 20},
                                                                                  {"inputMask", 0x0B}})));
  {
    WireRecord system(O::SystemLayout());
    for (const auto& [name, value] : FieldValues{{"totalBitrate", 8000}, {"insertSdt", 1}, {"programNumber", 1},
                                                 {"pmtPid", 0x100}, {"videoPid", 0x101}, {"audioPid", 0x102},
                                                 {"pcrPid", 0x101}, {"tsId", 1}, {"networkId", 0x10},
                                                 {"ipInsertPort", 5000}})
      system.Set(*O::SystemLayout().FindField(name), value);
    system.SetText("providerName", "Solmaran");
    system.SetText("programName", "HD 1");
    // The system record is built field by field, since it mixes numbers and text.
    table.RegisterRecord(0x1105, SimRecordOf(O::SystemLayout(), {system.bytes().begin(), system.bytes().end()}));
  }
  // 0x1808, 0x4208 and 0x4203 use the non-H.264 pair form, which always gets four frames.
  RegisterChannelPairs(table, 0x1808, false, 8);
  RegisterChannelPairs(table, 0x4208, false, 8);
  RegisterChannelPairs(table, 0x4203, false, 4);
  // H.264 pairs: 16 channels give 8 frames, 12 give 6, 1 gives 1.
  RegisterChannelPairs(table, 0x1303, true, 16);
  RegisterChannelPairs(table, 0x4236, true, 12);
  RegisterChannelPairs(table, 0x1107, true, 1);
  // 0x1107 also keeps a TS ID and network ID record.
  table.RegisterRecord(0x1107, SimRecordOf(C::TsIdLayout(), SdBytes(C::TsIdLayout(), {{"tsId", 1}, {"networkId", 0x10}})));
  // 0x1301 gets two pairs per block type and 0x1302 four.
  RegisterMagnum(table, 0x1301, 2);
  RegisterMagnum(table, 0x1302, 4);
  // The fields are marker, kind, channels and variant: four channels of kind 0, variant 2.
  RegisterHdEncoder(table, 0x1115, {0, 0, 4, 2});
  // The only module that reports H::kScalerMarker in byte 0.
  RegisterHdEncoder(table, 0x4202, {H::kScalerMarker, 0, 4, 0});
  RegisterHdEncoder(table, 0x1815, {0, H::kH264Kind, 8, 0});
  RegisterHdEncoder(table, 0x1855, {0, H::kH264Kind, 12, 0});
  RegisterHdEncoder(table, 0x4256, {0, H::kH264Kind, 8, 0});
  // Single-channel modules of kind 0.
  for (std::uint16_t typeCode : {0x4101, 0x4107, 0x4106}) RegisterHdEncoder(table, typeCode, {0, 0, 1, 0});
  // Each type in kAsiEncoders gets the same three ASI programs.
  for (std::uint16_t typeCode : kAsiEncoders) RegisterAsiInput(table, typeCode);
}
