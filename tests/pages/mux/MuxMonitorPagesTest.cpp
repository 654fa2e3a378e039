/*
 * Drives the output settings, ASI monitor and PID monitor pages headless, with fake page services
 * that record every frame a page sends and every prompt it shows. Replies are built by hand as
 * link frames without their CRC and delivered straight to the page, so each test controls which
 * reply arrives and when. The tests check the commands and payloads sent, when a page is busy and
 * what it shows. They also check that unrequested or too-short replies change nothing. Two-output
 * pages ask for output B only after A's reply has arrived.
 */
#include <gtest/gtest.h>

#include "QtTestApp.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "../framework/FakePageServices.h"
#include "link/LinkFrame.h"
#include "pages/framework/CGraghCtrl.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "pages/framework/ReportList.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/mux/CMuxMiscView.h"
#include "pages/mux/CMuxMonitorView.h"
#include "pages/mux/CpidMonitor.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using V = CMuxMiscView;
using Mon = CMuxMonitorView;

// 38.500 Mbit/s, TS ID 0x1234, NET. ID 0xABCD, IP insert 5000, PAT|NIT|CAT and a stray bit 7.
const Bytes kSingle = {0x64, 0x96, 0x00, 0x00, 0x34, 0x12, 0xCD, 0xAB, 0x88, 0x13, 0x95};

// A two-output reply: the output number, then ten bytes of kSingle with the TS ID replaced at
// bytes 5 and 6, little-endian.
Bytes TwoOutputReply(std::uint8_t output, std::uint16_t tsId) {
  Bytes b = {output};
  b.insert(b.end(), kSingle.begin(), kSingle.begin() + 10);
  b[5] = std::uint8_t(tsId);
  b[6] = std::uint8_t(tsId >> 8);
  return b;
}

// A seven-byte ASI status reply: program count, little-endian kbit/s, lock byte and a fixed lock
// bitrate of 0x26.
Bytes Status(std::uint8_t programs, std::uint32_t kbps, std::uint8_t locks) {
  return {programs, std::uint8_t(kbps), std::uint8_t(kbps >> 8), std::uint8_t(kbps >> 16), std::uint8_t(kbps >> 24),
          locks, 0x26};
}

// The monitor's poll tick, without waiting a second for it.
class PolledMonitor : public CMuxMonitorView {
 public:
  using CMuxMonitorView::CMuxMonitorView;
  // Calls the poll handler directly, so a test decides when each status request goes out.
  void Tick() { OnStatusPoll(); }
};

class MuxMonitorPagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QtTestApp(); }

  template <class Page>
  std::unique_ptr<Page> Bound(int parameter = 0) {
    // The page is shown, then bound; the output and PID pages have sent their first read by the
    // time this returns.
    auto page = std::make_unique<Page>(services, parameter);
    page->show();
    page->BindDevice(device);
    return page;
  }
  void Reply(CFormTemplateView& page, std::uint8_t command, const Bytes& payload) {
    // The frame carries the fixture device's type code, and its trailing CRC is cut off before
    // delivery.
    auto frame = BuildLinkFrame(0x2101, command, 1, 1, payload.data(), std::uint16_t(payload.size()));
    frame.resize(frame.size() - LinkFrame::kCrcSize);
    page.DeliverReply(device, ReplyView(frame.data(), frame.size()));
  }
  static QString Text(CFormTemplateView& page, int id) {
    // Falls back to a label for read-only fields, so the id must name a line edit or a label.
    if (auto* edit = page.controlAs<QLineEdit>(id)) return edit->text();
    return page.controlAs<QLabel>(id)->text();
  }
  static void Type(CFormTemplateView& page, int id, const QString& text) { page.controlAs<QLineEdit>(id)->setText(text); }
  static void Click(CFormTemplateView& page, int id) { page.controlAs<QPushButton>(id)->click(); }
  const FakePageServices::Sent& Last() const { return services.sent.back(); }

  FakePageServices services;
  // The one device every page binds to; its type code matches the one in the built reply frames.
  DevicePtr device = [] {
    auto d = std::make_shared<DeviceNode>();
    d->deviceName = "mux";
    d->typeCode = 0x2101;
    d->liveness = 3;
    return d;
  }();
};

TEST_F(MuxMonitorPagesTest, OutputSetReadsShowsAndWritesTheBlockWithUnshownBitsAsRead) {
  auto page = Bound<CMuxMiscView>();
  // 0x33 reads the output settings and 0x34 writes them; the first read here carries payload 0.
  EXPECT_EQ(page->HandledReplyCodes(), (Bytes{0x33, 0x34}));
  ASSERT_EQ(services.sent.size(), 1u);
  EXPECT_EQ(Last().command, 0x33);
  EXPECT_EQ(Last().payload, Bytes{0});
  EXPECT_TRUE(page->isBusy());
  Reply(*page, 0x33, kSingle);
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(Text(*page, V::BlockControl(0, V::kBitrateOffset)), "38.500");
  EXPECT_EQ(Text(*page, V::BlockControl(0, V::kTsIdOffset)), "1234");
  EXPECT_EQ(Text(*page, V::BlockControl(0, V::kNetworkIdOffset)), "abcd");
  EXPECT_EQ(Text(*page, V::BlockControl(0, V::kIpInsertOffset)), "5000");
  // 0x95 sets bits 0, 2, 4 and 7; bits 0 to 4 are the five table boxes, and bit 7 has no box.
  const bool expected[] = {true, false, true, false, true};  // PAT SDT NIT PMT CAT
  for (int t = 0; t < 5; ++t)
    EXPECT_EQ(page->controlAs<QCheckBox>(V::BlockControl(0, V::kTableCheckOffset + t))->isChecked(), expected[t]) << t;

  Type(*page, V::BlockControl(0, V::kBitrateOffset), "38");
  Type(*page, V::BlockControl(0, V::kTsIdOffset), "ff");
  // Checking SDT sets bit 1: 0x95 becomes 0x97, with bit 7 still set.
  page->controlAs<QCheckBox>(V::BlockControl(0, V::kTableCheckOffset + 1))->setChecked(true);  // SDT
  Click(*page, V::kSetButton);
  EXPECT_TRUE(services.prompts.messages().isEmpty()) << services.prompts.messages().join("|").toStdString();
  ASSERT_EQ(services.sent.size(), 2u);
  EXPECT_EQ(Last().command, 0x34);
  // 38 Mbit/s = 38000 = 0x9470 little-endian, and TS ID ff becomes FF 00; NET. ID and IP insert
  // are written back as read.
  EXPECT_EQ(Last().payload, (Bytes{0x70, 0x94, 0x00, 0x00, 0xFF, 0x00, 0xCD, 0xAB, 0x88, 0x13, 0x97}));
  // The write's empty acknowledgement ends the busy state.
  Reply(*page, 0x34, {});
  EXPECT_FALSE(page->isBusy());
}

TEST_F(MuxMonitorPagesTest, OutputSetRefusesBadTextsWithTheirMessagesAndSendsNothing) {
  struct Case {
    int offset;
    const char* text;
    const char* message;
  };
  // Bitrate refusals share one message; the id and IP insert messages name their range.
  const Case cases[] = {
      {V::kBitrateOffset, "38,5", "Output bitrate error!"},
      {V::kBitrateOffset, "", "Output bitrate error!"},
      {V::kBitrateOffset, "4294967.296", "Output bitrate error!"},
      {V::kTsIdOffset, "12345", "TS ID must be between"},
      {V::kNetworkIdOffset, "g1", "NET. ID must be between"},
      {V::kIpInsertOffset, "70000", "IP Insert must be between 0 and 65535."},
  };
  auto page = Bound<CMuxMiscView>();
  Reply(*page, 0x33, kSingle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case starts from a fresh read, so a bad text left by an earlier case cannot affect it.
    Click(*page, V::kGetButton);
    Reply(*page, 0x33, kSingle);
    // The bitrate is retyped as a valid value, so only the case's own field is wrong.
    Type(*page, V::BlockControl(0, V::kBitrateOffset), "38.5");
    Type(*page, V::BlockControl(0, c.offset), c.text);
    const std::size_t before = services.sent.size();
    Click(*page, V::kSetButton);
    // A refused set sends no frame.
    EXPECT_EQ(services.sent.size(), before);
    ASSERT_FALSE(services.prompts.messages().isEmpty());
    EXPECT_TRUE(services.prompts.messages().last().startsWith(c.message)) << services.prompts.messages().last().toStdString();
  }
}

TEST_F(MuxMonitorPagesTest, TwoOutputsReadBFromAsReplyAndWriteThemInTurn) {
  // Parameter 1 gives the two-output page; its first read asks for output 1 (A).
  auto page = Bound<CMuxMiscView>(1);
  ASSERT_EQ(services.sent.size(), 1u);
  EXPECT_EQ(Last().payload, Bytes{1});
  // B's reply while A is asked for is not taken.
  Reply(*page, 0x33, TwoOutputReply(2, 0x22));
  EXPECT_EQ(services.sent.size(), 1u);
  EXPECT_TRUE(page->isBusy());
  // Only A's reply moves the page on to asking for output 2.
  Reply(*page, 0x33, TwoOutputReply(1, 0x11));
  ASSERT_EQ(services.sent.size(), 2u);
  EXPECT_EQ(Last().command, 0x33);
  EXPECT_EQ(Last().payload, Bytes{2});
  EXPECT_TRUE(page->isBusy());
  Reply(*page, 0x33, TwoOutputReply(2, 0x22));
  EXPECT_FALSE(page->isBusy());
  // Each output's reply fills its own block.
  EXPECT_EQ(Text(*page, V::BlockControl(0, V::kTsIdOffset)), "11");
  EXPECT_EQ(Text(*page, V::BlockControl(1, V::kTsIdOffset)), "22");
  // A late reply changes and sends nothing.
  Reply(*page, 0x33, TwoOutputReply(1, 0x99));
  EXPECT_EQ(services.sent.size(), 2u);
  EXPECT_EQ(Text(*page, V::BlockControl(0, V::kTsIdOffset)), "11");

  Type(*page, V::BlockControl(1, V::kTsIdOffset), "2b");
  Click(*page, V::kSetButton);
  ASSERT_EQ(services.sent.size(), 3u);
  EXPECT_EQ(Last().command, 0x34);
  // A is written first exactly as read, keeping its unchanged TS ID 0x11.
  EXPECT_EQ(Last().payload, TwoOutputReply(1, 0x11));
  Reply(*page, 0x34, {});
  // B's write goes out only after A's acknowledgement, and it carries the edited TS ID 0x2b.
  ASSERT_EQ(services.sent.size(), 4u);
  EXPECT_EQ(Last().payload, TwoOutputReply(2, 0x2b));
  EXPECT_TRUE(page->isBusy());
  Reply(*page, 0x34, {});
  EXPECT_FALSE(page->isBusy());
  // B's acknowledgement ends the sequence with no further frame.
  EXPECT_EQ(services.sent.size(), 4u);
}

TEST_F(MuxMonitorPagesTest, GatewayOutputSetShowsItsIpRowsOnlyWhenTheReplyCarriesThem) {
  // Parameter 20 is the four-output gateway form, with IP rows after the blocks.
  auto page = Bound<CMuxMiscView>(20);
  EXPECT_EQ(page->blockCount(), 4);
  Bytes b = {1, 4};
  for (int k = 0; k < 4; ++k) b.insert(b.end(), kSingle.begin(), kSingle.end());
  // Only row 0 has its enable byte set; row r holds 239.1.1.(r+1) and port 1234.
  for (int r = 0; r < 4; ++r) b.insert(b.end(), {std::uint8_t(r == 0), 239, 1, 1, std::uint8_t(r + 1), 0xD2, 0x04});
  // 46 bytes carry the header and four blocks but no IP rows, so the IP group stays hidden.
  Reply(*page, 0x33, Bytes(b.begin(), b.begin() + 46));
  EXPECT_TRUE(page->control(V::kIpGroup)->isHidden());
  Click(*page, V::kGetButton);
  Reply(*page, 0x33, b);
  EXPECT_FALSE(page->control(V::kIpGroup)->isHidden());
  EXPECT_EQ(Text(*page, V::IpRowControl(3, V::kIpAddressOffset)), "239.1.1.4");
  EXPECT_TRUE(page->controlAs<QCheckBox>(V::IpRowControl(0, V::kIpEnableOffset))->isChecked());
  EXPECT_EQ(Text(*page, V::BlockControl(3, V::kTsIdOffset)), "1234");

  // 300 is not a valid octet, so the set is refused and nothing is sent.
  Type(*page, V::IpRowControl(2, V::kIpAddressOffset), "239.1.1.300");
  const std::size_t before = services.sent.size();
  Click(*page, V::kSetButton);
  EXPECT_EQ(services.sent.size(), before);
  Type(*page, V::IpRowControl(2, V::kIpAddressOffset), "10.0.0.9");
  Click(*page, V::kSetButton);
  ASSERT_EQ(services.sent.size(), before + 1);
  Bytes expected = b;
  // Row 2 starts at 2 header bytes + 44 block bytes + 2 rows x 7 = byte 60; its address follows
  // the enable byte, at bytes 61 to 64.
  expected[2 + 44 + 14 + 1] = 10;
  expected[2 + 44 + 14 + 2] = 0;
  expected[2 + 44 + 14 + 3] = 0;
  expected[2 + 44 + 14 + 4] = 9;
  // Every other byte is written back as read.
  EXPECT_EQ(Last().payload, expected);
}

TEST_F(MuxMonitorPagesTest, AsiMonitorKeepsExtremesSinceShownAndLightsTheLockedInputs) {
  auto page = Bound<PolledMonitor>();
  // 0x40 is the ASI status read; with one output its request payload is empty.
  EXPECT_EQ(page->HandledReplyCodes(), Bytes{0x40});
  page->Tick();
  ASSERT_FALSE(services.sent.empty());
  EXPECT_EQ(Last().command, 0x40);
  EXPECT_TRUE(Last().payload.empty());
  Reply(*page, 0x40, Status(12, 38000, 0x81));
  page->Tick();
  // The second poll reports 0 kbit/s and locks 0x01, after 38000 and 0x81 in the first.
  Reply(*page, 0x40, Status(11, 0, 0x01));
  EXPECT_EQ(Text(*page, Mon::OutputControl(0, Mon::kProgramsOffset)), "11");
  EXPECT_EQ(Text(*page, Mon::OutputControl(0, Mon::kBitrateOffset)), "0.000");
  // The maximum and minimum cover both polls: 38.000 and 0.000.
  EXPECT_EQ(Text(*page, Mon::OutputControl(0, Mon::kMaxOffset)), "38.000");
  EXPECT_EQ(Text(*page, Mon::OutputControl(0, Mon::kMinOffset)), "0.000");
  // The lock bitrate byte 0x26 is shown as 26.
  EXPECT_EQ(Text(*page, Mon::kLockBitrateLabel), "Lock Bitrate(mbps)26");
  // Lamp k follows bit k of the latest lock byte, so 0x01 lights lamp 0 but not lamp 7.
  EXPECT_TRUE(page->controlAs<StatusIndicator>(Mon::kLockLampBase)->isOn());
  EXPECT_FALSE(page->controlAs<StatusIndicator>(Mon::kLockLampBase + 7)->isOn());
  // The graph holds one sample per poll in Mbit/s, the first being 38.0.
  ASSERT_EQ(page->series(0).count, 2u);
  EXPECT_EQ(page->series(0).samples[0], 38.0f);
  // A reply nobody polled for changes nothing.
  Reply(*page, 0x40, Status(1, 99000, 0));
  EXPECT_EQ(Text(*page, Mon::OutputControl(0, Mon::kMaxOffset)), "38.000");
  EXPECT_EQ(page->series(0).count, 2u);
  // Showing the page again starts the extremes over.
  page->hide();
  page->show();
  page->Tick();
  Reply(*page, 0x40, Status(3, 20000, 0));
  EXPECT_EQ(Text(*page, Mon::OutputControl(0, Mon::kMaxOffset)), "20.000");
  EXPECT_EQ(page->series(0).count, 1u);
}

TEST_F(MuxMonitorPagesTest, TwoOutputMonitorAsksForBFromAsReply) {
  auto page = Bound<PolledMonitor>(1);
  // The two-output monitor draws one series per output.
  EXPECT_EQ(page->graph()->series().size(), 2u);
  services.sent.clear();
  page->Tick();
  ASSERT_EQ(services.sent.size(), 1u);
  EXPECT_EQ(Last().payload, Bytes{1});
  // A's status reply triggers the request for output 2.
  Reply(*page, 0x40, Status(8, 30000, 0xFF));
  ASSERT_EQ(services.sent.size(), 2u);
  EXPECT_EQ(Last().payload, Bytes{2});
  Reply(*page, 0x40, Status(4, 20000, 0xFF));
  // B's reply ends the poll with no further frame; each output's fields and series take their own
  // sample.
  EXPECT_EQ(services.sent.size(), 2u);
  EXPECT_EQ(Text(*page, Mon::OutputControl(0, Mon::kBitrateOffset)), "30.000");
  EXPECT_EQ(Text(*page, Mon::OutputControl(1, Mon::kBitrateOffset)), "20.000");
  EXPECT_EQ(Text(*page, Mon::OutputControl(1, Mon::kProgramsOffset)), "4");
  EXPECT_EQ(page->series(0).count, 1u);
  EXPECT_EQ(page->series(1).count, 1u);
}

TEST_F(MuxMonitorPagesTest, PidMonitorListsPresentPidsAndIgnoresAShortBitmap) {
  auto page = Bound<CpidMonitor>();
  ASSERT_EQ(services.sent.size(), 1u);
  // 0x70 reads the PID bitmap with a payload of seven zero bytes.
  EXPECT_EQ(Last().command, 0x70);
  EXPECT_EQ(Last().payload, Bytes(7, 0));
  EXPECT_TRUE(page->isBusy());
  Bytes bitmap(1024, 0);
  bitmap[0] = 0x80;
  bitmap[2] = 0x40;
  bitmap[1023] = 0x01;
  Reply(*page, 0x70, bitmap);
  EXPECT_FALSE(page->isBusy());
  ReportList& list = *page->list();
  ASSERT_EQ(list.rowCount(), 3);
  // Column 0 numbers rows from 1, column 1 shows the PID in lowercase hex, and the row data holds
  // the PID value.
  EXPECT_EQ(list.cell(0, 0), "1");
  EXPECT_EQ(list.cell(1, 1), "11");
  EXPECT_EQ(list.cell(2, 1), "1fff");
  EXPECT_EQ(list.rowData(2), 0x1FFF);

  Click(*page, CpidMonitor::kGetButton);
  // Get clears the list before its reply arrives.
  EXPECT_EQ(list.rowCount(), 0);
  // A 600-byte bitmap is too short, so the wait ends and the list stays empty.
  Reply(*page, 0x70, Bytes(bitmap.begin(), bitmap.begin() + 600));
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(list.rowCount(), 0);
}

}  // namespace
