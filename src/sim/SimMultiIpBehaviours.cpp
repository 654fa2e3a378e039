// Multi-IP output and input blocks (0x58/0x59) and the sources' lock bits
// (0x26) of the IP gateways, modulators, IRD and multiplexer that send to or
// take from many IP addresses.
#include <string>
#include <vector>

#include "pages/receiver/MultiIpBlocks.h"
#include "sim/SimClock.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

namespace {

namespace B = MultiIpBlocks;

std::string Address(int a, int b, int c, int d) {
  return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(d);
}

// The device at 192.168.2.n behind 192.168.2.1; channel i at 239.2.<i/250>.<i%250+1>:1234+i.
void FillCommon(WireRecord& record, int host) {
  record.SetText("local", Address(192, 168, 2, host));
  record.SetText("gateway", Address(192, 168, 2, 1));
  record.SetText("mask", Address(255, 255, 255, 0));
  record.SetText("mac", "00-12-13-14-15-" + std::to_string(10 + host % 90));
  record.Set(B::kSourcePort, 5000);
  const WireRecordArray& entries = B::EntriesOf(record.layout());
  for (std::size_t i = 0; i < B::ChannelCapacity(record.layout()); ++i) {
    record.SetText("channels[" + std::to_string(i) + "].address", Address(239, 2, int(i / 250), int(i % 250 + 1)));
    record.SetElement(entries, i, B::kEntryPort, 1234 + i);
  }
}

std::vector<std::uint8_t> Bitmap(std::size_t bytes, std::size_t enabled) {
  std::vector<std::uint8_t> bitmap(bytes, 0);
  for (std::size_t i = 0; i < enabled && i / 8 < bytes; ++i) bitmap[i / 8] |= std::uint8_t(1u << (i % 8));
  return bitmap;
}

struct OutputType {
  std::uint16_t typeCode;
  std::uint8_t mode;
  std::size_t enabled;
};
constexpr OutputType kOutputs[] = {
    {0x2105, 16, 16},  // 8/16CH IP Gateway(MPTS): 16 channels
    {0x2115, 1, 32},   // 8/16CH IP Gateway(SPTS): 32 channels
    {0x2236, 3, 64},   // 8*ASI-64*SPTS Gateway: 128 channels
    {0x4125, 4, 4},    // 4in1 QAM Mod.: four destinations
    {0x4126, 4, 4},    // 3in1 DVB-T Modulator
    {0x4157, 4, 4},    // DTMB Modulator(4*ASI)
    {0x5217, 8, 8},    // 4CH CI IRD: MPTS with an output and an input side
};

struct InputType {
  std::uint16_t typeCode;
  std::uint8_t channels;
  bool rtp;
};
constexpr InputType kInputs[] = {
    {0x4154, 32, false},  // 4in1 IP QAM Modulator
    {0x4153, 48, false},  // 4/8/12/16CH IP QAM Modulator
    {0x3105, 64, false},  // 64IP->4ASI Multiplexer(Scrambler)
    {0x4127, 32, true},   // DTMB Modulator(64IP)
    {0x4187, 8, true},    // DTMB Modulator(8*DVBS2+1*ASI+8*IP)
};

std::vector<std::uint8_t> OutputDefaults(const OutputType& type) {
  WireRecord record(B::OutputLayout());
  FillCommon(record, type.typeCode & 0xFF);
  record.Set(B::kOutputMode, type.mode);
  record.SetBytes(B::kOutputEnable, Bitmap(B::kOutputEnable.width, type.enabled));
  for (std::size_t i = 0; i < 4; ++i) record.SetElement(B::OutputEntries(), i, B::kEntryFlag, i % 2);
  return {record.bytes().begin(), record.bytes().end()};
}

std::vector<std::uint8_t> InputDefaults(const InputType& type) {
  WireRecord record(B::InputLayout());
  FillCommon(record, type.typeCode & 0xFF);
  record.Set(B::kChannelCount, type.channels);
  record.Set(B::kTransport, type.rtp ? 1 : 0);
  record.SetBytes(B::kInputEnable, Bitmap(B::kInputEnable.width, type.channels));
  return {record.bytes().begin(), record.bytes().end()};
}

// Enabled sources lock, one of them dropping out in turn every few seconds.
std::vector<std::uint8_t> LockReply(const SimDeviceState& state, const SimRecord& record) {
  const std::vector<std::uint8_t> block = SimRecordPayload(state, record);
  std::vector<std::uint8_t> reply(B::kLockSize, 0);
  const std::size_t dropped = (SimSecondsRunning() / 3) % B::kInputChannels;
  for (std::size_t byte = 0; byte + 1 < B::kLockSize; ++byte) {
    std::uint8_t bits = block.size() > B::kInputBitmap + byte ? block[B::kInputBitmap + byte] : 0;
    if (dropped / 8 == byte) bits = std::uint8_t(bits & ~(1u << (dropped % 8)));
    reply[1 + byte] = bits;
  }
  return reply;
}

}  // namespace

void RegisterSimMultiIpBehaviours(SimBehaviourTable& table) {
  for (const OutputType& type : kOutputs) {
    const SimRecord record = SimRecordOf(B::OutputLayout(), OutputDefaults(type));
    table.RegisterRecord(type.typeCode, record);
    if (type.mode != 4) continue;
    // A modulator built without the IP module answers the read empty.
    table.Register(type.typeCode, B::kReadCommand, [record](SimDeviceState& state, const SimRequest&, SimReplies& out) {
      out.Reply(B::kReadCommand, 1, 1, state.config.withoutIpModule ? std::vector<std::uint8_t>{} : SimRecordReply(state, record));
    });
  }
  for (const InputType& type : kInputs) {
    const SimRecord record = SimRecordOf(B::InputLayout(), InputDefaults(type));
    table.RegisterRecord(type.typeCode, record);
    table.Register(type.typeCode, B::kLockCommand, [record](SimDeviceState& state, const SimRequest&, SimReplies& out) {
      out.Reply(B::kLockCommand, 1, 1, LockReply(state, record));
    });
  }
}
