/*
 * Drives CMultiIPout through PageFixture for five device types: two output gateways, a modulator,
 * an IRD, and two source (input) variants. Each test binds a page, feeds it a read reply built by
 * OutputBlock or InputBlock, works the controls, and then inspects the bytes of the last write or
 * the prompts shown. The test blocks fill the reserved bytes with 0x5A and every entry flag with
 * 0x40, so a sent block shows whether the bytes the page does not edit come back unchanged.
 */
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>

#include "../framework/PageFixture.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/CMultiIPout.h"
#include "pages/receiver/MultiIpBlocks.h"
#include "wire/WireRecord.h"

namespace {

using V = CMultiIPout;
namespace B = MultiIpBlocks;
using Bytes = std::vector<std::uint8_t>;

// Builds the WireRecord path of one field of entry `channel`, for example "channels[3].port".
std::string Path(std::size_t channel, const char* field) {
  return "channels[" + std::to_string(channel) + "]." + field;
}

// A block with every channel at 239.0.<n/250>.<n%250+1>:1000+n and the bytes the page does not edit filled.
WireRecord Block(const WireLayout& layout) {
  WireRecord record(layout);
  record.SetText("local", "192.168.1.50");
  record.SetText("gateway", "192.168.1.1");
  record.SetText("mask", "255.255.255.0");
  record.SetText("mac", "00-12-13-14-15-16");
  record.SetText("sourcePort", "5000");
  for (std::size_t i = 0; i < B::ChannelCapacity(layout); ++i) {
    record.SetText(Path(i, "address"), "239.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    record.SetText(Path(i, "port"), std::to_string(1000 + i));
    // The flag byte is set to 0x40 rather than 0 or 1, so a write that rebuilds the flags instead
    // of copying them stands out.
    record.SetElement(B::EntriesOf(layout), i, B::kEntryFlag, 0x40);
  }
  // The layout is matched by address, so only the object returned by InputLayout() selects the
  // input reserved field; any other layout gets the output one.
  const WireField& reserved = &layout == &B::InputLayout() ? B::kInputReserved : B::kOutputReserved;
  record.SetBytes(reserved, Bytes(reserved.width, 0x5A));
  return record;
}

// The mode lands at offset 20. Only the first byte of the 16-byte enable bitmap is set; the rest
// stay zero.
Bytes OutputBlock(std::uint8_t mode, std::uint8_t firstBitmapByte = 0) {
  WireRecord record = Block(B::OutputLayout());
  record.Set(B::kOutputMode, mode);
  Bytes bitmap(16, 0);
  bitmap[0] = firstBitmapByte;
  record.SetBytes(B::kOutputEnable, bitmap);
  return record.Encode();
}

// The bitmap's length must match the input enable field, which the tests pass as 8 bytes.
Bytes InputBlock(std::uint8_t count, const Bytes& bitmap, std::uint8_t transport = 0) {
  WireRecord record = Block(B::InputLayout());
  record.Set(B::kChannelCount, count);
  record.Set(B::kTransport, transport);
  record.SetBytes(B::kInputEnable, bitmap);
  return record.Encode();
}

// Reads a little-endian 16-bit value, matching how ports are stored.
std::uint16_t U16(const Bytes& b, std::size_t offset) { return std::uint16_t(b[offset] | b[offset + 1] << 8); }

class GatewayPage : public PageFixture {
 protected:
  GatewayPage() : PageFixture(0x2236, "Gateway") {}
  // The 0x81 first bitmap byte is a marker, so a later write can be checked for sending the bitmap
  // back exactly as read.
  std::unique_ptr<V> Read(std::uint8_t mode) {
    auto page = Bound<V>(0);
    Reply(*page, B::kReadCommand, OutputBlock(mode, 0x81));
    return page;
  }
  static QTabBar* Tabs(V& page) { return page.controlAs<QTabBar>(V::kTabBar); }
};

// Binding sends the read with an empty payload. Mode 3 on 0x2236 gives 8 tabs of 16 rows, so row
// 15 of tab 7 is channel 128, whose test address is 239.0.0.128.
TEST_F(GatewayPage, ModesDecideTabsAndRowsAndTheVersionFollowsTheRead) {
  auto page = Bound<V>(0);
  EXPECT_EQ(LastSent(B::kReadCommand), Bytes{});
  Reply(*page, B::kReadCommand, OutputBlock(3));
  EXPECT_EQ(LastSent(2), Bytes{});
  ASSERT_EQ(Tabs(*page)->count(), 8);
  Tabs(*page)->setCurrentIndex(7);
  EXPECT_TRUE(Shown(*page, V::kRowIp + 15));
  EXPECT_EQ(page->rowCaption(15), "128");
  EXPECT_EQ(Text(*page, V::kRowIp + 15), "239.0.0.128");

  // A new read with mode 0 rebuilds the plan and returns to tab 0. Only rows 0-7 remain, and on
  // tab 1 the rows are hidden while captions still count from 17.
  Reply(*page, B::kReadCommand, OutputBlock(0));
  EXPECT_EQ(page->currentTab(), 0);
  EXPECT_TRUE(Shown(*page, V::kRowIp + 7));
  EXPECT_FALSE(Shown(*page, V::kRowIp + 8));
  Tabs(*page)->setCurrentIndex(1);
  EXPECT_FALSE(Shown(*page, V::kRowIp + 0));
  EXPECT_EQ(page->rowCaption(0), "17");
  // Output rows carry no enable box; the rows of a source page would.
  EXPECT_FALSE(Shown(*page, V::kRowCheck + 0));
}

TEST_F(GatewayPage, SetSendsTheWholeBlockWithTheEditsOfEveryTabVisited) {
  auto page = Read(3);
  Type(*page, V::kRowIp + 0, "192.168.001.010");
  Type(*page, V::kRowPort + 0, "1234");
  Tabs(*page)->setCurrentIndex(1);
  // Row 15 of tab 1 is channel 32, whose port lies at 61 + 7 × 31 + 4.
  Type(*page, V::kRowPort + 15, "");  // channel 32: empty is 0
  Type(*page, V::kSourcePortEdit, "65535");
  Type(*page, V::kMacEdit, "00:11:22:33:44:55");
  Click(*page, V::kSetButtonId);
  const Bytes sent = LastSent(B::kWriteCommand);
  ASSERT_EQ(sent.size(), 957u);
  EXPECT_EQ(Bytes(sent.begin() + 61, sent.begin() + 67), (Bytes{0xC0, 0xA8, 0x01, 0x0A, 0xD2, 0x04}));
  EXPECT_EQ(U16(sent, 61 + 7 * 31 + 4), 0);
  EXPECT_EQ(U16(sent, 4), 65535);
  EXPECT_EQ(Bytes(sent.begin() + 6, sent.begin() + 12), (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
  // Bytes the page does not edit go back as read: mode, bitmap, reserved, flags.
  const Bytes read = OutputBlock(3, 0x81);
  EXPECT_EQ(sent[20], 3);
  EXPECT_EQ(Bytes(sent.begin() + 21, sent.begin() + 61), Bytes(read.begin() + 21, read.begin() + 61));
  EXPECT_EQ(sent[61 + 6], 0x40);
}

// Each message names the field, prefixed with the row label for row fields, for example
// "Port-2:Port:". Every port row is validated, and hex-style or short IPs are refused.
TEST_F(GatewayPage, RefusedValuesSendNothingAndNameTheField) {
  struct Case {
    int id;
    QString text;
    QString message;
  };
  const QString range = QStringLiteral("Value range should be between 0-65535");
  const Case cases[] = {
      {V::kSourcePortEdit, "65536", "Source Port:" + range},
      {V::kSourcePortEdit, "12a", "Source Port:" + range},
      {V::kRowPort + 0, "70000", "Port-1:Port:" + range},
      {V::kRowPort + 1, "70000", "Port-2:Port:" + range},  // every row, not the first alone
      {V::kMacEdit, "00-11-22-33-44-5", "MAC error,please input correct MAC address!"},
      {V::kMacEdit, "0011223344556677x", "MAC error,please input correct MAC address!"},
      {V::kMacEdit, "0-011-22-33-44-55", "MAC error,please input correct MAC address!"},
      {V::kRowIp + 3, "10.1", V::RangeText("Destination IP-4", "0.0.0.0", "255.255.255.255")},
      {V::kGatewayEdit, "0x0a.0.0.1", V::RangeText("Gateway", "0.0.0.0", "255.255.255.255")},
  };
  // Each case uses a fresh page, so an earlier bad value cannot cause a later refusal.
  for (const Case& c : cases) {
    auto page = Read(3);
    Type(*page, c.id, c.text);
    ExpectRefused(*page, V::kSetButtonId, c.message);
  }
}

// Leaving a tab validates its rows first. A bad port prompts once and keeps both the page and the
// tab bar on tab 0, without wiping the other edits.
TEST_F(GatewayPage, ALeftTabWithAFaultStaysWithItsEdits) {
  auto page = Read(3);
  Type(*page, V::kRowPort + 2, "99999");
  Type(*page, V::kRowPort + 3, "4321");
  services.prompts.Clear();
  Tabs(*page)->setCurrentIndex(2);
  EXPECT_EQ(services.prompts.messages(), QStringList{"Port-3:Port:Value range should be between 0-65535"});
  EXPECT_EQ(page->currentTab(), 0);
  EXPECT_EQ(Tabs(*page)->currentIndex(), 0);
  EXPECT_EQ(Text(*page, V::kRowPort + 3), "4321");
  // Once the value is fixed, the switch goes through and the edits reach the block: row 3 is entry
  // 3, whose port is now 4321.
  Type(*page, V::kRowPort + 2, "3");
  Tabs(*page)->setCurrentIndex(2);
  EXPECT_EQ(page->currentTab(), 2);
  EXPECT_EQ(page->block().GetElement(B::OutputEntries(), 3, B::kEntryPort), 4321u);
}

TEST_F(GatewayPage, IpCopyAndGenerateMac) {
  auto page = Read(3);
  Type(*page, V::kRowIp + 0, "10.1.2.3");
  Type(*page, V::kRowIp + 1, "192.168.0.7");
  Type(*page, V::kRowIp + 9, "172.16.5.9");
  Click(*page, V::kLeftCopyButton);
  EXPECT_EQ(Text(*page, V::kRowIp + 1), "10.1.2.7");
  EXPECT_EQ(Text(*page, V::kRowIp + 7), "10.1.2.8");
  EXPECT_EQ(Text(*page, V::kRowIp + 9), "172.16.5.9");  // the right column is its own
  Click(*page, V::kRightCopyButton);
  EXPECT_EQ(Text(*page, V::kRowIp + 10), "239.0.0.11");  // row 9 is 239.0.0.10: same network

  // The clock is injected, so the MAC is predictable. Month, day, hour, minute and second are
  // written as two-digit fields after "00-", and Set sends each pair as one byte, for example
  // 0x31.
  page->setMacClock([] { return MacClockTime{12, 31, 23, 59, 58}; });
  Click(*page, V::kGenerateMacButton);
  EXPECT_EQ(Text(*page, V::kMacEdit), "00-12-31-23-59-58");
  Click(*page, V::kSetButtonId);
  const Bytes sent = LastSent(B::kWriteCommand);
  EXPECT_EQ(Bytes(sent.begin() + 6, sent.begin() + 12), (Bytes{0x00, 0x12, 0x31, 0x23, 0x59, 0x58}));
}

// A 956-byte reply is one short of the output layout, so it is not taken. Set then sends nothing
// and only asks for a read first.
TEST_F(GatewayPage, ShortBlocksAreNotTakenAndSetWaitsForARead) {
  auto page = Bound<V>(0);
  Reply(*page, B::kReadCommand, Bytes(956, 1));
  EXPECT_TRUE(Text(*page, V::kLocalIpEdit).isEmpty());
  services.prompts.Clear();
  const std::size_t before = services.sent.size();
  Click(*page, V::kSetButtonId);
  EXPECT_EQ(services.sent.size(), before);
  EXPECT_EQ(services.prompts.messages(), QStringList{V::ReadBeforeWriteText()});
}

class ModulatorPage : public PageFixture {
 protected:
  ModulatorPage() : PageFixture(0x4125, "QAM") {}
};

// Both the empty reply and the unsupported-module prompt are handled after event processing, so
// the test waits for the prompt. No further command follows, and the page is not left busy.
TEST_F(ModulatorPage, WithoutTheModuleTheDeviceIsReportedAndNothingFollows) {
  auto page = Bound<V>(35);
  services.sent.clear();
  Reply(*page, B::kReadCommand, {});
  // Shown once the delivery is over.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !services.prompts.messages().isEmpty(); }));
  EXPECT_EQ(services.prompts.messages(), QStringList{"Do not support this moudle"});
  EXPECT_TRUE(services.sent.empty());
  EXPECT_FALSE(page->isBusy());
}

// Mode 4 on the modulator shows one tab of 4 rows whose check boxes are labelled Encrypted. A box
// is checked only when the flag byte is 1.
TEST_F(ModulatorPage, EncryptedBoxesWriteTheFlagByteOnly) {
  auto page = Bound<V>(35);
  Reply(*page, B::kReadCommand, OutputBlock(4, 0xFF));
  ASSERT_EQ(page->controlAs<QTabBar>(V::kTabBar)->tabText(0), "Channel 1-4");
  EXPECT_TRUE(Shown(*page, V::kRowCheck + 3));
  EXPECT_FALSE(Shown(*page, V::kRowIp + 4));
  EXPECT_EQ(page->controlAs<QCheckBox>(V::kRowCheck + 0)->text(), "Encrypted");
  EXPECT_FALSE(page->controlAs<QCheckBox>(V::kRowCheck + 0)->isChecked());  // 0x40 is not 1
  Check(*page, V::kRowCheck + 0, true);
  Click(*page, V::kSetButtonId);
  const Bytes sent = LastSent(B::kWriteCommand);
  // Checking the box writes 1 into that entry's flag byte. Other flags and the enable bitmap go
  // back exactly as read.
  EXPECT_EQ(sent[61 + 6], 1);
  EXPECT_EQ(sent[61 + 7 + 6], 0x40);  // unchanged box, byte as read
  EXPECT_EQ(sent[21], 0xFF);          // enable bits stay as read
  EXPECT_EQ(sent[22], 0x00);
}

class IrdPage : public PageFixture {
 protected:
  IrdPage() : PageFixture(0x5217, "CI IRD") {}
};

// Before any read the IRD shows no tabs and no rows. Mode 8 gives two tabs of 4 rows titled IP OUT
// and IP IN, and the second one starts at channel 17.
TEST_F(IrdPage, StreamModeDecidesTheTabsAndGoesBackAsRead) {
  auto page = Bound<V>(66);
  auto* tabs = page->controlAs<QTabBar>(V::kTabBar);
  EXPECT_EQ(tabs->count(), 0);
  EXPECT_FALSE(Shown(*page, V::kRowIp + 0));
  Reply(*page, B::kReadCommand, OutputBlock(8));
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "IP OUT");
  EXPECT_EQ(tabs->tabText(1), "IP IN");
  EXPECT_TRUE(Shown(*page, V::kRowIp + 3));
  EXPECT_FALSE(Shown(*page, V::kRowIp + 4));
  tabs->setCurrentIndex(1);
  EXPECT_EQ(page->rowCaption(0), "17");
  EXPECT_EQ(Text(*page, V::kRowIp + 0), "239.0.0.17");
  Click(*page, V::kSetButtonId);
  EXPECT_EQ(LastSent(B::kWriteCommand)[20], 8);
  Reply(*page, B::kWriteCommand, {});

  // Mode 5 keeps two tabs but makes the second one "Channel 17-32" with 16 rows. Set writes 5
  // back, just as it was read.
  Reply(*page, B::kReadCommand, OutputBlock(5));
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(1), "Channel 17-32");
  EXPECT_TRUE(Shown(*page, V::kRowIp + 15));
  Click(*page, V::kSetButtonId);
  EXPECT_EQ(LastSent(B::kWriteCommand)[20], 5);  // no SPTS forced in its place
}

class SourcePage : public PageFixture {
 protected:
  SourcePage() : PageFixture(0x4153, "IP QAM") {}
  static StatusIndicator* Lamp(V& page, int row) { return qobject_cast<StatusIndicator*>(page.control(V::kRowLamp + row)); }
};

// With 48 sources there are 3 tabs of 16, and this variant hides the transport choice. Row r of
// tab t is bit r%8 of byte 2t + r/8 in the bitmap at offset 20. Clearing row 15 turns byte 1 into
// 0x7F, and checking channel 17 sets byte 2 to 0x01.
TEST_F(SourcePage, CountBuildsTabsAndEnableBoxesWriteTheBitmap) {
  auto page = Bound<V>(17);
  EXPECT_EQ(page->HandledReplyCodes(), (Bytes{0x58, 0x59, 0x26}));
  Reply(*page, B::kReadCommand, InputBlock(48, {0xFF, 0xFF, 0x00, 0x0F, 0, 0, 0, 0}, 1));
  auto* tabs = page->controlAs<QTabBar>(V::kTabBar);
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(Text(*page, V::kChannelCountEdit), "48");
  EXPECT_FALSE(Shown(*page, V::kRtpRadio));
  EXPECT_TRUE(page->controlAs<QCheckBox>(V::kLeftEnableBox)->isChecked());
  EXPECT_TRUE(page->controlAs<QCheckBox>(V::kRowCheck + 15)->isChecked());
  Check(*page, V::kRowCheck + 15, false);
  tabs->setCurrentIndex(1);
  EXPECT_FALSE(page->controlAs<QCheckBox>(V::kRowCheck + 0)->isChecked());
  EXPECT_TRUE(page->controlAs<QCheckBox>(V::kRowCheck + 8)->isChecked());  // channel 25: bit 0 of byte 3
  Check(*page, V::kRowCheck + 0, true);                                     // channel 17
  Click(*page, V::kSetButtonId);
  const Bytes sent = LastSent(B::kWriteCommand);
  ASSERT_EQ(sent.size(), 500u);
  EXPECT_EQ(Bytes(sent.begin() + 20, sent.begin() + 24), (Bytes{0xFF, 0x7F, 0x01, 0x0F}));
  EXPECT_EQ(sent[50], 48);
  // The transport was read as 1 but is written as 0 for this variant. The reserved bytes 28-49 go
  // back as read.
  EXPECT_EQ(sent[51], 0);  // this variant has no transport choice
  EXPECT_EQ(Bytes(sent.begin() + 28, sent.begin() + 50), Bytes(22, 0x5A));
}

// On tab 2 the left column needs channels up to 24, but only 1-16 are on. The click is therefore
// undone and no row is checked. On tab 1 the box toggles all 8 rows of its column.
TEST_F(SourcePage, ColumnBoxWaitsForEarlierChannels) {
  auto page = Bound<V>(17);
  Reply(*page, B::kReadCommand, InputBlock(48, {0xFF, 0xFF, 0x00, 0, 0, 0, 0, 0}));
  page->controlAs<QTabBar>(V::kTabBar)->setCurrentIndex(2);
  services.prompts.Clear();
  page->controlAs<QCheckBox>(V::kLeftEnableBox)->click();
  EXPECT_EQ(services.prompts.messages(), QStringList{"please use IP port from 1 to 24 at first!"});
  EXPECT_FALSE(page->controlAs<QCheckBox>(V::kLeftEnableBox)->isChecked());
  EXPECT_FALSE(page->controlAs<QCheckBox>(V::kRowCheck + 0)->isChecked());

  page->controlAs<QTabBar>(V::kTabBar)->setCurrentIndex(1);
  page->controlAs<QCheckBox>(V::kLeftEnableBox)->click();
  for (int r = 0; r < 8; ++r) EXPECT_TRUE(page->controlAs<QCheckBox>(V::kRowCheck + r)->isChecked()) << r;
  page->controlAs<QCheckBox>(V::kLeftEnableBox)->click();
  EXPECT_FALSE(page->controlAs<QCheckBox>(V::kRowCheck + 3)->isChecked());
}

// Tab t reads lock bytes 2t+1 and 2t+2, so byte 0 is not used. For tab 0, 0x05 lights rows 0 and 2
// and 0x80 lights row 15.
TEST_F(SourcePage, LockBitsOfTheShownTabLightTheLamps) {
  auto page = Bound<V>(17);
  Reply(*page, B::kReadCommand, InputBlock(64, Bytes(8, 0xFF)));
  Reply(*page, B::kLockCommand, {0x00, 0x05, 0x80, 0xFF, 0xFF});
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Lamp(*page, r)->isOn(), r == 0 || r == 2 || r == 15) << r;
  page->controlAs<QTabBar>(V::kTabBar)->setCurrentIndex(3);
  // A short reply without this tab's pair leaves the lamps alone.
  Reply(*page, B::kLockCommand, {0x00, 0x05, 0x80, 0xFF, 0xFF});
  EXPECT_FALSE(Lamp(*page, 0)->isOn());
  // Tab 3 needs bytes 7 and 8. Only the 9-byte reply has them, so only it changes the lamps: 0x01
  // lights row 0 and leaves row 8 dark.
  Reply(*page, B::kLockCommand, {0, 0, 0, 0, 0, 0, 0, 0x01, 0x00});
  EXPECT_TRUE(Lamp(*page, 0)->isOn());
  EXPECT_FALSE(Lamp(*page, 8)->isOn());
}

// A count of 200 is clamped to the 64 sources the block holds, giving 4 tabs. A typed count of 65
// is refused before anything is sent.
TEST_F(SourcePage, ChannelCountIsCheckedAndBounded) {
  auto page = Bound<V>(17);
  Bytes block = InputBlock(0, Bytes(8, 0));
  block[50] = 200;  // more than the block holds
  Reply(*page, B::kReadCommand, block);
  EXPECT_EQ(page->controlAs<QTabBar>(V::kTabBar)->count(), 4);  // at most 64 sources
  Type(*page, V::kChannelCountEdit, "65");
  ExpectRefused(*page, V::kSetButtonId, "Channels:Value range should be between 0-64");
}

class TransportPage : public PageFixture {
 protected:
  TransportPage() : PageFixture(0x4187, "DTMB 8IP") {}
};

// Type 0x4187 shows its 8 sources on one tab, with no right column. A transport of 1 checks RTP,
// and choosing UDP writes 0 at offset 51.
TEST_F(TransportPage, EightSourcesOnOneTabWithTheTransportChoice) {
  auto page = Bound<V>(101);
  Reply(*page, B::kReadCommand, InputBlock(8, {0x0F, 0, 0, 0, 0, 0, 0, 0}, 1));
  EXPECT_EQ(page->controlAs<QTabBar>(V::kTabBar)->count(), 1);
  EXPECT_TRUE(Shown(*page, V::kRowLamp + 7));
  EXPECT_FALSE(Shown(*page, V::kRowIp + 8));
  EXPECT_FALSE(Shown(*page, V::kRightEnableBox));
  EXPECT_TRUE(page->controlAs<QRadioButton>(V::kRtpRadio)->isChecked());
  page->controlAs<QRadioButton>(V::kUdpRadio)->setChecked(true);
  Click(*page, V::kSetButtonId);
  EXPECT_EQ(LastSent(B::kWriteCommand)[51], 0);
}

}  // namespace
