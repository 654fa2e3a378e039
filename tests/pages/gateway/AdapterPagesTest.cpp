/*
 * Drives the E1, DS3 and distributor pages through PageFixture. Each test binds a page, answers
 * its read, changes controls, clicks Set and compares the written payload, then feeds a status
 * reply and reads the lamps and bitrate labels. The pages differ in whether a read or a write
 * leaves them busy, and each test checks that.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>

#include "../framework/PageFixture.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/C4e1_asi.h"
#include "pages/receiver/CASIDistributorView.h"
#include "pages/receiver/CDS3AdapterView.h"

namespace {

class E1AdapterPageTest : public PageFixture {
 protected:
  E1AdapterPageTest() : PageFixture(0x5109, "e1") {}
};

TEST_F(E1AdapterPageTest, ReadsWithoutWaitingAndWritesTheChosenMode) {
  using V = C4e1_asi;
  auto page = Bound<V>(0);
  // The read carries no payload and, unlike on the DS3 page, leaves the page idle.
  EXPECT_EQ(LastSent(0x33), Bytes{});
  EXPECT_FALSE(page->isBusy());
  // "Set" is refused until the mode was read.
  services.prompts.Clear();
  Click(*page, V::kSetButton);
  // The last command is still the read, so no write went out.
  EXPECT_EQ(SentCommands().back(), 0x33);
  Reply(*page, 0x33, {3});
  EXPECT_EQ(Combo(*page, V::kModeCombo)->currentText(), "3*E1");
  Combo(*page, V::kModeCombo)->setCurrentIndex(3);
  Click(*page, V::kSetButton);
  // The written byte is the index plus one: a read of 3 showed 3*E1 at index 2, and index 3 sends
  // 4.
  EXPECT_EQ(LastSent(0x34), Bytes{4});
  EXPECT_TRUE(page->isBusy());
  Reply(*page, 0x34, {});
  EXPECT_FALSE(page->isBusy());
  // A mode outside 1-4 selects nothing and goes back as read.
  for (const std::uint8_t mode : {0, 5, 7, 200}) {
    Reply(*page, 0x33, {mode});
    EXPECT_EQ(Combo(*page, V::kModeCombo)->currentIndex(), -1);
    Click(*page, V::kSetButton);
    EXPECT_EQ(LastSent(0x34), Bytes{mode});
    Reply(*page, 0x34, {});
  }
  // Bitrates are 4-byte little-endian values shown in thousands: 0x2710 is 10000, shown as 10.000,
  // and 0x4E20 is 20000. The last byte sets the lamps.
  Reply(*page, 0x40, {0x10, 0x27, 0, 0, 0x20, 0x4E, 0, 0, 0x12});
  EXPECT_EQ(page->controlAs<QLabel>(V::kAsiToE1Bitrate)->text(), "10.000");
  EXPECT_EQ(page->controlAs<QLabel>(V::kE1ToAsiBitrate)->text(), "20.000");
  EXPECT_TRUE(page->controlAs<StatusIndicator>(V::kE1Lamp + 1)->isOn());
  EXPECT_FALSE(page->controlAs<StatusIndicator>(V::kE1Lamp + 0)->isOn());
  EXPECT_TRUE(page->controlAs<StatusIndicator>(V::kAsiLamp)->isOn());
}

class Ds3AdapterPageTest : public PageFixture {
 protected:
  Ds3AdapterPageTest() : PageFixture(0x5101, "ds3") {}
};

TEST_F(Ds3AdapterPageTest, WritesOnlyTheTwoChannelsAndShowsBothDirections) {
  using V = CDS3AdapterView;
  auto page = Bound<V>(0);
  EXPECT_EQ(LastSent(0x33), Bytes{});
  EXPECT_TRUE(page->isBusy());
  Bytes reply(79, 0x55);
  // A byte 45 of 1 shows DS3-->2, so each entry's text is its value plus one.
  reply[45] = 1;
  reply[46] = 8;  // no such channel: nothing selected, sent back as read
  Reply(*page, 0x33, reply);
  // Answering the read makes the page send 0x02 with no payload.
  EXPECT_EQ(LastSent(0x02), Bytes{});
  EXPECT_EQ(Combo(*page, V::kAsiToDs3Combo)->currentText(), "DS3-->2");
  EXPECT_EQ(Combo(*page, V::kDs3ToAsiCombo)->currentIndex(), -1);
  Combo(*page, V::kAsiToDs3Combo)->setCurrentIndex(7);
  Click(*page, V::kSetButton);
  // Only bytes 45 and 46 carry values; the other 77 go out as zero, not as the 0x55 that was read.
  Bytes expected(79, 0);
  expected[45] = 7;
  expected[46] = 8;
  EXPECT_EQ(LastSent(0x34), expected);
  Reply(*page, 0x34, {});

  auto* asi = page->controlAs<StatusIndicator>(V::kAsiToDs3Lamp);
  auto* ds3 = page->controlAs<StatusIndicator>(V::kDs3ToAsiLamp);
  Bytes status = {0xB0, 0xAD, 0, 0, 0x10, 0x27, 0, 0, 0x01};
  // 0xADB0 little-endian is 44464, shown as 44.464. With a last byte of 0x01, only the DS3-to-ASI
  // lamp lights, and each caption ends in a space.
  Reply(*page, 0x40, status);
  EXPECT_TRUE(ds3->isOn());
  EXPECT_EQ(ds3->caption(), "DS3=>ASI Lock ");
  EXPECT_FALSE(asi->isOn());
  EXPECT_EQ(asi->caption(), "ASI=>DS3 Unlock ");
  EXPECT_EQ(page->controlAs<QLabel>(V::kAsiToDs3Bitrate)->text(), "44.464");
}

class DistributorPageTest : public PageFixture {
 protected:
  DistributorPageTest() : PageFixture(0x7101, "asi") {}
};

TEST_F(DistributorPageTest, NothingWaitsAndSetSendsTheChoiceAndBitrate) {
  using V = CASIDistributorView;
  auto page = Bound<V>(0);
  EXPECT_EQ(LastSent(0x33), Bytes{});
  EXPECT_FALSE(page->isBusy());
  // A set byte 1 ticks auto-switch, which disables the input 2 radio, and bytes 2-3 give the
  // bitrate 38.
  Reply(*page, 0x33, {0, 1, 38, 0});
  EXPECT_TRUE(page->controlAs<QCheckBox>(V::kAutoSwitchCheck)->isChecked());
  EXPECT_FALSE(page->control(V::kInput2Radio)->isEnabled());
  EXPECT_EQ(Text(*page, V::kBitrateEdit), "38");
  page->controlAs<QCheckBox>(V::kAutoSwitchCheck)->click();
  EXPECT_TRUE(page->control(V::kInput2Radio)->isEnabled());
  page->controlAs<QRadioButton>(V::kInput2Radio)->setChecked(true);
  Type(*page, V::kBitrateEdit, "40");
  Click(*page, V::kSetButton);
  // After the two leading 1s, 40 goes out as 0x28 then 0, padded with zeros to 12 bytes; the write
  // does not leave the page busy.
  EXPECT_EQ(LastSent(0x34), (Bytes{1, 1, 0x28, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(page->isBusy());
  // 65536 is one past the largest 16-bit value, 4o holds a letter and the empty string has no
  // number; each gets exactly one message and no send.
  for (const char* bad : {"65536", "4o", ""}) {
    Type(*page, V::kBitrateEdit, QString::fromLatin1(bad));
    services.prompts.Clear();
    const std::size_t before = services.sent.size();
    Click(*page, V::kSetButton);
    EXPECT_EQ(services.prompts.messages().size(), 1) << bad;
    EXPECT_EQ(services.sent.size(), before) << bad;
  }

  Bytes status(17, 0);
  status[0] = 2;
  // Input 1 shows bytes 1-4 and 5-8, and input 2 shows bytes 9-12 and the unset 13-16, hence
  // 26.000 / 0.000. Lock state 2 lights only input 2.
  Put(status, 1, 38000, 4);
  Put(status, 5, 37500, 4);
  Put(status, 9, 26000, 4);
  Reply(*page, 0x40, status);
  EXPECT_TRUE(page->controlAs<StatusIndicator>(V::kInput2Lamp)->isOn());
  EXPECT_FALSE(page->controlAs<StatusIndicator>(V::kInput1Lamp)->isOn());
  EXPECT_EQ(page->controlAs<QLabel>(V::kInput1Rates)->text(), "38.000 / 37.500");
  EXPECT_EQ(page->controlAs<QLabel>(V::kInput2Rates)->text(), "26.000 / 0.000");
  status[0] = 3;  // not a lock state: the lamps stay
  Reply(*page, 0x40, status);
  EXPECT_TRUE(page->controlAs<StatusIndicator>(V::kInput2Lamp)->isOn());
}

}  // namespace
