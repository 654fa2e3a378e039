/*
 * Exercises the PID filter and PID forward list pages against the simulator's standard behaviours
 * through MuxPageHarness, whose Pump answers each sent frame with the simulated device's replies.
 * PidFixture binds a page and pumps its first read, and Add feeds scripted rows through the page's
 * Add button by replacing the row editor. Tests compare sent frames with SentFrom, read back what
 * the simulator stored, and check the refusals: a missing channel, a full table, a short bitmap
 * and bad chunks. Where a test replies by hand, SkipSent first keeps Pump from also answering
 * those frames.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include "MuxPageHarness.h"
#include "pages/mux/CMuxPidFilterView.h"
#include "pages/mux/CMuxPidForwardView.h"
#include "pages/mux/CMuxPidForwardView1.h"
#include "pages/mux/PidFilterBitmap.h"

namespace {

using L = CMuxPidListView;
using Bytes = std::vector<std::uint8_t>;

void Click(CFormTemplateView& page, int id) { page.controlAs<QPushButton>(id)->click(); }

template <class Page>
struct PidFixture {
  // harness is declared before page, so it exists when Bound uses it; the pump leaves the page
  // holding the simulator's rows.
  PidFixture(std::uint16_t typeCode, int parameter) : harness(typeCode), page(harness.Bound<Page>(parameter)) {
    harness.Pump(*page);
  }
  // Adds rows through the page's "Add PID" with the given rows as typed.
  void Add(const std::vector<PidRow>& rows) {
    std::size_t next = 0;
    // Each Add click asks the editor for a row; this editor fills in the next scripted row and
    // accepts it.
    page->setRowEditor([&](PidRow& row, bool) {
      row = rows[next++];
      return true;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) Click(*page, L::kAddButton);
  }
  QStringList Messages() const {
    // Pending events are processed first, so prompts raised through the event loop are counted.
    QApplication::processEvents();
    return harness.services.prompts.messages();
  }
  std::vector<std::uint16_t> Pids() const {
    std::vector<std::uint16_t> pids;
    for (const PidRow& row : page->rows()) pids.push_back(row.entry.oldPid);
    return pids;
  }

  MuxPageHarness harness;
  std::unique_ptr<Page> page;
};

TEST(MuxPidFilterPage, TwoOutputSetSendsBOnlyAfterAsReply) {
  // Type 0x2102 with parameter 1 is the two-output filter page.
  PidFixture<CMuxPidFilterView> f(0x2102, 1);
  ASSERT_EQ(f.page->rows().size(), 4u);  // the simulator's two PIDs per output
  EXPECT_EQ(f.page->list()->item(3, 2)->text(), "B");
  f.harness.SkipSent();
  const std::size_t from = f.harness.services.sent.size();
  // The first field of a row picks the output: 1 for A, 2 for B.
  f.Add({{1, {1, 0, 0x0000, 0}}, {2, {1, 0, 0x1FFF, 0}}});
  Click(*f.page, L::kSetButton);
  auto sent = f.harness.SentFrom(from);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, 0x38);
  // The filter write is 0x38 with the output number and a 1024-byte PID bitmap, 1025 bytes in all.
  ASSERT_EQ(sent[0].second.size(), 1025u);
  EXPECT_EQ(sent[0].second[0], 1);
  EXPECT_EQ(sent[0].second[1], 0x80);     // PID 0 on output A
  EXPECT_EQ(sent[0].second[1024], 0x00);  // 0x1FFF is B's
  // Only A's acknowledgement releases B's write.
  f.harness.Reply(*f.page, 0x38, {1});
  sent = f.harness.SentFrom(from);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].second[0], 2);
  EXPECT_EQ(sent[1].second[1024], 0x01);
  f.harness.Reply(*f.page, 0x38, {2});
  EXPECT_FALSE(f.page->isBusy());
}

TEST(MuxPidFilterPage, SetAndReadBackAgainstTheSimulator) {
  // The simulator's single-output filter holds PIDs 0x12 and 0x1FF0, read with payload 0.
  PidFixture<CMuxPidFilterView> f(0x2101, 0);
  EXPECT_EQ(f.Pids(), (std::vector<std::uint16_t>{0x12, 0x1FF0}));
  EXPECT_EQ(f.harness.services.sent.front().payload, Bytes{0});
  f.Add({{1, {1, 0, 0x1FFF, 0}}});
  f.page->list()->setCurrentCell(0, 0);
  // Deleting row 0 removes 0x12 and renumbers the remaining rows from 1.
  Click(*f.page, L::kDeleteButton);
  EXPECT_EQ(f.page->list()->item(0, 0)->text(), "1");  // renumbered
  Click(*f.page, L::kSetButton);
  f.harness.Pump(*f.page);
  // The confirmation answer is queued before Empty asks for it.
  f.harness.services.prompts.AnswerConfirm(true);
  Click(*f.page, L::kEmptyButton);
  EXPECT_TRUE(f.page->rows().empty());
  EXPECT_EQ(f.harness.services.prompts.prompts().back().text, "Are you sure to empty all PID ?");
  Click(*f.page, L::kGetButton);
  f.harness.Pump(*f.page);
  // The read-back matches what Set wrote: 0x1FF0 and the added 0x1FFF.
  EXPECT_EQ(f.Pids(), (std::vector<std::uint16_t>{0x1FF0, 0x1FFF}));
}

TEST(MuxPidFilterPage, ChannelVariantNeedsAChannelAndAWholeBitmap) {
  PidFixture<CMuxPidFilterView> f(0x4144, 15);
  ASSERT_EQ(f.harness.services.sent.size(), 1u);  // channel 1 read on show
  EXPECT_EQ(f.harness.services.sent[0].payload, Bytes{0});
  // Index -1 leaves no channel selected, so Get prompts and sends nothing.
  f.page->controlAs<QComboBox>(L::kChannelList)->setCurrentIndex(-1);
  Click(*f.page, L::kGetButton);
  EXPECT_EQ(f.Messages(), QStringList{"Please select Channel !"});
  EXPECT_EQ(f.harness.services.sent.size(), 1u);
  f.page->controlAs<QComboBox>(L::kChannelList)->setCurrentIndex(2);
  Click(*f.page, L::kGetButton);
  // The read payload is the selected channel index.
  EXPECT_EQ(f.harness.services.sent.back().payload, Bytes{2});
  const auto before = f.Pids();
  // One byte short of key and bitmap: ignored, the wait ends.
  Bytes reply(PidFilterBitmap::kSize, 0xFF);
  reply[0] = 2;
  f.harness.Reply(*f.page, 0x37, reply);
  EXPECT_FALSE(f.page->isBusy());
  // The rows shown before the short reply stay as they were.
  EXPECT_EQ(f.Pids(), before);
}

TEST(MuxPidForwardPage, TheTwoHundredAndFirstEntryIsRefused) {
  PidFixture<CMuxPidForwardView> f(0x2101, 0);
  // The simulator starts the forward table with one entry, so 199 more reach the limit of 200.
  ASSERT_EQ(f.page->rows().size(), 1u);
  std::vector<PidRow> rows(199, PidRow{1, {2, 0, 0x100, 0x101}});
  f.Add(rows);
  ASSERT_EQ(f.page->rows().size(), 200u);
  Click(*f.page, L::kAddButton);
  // A 201st Add is refused with a prompt and adds no row.
  EXPECT_EQ(f.Messages(), QStringList{"PID passthrough table must be less than 200 !"});
  EXPECT_EQ(f.page->rows().size(), 200u);
  Click(*f.page, L::kSetButton);
  f.harness.Pump(*f.page);
  // The write is one leading byte and five bytes per entry: 1 + 200 x 5 = 1001.
  EXPECT_EQ(f.harness.services.sent[f.harness.services.sent.size() - 1].payload.size(), 1 + 200 * 5u);
  Click(*f.page, L::kGetButton);
  f.harness.Pump(*f.page);
  EXPECT_EQ(f.page->rows().size(), 200u);
  EXPECT_EQ(f.page->list()->item(199, 1)->text(), "2");
}

TEST(MuxPidForwardPage, OutputMaskVariantShowsTheMask) {
  // Type 0x4144 with parameter 66 is the channel form that shows an output mask.
  PidFixture<CMuxPidForwardView> f(0x4144, 66);
  f.page->controlAs<QComboBox>(L::kChannelList)->setCurrentIndex(1);
  Click(*f.page, L::kGetButton);
  f.harness.Pump(*f.page);
  ASSERT_EQ(f.page->rows().size(), 1u);
  // Column 1 shows the mask as (1), and the entry's new PID is 0x201.
  EXPECT_EQ(f.page->list()->item(0, 1)->text(), "(1)");
  EXPECT_EQ(f.page->rows()[0].entry.newPid, 0x201);
}

TEST(MuxPidChunkedPage, ReadsAndWritesInChunksAgainstTheSimulator) {
  PidFixture<CMuxPidForwardView1> f(0x4154, 17);
  auto sent = f.harness.SentFrom(0);
  // A 180-entry table is 2 + 180 x 6 = 1082 bytes, read as 1024 then 58; the second request
  // carries offset 1024 as 0x04 0x00.
  ASSERT_EQ(sent.size(), 2u);  // 2 + 180 x 6 bytes: 1024, then 58
  EXPECT_EQ(sent[1].second, (Bytes{0x04, 0x00}));
  ASSERT_EQ(f.page->rows().size(), 180u);
  EXPECT_EQ(f.page->list()->item(1, 1)->text(), "02");
  EXPECT_FALSE(f.page->isBusy());

  f.page->list()->setCurrentCell(0, 0);
  Click(*f.page, L::kDeleteButton);
  const std::size_t from = f.harness.services.sent.size();
  Click(*f.page, L::kSetButton);
  f.harness.Pump(*f.page);
  sent = f.harness.SentFrom(from);
  ASSERT_EQ(sent.size(), 2u);
  // After one delete, 2 + 179 x 6 = 1076 bytes go out as 1024 and 52, each behind a 4-byte prefix.
  EXPECT_EQ(sent[0].second.size(), 4u + 1024);
  EXPECT_EQ(sent[1].second.size(), 4u + 2 + 179 * 6 - 1024);
  Click(*f.page, L::kGetButton);
  f.harness.Pump(*f.page);
  EXPECT_EQ(f.page->rows().size(), 179u);
}

TEST(MuxPidChunkedPage, BadChunksAndModuleCountsEndTheTransfer) {
  PidFixture<CMuxPidForwardView1> f(0x4153, 102);
  // Type 0x4153 with parameter 102 sends a 10-byte read request.
  EXPECT_EQ(f.harness.services.sent.front().payload.size(), 10u);  // the 8-byte prefix, then the offset
  ASSERT_FALSE(f.page->rows().empty());
  Click(*f.page, L::kGetButton);
  f.harness.SkipSent();
  // This hand reply is refused with Module Error, and the wait ends.
  f.harness.Reply(*f.page, 0x35, {0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(f.Messages(), QStringList{"Module Error"});
  EXPECT_FALSE(f.page->isBusy());

  Click(*f.page, L::kGetButton);
  // A different malformed chunk is refused as well: it adds a second prompt, and the page is no
  // longer busy.
  f.harness.Reply(*f.page, 0x35, {0, 2, 0, 0, 0, 0, 0, 0, 0x04, 0x00, 0x04, 0x10, 0x00, 0x10});
  EXPECT_EQ(f.Messages().size(), 2);
  EXPECT_FALSE(f.page->isBusy());
}

}  // namespace
