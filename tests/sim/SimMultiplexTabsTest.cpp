#include <gtest/gtest.h>

#include "pages/modulator/Qam16Multiplex.h"
#include "pages/scrambler/SasMuxProgramRecord.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"
#include "pages/scrambler/SasScramblerLayouts.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The multiplex tab and the scrambler tab of one device ask for programs in
// their own forms; both see the same programs.
class SimMultiplexTabs : public ::testing::Test {
 protected:
  SimDeviceState Device(std::uint16_t type) {
    SimDeviceConfig config;
    config.typeCode = type;
    return SimDeviceState(config);
  }
  // The one reply to a request, through the standard table.
  Bytes Ask(SimDeviceState& state, std::uint8_t command, const Bytes& payload) {
    SimRequest request{{state.config.typeCode, 1, 1, command, std::uint16_t(payload.size())}, payload};
    SimReplies out;
    const SimCommandHandler* handler = table.Find(state.config.typeCode, command, payload);
    EXPECT_NE(handler, nullptr);
    if (handler) (*handler)(state, request, out);
    EXPECT_EQ(out.replies().size(), 1u) << int(command);
    return out.replies().empty() ? Bytes{} : out.replies()[0].payload;
  }
  static std::string Name(const WireLayout& layout, const Bytes& bytes, std::size_t at) {
    auto record = WireRecord::Decode(layout, std::span<const std::uint8_t>(bytes).subspan(at, layout.size));
    std::string name;
    if (record) record->GetText("outputName", name);
    return name;
  }

  const SimBehaviourTable table = StandardSimBehaviours();
};

TEST_F(SimMultiplexTabs, MultiInputMultiplexer) {
  namespace R = SasMuxProgramRecord;
  SimDeviceState state = Device(0x4164);
  // Program 2 of input 5 renamed and selected into output D by the multiplex tab.
  Bytes reply = Ask(state, 0x21, {4, 1, 0});
  ASSERT_EQ(reply.size(), 3 + R::kSize);
  Bytes record(reply.begin() + 3, reply.end());
  auto decoded = WireRecord::Decode(R::Layout(), std::span<const std::uint8_t>(record));
  ASSERT_TRUE(decoded);
  WireRecord edited = *decoded;
  edited.SetText("outputName", "Shared");
  Bytes write = {4, 1, 0};
  const auto bytes = edited.Encode();
  write.insert(write.end(), bytes.begin(), bytes.end());
  EXPECT_EQ(Ask(state, 0x23, write), (Bytes{4, 1}));
  EXPECT_EQ(Ask(state, 0x22, {4, 1, 0x08, 1}), (Bytes{4, 1, 0x08}));

  // The scrambler tab finds it on channel D with the input and program it came from.
  reply = Ask(state, 0x21, {3, 0, 1});
  ASSERT_EQ(reply.size(), 5 + R::kSize);
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 5), (Bytes{3, 0, 1, 4, 1}));
  EXPECT_EQ(Name(R::Layout(), reply, 5), "Shared");

  // Its write, by those source bytes, is what the multiplex tab reads next.
  decoded = WireRecord::Decode(R::Layout(), std::span<const std::uint8_t>(reply).subspan(5));
  ASSERT_TRUE(decoded);
  edited = *decoded;
  edited.SetText("outputName", "Scrambled");
  write = {4, 1, SasMuxScramblerProgram::kLast};
  const auto scrambled = edited.Encode();
  write.insert(write.end(), scrambled.begin(), scrambled.end());
  EXPECT_EQ(Ask(state, 0x23, write), (Bytes{4, 1, SasMuxScramblerProgram::kLast}));
  EXPECT_EQ(Name(R::Layout(), Ask(state, 0x21, {4, 1, 0}), 3), "Scrambled");
  // Removed from D, channel D is empty again.
  EXPECT_EQ(Ask(state, 0x22, {4, 1, 0}), (Bytes{4, 1, 0}));
  EXPECT_EQ(Ask(state, 0x21, {3, 0, 1})[2], 0);
}

TEST_F(SimMultiplexTabs, SixteenChannelQamMultiplex) {
  namespace M = Qam16Multiplex;
  namespace Q = SasQam16ScramblerProgram;
  namespace R = SasQam16ProgramRecord;
  SimDeviceState state = Device(0x4153);
  const auto scramblerRead = [&](unsigned index) {
    Bytes request(Q::kHeadSize, 0);
    request[Q::kFormOffset] = Q::kScramblerForm;
    request[Q::kReadIndexOffset + 1] = std::uint8_t(index);
    return Ask(state, Q::kReadCommand, request);
  };
  // As it starts: input 1's first program on QAM-01, input 2's on QAM-06.
  EXPECT_EQ(scramblerRead(2)[Q::kEndOffset], Q::kNoProgram);
  // The multiplex tab puts program 2 of input 3 on QAM-03: the scrambler tab's third.
  ASSERT_EQ(Ask(state, M::kAssignCommand, M::AssignRequest(2, 1, 0x4)).size(), M::kAssignReplySize);
  Bytes reply = scramblerRead(2);
  ASSERT_EQ(reply.size(), Q::kReplyOffset + R::kSize);
  EXPECT_EQ(reply[Q::kEndOffset], 0);
  auto decoded = WireRecord::Decode(R::Layout(), std::span<const std::uint8_t>(reply).subspan(Q::kReplyOffset));
  ASSERT_TRUE(decoded);
  WireRecord record = *decoded;
  std::string name;
  record.GetText("inputName", name);
  EXPECT_EQ(name, "IP3 Service 2");

  // The scrambler tab's write of its third program lands on that program.
  record.SetText("outputName", "Scrambled");
  Bytes write(Q::kHeadSize, 0);
  write[Q::kFormOffset] = Q::kScramblerForm;
  write[10] = 2;
  const auto bytes = record.Encode();
  write.insert(write.end(), bytes.begin(), bytes.end());
  Ask(state, Q::kWriteCommand, write);
  const auto program = M::ParseProgram(Ask(state, M::kReadCommand, M::ReadRequest(2, 1)));
  ASSERT_TRUE(program);
  program->record.GetText("outputName", name);
  EXPECT_EQ(name, "Scrambled");
  // Input 1's first program was not touched.
  const auto first = M::ParseProgram(Ask(state, M::kReadCommand, M::ReadRequest(0, 0)));
  ASSERT_TRUE(first);
  first->record.GetText("outputName", name);
  EXPECT_EQ(name, "");
}

}  // namespace
