/*
 * Tests the magnum encoder page, which shows one channel pair in two columns and moves it in three
 * blocks: video, audio and system. Each block is read with 0x60, 0x62 or 0x64 and written with the
 * next command up. The layout test checks that each block is a leading pair byte and then two
 * records that re-encode unchanged, and it decodes system fields of the second channel. The page
 * tests read a pair, edit one column, write the blocks and read them back. They also check that
 * invalid entries show a message and send nothing, and that a reply naming another pair is
 * refused.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>

#include "../mux/MuxPageHarness.h"
#include "pages/encoder/Cmagnum.h"
#include "pages/encoder/MagnumBlocks.h"
#include "wire/WireRecord.h"

namespace {

namespace M = MagnumBlocks;
using Bytes = std::vector<std::uint8_t>;
using P = Cmagnum;

TEST(MagnumBlocksLayout, PairByteLeadsAndEachChannelKeepsItsUnknownBytes) {
  struct Case {
    const WireLayout* layout;
    std::uint8_t read;
    std::size_t record;
  };
  // Record sizes: video 32, audio 16, system 96 bytes per channel.
  for (const Case& c : {Case{&M::VideoLayout(), 0x60, 32}, Case{&M::AudioLayout(), 0x62, 16},
                        Case{&M::SystemLayout(), 0x64, 96}}) {
    SCOPED_TRACE(std::string(c.layout->name));
    EXPECT_EQ(c.layout->readCommand, c.read);
    // Each write command is its read command plus one.
    EXPECT_EQ(c.layout->writeCommand, c.read + 1);
    Bytes reply(1 + 2 * c.record);
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = std::uint8_t(0xA0 + i);
    reply[0] = 3;
    auto record = WireRecord::Decode(*c.layout, reply);
    ASSERT_TRUE(record);
    // Encode leaves out the pair byte, so it is compared with the reply from byte 1 on.
    EXPECT_TRUE(std::equal(reply.begin() + 1, reply.end(), record->Encode().begin()));
  }
  Bytes system(1 + 2 * 96);
  system[0] = 1;
  // Little-endian 0x1234, shown in decimal as 4660.
  system[1 + 96 + 0] = 0x34;  // second channel's service id
  system[1 + 96 + 1] = 0x12;
  const char name[] = "Sport";
  // The program name sits at offset 44 of the system record; six bytes include the terminator.
  std::copy(name, name + 6, system.begin() + 1 + 96 + 44);
  auto record = WireRecord::Decode(M::SystemLayout(), system);
  ASSERT_TRUE(record);
  std::string text;
  ASSERT_TRUE(record->GetText("channels[1].serviceId", text));
  EXPECT_EQ(text, "4660");
  ASSERT_TRUE(record->GetText("channels[1].programName", text));
  EXPECT_EQ(text, "Sport");
}

class CmagnumTest : public PageFixture {
 protected:
  CmagnumTest() : PageFixture(0x1302, "magnum") {}
  static std::string Message(MuxPageHarness& h) {
    QCoreApplication::processEvents();  // messages raised by a reply show after it
    return h.services.prompts.messages().isEmpty() ? std::string() : h.services.prompts.messages().back().toStdString();
  }
};

TEST_F(CmagnumTest, ReadsThePairsThreeBlocksChangesOneChannelAndReadsItBack) {
  MuxPageHarness h(0x1302);
  auto page = h.Bound<P>(81);
  // This unit lists four pairs; the 0x1301 unit below lists two.
  EXPECT_EQ(Combo(*page, P::kPairCombo)->count(), 4);
  h.Pump(*page);
  EXPECT_FALSE(page->isBusy());
  const auto reads = h.SentFrom(0);
  ASSERT_EQ(reads.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(reads[i].first, 0x60 + 2 * i);
    // Each first read asks for pair index 0.
    EXPECT_EQ(reads[i].second, Bytes{0});
  }
  // ColumnBase(1) shifts a control id to the second column, the pair's second channel.
  EXPECT_EQ(Text(*page, P::ColumnBase(1) + P::kProgramNameEdit), "Channel 2");

  // The third pair: channels 5 and 6.
  Combo(*page, P::kPairCombo)->setCurrentIndex(2);
  // activated is emitted by hand because setCurrentIndex does not emit it.
  emit Combo(*page, P::kPairCombo)->activated(2);
  h.Pump(*page);
  EXPECT_EQ(Text(*page, P::ColumnBase(0) + P::kProgramNameEdit), "Channel 5");
  Type(*page, P::ColumnBase(1) + P::kVideoBitrateEdit, "6000");
  Combo(*page, P::ColumnBase(1) + P::kSampleRateCombo)->setCurrentIndex(2);
  Type(*page, P::ColumnBase(1) + P::kProgramNameEdit, "Sport");
  const std::size_t before = h.services.sent.size();
  Click(*page, P::kSetButton);
  h.Pump(*page);
  const auto writes = h.SentFrom(before);
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].first, 0x61);
  // 65 = pair byte + 2 * 32.
  EXPECT_EQ(writes[0].second.size(), 65u);
  // Pair byte 2 names the third pair.
  EXPECT_EQ(writes[0].second[0], 2);
  // The video bitrate is at bytes 8 and 9 of the second record, little-endian: 6000.
  EXPECT_EQ(writes[0].second[1 + 32 + 8] | writes[0].second[1 + 32 + 9] << 8, 6000);
  // The second audio record's byte 1 holds sample rate index 2, shown as "32KHz" on reading back.
  EXPECT_EQ(writes[1].second[1 + 16 + 1], 2);
  EXPECT_EQ(writes[2].first, 0x65);
  EXPECT_FALSE(page->isBusy());

  // Clearing the name first proves the value read back comes from the device.
  Type(*page, P::ColumnBase(1) + P::kProgramNameEdit, "");
  Click(*page, P::kGetButton);
  h.Pump(*page);
  EXPECT_EQ(Text(*page, P::ColumnBase(1) + P::kProgramNameEdit), "Sport");
  EXPECT_EQ(Text(*page, P::ColumnBase(1) + P::kVideoBitrateEdit), "6000");
  EXPECT_EQ(Combo(*page, P::ColumnBase(1) + P::kSampleRateCombo)->currentText(), "32KHz");
}

TEST_F(CmagnumTest, RefusalsSendNothing) {
  MuxPageHarness h(0x1301);
  auto page = h.Bound<P>(0);
  EXPECT_EQ(Combo(*page, P::kPairCombo)->count(), 2);
  h.Pump(*page);
  struct Case {
    int control;
    QString text;
    std::string message;
  };
  for (const Case& c : {Case{P::ColumnBase(0) + P::kProgramNameEdit, QString(32, 'x'),
                             "Program name can't be larger than 31 characters!"},
                        Case{P::ColumnBase(1) + P::kProviderNameEdit, QString(16, QChar(0x4E2D)),
                             "Provider name can't be larger than 31 characters!"},
                        Case{P::ColumnBase(0) + P::kAudioPidEdit, "2000", "Audio PID must be between 0x0 and 0x1FFF."},
                        Case{P::ColumnBase(1) + P::kVideoBitrateEdit, "15001",
                             "Video bitrate must be between 500 and 15000."}}) {
    SCOPED_TRACE(c.message);
    const QString old = Text(*page, c.control);
    Type(*page, c.control, c.text);
    const std::size_t before = h.services.sent.size();
    h.services.prompts.Clear();
    Click(*page, P::kSetButton);
    EXPECT_EQ(Message(h), c.message);
    EXPECT_EQ(h.services.sent.size(), before);
    // The old text goes back so each later case fails only on its own field.
    Type(*page, c.control, old);
  }
  // With no pair chosen, Set refuses with a message.
  Combo(*page, P::kPairCombo)->setCurrentIndex(-1);
  h.services.prompts.Clear();
  Click(*page, P::kSetButton);
  EXPECT_EQ(Message(h), "Please select Channel !");
}

TEST_F(CmagnumTest, AReplyForAnotherPairIsNotTaken) {
  MuxPageHarness h(0x1302);
  auto page = h.Bound<P>(81);
  Bytes reply(1 + 64);
  // The page asked for pair 0, but the reply's pair byte says 1.
  reply[0] = 1;  // the page asked for pair 0
  h.Reply(*page, 0x60, reply);
  EXPECT_EQ(Message(h), "The device answered for another channel pair than the one asked for.");
  EXPECT_FALSE(page->isBusy());
  // Only the first read went out: the refused reply ended the chain.
  EXPECT_EQ(h.services.sent.size(), 1u);
  h.services.prompts.Clear();
  Click(*page, P::kSetButton);
  // Set after a failed read is refused with a message starting "The settings have not been read".
  EXPECT_EQ(Message(h).rfind("The settings have not been read", 0), 0u);
}

}  // namespace
