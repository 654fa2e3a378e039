/*
 * Tests CStbKeyCtrl through PageFixture. Device() is what the fake device holds, encoded with
 * StbSettings so the page must decode what the encoder writes. The read chain is the public block,
 * then part 1, then part 2; ReadPage drives a fresh page through all three. The tests cover
 * refusal of bad parts, building sequences from key buttons, key-code validation, the three-step
 * write chain, local file save and load, and one-box control. Some prompts arrive only after the
 * event loop runs, so those tests wait with ProcessEventsUntil.
 */
#include <QLabel>
#include <QTableWidget>

#include "../framework/PageFixture.h"
#include "TestSupport.h"
#include "pages/stb/CStbKeyCtrl.h"
#include "pages/stb/StbBlocks.h"

namespace {

using V = CStbKeyCtrl;
namespace B = StbBlocks;
using Bytes = std::vector<std::uint8_t>;

// Menu is key index 5, sequence byte 6 and button kKeyButton + 6, since bytes and button offsets
// are one above the key index.
StbSettings Device() {
  StbSettings s;
  s.keyCodes[5] = 0x00FF12;  // Menu
  s.powerOnDelay = 30;
  s.keyDelay = 250;
  s.numberDelay = 50;
  s.publicNames = {"Menu", "1"};
  s.individual = {{40, {"Up", "9"}}};
  return s;
}

class StbPage : public PageFixture {
 protected:
  StbPage() : PageFixture(0x7201, "STB") {}

  // Bound and read through the whole chain.
  std::unique_ptr<V> ReadPage() {
    auto page = Bound<V>(0);
    Bytes block = Device().PublicBlock(nullptr)->Encode();
    std::fill(block.begin() + 84, block.begin() + 94, 0xEE);  // unused bytes as a device may fill them
    Reply(*page, B::kPublicRead, block);
    Reply(*page, B::kPartRead, Device().Part(1, nullptr)->Encode());
    Reply(*page, B::kPartRead, Device().Part(2, nullptr)->Encode());
    return page;
  }
  static QTableWidget* List(V& page, int id) { return page.controlAs<QTableWidget>(id); }
  static QString Cell(V& page, int id, int row, int column) { return List(page, id)->item(row, column)->text(); }
};

TEST_F(StbPage, ReadChainFillsKeysDelaysAndSequences) {
  auto page = Bound<V>(0);
  // The public read request is eight zero bytes, and each part request puts the part number in
  // byte 0.
  EXPECT_EQ(LastSent(B::kPublicRead), Bytes(8, 0));
  Reply(*page, B::kPublicRead, Device().PublicBlock(nullptr)->Encode());
  EXPECT_EQ(LastSent(B::kPartRead), (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(page->isBusy());
  // A part 2 reply where part 1 was asked for ends the chain with a prompt and clears the busy
  // state.
  Reply(*page, B::kPartRead, Device().Part(2, nullptr)->Encode());  // not the part asked for
  ASSERT_TRUE(ProcessEventsUntil([&] { return !services.prompts.messages().isEmpty(); }));
  EXPECT_EQ(services.prompts.messages(), QStringList{"The device sent no usable part 1 of the individual sequences."});
  EXPECT_FALSE(page->isBusy());

  page = ReadPage();
  EXPECT_EQ(SentCommands().back(), B::kPartRead);
  EXPECT_FALSE(page->isBusy());
  ASSERT_EQ(List(*page, V::kKeyMapList)->rowCount(), 1);
  EXPECT_EQ(Cell(*page, V::kKeyMapList, 0, 1), "00ff12");
  EXPECT_EQ(Text(*page, V::kKeyDelayEdit), "250");
  EXPECT_EQ(Text(*page, V::kPublicCmdEdit), "Menu,1");
  ASSERT_EQ(List(*page, V::kIndividualList)->rowCount(), 1);
  EXPECT_EQ(Cell(*page, V::kIndividualList, 0, 0), "40");
  EXPECT_EQ(Cell(*page, V::kIndividualList, 0, 1), "Up,9");
}

TEST_F(StbPage, ShortOrForeignPartsStopTheChain) {
  // The bad parts are one byte short, a part number alone that names no part asked for, and a
  // full-length part numbered 0; none may lead to a further request.
  for (const Bytes& part : {Bytes(1408, 0), Bytes{3}, [] {
         Bytes b(1409, 0);
         b[0] = 0;
         return b;
       }()}) {
    services.prompts.Clear();
    auto page = Bound<V>(0);
    Reply(*page, B::kPublicRead, Device().PublicBlock(nullptr)->Encode());
    const std::size_t sent = services.sent.size();
    Reply(*page, B::kPartRead, part);
    EXPECT_EQ(services.sent.size(), sent);
    EXPECT_FALSE(page->isBusy());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !services.prompts.messages().isEmpty(); }));
  }
}

TEST_F(StbPage, KeysJoinTheCheckedSequenceWithTheirDelays) {
  auto page = ReadPage();
  Click(*page, V::kPublicClearButton);
  Check(*page, V::kPublicCheck, true);
  Click(*page, V::kKeyButton + 6);   // Menu
  Click(*page, V::kKeyButton + 13);  // 1
  EXPECT_EQ(Text(*page, V::kPublicCmdEdit), "Menu,1");
  // The label names the last key clicked, and clicking a key that has a code fills the code edit
  // from the key-map list.
  EXPECT_EQ(page->controlAs<QLabel>(V::kKeyNameLabel)->text(), "1");
  Click(*page, V::kKeyButton + 6);
  EXPECT_EQ(Text(*page, V::kKeyCodeEdit), "00ff12");  // the clicked key's code from the list

  struct Case {
    bool individual;
    QString keyDelay;
    QString message;
  };
  const Case cases[] = {
      {true, "250", "Please only choice Public Cmd or Private Cmd to set"},
      {false, "0", "Please set key delay first!"},
      {false, "30000", V::RangeText("Key Delay", "0", "25599")},
  };
  // Each refused click must leave the sequence at the three keys it already holds.
  for (const Case& c : cases) {
    Check(*page, V::kIndividualCheck, c.individual);
    Type(*page, V::kKeyDelayEdit, c.keyDelay);
    services.prompts.Clear();
    Click(*page, V::kKeyButton + 1);
    EXPECT_EQ(services.prompts.messages(), QStringList{c.message});
    EXPECT_EQ(Text(*page, V::kPublicCmdEdit), "Menu,1,Menu");
  }
  Check(*page, V::kIndividualCheck, false);
  Type(*page, V::kKeyDelayEdit, "100");
  // Forty-five more keys on top of the three make 48, the limit, so the next click is refused.
  for (int i = 0; i < 45; ++i) Click(*page, V::kKeyButton + 5);
  services.prompts.Clear();
  Click(*page, V::kKeyButton + 5);  // the 49th
  EXPECT_EQ(services.prompts.messages(), QStringList{"A sequence holds at most 48 keys."});
}

TEST_F(StbPage, KeyCodesAreSixHexDigitsAndCommitWritesTheChain) {
  auto page = ReadPage();
  Click(*page, V::kKeyButton + 5);  // Ok
  for (const auto& [text, message] : {std::pair{"0ff12", "Key length must be 6 characters!"},
                                      std::pair{"00fg12", "Key code must be 6 hexadecimal digits."}}) {
    Type(*page, V::kKeyCodeEdit, text);
    services.prompts.Clear();
    Click(*page, V::kKeyMapSetButton);
    EXPECT_EQ(services.prompts.messages(), QStringList{message});
  }
  Type(*page, V::kKeyCodeEdit, "ABCDEF");
  Click(*page, V::kKeyMapSetButton);
  ASSERT_EQ(List(*page, V::kKeyMapList)->rowCount(), 2);
  // Rows follow key index order, so the new Ok row at index 4 comes before Menu at 5.
  EXPECT_EQ(Cell(*page, V::kKeyMapList, 0, 0), "Ok");  // key order: Ok (5) before Menu (6)

  Combo(*page, V::kStbCombo)->setCurrentIndex(0);  // STB 1
  Check(*page, V::kIndividualCheck, true);
  Click(*page, V::kKeyButton + 7);  // Exit
  Click(*page, V::kIndividualSetButton);
  // Changing the number delay to 300 after the sequences were built still re-encodes every
  // sequence with it at commit.
  Type(*page, V::kNumDelayEdit, "300");  // delays of every sequence follow the current values
  Click(*page, V::kCommitButton);
  const Bytes block = LastSent(B::kPublicWrite);
  ASSERT_EQ(block.size(), 196u);
  // Ok is key index 4, so its code sits at bytes 16 to 19, low byte first.
  EXPECT_EQ(Bytes(block.begin() + 16, block.begin() + 20), (Bytes{0xEF, 0xCD, 0xAB, 0}));
  // The 0xEE bytes read from the device are written back as zeros.
  EXPECT_EQ(Bytes(block.begin() + 84, block.begin() + 94), Bytes(10, 0));
  // Menu keeps 2 units for the 250 ms key delay, "1" now gets 3 for 300 ms, and a zero ends the
  // sequence.
  EXPECT_EQ(Bytes(block.begin() + 100, block.begin() + 105), (Bytes{6, 2, 13, 3, 0}));
  Reply(*page, B::kPublicWrite, {});
  const Bytes part1 = LastSent(B::kPartWrite);
  ASSERT_EQ(part1.size(), 1409u);
  EXPECT_EQ(Bytes(part1.begin(), part1.begin() + 4), (Bytes{1, 7, 2, 0}));
  Reply(*page, B::kPartWrite, {});
  const Bytes part2 = LastSent(B::kPartWrite);
  EXPECT_EQ(part2[0], 2);
  EXPECT_EQ(Bytes(part2.begin() + 1 + 44 * 7, part2.begin() + 5 + 44 * 7), (Bytes{1, 2, 21, 3}));
  EXPECT_TRUE(page->isBusy());
  Reply(*page, B::kPartWrite, {});
  // The page stays busy until the third write reply, then gives one notice.
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(services.prompts.notices(), QStringList{"Settings written to STB"});
}

TEST_F(StbPage, LocalFileRoundTripAndOneBoxControl) {
  TempDir dir;
  auto page = ReadPage();
  // No file answer is queued, so the dialog returns nothing and the page keeps its values.
  Click(*page, V::kReadLocalButton);  // cancelled: nothing changes
  EXPECT_EQ(Text(*page, V::kKeyDelayEdit), "250");
  List(*page, V::kIndividualList)->selectRow(0);
  Click(*page, V::kDeleteButton);
  services.prompts.AnswerFile(QString::fromStdString(dir.File("map.ir")));
  Click(*page, V::kSaveLocalButton);
  const Bytes text = ReadBytes(dir.File("map.ir"));
  // Deleting the only individual row leaves no [Separate] section in the file.
  EXPECT_EQ(std::string(text.begin(), text.end()),
            "[KeyMap]\nMenu=00ff12\nPowerOnDelay=30\nKeyDelay=250\nNumDelay=50\n[Public]\nCMD=Menu,1\n");

  auto other = Bound<V>(0);  // a fresh page takes the file
  services.prompts.AnswerFile(QString::fromStdString(dir.File("map.ir")));
  Click(*other, V::kReadLocalButton);
  EXPECT_EQ(Text(*other, V::kPublicCmdEdit), "Menu,1");
  EXPECT_EQ(List(*other, V::kKeyMapList)->rowCount(), 1);

  Combo(*page, V::kControlStbCombo)->setCurrentIndex(39);
  Click(*page, V::kVolUpButton);
  // The control frame carries the chosen combo index and the button's value.
  EXPECT_EQ(LastSent(B::kControl), (Bytes{39, 2}));
}

}  // namespace
