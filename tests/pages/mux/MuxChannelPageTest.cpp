/*
 * Tests the channel multiplex view through MuxPageHarness, which answers the page's frames either
 * from a simulator (Pump) or with replies given by hand (Reply). Tree 0 holds the input channels,
 * and trees 1 and 2 hold outputs A and B. ChannelItem and ProgramItem take the tree first, then
 * one-based channel and program numbers. Each test checks the exact frames the page sends: an
 * analysis (0x20), then CA (0x24) and per-program reads (0x21); output refreshes (0x22) ending
 * with a version request (0x02); and selection, edit and removal. It also checks the prompts
 * raised and the busy flag, which stays set until the chain ends.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "MuxFixtures.h"
#include "MuxPageHarness.h"
#include "pages/mux/CMuxChannelView.h"
#include "pages/mux/ProgramRecord.h"
#include "pages/mux/TranscoderProgramRecord.h"
#include "wire/WireRecord.h"

namespace {

using V = CMuxChannelView;
using Bytes = std::vector<std::uint8_t>;
using Frames = std::vector<std::pair<std::uint8_t, Bytes>>;
namespace P = ProgramRecord;

// The id names a control of the page's form, looked up as a push button.
void Click(CFormTemplateView& page, int id) { page.controlAs<QPushButton>(id)->click(); }

// Shows the page bound to a device of `typeCode`, its first output refresh
// answered by the simulator.
struct Fixture {
  // Binding sends the first output refresh, and Pump lets the simulator answer it so each test
  // starts idle.
  Fixture(std::uint16_t typeCode, int parameter) : harness(typeCode), page(harness.Bound<V>(parameter)) {
    harness.Pump(*page);
  }
  void Choose(QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    item->treeWidget()->setCurrentItem(item);
  }
  void AnalyseWithSim(unsigned channel) {
    Choose(page->ChannelItem(0, channel));
    Click(*page, V::kAnalyseButton);
    harness.Pump(*page);
  }
  void SelectWithSim(unsigned channel, unsigned program, int button = V::kSelectButton) {
    Choose(page->ProgramItem(0, channel, program));
    Click(*page, button);
    harness.Pump(*page);
  }
  // Returns the count of frames sent so far, after harness.SkipSent, for SentFrom to list only the
  // frames sent afterwards.
  std::size_t Mark() {
    harness.SkipSent();
    return harness.services.sent.size();
  }
  // Messages raised while a reply is handled show once it returns.
  QStringList Messages() const {
    // One pass of the event loop so that prompts posted during reply handling are recorded.
    QApplication::processEvents();
    return harness.services.prompts.messages();
  }

  MuxPageHarness harness;
  std::unique_ptr<V> page;
};

TEST(MuxChannelPage, AnalysingAChannelWalksItsPrograms) {
  Fixture f(0x2101, 0);
  ASSERT_FALSE(f.page->isBusy());
  const std::size_t from = f.Mark();
  f.Choose(f.page->ChannelItem(0, 3));
  Click(*f.page, V::kAnalyseButton);
  // Channel 3 reports two programs, so after the CA read the page asks for programs 1 and 2 and
  // then stops. The analysis request itself was {3, 1, 1}.
  f.harness.Reply(*f.page, 0x20, {3, 2});
  f.harness.Reply(*f.page, 0x24, {3, 1, 0x00, 0x0B, 0x01, 0x1F});
  f.harness.Reply(*f.page, 0x21, ProgramReply(3, 1, 2, ProgramRecordBytes("News")));
  f.harness.Reply(*f.page, 0x21, ProgramReply(3, 2, 2, ProgramRecordBytes("Film")));
  EXPECT_EQ(f.harness.SentFrom(from),
            (Frames{{0x20, {3, 1, 1}}, {0x24, {3}}, {0x21, {3, 1}}, {0x21, {3, 2}}}));
  EXPECT_FALSE(f.page->isBusy());
  QTreeWidgetItem* second = f.page->ProgramItem(0, 3, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text(0), "2 Film");
  EXPECT_EQ(second->child(0)->text(0), "Service ID:258");
  EXPECT_EQ(second->child(1)->text(0), "PMT PID:0x100");
  EXPECT_EQ(second->child(3)->text(0), "Mpeg2 Video");
  EXPECT_EQ(second->child(3)->child(0)->text(0), "PID:0x101");
  EXPECT_EQ(f.page->ChannelItem(0, 3)->child(0)->text(0), "CA Info");

  // A late reply changes and sends nothing.
  const std::size_t sent = f.harness.services.sent.size();
  // The chain has already ended, so a reply naming program 2 again is ignored.
  f.harness.Reply(*f.page, 0x21, ProgramReply(3, 2, 3, ProgramRecordBytes("Late")));
  EXPECT_EQ(f.harness.services.sent.size(), sent);
  EXPECT_EQ(f.page->ProgramItem(0, 3, 2)->text(0), "2 Film");
}

// Replies naming another channel or program, or cut short, end the chain.
TEST(MuxChannelPage, StrayOrShortRepliesEndTheAnalysis) {
  struct Case {
    const char* what;
    Bytes reply;
  };
  // Each case breaks the walk in its own way: channel 17 is outside the stored channels, program
  // indexes start at 1, and a two-byte reply carries no count.
  const Case cases[] = {
      {"channel outside the storage", ProgramReply(17, 1, 2, ProgramRecordBytes())},
      {"program index 0", ProgramReply(2, 0, 2, ProgramRecordBytes())},
      {"no program count", {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(0x2101, 0);
    f.Choose(f.page->ChannelItem(0, 2));
    Click(*f.page, V::kAnalyseButton);
    f.harness.Reply(*f.page, 0x20, {2, 2});
    f.harness.Reply(*f.page, 0x24, {2, 0});
    const std::size_t sent = f.harness.services.sent.size();
    f.harness.Reply(*f.page, 0x21, c.reply);
    EXPECT_FALSE(f.page->isBusy());
    EXPECT_EQ(f.harness.services.sent.size(), sent);
    EXPECT_EQ(f.page->ChannelItem(0, 2)->childCount(), 0);
  }
  // A record one byte short is counted, not shown: the walk goes on.
  Fixture f(0x2101, 0);
  f.Choose(f.page->ChannelItem(0, 2));
  Click(*f.page, V::kAnalyseButton);
  f.harness.Reply(*f.page, 0x20, {2, 2});
  f.harness.Reply(*f.page, 0x24, {2, 0});
  Bytes shortRecord = ProgramRecordBytes();
  shortRecord.pop_back();
  // A record one byte short is counted but not shown, so the page still asks for program 2 of 2
  // and stays busy.
  f.harness.Reply(*f.page, 0x21, ProgramReply(2, 1, 2, shortRecord));
  EXPECT_TRUE(f.page->isBusy());
  EXPECT_EQ(f.harness.services.sent.back().payload, (Bytes{2, 2}));
  EXPECT_EQ(f.page->ProgramItem(0, 2, 1), nullptr);
}

TEST(MuxChannelPage, AnalysisMessages) {
  Fixture f(0x2101, 0);
  const std::size_t from = f.Mark();
  // With no channel chosen the click only prompts. The later reply with count 0 prompts "no
  // input", and the only frame sent is the one analysis request.
  Click(*f.page, V::kAnalyseButton);  // nothing chosen
  f.Choose(f.page->ChannelItem(0, 4));
  Click(*f.page, V::kAnalyseButton);
  f.harness.Reply(*f.page, 0x20, {4, 0});
  EXPECT_EQ(f.Messages(), (QStringList{"Please select Input Channel!", "Channel 4 no input!"}));
  EXPECT_EQ(f.harness.SentFrom(from), (Frames{{0x20, {4, 1, 1}}}));
  EXPECT_FALSE(f.page->isBusy());
}

TEST(MuxChannelPage, OutputRefreshWalksEveryChannelThenAsksTheVersion) {
  Fixture f(0x2101, 0);
  const std::size_t from = f.Mark();
  Click(*f.page, V::kRefreshButton);
  // Each channel's reply carries a count of 0 or 1, so the page asks for program 1 only. After
  // channel 8 it requests the version.
  for (unsigned ch = 1; ch <= 8; ++ch)
    f.harness.Reply(*f.page, 0x22, ch == 2 ? ProgramReply(2, 1, 1, ProgramRecordBytes("Two")) : Bytes{std::uint8_t(ch), 1, 0});
  Frames expected;
  for (std::uint8_t ch = 1; ch <= 8; ++ch) expected.push_back({0x22, {ch, 1}});
  expected.push_back({0x02, {}});
  EXPECT_EQ(f.harness.SentFrom(from), expected);
  EXPECT_FALSE(f.page->isBusy());
  ASSERT_NE(f.page->ProgramItem(1, 2, 1), nullptr);
  EXPECT_EQ(f.page->ProgramItem(1, 2, 1)->text(0), "1 Two");
  EXPECT_EQ(f.page->OutputProgramCount(), 1u);
}

TEST(MuxChannelPage, ADeviceReportingSixteenChannelsGrowsTheTrees) {
  // The device reports 16 channels, so both trees grow, and the refresh asks channel 16 last
  // before the version request.
  Fixture f(0x2115, 0);  // the simulated gateway reports 16
  EXPECT_EQ(f.page->channelCount(), 16u);
  EXPECT_NE(f.page->ChannelItem(0, 16), nullptr);
  EXPECT_EQ(f.harness.services.sent.back().command, 0x02);
  EXPECT_EQ(f.harness.services.sent[f.harness.services.sent.size() - 2].payload, (Bytes{16, 1}));
}

// Against the simulator: analyse, select, edit (read back), remove.
TEST(MuxChannelPage, SelectEditAndRemoveAgainstTheSimulator) {
  Fixture f(0x2101, 0);
  f.AnalyseWithSim(2);
  ASSERT_NE(f.page->ProgramItem(0, 2, 3), nullptr);
  f.SelectWithSim(2, 3);
  ASSERT_NE(f.page->ProgramItem(1, 2, 3), nullptr);

  // Again: refused without a frame.
  const std::size_t from = f.Mark();
  f.Choose(f.page->ProgramItem(0, 2, 3));
  Click(*f.page, V::kSelectButton);
  EXPECT_EQ(f.Messages(), QStringList{"The program has already been selected!"});
  EXPECT_EQ(f.harness.services.sent.size(), from);

  // The editor stands in for the dialog. It writes a 32-byte zero-padded name and service ID 999,
  // and its true return lets the edit go on to send the whole record (2 + P::kSize bytes) and read
  // it back with {2, 3}.
  f.page->setProgramEditor([](WireRecord& record) {
    Bytes name(32, 0);
    name[0] = 'N';
    name[1] = 'e';
    name[2] = 'w';
    return bool(record.SetBytes(P::kOutputName, name)) && bool(record.Set(P::kOutputServiceId, 999));
  });
  f.Choose(f.page->ProgramItem(1, 2, 3));
  Click(*f.page, V::kEditButton);
  f.harness.Pump(*f.page);
  EXPECT_FALSE(f.page->isBusy());
  const auto sent = f.harness.SentFrom(from);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].first, 0x23);
  EXPECT_EQ(sent[0].second.size(), 2 + P::kSize);
  EXPECT_EQ(sent[1], (std::pair<std::uint8_t, Bytes>{0x22, {2, 3}}));
  EXPECT_EQ(f.page->ProgramItem(1, 2, 3)->text(0), "3 New");
  EXPECT_EQ(f.page->OutputProgram(0).programNumber, 999);

  // A fresh refresh reads the edit back from the device.
  Click(*f.page, V::kRefreshButton);
  f.harness.Pump(*f.page);
  ASSERT_NE(f.page->ProgramItem(1, 2, 3), nullptr);
  EXPECT_EQ(f.page->ProgramItem(1, 2, 3)->child(0)->text(0), "Service ID:999");

  f.Choose(f.page->ProgramItem(1, 2, 3));
  Click(*f.page, V::kRemoveButton);
  // Removal sends the channel, the program and a trailing 1.
  EXPECT_EQ(f.harness.services.sent.back().payload, (Bytes{2, 3, 1}));
  f.harness.Pump(*f.page);
  EXPECT_EQ(f.page->ProgramItem(1, 2, 3), nullptr);
  Click(*f.page, V::kRefreshButton);
  f.harness.Pump(*f.page);
  EXPECT_EQ(f.page->OutputProgramCount(), 0u);
}

TEST(MuxChannelPage, SameIpIndexInAnotherChannelIsRefused) {
  Fixture f(0x2115, 0);
  f.AnalyseWithSim(1);
  f.AnalyseWithSim(2);
  f.SelectWithSim(1, 1);
  f.SelectWithSim(2, 1);
  // Programs in different channels may not share an IP index. The first edit sets 5 without
  // complaint, and the second is refused before anything is sent, naming the channel and program
  // that already hold it.
  f.page->setProgramEditor([](WireRecord& record) { return bool(record.Set(P::kIpIndex, 5)); });
  f.Choose(f.page->ProgramItem(1, 1, 1));
  Click(*f.page, V::kEditButton);
  f.harness.Pump(*f.page);
  ASSERT_TRUE(f.Messages().isEmpty());
  const std::size_t from = f.Mark();
  f.Choose(f.page->ProgramItem(1, 2, 1));
  Click(*f.page, V::kEditButton);
  EXPECT_EQ(f.Messages(), QStringList{"Fail:IP-Index conflict with channel(1) program(1)"});
  EXPECT_EQ(f.harness.services.sent.size(), from);
}

TEST(MuxChannelPage, TwoOutputMultiplexerWalksOutputAThenB) {
  // Parameter 1 makes a two-output page. Its refresh walks output 1 and then output 2, asking each
  // channel for programs until the simulator's count runs out: two on channel 1 and three on
  // channel 2.
  Fixture f(0x2102, 1);
  Frames expected;
  for (std::uint8_t out : {1, 2})
    for (std::uint8_t ch = 1; ch <= 8; ++ch) {
      expected.push_back({0x22, {ch, 1, out}});
      if (ch == 1) expected.push_back({0x22, {ch, 2, out}});  // the simulator's channel 1 has two programs
      if (ch == 2) {
        expected.push_back({0x22, {ch, 2, out}});
        expected.push_back({0x22, {ch, 3, out}});
      }
    }
  expected.push_back({0x02, {}});
  EXPECT_EQ(f.harness.SentFrom(0), expected);

  f.AnalyseWithSim(1);
  // This variant's analysis payload is two bytes, with no third byte as sent by device 0x2101.
  EXPECT_EQ(f.harness.services.sent[expected.size()].payload, (Bytes{1, 1}));  // no "PID Remap" byte
  // Output B is tree 2. The program appears there and not in tree 1, under a branch titled "Output
  // Channel B".
  f.SelectWithSim(1, 2, V::kOutBButton);
  ASSERT_NE(f.page->ProgramItem(2, 1, 2), nullptr);
  EXPECT_EQ(f.page->ProgramItem(1, 1, 2), nullptr);
  EXPECT_EQ(f.page->ChannelItem(2, 1)->parent()->text(0), "Output Channel B");
}

TEST(MuxChannelPage, PidRemapDecidesTheAnalysisByte) {
  Fixture f(0x4111, 3);
  EXPECT_EQ(f.page->channelCount(), 2u);
  auto* remap = f.page->control(V::kPidRemapCheck);
  ASSERT_NE(remap, nullptr);
  f.page->controlAs<QAbstractButton>(V::kPidRemapCheck)->setChecked(true);
  f.AnalyseWithSim(2);
  bool found = false;
  // Only the last analysis frame sent decides the result. With the box checked its third byte is
  // 0.
  for (const auto& [command, payload] : f.harness.SentFrom(0))
    if (command == 0x20) found = payload == Bytes{2, 1, 0};
  EXPECT_TRUE(found);
}

TEST(MuxChannelPage, TranscoderSelectNeedsTheWholeRecord) {
  Fixture f(0x1401, 86);
  f.AnalyseWithSim(1);
  ASSERT_NE(f.page->ProgramItem(0, 1, 1), nullptr);  // 379-byte records shown
  f.Choose(f.page->ProgramItem(0, 1, 1));
  Click(*f.page, V::kSelectButton);
  Bytes reply{1, 1};
  // A record one byte shorter than TranscoderProgramRecord::kSize in the select reply is refused
  // with the prompt below, the page goes idle, and nothing appears under output 1. A full record
  // from the simulator then succeeds.
  const Bytes record = ProgramRecordBytes("Short", 2, 0, TranscoderProgramRecord::kSize - 1);
  reply.insert(reply.end(), record.begin(), record.end());
  f.harness.SkipSent();
  f.harness.Reply(*f.page, 0x25, reply);
  EXPECT_EQ(f.Messages(), QStringList{"Eorror:quantity of programs should <= 8"});
  EXPECT_FALSE(f.page->isBusy());
  EXPECT_EQ(f.page->ProgramItem(1, 1, 1), nullptr);

  f.SelectWithSim(1, 1);
  ASSERT_NE(f.page->ProgramItem(1, 1, 1), nullptr);
}

}  // namespace
