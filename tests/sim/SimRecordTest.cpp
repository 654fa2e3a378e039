#include <gtest/gtest.h>

#include "SimManagerSocket.h"
#include "pages/modulator/Qam16Multiplex.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"
#include "wire/WireRecord.h"
#include "sim/DeviceSimulator.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireFrameRecord.h"
#include "wire/WireLayout.h"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint16_t kMuxType = 0x2101;
constexpr std::uint8_t kReadChannel = 0x40;
constexpr std::uint8_t kWriteChannel = 0x41;
constexpr std::uint8_t kFactoryReset = 3;

// A family whose channel records are read with the channel number as request
// bytes and written with it as the write's prefix.
SimBehaviourTable TableWithChannelRecords() {
  SimBehaviourTable table = StandardSimBehaviours();
  for (std::uint8_t channel : {1, 2}) {
    SimRecord record;
    record.readCode = kReadChannel;
    record.writeCode = kWriteChannel;
    record.request = {channel};
    record.writePrefix = {channel};
    record.defaults = {0xD0, channel};
    table.RegisterRecord(kMuxType, record);
  }
  return table;
}

class SimRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SimDeviceConfig config;
    config.name = "mux";
    config.typeCode = kMuxType;
    config.address = 0x7F000B01;
    config.configOperationDelay = 20ms;
    device = sim.AddDevice(config);
    ASSERT_TRUE(device);
    ASSERT_TRUE(sim.Start());
  }
  std::optional<Bytes> Ask(std::uint8_t command, const Bytes& payload) {
    const auto reply = manager.Ask(device->address(), device->port(), kMuxType, command, payload);
    if (!reply) return std::nullopt;
    EXPECT_EQ(reply->view().command(), command);
    const auto p = reply->view().payload();
    return Bytes(p.begin(), p.end());
  }

  DeviceSimulator sim{TableWithChannelRecords()};
  SimDevicePtr device;
  ManagerSocket manager;
};

// A read that names its record with request bytes is a read: it once went to
// the settings store as a write of those bytes, answered with an empty payload.
TEST_F(SimRecordTest, ReadsCarryingRequestBytesAnswerTheirRecord) {
  EXPECT_EQ(Ask(kReadChannel, {1}), (Bytes{0xD0, 1}));
  EXPECT_EQ(Ask(kReadChannel, {2}), (Bytes{0xD0, 2}));
  EXPECT_FALSE(device->StoredSetting(kReadChannel));
  // A channel the device does not have: no answer, nothing stored.
  manager.Send(device->address(), device->port(), kMuxType, kReadChannel, {9});
  EXPECT_FALSE(manager.Receive(150ms));
  EXPECT_EQ(device->WithState([](SimDeviceState& s) { return s.settings.size(); }), 0u);
}

TEST_F(SimRecordTest, AWriteChangesOnlyItsRecordAndAFactoryResetRestoresTheDefaults) {
  EXPECT_EQ(Ask(kWriteChannel, {2, 0xAB, 0xCD}), Bytes{});
  EXPECT_EQ(Ask(kReadChannel, {2}), (Bytes{0xAB, 0xCD}));
  EXPECT_EQ(Ask(kReadChannel, {1}), (Bytes{0xD0, 1}));

  EXPECT_EQ(Ask(LinkFrame::kConfigOperation, {kFactoryReset}), Bytes{kFactoryReset});
  EXPECT_EQ(Ask(kReadChannel, {2}), (Bytes{0xD0, 2}));
}

TEST(SimRecords, AFamilysRecordsAreListedByType) {
  const SimBehaviourTable table = TableWithChannelRecords();
  ASSERT_EQ(table.Records(kMuxType).size(), 2u);
  EXPECT_EQ(table.Records(kMuxType)[1].request, Bytes{2});
  EXPECT_TRUE(table.Records(0x7FFF).empty());
  // The modulator family declares its settings record with its defaults.
  const SimBehaviourTable standard = StandardSimBehaviours();
  const auto modulator = standard.Records(0x4101);
  ASSERT_EQ(modulator.size(), 1u);
  EXPECT_EQ(modulator[0].readCode, 0x33);
  EXPECT_EQ(modulator[0].defaults.size(), 43u);
}

// A layout whose read names a channel in its first request byte (the second
// is fixed), whose reply echoes the channel before the record and must hold
// 0x5A in its last byte, and whose write puts the channel first and is
// answered with a status byte.
constexpr std::uint8_t kLevelRead = 0x50;
constexpr std::uint8_t kLevelWrite = 0x51;
constexpr std::uint8_t kRequestBytes[] = {0x00, 0xAA};
constexpr std::uint8_t kPrefixBytes[] = {0x00};
constexpr WireField kChannelField{.name = "channel", .label = "Channel", .offset = 0};
constexpr WireField kChannelFields[] = {kChannelField};
constexpr WireField kLevelFields[] = {{.name = "level", .label = "Level", .offset = 0},
                                      {.name = "shape", .label = "Shape", .offset = 1}};
constexpr WireGuard kShapeGuard[] = {{.offset = 2, .value = 0x5A}};
const WireLayout kLevelLayout{.name = "testLevel",
                              .readCommand = kLevelRead,
                              .writeCommand = kLevelWrite,
                              .size = 2,
                              .minimumLength = 2,
                              .fields = kLevelFields,
                              .request = {kRequestBytes, kChannelFields},
                              .recordOffset = 1,
                              .replyGuards = kShapeGuard,
                              .writePrefix = {kPrefixBytes, kChannelFields},
                              .writeStatus = {.checked = true, .offset = 0, .accepted = 1}};

Bytes ChannelBytes(const WireFrameBytes& frame, std::uint8_t channel) {
  WireFrameRecord record(frame);
  record.Set(kChannelField, channel);
  return {record.bytes().begin(), record.bytes().end()};
}

TEST(SimLayoutRecords, ReadsAreKeyedByLayoutAndRequestAndFramedAsTheLayoutSays) {
  SimBehaviourTable table = StandardSimBehaviours();
  for (std::uint8_t channel : {1, 2})
    table.RegisterRecord(kMuxType, SimRecordOf(kLevelLayout, {7, 0}, ChannelBytes(kLevelLayout.request, channel),
                                               ChannelBytes(kLevelLayout.writePrefix, channel)));
  // Any other channel of the same request shape: the family's layout handler.
  table.RegisterRead(kMuxType, kLevelLayout,
                     [](SimDeviceState&, const SimRequest& r, SimReplies& out) { out.Reply(kLevelRead, 1, 1, {r.payload[0], 0, 0x5A}); });
  SimDeviceConfig config;
  config.typeCode = kMuxType;
  SimDeviceState state(config);
  auto ask = [&](std::uint8_t command, const Bytes& payload) {
    SimReplies out;
    if (const SimCommandHandler* handler = table.Find(kMuxType, command, payload))
      (*handler)(state, SimRequest{{kMuxType, 1, 1, command, std::uint16_t(payload.size())}, payload}, out);
    return out.replies();
  };

  auto replies = ask(kLevelRead, {2, 0xAA});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].payload, (Bytes{2, 7, 0x5A}));
  EXPECT_EQ(ask(kLevelRead, {9, 0xAA}).at(0).payload, (Bytes{9, 0, 0x5A}));
  EXPECT_TRUE(ask(kLevelRead, {2, 0xBB}).empty()) << "a request of another shape is neither read nor written";
  EXPECT_TRUE(ask(kLevelRead, {}).empty());

  replies = ask(kLevelWrite, {2, 9, 0});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].payload, Bytes{1});  // the status byte of an accepted write
  EXPECT_EQ(ask(kLevelRead, {2, 0xAA}).at(0).payload, (Bytes{2, 9, 0x5A}));
  EXPECT_EQ(ask(kLevelRead, {1, 0xAA}).at(0).payload, (Bytes{1, 7, 0x5A}));
  state.settings.ResetToDefaults();
  EXPECT_EQ(ask(kLevelRead, {2, 0xAA}).at(0).payload, (Bytes{2, 7, 0x5A}));
}

// Two tabs of the 16-channel IP QAM modulator speak 0x21 and 0x23: the
// multiplex tab's behaviour answers its own form, byte 7 = 1 goes to the
// scrambler tab's, whichever way that one is registered.
TEST(SimRequestForms, TabsSharingACodeAreToldApartByTheirRequests) {
  namespace M = Qam16Multiplex;
  constexpr std::uint16_t kType = 0x4153;
  SimBehaviourTable table = StandardSimBehaviours();
  // The scrambler tab's writes land here; its reads have their own record behaviour.
  table.Register(kType, M::kEditCommand,
                 [](SimDeviceState&, const SimRequest&, SimReplies& out) { out.Reply(M::kEditCommand, 1, 1, {0xEE}); });
  SimDeviceConfig config;
  config.typeCode = kType;
  SimDeviceState state(config);
  auto ask = [&](std::uint8_t command, const Bytes& payload) {
    SimReplies out;
    if (const SimCommandHandler* handler = table.Find(kType, command, payload))
      (*handler)(state, SimRequest{{kType, 1, 1, command, std::uint16_t(payload.size())}, payload}, out);
    return out.replies().empty() ? Bytes{} : out.replies()[0].payload;
  };

  Bytes read = M::ReadRequest(2, 1);
  const Bytes program = ask(M::kReadCommand, read);
  ASSERT_EQ(program.size(), M::kProgramReplySize);
  EXPECT_EQ(program[11], 3) << "input 3 carries three programs";
  read[M::kFormByte] = M::kScramblerForm;
  const Bytes scrambler = ask(M::kReadCommand, read);
  ASSERT_GT(scrambler.size(), M::kFormByte);
  EXPECT_NE(scrambler, program) << "the scrambler tab's read is not answered in this tab's form";

  Bytes record(program.begin() + M::kRecordOffset, program.end());
  record[10] = 'X';
  WireRecord edited = *WireRecord::Decode(SasQam16ProgramRecord::Layout(), record);
  Bytes edit = M::EditRequest(2, 1, edited);
  edit[M::kFormByte] = M::kScramblerForm;
  EXPECT_EQ(ask(M::kEditCommand, edit), Bytes{0xEE});
  EXPECT_EQ(ask(M::kReadCommand, M::ReadRequest(2, 1)), program) << "the scrambler's write is not this tab's";
  edit[M::kFormByte] = 0;
  EXPECT_EQ(ask(M::kEditCommand, edit).size(), 12u);
  EXPECT_EQ(ask(M::kReadCommand, M::ReadRequest(2, 1))[M::kRecordOffset + 10], 'X');
}

}  // namespace
