/*
 * Tests CScrambleView over a fake link. PageFixture records each command sent and lets a test
 * deliver replies, so each chain is stepped through by hand. The read chain runs program replies
 * (0x21), the CA record (0x24), eight AC blocks (0x22), basic info (0x40) and control words
 * (0x42). Set writes 0x25, 0x41, 0x43, one 0x2f per program, then eight CAS blocks whose command
 * depends on the version word. Dialogs go through a replaceable runner so editor tests can fill
 * and accept them.
 */
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QTabBar>

#include "../framework/PageFixture.h"
#include "link/Crc32Mpeg2.h"
#include "pages/framework/CheckStateTree.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/scrambler/AcTable.h"
#include "pages/scrambler/CScrambleEditPsiDlg.h"
#include "pages/scrambler/CScrambleView.h"
#include "pages/scrambler/editScrambleProgram.h"

namespace {

using V = CScrambleView;
using Bytes = std::vector<std::uint8_t>;

// These version words fall on either side of the change from block command 0x23 to 0x33, as the
// Set test shows.
constexpr std::uint32_t kOldVersion = 0x0FFE0100;
constexpr std::uint32_t kNewVersion = 0x0FFF0100;

// A 0x21 reply payload for program `index`: [1, index, count, value], record.
Bytes ProgramReply(std::uint8_t index, std::uint8_t count, const char* name,
                   std::vector<std::pair<std::uint8_t, std::uint16_t>> streams) {
  // A 7-byte head plus the 135-byte record.
  Bytes b(142, 0);
  b[0] = 1, b[1] = index, b[2] = count;
  // The service ID equals the index, so the tree shows "Service ID:1" for program 1.
  b[7] = index;  // service ID
  for (std::size_t i = 0; name[i]; ++i) b[7 + 6 + i] = std::uint8_t(name[i]);
  b[7 + 38] = std::uint8_t(streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i) {
    // Each stream entry is 3 bytes: the type, then the PID low byte first.
    b[7 + 39 + 3 * i] = streams[i].first;
    b[7 + 40 + 3 * i] = std::uint8_t(streams[i].second);
    b[7 + 41 + 3 * i] = std::uint8_t(streams[i].second >> 8);
  }
  return b;
}

Bytes CaRecord() {
  // Four 214-byte CAS entries come first. Program masks start at 856, the bitrate is at 1112
  // (little-endian), the period at 1118 (big-endian), and the count at 1120 is left at 0.
  Bytes b(1121, 0);
  for (std::size_t cas = 0; cas < 4; ++cas) {
    auto e = b.begin() + std::ptrdiff_t(214 * cas);
    e[0] = 1;
    e[13] = 0x07, e[14] = 0xD0;    // ECMG port 2000
    e[15] = 0x00, e[16] = 0x05;    // program 1 ECM PID 0x500
    // AC index 1 picks the second entry of kEntries, "Premium".
    e[143] = 1;                    // program 1 AC index 1
    e[207] = 0x00, e[208] = 0x10;  // EMM PID 0x1000
    e[209] = 0x0B, e[210] = 0xB8;  // EMMG TCP 3000
    e[211] = 0x0F, e[212] = 0xA0;  // EMMG UDP 4000
  }
  // Bit 0 of program 1's mask marks its first stream scrambled, which the tree shows as checked.
  b[856] = 0x01;                       // program 1: stream 0 scrambled
  b[1112] = 0x70, b[1113] = 0x94;      // 38000 kbit/s
  b[1116] = 0x77;                      // kept
  b[1118] = 0, b[1119] = 10;
  return b;
}

// Two AC entries. Encoded, they fill the two 1024-byte halves that the 0x22 replies hand out.
const std::vector<AcEntry> kEntries = {{"Basic", {1}, 1}, {"Premium", {2, 3}, 1}};

class ScrambleViewPageTest : public PageFixture {
 protected:
  ScrambleViewPageTest() : PageFixture(0x3101, "sv") {}

  std::unique_ptr<V> Page(std::uint32_t version = kOldVersion) {
    // The version word is set on the fake device before binding, because the page asks for the
    // version first.
    device->versionWord = version;
    auto page = Bound<V>(0);
    // With no runner set, any dialog is rejected at once so a test never blocks on it.
    page->setDialogRunner([this](QDialog& d) { return runner ? runner(d) : int(QDialog::Rejected); });
    return page;
  }
  void Segment(V& page, std::uint8_t command, const Bytes& payload, std::uint8_t n, std::uint8_t count) {
    // Delivers segment n of count, for commands whose replies come in several parts.
    DeliverTo(page, device, command, payload, n, count);
  }
  const FakePageServices::Sent& Last() const { return services.sent.back(); }

  // The whole read chain with two programs; program 2's second stream is
  // scrambled by PID. `basic` and `words` are the 0x40 and 0x42 replies.
  void ReadAll(V& page, const Bytes& basic, const Bytes& words) {
    ASSERT_EQ(Last().command, 0x21);
    // The program request payload is [1, program index].
    ASSERT_EQ(Last().payload, (Bytes{1, 1}));
    Segment(page, 0x21, ProgramReply(1, 2, "News", {{2, 0x101}, {4, 0x102}}), 1, 2);
    ASSERT_EQ(Last().command, 0x21);
    ASSERT_EQ(Last().payload, (Bytes{1, 2}));
    // An empty name shows as "No Name". Stream type 0x81 shows as AC3 audio.
    Segment(page, 0x21, ProgramReply(2, 2, "", {{27, 0x201}, {0x81, 0x202}}), 2, 2);
    ASSERT_EQ(Last().command, 0x24);
    ASSERT_EQ(Last().payload, (Bytes{1}));
    Reply(page, 0x24, CaRecord());
    const Bytes table = *AcTable::Encode(kEntries);
    for (std::uint8_t n = 0; n < 8; ++n) {
      // n runs from 0, giving CAS n/2+1 and sub-block n%2+1, the same order as BlockOrder.
      const std::uint8_t cas = n / 2 + 1, sub = n % 2 + 1;
      ASSERT_EQ(Last().command, 0x22);
      ASSERT_EQ(Last().payload, (Bytes{cas, sub}));
      // The page stays busy through all eight AC blocks.
      ASSERT_TRUE(page.isBusy());
      Bytes block{cas, sub};
      block.insert(block.end(), table.begin() + (sub - 1) * 1024, table.begin() + sub * 1024);
      Reply(page, 0x22, block);
    }
    // The page is already idle here, yet it still sends the basic and control word requests.
    ASSERT_FALSE(page.isBusy());
    ASSERT_EQ(Last().command, 0x40);
    Reply(page, 0x40, basic);
    ASSERT_EQ(Last().command, 0x42);
    Reply(page, 0x42, words);
  }
  static Bytes LongBasic() {
    Bytes b(1090, 0);
    // The TS ID is little-endian: 0x0102 is 258.
    b[0] = 0x02, b[1] = 0x01;  // TS ID 258
    // The SDT bit of the options byte.
    b[4] = 0x04;
    // Sets the bitmap bit for PID 0x202, so program 2's second stream shows as scrambled by PID.
    b[66 + 0x202 / 8] = std::uint8_t(1 << (7 - 0x202 % 8));
    return b;
  }
  static Bytes Words() {
    Bytes w(832, 0);
    // Program 1's flag byte is set, so Fix CW reads as checked.
    w[0] = 1;
    for (std::size_t i = 0; i < 8; ++i) w[56 + i] = std::uint8_t(0xC0 + i);
    return w;
  }
  // "Set" up to the CAS blocks; returns the commands sent.
  std::vector<std::uint8_t> RunSet(V& page, std::uint8_t blockCommand) {
    // Acknowledges each command with a one-byte 0 reply, echoing its segment number and count,
    // until the page is idle. The guard of 20 stops a chain that never ends.
    services.sent.clear();
    Click(page, V::kSetButton);
    for (int guard = 0; guard < 20 && page.isBusy(); ++guard) {
      const auto& last = Last();
      Bytes reply{0};
      Segment(page, last.command, reply, last.segmentNumber, last.segmentCount);
    }
    std::vector<std::uint8_t> commands = SentCommands();
    // Each Set must write all eight CAS blocks.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), blockCommand), 8);
    return commands;
  }

  std::function<int(QDialog&)> runner;
};

TEST_F(ScrambleViewPageTest, ReadChainFillsTreeCasTabAndBasicInfo) {
  auto page = Page();
  // The first command, version request 0x02, is sent on binding, before any read.
  EXPECT_EQ(services.sent.front().command, 0x02);  // the version is asked for first
  ReadAll(*page, LongBasic(), Words());
  QTreeWidgetItem* root = page->tree()->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 2);
  QTreeWidgetItem* news = root->child(0);
  EXPECT_EQ(news->text(0), "News");
  EXPECT_EQ(root->child(1)->text(0), "No Name");
  EXPECT_EQ(news->child(0)->text(0), "Service ID:1");
  // Stream children start at index 3, after the program's other fields.
  EXPECT_EQ(news->child(3)->text(0), "Mpeg2 Video PID:0x101");
  EXPECT_EQ(root->child(1)->child(4)->text(0), "AC3 Audio PID:0x202");
  EXPECT_EQ(CheckStateTree::MarkOf(news->child(3)), CheckStateTree::kChecked);
  EXPECT_EQ(CheckStateTree::MarkOf(news->child(4)), CheckStateTree::kUnchecked);
  // The bitmap bit for PID 0x202 gives the third, by-PID mark. The mask bit alone gives checked.
  EXPECT_EQ(CheckStateTree::MarkOf(root->child(1)->child(4)), CheckStateTree::kThird);
  EXPECT_EQ(Text(*page, V::kEcmgPortEdit), "2000");
  // PIDs show in hex without a prefix: 0x1000 shows as "1000".
  EXPECT_EQ(Text(*page, V::kEmmPidEdit), "1000");
  EXPECT_EQ(Text(*page, V::kEncryptPeriodEdit), "10");
  // 38000 kbit/s shows in Mbps with three decimals.
  EXPECT_EQ(Text(*page, V::kTotalBitrateEdit), "38.000");
  EXPECT_EQ(Text(*page, V::kTsIdEdit), "258");
  EXPECT_TRUE(page->control(V::kTsIdEdit)->isEnabled());
  EXPECT_TRUE(page->controlAs<QCheckBox>(V::kSdtCheck)->isChecked());
  EXPECT_TRUE(Shown(*page, V::kFixCwCheck));
  EXPECT_TRUE(page->controlAs<QCheckBox>(V::kFixCwCheck)->isChecked());
  auto* ac = Combo(*page, V::kAcIndexCombo);
  EXPECT_EQ(ac->count(), 2);
  page->tree()->setCurrentItem(news);
  // Choosing a program loads its AC index and ECM PID into the CAS tab.
  EXPECT_EQ(ac->currentText(), "Premium");
  EXPECT_EQ(Text(*page, V::kEcmPidEdit), "500");
  page->controlAs<QTabBar>(V::kCasTabs)->setCurrentIndex(2);
  // Tab indexes count from 0, so index 2 is titled CAS 3.
  EXPECT_EQ(page->controlAs<QGroupBox>(V::kCasGroup)->title(), "CAS: 3");
}

TEST_F(ScrambleViewPageTest, ShortBasicReplyDisablesTsIdAndNoBlockIsWrittenUnread) {
  auto page = Page();
  // Both replies are one byte short of their blocks, so neither counts as read.
  ReadAll(*page, Bytes(65, 0), Bytes(831, 0));
  EXPECT_FALSE(page->control(V::kTsIdEdit)->isEnabled());
  EXPECT_EQ(Text(*page, V::kTsIdEdit), "0");
  EXPECT_FALSE(Shown(*page, V::kFixCwCheck));
  const auto commands = RunSet(*page, 0x23);
  // Neither 0x41 nor 0x43: the device keeps the blocks the page never had.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x41), 0);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x43), 0);
  // Without the basic and control word blocks, Set goes straight from the CA record to the program
  // writes.
  EXPECT_EQ(commands.front(), 0x25);
  EXPECT_EQ(commands[1], 0x2f);
}

TEST_F(ScrambleViewPageTest, SetWritesEveryBlockInOrderAndTellsEachCommit) {
  struct Case {
    std::uint32_t version;
    std::uint8_t blockCommand;
    bool byPid;  // a stream click that would check it puts it in the by-PID state
  };
  const Case cases[] = {{0x05FF0100, 0x23, true}, {kOldVersion, 0x23, false}, {kNewVersion, 0x33, false}};
  // The third field is named oldSoftware here. It is true only for the oldest version word, where
  // checking a stream gives the by-PID state.
  for (const auto& [version, blockCommand, oldSoftware] : cases) {
    services.sent.clear();
    services.events.clear();
    auto page = Page(version);
    ReadAll(*page, LongBasic(), Words());
    QTreeWidgetItem* news = page->tree()->topLevelItem(0)->child(0);
    // Clicking the unchecked second stream changes either its mask bit or its bitmap bit,
    // depending on the version.
    page->tree()->ClickMark(news->child(4));  // second stream: unchecked to checked (or by PID when old)
    Type(*page, V::kTsIdEdit, "772");
    Type(*page, V::kTotalBitrateEdit, "40.5");
    Check(*page, V::kSdtCheck, false);
    services.sent.clear();
    Click(*page, V::kSetButton);
    ASSERT_EQ(Last().command, 0x25);
    Bytes ca = Last().payload;
    ASSERT_EQ(ca.size(), 1121u);
    // Newer software sets mask bit 1 (0x03). Old software leaves the mask at 0x01 and marks the
    // PID in the bitmap instead.
    EXPECT_EQ(ca[856], oldSoftware ? 0x01 : 0x03) << std::hex << version;
    // 40.5 Mbps is 40500 kbit/s, or 0x9E34, sent low byte first.
    EXPECT_EQ(ca[1112], 0x34);  // 40500 kbit/s
    EXPECT_EQ(ca[1113], 0x9E);
    EXPECT_EQ(ca[1116], 0x77);  // kept
    EXPECT_EQ(ca[1120], 2);
    Reply(*page, 0x25, {0});
    EXPECT_EQ(services.events, QStringList{"sv: Commit CA info succeed"});
    ASSERT_EQ(Last().command, 0x41);
    Bytes basic = Last().payload;
    ASSERT_EQ(basic.size(), 1090u);
    // TS ID 772 is 0x0304, sent low byte first.
    EXPECT_EQ(basic[0], 0x04);
    EXPECT_EQ(basic[1], 0x03);
    // SDT unchecked clears byte 4.
    EXPECT_EQ(basic[4], 0x00);
    const bool byPid = (basic[66 + 0x102 / 8] >> (7 - 0x102 % 8)) & 1;
    EXPECT_EQ(byPid, oldSoftware);
    EXPECT_TRUE((basic[66 + 0x202 / 8] >> (7 - 0x202 % 8)) & 1);  // program 2's stream stays by PID
    Reply(*page, 0x41, {0});
    ASSERT_EQ(Last().command, 0x43);
    Bytes words = Words();
    words[1] = 1;  // Fix CW on: the flags of both programs set, the words as read
    EXPECT_EQ(Last().payload, words);
    Reply(*page, 0x43, {0});
    ASSERT_EQ(Last().command, 0x2f);
    // One 0x2f segment per program, each [index, count] plus the 135-byte record.
    EXPECT_EQ(Last().payload.size(), 137u);
    EXPECT_EQ(Last().segmentCount, 2);
    Segment(*page, 0x2f, {0}, 1, 2);
    EXPECT_EQ(Last().payload[0], 2);
    Segment(*page, 0x2f, {0}, 2, 2);
    for (std::uint8_t n = 1; n <= 8; ++n) {
      ASSERT_EQ(Last().command, blockCommand);
      EXPECT_EQ(Last().segmentNumber, n);
      EXPECT_EQ(Last().segmentCount, 8);
      // n runs from 1 here: CAS (n+1)/2 and sub-block 2 - n%2. So n = 3 gives CAS 2, sub-block 1.
      EXPECT_EQ(Last().payload[0], (n + 1) / 2);
      EXPECT_EQ(Last().payload[1], 2 - n % 2);
      EXPECT_EQ(Last().payload.size(), 1026u);
      Segment(*page, blockCommand, {0}, n, 8);
    }
    EXPECT_FALSE(page->isBusy());
    // The second event comes only after the last block is acknowledged.
    EXPECT_EQ(services.events, (QStringList{"sv: Commit CA info succeed", "sv: Commit AC info succeed"}));
  }
}

TEST_F(ScrambleViewPageTest, SetWithoutProgramsSendsOnlyIndexAndCount) {
  auto page = Page();
  // A program count of 0 ends the program reads at once.
  Segment(*page, 0x21, {1, 1, 0}, 1, 1);
  Reply(*page, 0x24, CaRecord());
  // The AC blocks are bare heads. No 0x40 or 0x42 reply is ever delivered, so Set writes no basic
  // or control word block.
  for (std::uint8_t n = 0; n < 8; ++n) Reply(*page, 0x22, Bytes{std::uint8_t(n / 2 + 1), std::uint8_t(n % 2 + 1)});
  RunSet(*page, 0x23);
  auto it = std::find_if(services.sent.begin(), services.sent.end(), [](const auto& s) { return s.command == 0x2f; });
  ASSERT_NE(it, services.sent.end());
  // With no programs, the 0x2f payload is only index 1 and count 0.
  EXPECT_EQ(it->payload, (Bytes{1, 0}));
}

TEST_F(ScrambleViewPageTest, ParseAndSetWaitForTheSoftwareVersion) {
  // A version word of 0 leaves the software version unknown.
  auto page = Page(0);
  ReadAll(*page, LongBasic(), Words());
  for (int button : {V::kParseButton, V::kSetButton}) {
    services.prompts.Clear();
    services.sent.clear();
    Click(*page, button);
    EXPECT_EQ(services.prompts.messages().size(), 1);
    // Each button prompts once and only asks for the version again.
    EXPECT_EQ(SentCommands(), Bytes{0x02});  // only the version asked for again
  }
  device->versionWord = kNewVersion;
  Click(*page, V::kParseButton);
  // Newer software parses with 0x30 and 0x31. The older one below uses 0x20 and 0x21.
  EXPECT_EQ(LastSent(0x30), Bytes{1});
  Reply(*page, 0x30, {1});
  EXPECT_EQ(LastSent(0x31), (Bytes{1, 1}));
  Segment(*page, 0x31, ProgramReply(1, 1, "Only", {{2, 0x100}}), 1, 1);
  // After the parse chain, the page asks for the version again.
  EXPECT_EQ(SentCommands().back(), 0x02);
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(page->tree()->topLevelItem(0)->child(0)->text(0), "Only");

  device->versionWord = kOldVersion;
  Click(*page, V::kParseButton);
  EXPECT_EQ(LastSent(0x20), Bytes{1});
  Reply(*page, 0x20, {1});
  EXPECT_EQ(LastSent(0x21), (Bytes{1, 1}));
}

TEST_F(ScrambleViewPageTest, SetChecksTheTypedTabBeforeTheZeroPortCheck) {
  auto page = Page();
  ReadAll(*page, LongBasic(), Words());
  Type(*page, V::kEmmgUdpPortEdit, "0");
  // A zero port is refused before the typed fields are checked.
  ExpectRefused(*page, V::kSetButton, "Please press 'Get' to update config. before your seting(can not set '0')");
  struct Case {
    int id;
    QString text, message;
  };
  const Case cases[] = {
      {V::kEmmPidEdit, "1g", "EMM should be 0-9,a-f or A-F!"},
      {V::kSuperCasIdEdit, "123456789", "Supper CAS ID should not be more than 8 characters."},
      {V::kTotalBitrateEdit, "4294967.296", "Total Bitrate must be between 0 and 4294967.295."},
      {V::kTotalBitrateEdit, "4.5x", "Total Bitrate must be between 0 and 4294967.295."},
      {V::kTotalBitrateEdit, "4.5555", "Total Bitrate must be between 0 and 4294967.295."},
      {V::kEncryptPeriodEdit, "65536", "Encrypt Period must be between 0 and 65535."},
      {V::kTsIdEdit, "abc", "TS ID must be between 0 and 65535."},
  };
  Type(*page, V::kEmmgUdpPortEdit, "4000");
  // Each bad value is typed, refused, then restored, so the next case is refused only for its own
  // field.
  for (const Case& c : cases) {
    const QString before = Text(*page, c.id);
    Type(*page, c.id, c.text);
    ExpectRefused(*page, V::kSetButton, c.message);
    Type(*page, c.id, before);
  }
}

// Programs, bitmap and control words belong to the device they were read
// from: another binding starts from nothing, and its tree takes no by-PID
// state from the first device's bitmap.
TEST_F(ScrambleViewPageTest, BindingAnotherDeviceForgetsWhatWasRead) {
  auto page = Page();
  ReadAll(*page, LongBasic(), Words());
  auto other = OnlineTestDevice(0x3101, "other");
  other->versionWord = kOldVersion;
  page->BindDevice(other);
  EXPECT_EQ(page->data().programCount(), 0u);
  EXPECT_EQ(page->tree()->topLevelItem(0)->childCount(), 0);
  // The bitmap from the first device is cleared along with the programs.
  EXPECT_FALSE(page->data().PidInBitmap(0x202));
  EXPECT_FALSE(page->data().hasControlWords());
  EXPECT_FALSE(Shown(*page, V::kFixCwCheck));
  DeliverTo(*page, other, 0x21, ProgramReply(1, 1, "B", {{0x81, 0x202}}), 1, 1);
  DeliverTo(*page, other, 0x24, CaRecord());
  for (std::uint8_t n = 0; n < 8; ++n) DeliverTo(*page, other, 0x22, Bytes{std::uint8_t(n / 2 + 1), std::uint8_t(n % 2 + 1)});
  QTreeWidgetItem* stream = page->tree()->topLevelItem(0)->child(0)->child(3);
  EXPECT_EQ(CheckStateTree::MarkOf(stream), CheckStateTree::kChecked);  // its mask bit, no bitmap
}

TEST_F(ScrambleViewPageTest, StatusShowsConnectionsAndRate) {
  auto page = Page();
  // The first byte 0x11 sets bits 0 and 4, which light indicators 0 and 4 and leave indicator 1
  // off.
  Reply(*page, 0x26, {0x11, 0x03, 0xE8});
  EXPECT_TRUE(page->indicator(0)->isOn());
  EXPECT_FALSE(page->indicator(1)->isOn());
  EXPECT_TRUE(page->indicator(4)->isOn());
  EXPECT_EQ(page->tree()->topLevelItem(0)->text(0), "Program: 1 .504Mbps");
  // A reply shorter than three bytes is ignored.
  Reply(*page, 0x26, {0xFF, 0x00});  // short: nothing changes
  EXPECT_FALSE(page->indicator(1)->isOn());
}

TEST_F(ScrambleViewPageTest, ProgramEditorStoresIntoTheRecordAndTheControlWord) {
  auto page = Page(0x08890100);  // above 2184: PIDs editable
  ReadAll(*page, LongBasic(), Words());
  page->tree()->setCurrentItem(page->tree()->topLevelItem(0)->child(0));
  runner = [](QDialog& d) {
    auto& editor = dynamic_cast<editScrambleProgram&>(d);
    // The word comes from the 0x42 reply and shows as 16 lower-case hex digits.
    EXPECT_EQ(editor.controlWordEdit()->text(), "c0c1c2c3c4c5c6c7");
    EXPECT_FALSE(editor.pcrPidEdit()->isReadOnly());
    EXPECT_EQ(editor.streamCombo()->itemText(0), "02 MPEG-2 Video");
    editor.nameEdit()->setText("Renamed");
    // Choosing the second stream points the PID edit at it, so "1ab" goes to stream index 1.
    editor.streamCombo()->setCurrentIndex(1);
    editor.streamPidEdit()->setText("1ab");
    editor.controlWordEdit()->setText("00112233445566");
    editor.OnOk();  // refused: the dialog stays open
    EXPECT_EQ(editor.result(), 0);
    editor.controlWordEdit()->setText("0011223344556677");
    editor.OnOk();
    return editor.result();
  };
  page->RunMenuCommand(V::kEditProgram);
  // The refused OK raised exactly one prompt.
  EXPECT_EQ(services.prompts.messages(), QStringList{"Need 8 Hex Value!"});
  EXPECT_EQ(page->tree()->topLevelItem(0)->child(0)->text(0), "Renamed");
  EXPECT_EQ(page->data().StreamPid(1, 1), 0x1ab);
  EXPECT_EQ(page->data().ControlWord(1)->at(7), 0x77);
  // The word reaches the device with "Set", and never the event log.
  const auto commands = RunSet(*page, 0x23);
  auto words = std::find_if(services.sent.begin(), services.sent.end(), [](const auto& s) { return s.command == 0x43; });
  ASSERT_NE(words, services.sent.end());
  // Program 1's word sits at bytes 56 to 63, so byte 7 of it is at 63.
  EXPECT_EQ(words->payload[56 + 7], 0x77);
  for (const QString& e : services.events) {
    EXPECT_FALSE(e.contains("0011223344556677", Qt::CaseInsensitive)) << e.toStdString();
    EXPECT_FALSE(e.contains("c0c1c2", Qt::CaseInsensitive)) << e.toStdString();
  }
}

Bytes Cat() {
  // section_length 0x11 is the 17 bytes after byte 2. The last four zero bytes are filled by the
  // CRC.
  Bytes s{0x01, 0xB0, 0x11, 0xFF, 0xFF, 0xC1, 0x00, 0x00, 0x09, 0x06, 0x4A, 0xE2, 0xF0, 0x10, 0x01, 0x02, 0, 0, 0, 0};
  AppendCrc32(s.data(), s.size() - 4);
  return s;
}

TEST_F(ScrambleViewPageTest, EditCatSendsTheRebuiltSection) {
  auto page = Page();
  ReadAll(*page, LongBasic(), Words());
  runner = [](QDialog& d) {
    auto& editor = dynamic_cast<CScrambleEditPsiDlg&>(d);
    EXPECT_EQ(editor.caSystemIdEdit()->text(), "4ae2");
    EXPECT_EQ(editor.privateDataEdit()->text(), "0102");
    editor.privateDataEdit()->setText("0a0b0c");
    editor.OnOk();
    return editor.result();
  };
  page->RunMenuCommand(V::kEditCat);
  // The CAT is requested with an empty payload, and the page stays busy until the reply.
  EXPECT_EQ(LastSent(0x2d), Bytes{});
  EXPECT_TRUE(page->isBusy());
  Reply(*page, 0x2d, Cat());
  EXPECT_FALSE(page->isBusy());
  QCoreApplication::processEvents();  // the editor opens after the delivery
  const Bytes sent = LastSent(0x2e);
  ASSERT_EQ(sent.size(), Cat().size() + 1);
  // Three bytes of private data replace two, so section_length goes from 0x11 to 0x12.
  EXPECT_EQ(sent[2], 0x12);  // section_length grew by one
  // The descriptor length byte grows from 6 to 7.
  EXPECT_EQ(sent[9], 0x07);
  EXPECT_EQ(Crc32Mpeg2(sent.data(), sent.size()), 0u);  // a section with its CRC checks to 0
  EXPECT_TRUE(page->isBusy());
  Reply(*page, 0x2e, {0});
  // The 0x2e acknowledgement ends the busy state.
  EXPECT_FALSE(page->isBusy());

  // The PMT of the selected program comes behind the request's two bytes, which go back with it.
  page->tree()->setCurrentItem(page->tree()->topLevelItem(0)->child(1));
  // This runner returns without OK, so the dialog is rejected. Only the request sent matters here.
  runner = [](QDialog& d) { return dynamic_cast<CScrambleEditPsiDlg&>(d).result(); };
  page->RunMenuCommand(V::kEditPmt);
  // The selected second program puts 2 in the second byte of the PMT request.
  EXPECT_EQ(LastSent(0x29), (Bytes{1, 2}));
}

}  // namespace
