#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "../mux/MuxFixtures.h"
#include "../mux/MuxPageHarness.h"
#include "pages/encoder/CEncoderASIView.h"
#include "pages/mux/CMuxModifyPrgDlg.h"
#include "pages/mux/ProgramRecord.h"
#include "wire/WireRecord.h"

namespace {

using V = CEncoderASIView;
using Bytes = std::vector<std::uint8_t>;
using Frames = std::vector<std::pair<std::uint8_t, Bytes>>;
namespace P = ProgramRecord;

void Click(CFormTemplateView& page, int id) { page.controlAs<QPushButton>(id)->click(); }

// Texts of an item and of its descendants, depth first.
QStringList Texts(const QTreeWidgetItem* item) {
  QStringList out{item->text(0)};
  for (int i = 0; i < item->childCount(); ++i) out += Texts(item->child(i));
  return out;
}

// The ASI page of an HD 4-channel encoder, its first output refresh answered
// by the simulator.
struct Fixture {
  explicit Fixture(std::uint16_t typeCode = 0x1115, int parameter = 82)
      : harness(typeCode), page(harness.Bound<V>(parameter)) {
    harness.Pump(*page);
  }
  void Choose(QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    item->treeWidget()->setCurrentItem(item);
  }
  void Press(int button) {
    Click(*page, button);
    harness.Pump(*page);
  }
  std::size_t Mark() {
    harness.SkipSent();
    return harness.services.sent.size();
  }
  QStringList Messages() const {
    QApplication::processEvents();
    return harness.services.prompts.messages();
  }
  MuxPageHarness harness;
  std::unique_ptr<V> page;
};

TEST(EncoderAsiView, AnalysisWalksTheInputAndSelectEditRemoveRoundTripThroughTheDevice) {
  Fixture f;
  // Showing the page walks the output's programs.
  EXPECT_EQ(f.harness.SentFrom(0), (Frames{{0x22, {1, 1}}, {0x22, {1, 2}}, {0x22, {1, 3}}}));
  EXPECT_EQ(f.page->outputRoot()->childCount(), 0);

  std::size_t from = f.Mark();
  f.Press(V::kAnalyseButton);
  EXPECT_EQ(f.harness.SentFrom(from),
            (Frames{{0x20, {1, 1}}, {0x24, {1}}, {0x21, {1, 1}}, {0x21, {1, 2}}, {0x21, {1, 3}}}));
  EXPECT_FALSE(f.page->isBusy());
  const QStringList input = Texts(f.page->inputRoot());
  EXPECT_TRUE(input.contains("CA Info"));
  EXPECT_TRUE(input.contains("CA system ID:0xb00"));
  for (const char* text : {"1 ASI Program 1", "Service ID:201", "PMT PID:0x210", "PCR PID:0x211", "H.264 Video",
                           "AC3_A52_AUDIO_STREAM", "PID:0x212", "CA system id: 0xb00", "CA PID: 0x1f10",
                           "3 ASI Program 3", "Mpeg2 Video"})
    EXPECT_TRUE(input.contains(text)) << text;

  // "CA Info" is not a program: "Select" on it sends nothing.
  f.Choose(f.page->inputRoot()->child(0));
  ASSERT_EQ(f.page->inputRoot()->child(0)->text(0), "CA Info");
  from = f.Mark();
  f.Press(V::kSelectButton);
  EXPECT_TRUE(f.harness.SentFrom(from).empty());

  // Select program 1 into the output: listed with the output tree's stream names.
  f.Choose(f.page->ProgramItem(false, 1));
  from = f.Mark();
  f.Press(V::kSelectButton);
  EXPECT_EQ(f.harness.SentFrom(from), (Frames{{0x25, {1, 1}}}));
  ASSERT_NE(f.page->ProgramItem(true, 1), nullptr);
  EXPECT_TRUE(Texts(f.page->ProgramItem(true, 1)).contains("A52 Audio(aka AC3)"));
  f.Press(V::kSelectButton);
  EXPECT_EQ(f.Messages(), QStringList{"The program has already been selected!"});

  // Edit: the whole record goes out behind [1, index]; the item shows the edit.
  f.page->setProgramEditor([](WireRecord& record) {
    record.SetText("outputName", "Sport");
    record.SetElement(P::kStreams, 1, P::kStreamOutputPid, 0x300);
    return true;
  });
  f.Choose(f.page->ProgramItem(true, 1));
  from = f.Mark();
  f.Press(V::kEditButton);
  const Frames edit = f.harness.SentFrom(from);
  ASSERT_EQ(edit.size(), 1u);
  EXPECT_EQ(edit[0].first, 0x23);
  ASSERT_EQ(edit[0].second.size(), 2 + P::kSize);
  EXPECT_EQ(Bytes(edit[0].second.begin(), edit[0].second.begin() + 2), (Bytes{1, 1}));
  QStringList shown = Texts(f.page->ProgramItem(true, 1));
  EXPECT_EQ(shown.front(), "1 Sport");
  EXPECT_TRUE(shown.contains("PID:0x300"));
  EXPECT_FALSE(f.page->isBusy());
  // After an edit the CA entries sit under the program, numbered from 0, in decimal.
  EXPECT_TRUE(shown.contains("CA 0"));
  EXPECT_TRUE(shown.contains("CA system id: 2816"));

  // The device kept it: a refresh reads it back.
  f.Press(V::kRefreshButton);
  ASSERT_NE(f.page->ProgramItem(true, 1), nullptr);
  shown = Texts(f.page->ProgramItem(true, 1));
  EXPECT_EQ(shown.front(), "1 Sport");
  EXPECT_TRUE(shown.contains("PID:0x300"));

  // Remove, then a refresh no longer lists it and a new select is accepted.
  f.Choose(f.page->ProgramItem(true, 1));
  from = f.Mark();
  f.Press(V::kRemoveButton);
  EXPECT_EQ(f.harness.SentFrom(from), (Frames{{0x26, {1, 1}}}));
  EXPECT_EQ(f.page->ProgramItem(true, 1), nullptr);
  EXPECT_EQ(f.page->Record(1)->Get(P::kOutputFlag), 0u);
  f.Press(V::kRefreshButton);
  EXPECT_EQ(f.page->outputRoot()->childCount(), 0);
  f.Choose(f.page->ProgramItem(false, 1));
  from = f.Mark();
  f.Press(V::kSelectButton);
  EXPECT_EQ(f.harness.SentFrom(from), (Frames{{0x25, {1, 1}}}));
  EXPECT_NE(f.page->ProgramItem(true, 1), nullptr);
}

TEST(EncoderAsiView, AUnitWithoutAsiInputSaysSoAndEndsTheWait) {
  Fixture f;
  f.Mark();
  Click(*f.page, V::kAnalyseButton);
  f.harness.Reply(*f.page, 0x20, {1, 0, 0, 128});
  EXPECT_FALSE(f.page->isBusy());
  EXPECT_EQ(f.Messages(), QStringList{"Don't Support ASI-IN !"});
  EXPECT_EQ(f.harness.SentFrom(f.harness.services.sent.size() - 1).front().first, 0x20);  // nothing after it
}

// Replies by hand: the output chain with a given count and record.
struct HandFixture : Fixture {
  // Answers the output read last sent with [1, index, count] and `record`.
  void AnswerOutput(unsigned count, const Bytes& record) {
    const Bytes last = harness.services.sent.back().payload;
    harness.Reply(*page, 0x22, ProgramReply(1, last.at(1), count, record));
  }
};

TEST(EncoderAsiView, WireCountsAndRecordsAreBounded) {
  HandFixture f;
  f.Mark();
  Click(*f.page, V::kRefreshButton);
  // A count of 255 ends after program 128 (an 8-bit counter never would).
  for (int i = 0; i < 300 && f.page->isBusy(); ++i) f.AnswerOutput(255, {});
  EXPECT_FALSE(f.page->isBusy());
  EXPECT_EQ(f.harness.services.sent.back().payload, (Bytes{1, 128}));

  // A record one byte short is counted, not stored; a whole one with its
  // output flag shows, an empty output name under the input name.
  Click(*f.page, V::kRefreshButton);
  Bytes record = ProgramRecordBytes("News");
  f.AnswerOutput(3, Bytes(record.begin(), record.end() - 1));
  EXPECT_EQ(f.page->Record(1), nullptr);
  f.AnswerOutput(3, record);
  ASSERT_NE(f.page->ProgramItem(true, 2), nullptr);
  EXPECT_EQ(f.page->ProgramItem(true, 2)->text(0), "2 News");
  // A reply for another index ends the chain.
  f.harness.Reply(*f.page, 0x22, ProgramReply(1, 9, 3, record));
  EXPECT_FALSE(f.page->isBusy());
  EXPECT_EQ(f.page->ProgramItem(true, 9), nullptr);

  // Unselected programs (flag 0) are not listed in the output.
  Click(*f.page, V::kRefreshButton);
  record[0] = 0;
  f.AnswerOutput(1, record);
  EXPECT_FALSE(f.page->isBusy());
  EXPECT_EQ(f.page->outputRoot()->childCount(), 0);
}

TEST(EncoderAsiView, TheDialogEditsPmtAndPcrPidsWithinTheirRange) {
  QtTestApp();
  auto decoded = WireRecord::Decode(P::Layout(), ProgramRecordBytes("News"));
  ASSERT_TRUE(decoded);
  WireRecord record = *decoded;
  FakePageServices services;
  CMuxModifyPrgDlg::Options options;
  options.pmtPcrPids = true;
  options.streamLabel = &V::DialogStreamLabel;
  CMuxModifyPrgDlg dialog(record, options, services.prompter());
  EXPECT_EQ(dialog.elementCombo()->itemText(0), "02 MPEG-2 Video");
  EXPECT_EQ(dialog.pmtPidEdit()->text(), "100");
  dialog.pmtPidEdit()->setText("2000");
  dialog.accept();
  EXPECT_EQ(services.prompts.messages().size(), 1);
  EXPECT_EQ(record.Get(P::kOutputPmtPid), 0x100u);  // refused: the record is as it was
  dialog.pmtPidEdit()->setText("1FFF");
  dialog.pcrPidEdit()->setText("1ff0");
  dialog.accept();
  EXPECT_EQ(record.Get(P::kOutputPmtPid), 0x1FFFu);
  EXPECT_EQ(record.Get(P::kOutputPcrPid), 0x1FF0u);
  EXPECT_EQ(record.bytes()[234], 0xA5);  // a byte the dialog does not edit stays
}

}  // namespace
