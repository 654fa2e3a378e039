/*
 * Drives the Scrambler_qam page through a FakePageServices object: each test binds a page to a
 * device node, hands it replies built as link frames, and checks what the page sends next and what
 * it shows. ReadAll walks the whole read chain in the order the page asks for it: program records,
 * the CA record, the PID bitmap, then eight AC table halves, so later tests start from a filled
 * page. Every assertion on Last() reads the newest entry in services.sent, so each step checks the
 * request the previous reply caused.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "QtTestApp.h"
#include "../framework/FakePageServices.h"
#include "link/LinkFrame.h"
#include "pages/framework/CheckStateTree.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/scrambler/AcTable.h"
#include "pages/scrambler/Scrambler_qam.h"

namespace {

using S = Scrambler_qam;
using Bytes = std::vector<std::uint8_t>;

// Builds a 273-byte program reply: index, count and stream mask in bytes 0 to 2, then a record
// from offset 6 with the name from 7, the service ID at 71, the stream count at 83 and five bytes
// per stream from 88, holding the pair's first value at +0 and its PID low byte first at +3 and
// +4. For example, {4, 0x102} as the second stream puts 4 at 93, 0x02 at 96 and 0x01 at 97.
Bytes ProgramReply(std::uint8_t index, std::uint8_t count, const char* name, std::uint8_t mask,
                   std::vector<std::pair<std::uint8_t, std::uint16_t>> streams) {
  Bytes b(273, 0);
  b[0] = index;
  b[1] = count;
  b[2] = mask;
  // The name needs no terminator of its own because the zero-filled buffer supplies one; an empty
  // name writes nothing, which the page shows as "No Name".
  for (std::size_t i = 0; name[i]; ++i) b[6 + 1 + i] = std::uint8_t(name[i]);
  b[6 + 65] = index;  // service ID
  b[6 + 77] = std::uint8_t(streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i) {
    b[6 + 82 + 5 * i] = streams[i].first;
    b[6 + 82 + 5 * i + 3] = std::uint8_t(streams[i].second & 0xFF);
    b[6 + 82 + 5 * i + 4] = std::uint8_t(streams[i].second >> 8);
  }
  return b;
}

// Fills all four 214-byte CAS entries alike, at offsets 0, 214, 428 and 642, with big-endian
// values.
Bytes CaRecord() {
  Bytes b(1249, 0);
  for (std::size_t cas = 0; cas < 4; ++cas) {
    Bytes::iterator e = b.begin() + std::ptrdiff_t(214 * cas);
    e[0] = 1;
    e[13] = 0x07, e[14] = 0xD0;   // ECMG port 2000
    e[15] = 0x00, e[16] = 0x05;   // program 1 ECM PID 0x500
    e[143] = 1;                   // program 1 AC index 1
    e[207] = 0x00, e[208] = 0x10; // EMM PID 0x1000
    e[209] = 0x0B, e[210] = 0xB8; // EMMG TCP 3000
    e[211] = 0x0F, e[212] = 0xA0; // EMMG UDP 4000
  }
  b[856] = 0x01;  // program 1: stream 0 scrambled
  // Encrypt period 10, big-endian, which the page shows as "10".
  b[1112] = 0, b[1113] = 10;
  // Bytes 1115 and 1116 are the TS ID, high byte first, so this record holds 0x0100; the Set test
  // expects 258 to come out as 0x02 and 0x01.
  b[1115] = 1;
  // The page must carry this byte back unchanged when it writes the record.
  b[1248] = 0x77;
  return b;
}

// Builds an AC table reply of CAS number, half number and that half's 1024 bytes: half 1 takes
// bytes 0 to 1023 and half 2 takes 1024 to 2047, so the table must hold at least half * 1024
// bytes.
Bytes Half(std::uint8_t cas, std::uint8_t half, const Bytes& table) {
  Bytes b{cas, half};
  b.insert(b.end(), table.begin() + (half - 1) * 1024, table.begin() + half * 1024);
  return b;
}

// The CA record gives program 1 AC index 1, and the combo then shows "Premium", the second entry,
// so the index counts from zero.
const std::vector<AcEntry> kEntries = {{"Basic", {1}, 1}, {"Premium", {2, 3}, 1}};

class ScramblerQamPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QtTestApp(); }

  // The device fields are set before BindDevice, which starts the read chain at once; deviceName
  // "sq" is the prefix of the page's event text.
  std::unique_ptr<S> Bound() {
    device->typeCode = 0x3102;
    device->deviceName = "sq";
    device->liveness = 3;
    auto page = std::make_unique<S>(services, 0);
    page->show();
    page->BindDevice(device);
    return page;
  }
  // Frames the payload under the device type code with the given segment number and count, then
  // drops the CRC bytes before the page sees it.
  void Reply(S& page, std::uint8_t command, const Bytes& payload, std::uint8_t seg = 1, std::uint8_t count = 1) {
    auto frame = BuildLinkFrame(0x3102, command, seg, count, payload.data(), std::uint16_t(payload.size()));
    frame.resize(frame.size() - LinkFrame::kCrcSize);
    page.DeliverReply(device, ReplyView(frame.data(), frame.size()));
  }
  // Needs at least one sent frame, since back() on an empty vector is undefined.
  const FakePageServices::Sent& Last() const { return services.sent.back(); }
  // Runs the read chain with two programs; program 2's second stream is scrambled by PID.
  void ReadAll(S& page) {
    // The first program request carries {1, 1}, and each later one carries just the next index, so
    // after program 2 of 2 the page moves on to the CA record.
    ASSERT_EQ(Last().command, 0x21);
    ASSERT_EQ(Last().payload, (Bytes{1, 1}));
    Reply(page, 0x21, ProgramReply(1, 2, "News", 0x01, {{2, 0x101}, {4, 0x102}}));
    ASSERT_EQ(Last().payload, (Bytes{2}));
    Reply(page, 0x21, ProgramReply(2, 2, "", 0x00, {{27, 0x201}, {3, 0x202}}));
    ASSERT_EQ(Last().command, 0x24);
    ASSERT_EQ(Last().payload, (Bytes{1}));
    Reply(page, 0x24, CaRecord());
    ASSERT_EQ(Last().command, 0x37);
    Bytes bitmap(1024, 0);
    // One bit per PID, most significant bit first: 0x202 is 514, so byte 64 gets 1 << (7 - 2),
    // which is 0x20.
    bitmap[0x202 / 8] = std::uint8_t(1 << (7 - 0x202 % 8));
    Reply(page, 0x37, bitmap);
    const Bytes table = *AcTable::Encode(kEntries);
    // The page asks for the halves in this order, CAS 1 half 1 first and CAS 1 half 2 last; each
    // reply is tagged as segment n + 1 of 8, and the page stays busy until the eighth.
    const std::pair<std::uint8_t, std::uint8_t> order[] = {{1, 1}, {2, 2}, {2, 1}, {3, 2},
                                                           {3, 1}, {4, 2}, {4, 1}, {1, 2}};
    for (std::size_t n = 0; n < 8; ++n) {
      ASSERT_EQ(Last().command, 0x50);
      ASSERT_EQ(Last().payload, (Bytes{order[n].first, order[n].second})) << n;
      ASSERT_TRUE(page.isBusy());
      Reply(page, 0x50, Half(order[n].first, order[n].second, table), std::uint8_t(n + 1), 8);
    }
    ASSERT_FALSE(page.isBusy());
    ASSERT_EQ(Last().command, 0x02);
  }

  FakePageServices services;
  DevicePtr device = std::make_shared<DeviceNode>();
};

TEST_F(ScramblerQamPageTest, ReadChainFillsTreeAndCasTab) {
  auto page = Bound();
  EXPECT_TRUE(page->isBusy());
  ReadAll(*page);
  QTreeWidgetItem* root = page->tree()->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 2);
  QTreeWidgetItem* news = root->child(0);
  EXPECT_EQ(news->text(0), "News");
  EXPECT_EQ(root->child(1)->text(0), "No Name");
  EXPECT_EQ(news->child(0)->text(0), "Service ID:1");
  EXPECT_EQ(news->child(3)->text(0), "Mpeg2 Video PID:0x101");
  // Stream 0 of program 1 is checked by bit 0 of mask 0x01, and stream 1 is unchecked.
  EXPECT_EQ(CheckStateTree::MarkOf(news->child(3)), CheckStateTree::kChecked);
  EXPECT_EQ(CheckStateTree::MarkOf(news->child(4)), CheckStateTree::kUnchecked);
  // Program 2's second stream has PID 0x202, the one bit set in the bitmap, so it takes the third
  // state.
  EXPECT_EQ(CheckStateTree::MarkOf(root->child(1)->child(4)), CheckStateTree::kThird);
  EXPECT_EQ(page->controlAs<QLineEdit>(S::kEcmgPortEdit)->text(), "2000");
  // The EMM PID 0x1000 is shown in hex without a prefix, as are the ECM PID "500" and the port in
  // decimal.
  EXPECT_EQ(page->controlAs<QLineEdit>(S::kEmmPidEdit)->text(), "1000");
  EXPECT_EQ(page->controlAs<QLineEdit>(S::kEncryptPeriodEdit)->text(), "10");
  auto* ac = page->controlAs<ListCombo>(S::kAcIndexCombo);
  EXPECT_EQ(ac->count(), 2);
  // The ECM PID and AC index fields follow the selected program, so they are checked only after
  // News is selected.
  page->tree()->setCurrentItem(news);
  EXPECT_EQ(ac->currentText(), "Premium");
  EXPECT_EQ(page->controlAs<QLineEdit>(S::kEcmPidEdit)->text(), "500");
}

TEST_F(ScramblerQamPageTest, RepeatedAndUnnamedProgramRepliesDoNotAdvanceTheChain) {
  auto page = Bound();
  Reply(*page, 0x21, ProgramReply(1, 3, "A", 0, {}));
  // Counts the sent frames so the repeated reply can be shown to send none.
  const std::size_t sent = services.sent.size();
  Reply(*page, 0x21, ProgramReply(1, 3, "A", 0, {}));  // the same reply again
  EXPECT_EQ(services.sent.size(), sent);
  // A reply naming program 0 ends the list: the page goes on to the CA record.
  Reply(*page, 0x21, ProgramReply(0, 3, "", 0, {}));
  EXPECT_EQ(Last().command, 0x24);
  // The test expects no programs held after the list ends this way.
  EXPECT_EQ(page->data().programCount(), 0u);
}

TEST_F(ScramblerQamPageTest, SetWritesEveryBlockAndTellsTheCommitAfterTheLastReply) {
  auto page = Bound();
  ReadAll(*page);
  QTreeWidgetItem* news = page->tree()->topLevelItem(0)->child(0);
  // Setting bit 1 next to bit 0 turns the mask byte at 856 into 0x03.
  page->tree()->ClickMark(news->child(4));  // second stream: unchecked to checked
  page->controlAs<QLineEdit>(S::kTsIdEdit)->setText("258");
  services.sent.clear();
  page->controlAs<QPushButton>(S::kSetButton)->click();
  ASSERT_EQ(services.sent.size(), 1u);
  EXPECT_EQ(Last().command, 0x25);
  ASSERT_EQ(Last().payload.size(), 1249u);
  EXPECT_EQ(Last().payload[856], 0x03);  // both streams of program 1
  EXPECT_EQ(Last().payload[1115], 0x02);
  EXPECT_EQ(Last().payload[1116], 0x01);
  EXPECT_EQ(Last().payload[1248], 0x77);  // kept
  // The write chain goes CA record (0x25), then one 268-byte program record per program as
  // segments of 2 (0x23), then the PID bitmap (0x38), then the eight AC halves (0x51), each sent
  // only after the previous reply.
  Reply(*page, 0x25, {});
  EXPECT_EQ(Last().command, 0x23);
  EXPECT_EQ(Last().segmentNumber, 1);
  EXPECT_EQ(Last().segmentCount, 2);
  EXPECT_EQ(Last().payload.size(), 268u);
  Reply(*page, 0x23, {});
  EXPECT_EQ(Last().payload[0], 2);
  Reply(*page, 0x23, {});
  ASSERT_EQ(Last().command, 0x38);
  // The third-state PID of program 2 is the only bit of the bitmap.
  Bytes bitmap(1024, 0);
  bitmap[0x202 / 8] = std::uint8_t(1 << (7 - 0x202 % 8));
  EXPECT_EQ(Last().payload, bitmap);
  Reply(*page, 0x38, {});
  for (std::uint8_t n = 1; n <= 8; ++n) {
    ASSERT_EQ(Last().command, 0x51);
    EXPECT_EQ(Last().segmentNumber, n);
    EXPECT_EQ(Last().segmentCount, 8);
    // Segment n carries CAS (n + 1) / 2 and half 2 - n % 2: n = 1 gives CAS 1 half 1, n = 2 gives
    // CAS 1 half 2 and n = 3 gives CAS 2 half 1.
    EXPECT_EQ(Last().payload[0], (n + 1) / 2);
    EXPECT_EQ(Last().payload[1], 2 - n % 2);
    EXPECT_TRUE(services.events.isEmpty());
    // The acknowledgement echoes the CAS and half numbers followed by a zero byte.
    Reply(*page, 0x51, {Last().payload[0], Last().payload[1], 0});
  }
  EXPECT_FALSE(page->isBusy());
  // The commit event comes only after the eighth acknowledgement, and just once.
  EXPECT_EQ(services.events, QStringList{"sq: Commit AC info succeed"});
}

// A second read that ends early leaves the tree of the first read on show
// while the programs it was built from are gone: Set must not reach for them.
TEST_F(ScramblerQamPageTest, SetAfterAnInterruptedSecondReadKeepsToTheProgramsHeld) {
  auto page = Bound();
  ReadAll(*page);
  page->controlAs<QPushButton>(S::kRefreshButton)->click();
  ASSERT_EQ(Last().command, 0x21);
  Reply(*page, 0x21, {});  // a short program reply drops the programs held
  ASSERT_EQ(Last().command, 0x24);
  page->DeliverRestartTick(device);  // the wait ends before the chain does
  ASSERT_FALSE(page->isBusy());
  services.sent.clear();
  page->controlAs<QPushButton>(S::kSetButton)->click();
  ASSERT_FALSE(services.sent.empty());
  // Set starts its write chain with the CA record even though the second read held no programs.
  EXPECT_EQ(Last().command, 0x25);
}

TEST_F(ScramblerQamPageTest, SetRefusesBeforeTheReadAndOnBadEntries) {
  auto page = Bound();
  services.sent.clear();
  page->controlAs<QPushButton>(S::kSetButton)->click();
  // Before any read has finished, Set sends nothing, prompts once and leaves the pending read
  // busy; Refresh then restarts the chain that ReadAll expects.
  EXPECT_TRUE(services.sent.empty());
  EXPECT_EQ(services.prompts.messages().size(), 1);
  EXPECT_TRUE(page->isBusy());
  page->controlAs<QPushButton>(S::kRefreshButton)->click();
  ReadAll(*page);
  struct Case {
    int id;
    QString text, message;
  };
  const std::vector<Case> cases = {
      {S::kEmmPidEdit, "1g", "EMM should be 0-9,a-f or A-F!"},
      {S::kSuperCasIdEdit, "12z", "Supper CAS ID should be 0-9,a-f or A-F!"},
      {S::kEncryptPeriodEdit, "70000", "Encrypt Period must be between 0 and 65535."},
      {S::kTsIdEdit, "abc", "TS ID must be between 0 and 65535."},
  };
  // Each case breaks one field, expects exactly one prompt and no frame, then restores the text so
  // the next case fails on its own field only.
  for (const Case& c : cases) {
    const QString before = page->controlAs<QLineEdit>(c.id)->text();
    page->controlAs<QLineEdit>(c.id)->setText(c.text);
    services.sent.clear();
    services.prompts.Clear();
    page->controlAs<QPushButton>(S::kSetButton)->click();
    EXPECT_TRUE(services.sent.empty()) << c.message.toStdString();
    EXPECT_EQ(services.prompts.messages().join("|").toStdString(), c.message.toStdString());
    page->controlAs<QLineEdit>(c.id)->setText(before);
  }
}

TEST_F(ScramblerQamPageTest, StatusShowsConnectionsRateAndInputs) {
  auto page = Bound();
  // In the three-byte status reply, byte 0 lights the connection indicators: 0x11 sets bits 0 and
  // 4, so indicators 0 and 4 are on and indicator 1 is off; bytes 1 and 2 give the rate shown in
  // the tree root.
  Reply(*page, 0x26, {0x11, 0x03, 0xE8});
  EXPECT_TRUE(page->indicator(0)->isOn());
  EXPECT_FALSE(page->indicator(1)->isOn());
  EXPECT_TRUE(page->indicator(4)->isOn());
  EXPECT_EQ(page->tree()->topLevelItem(0)->text(0), "Program: 1 .504Mbps");
  EXPECT_FALSE(page->indicator(8)->isOn());  // inputs only from the full reply
  // In the seven-byte reply, byte 3 holds the inputs: 0x02 leaves bit 0 clear, turning indicator 8
  // on, and sets bit 1, leaving indicator 9 off, while byte 0 of zero turns indicator 0 off.
  Reply(*page, 0x26, {0x00, 0x00, 0x00, 0x02, 0, 0, 0});
  EXPECT_TRUE(page->indicator(8)->isOn());   // ASI-1: clear bit, connected
  EXPECT_FALSE(page->indicator(9)->isOn());
  EXPECT_FALSE(page->indicator(0)->isOn());
}

}  // namespace
