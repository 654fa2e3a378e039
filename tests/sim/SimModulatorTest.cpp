/*
 * Checks the modulator handlers of the standard behaviour table without a network: Ask looks up
 * the handler for the device's type code and command and calls it on a SimDeviceState directly.
 * For each of four type codes, a read (0x33) returns the full record with its default frequency, a
 * write (0x34) stores a record and answers with an empty payload, the shortModulatorReply option
 * cuts the read down to a prefix, and ResetToDefaults brings the default frequency back.
 */
#include <gtest/gtest.h>

#include "wire/WireRecord.h"
#include "pages/modulator/MuxQamPayload.h"
#include "pages/modulator/QamModulatorBlock.h"
#include "pages/modulator/QamPagePayload.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"

namespace {

// Runs one request through the standard table, as the simulator would.
std::vector<SimReply> Ask(const SimBehaviourTable& table, SimDeviceState& state, std::uint8_t command,
                          const std::vector<std::uint8_t>& payload = {}) {
  // The header carries the type code, segment 1 of 1, the command and the payload length.
  SimRequest request{{state.config.typeCode, 1, 1, command, std::uint16_t(payload.size())}, payload};
  SimReplies out;
  const SimCommandHandler* handler = table.Find(state.config.typeCode, command, payload);
  // A missing handler is recorded as a failure and gives an empty list of replies.
  EXPECT_NE(handler, nullptr);
  if (handler) (*handler)(state, request, out);
  return out.replies();
}

TEST(SimModulator, ServesDefaultsAWriteReplacesThemAndTheShortFormOnRequest) {
  struct Case {
    std::uint16_t typeCode;
    const WireLayout* layout;
    std::uint32_t khz;
    // QAM and QPSK layouts are cut to 32 bytes, the multiplex layout to 93.
    std::size_t shortLength;  // with shortModulatorReply
  };
  const SimBehaviourTable table = StandardSimBehaviours();
  for (const Case& c : {Case{0x4101, &QamPagePayload::QamLayout(), 306000, 32},
                        Case{0x3102, &QamPagePayload::QamLayout(), 306000, 32},
                        Case{0x4102, &QamPagePayload::QpskLayout(), 1150000, 32},
                        Case{0x4111, &MuxQamPayload::Layout(), 306000, 93}}) {
    SCOPED_TRACE(c.typeCode);
    SimDeviceConfig config;
    config.typeCode = c.typeCode;
    SimDeviceState state(config);
    auto replies = Ask(table, state, 0x33);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].command, 0x33);
    auto record = WireRecord::Decode(*c.layout, replies[0].payload);
    ASSERT_TRUE(record);
    EXPECT_EQ(replies[0].payload.size(), c.layout->size);
    EXPECT_EQ(record->Get(QamModulatorBlock::kFrequency), c.khz);

    record->Set(QamModulatorBlock::kFrequency, 474250);
    // The write carries the whole re-encoded record, changed only in frequency, which the next
    // read must return byte for byte.
    replies = Ask(table, state, 0x34, record->Encode());
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].command, 0x34);
    EXPECT_TRUE(replies[0].payload.empty());
    EXPECT_EQ(Ask(table, state, 0x33).at(0).payload, record->Encode());

    state.config.shortModulatorReply = true;
    const auto shortReply = Ask(table, state, 0x33).at(0).payload;
    ASSERT_EQ(shortReply.size(), c.shortLength);
    // The short reply is the first shortLength bytes of the record that was written.
    EXPECT_TRUE(std::equal(shortReply.begin(), shortReply.end(), record->Encode().begin()));

    // A factory reset brings the defaults back.
    state.config.shortModulatorReply = false;
    state.settings.ResetToDefaults();
    EXPECT_EQ(WireRecord::Decode(*c.layout, Ask(table, state, 0x33).at(0).payload)->Get(QamModulatorBlock::kFrequency),
              c.khz);
  }
}

}  // namespace
