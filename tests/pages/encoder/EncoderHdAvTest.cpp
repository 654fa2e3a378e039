/*
 * Tests how HdEncoderSettings picks a wire layout from a reply's head bytes, then drives the
 * encoderHD4in1_av page through a MuxPageHarness with Get, Set, channel changes and direct
 * replies. Each test binds a page, lets Pump answer its reads, and then checks which controls
 * show, which Set inputs are refused with which prompt, and where edited values land in the
 * written block. The module kinds HD, H.264 (kind 3), SD (kind 1), kind 5 and the scaler each
 * change the form, the channel selector and the size of the write.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>

#include "../mux/MuxPageHarness.h"
#include "pages/encoder/HdEncoderSettings.h"
#include "pages/encoder/encoderHD4in1_av.h"

namespace {

namespace H = HdEncoderSettings;
using Bytes = std::vector<std::uint8_t>;
using P = encoderHD4in1_av;

// Layout choice by the head: byte 0 = 0x88 selects the general layout whatever byte 7 holds. With
// byte 0 zero, byte 7 = 3 selects the kind-3 layout and byte 7 = 1 the SD layout.
TEST(HdEncoderSettingsLayout, TheHeadDecidesTheFormAndWritesZeroIt) {
  Bytes reply(345, 0x5A);
  reply[0] = 0x88;
  EXPECT_EQ(H::LayoutOfReply(reply), &H::Layout());
  reply[0] = 0;
  reply[7] = 3;
  EXPECT_EQ(H::LayoutOfReply(reply), &H::Kind3Layout());
  reply[7] = 1;
  EXPECT_EQ(H::LayoutOfReply(reply), &H::SdLayout());
  // A 7-byte reply has no byte at index 7, so no layout is chosen at all.
  EXPECT_EQ(H::LayoutOfReply(Bytes(7)), nullptr);
  // The SD module's write: zeros before the kind byte, the block as read.
  auto sd = WireRecord::Decode(H::SdLayout(), Bytes(reply.begin(), reply.begin() + 93));
  ASSERT_TRUE(sd);
  const Bytes write = sd->EncodeWrite();
  ASSERT_EQ(write.size(), 93u);
  // Bytes 1-6 of the reply were 0x5A, yet the write holds zeros there; only the kind byte 1 at
  // index 7 is kept.
  EXPECT_EQ(Bytes(write.begin(), write.begin() + 8), (Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(write[8], 0x5A);
  // A kind-3 reply is not read as the SD module's form.
  reply[7] = 3;
  // The same bytes with kind 3 make Decode under the SD layout return no record.
  EXPECT_FALSE(WireRecord::Decode(H::SdLayout(), reply));
}

class HdAvTest : public PageFixture {
 protected:
  HdAvTest() : PageFixture(0x1115, "hd encoder") {}
  // Returns an empty string when nothing was prompted, so a test expecting a message fails instead
  // of reading past the end.
  static std::string Message(MuxPageHarness& h) {
    QCoreApplication::processEvents();  // messages raised by a reply show after it
    return h.services.prompts.messages().isEmpty() ? std::string() : h.services.prompts.messages().back().toStdString();
  }
  static bool Visible(P& page, int id) { return page.control(id)->isVisibleTo(&page); }
  // A refusal means two things: the last prompt equals the message, and Set added no frame to the
  // sent list.
  void ExpectRefusal(MuxPageHarness& h, P& page, const std::string& message) {
    const std::size_t before = h.services.sent.size();
    h.services.prompts.Clear();
    Click(page, P::kSetButton);
    EXPECT_EQ(Message(h), message);
    EXPECT_EQ(h.services.sent.size(), before);
  }
};

TEST_F(HdAvTest, VariantTwoSendsLevelNumbersAndTheChannelRoundTripsThroughTheSimulator) {
  MuxPageHarness h(0x1115);
  auto page = h.Bound<P>(0);
  ASSERT_EQ(h.services.sent.size(), 1u);
  // The first read goes out on binding as 9 zero bytes; byte 8 is the channel, as the next read
  // shows with 1 after the second channel is chosen.
  EXPECT_EQ(h.services.sent[0].payload, Bytes(9, 0));
  h.Pump(*page);
  EXPECT_EQ(page->form(), P::Form::kHd);
  EXPECT_TRUE(Visible(*page, P::kAspectCombo));
  EXPECT_EQ(Combo(*page, P::kLevelCombo)->currentText(), "Level 4");
  EXPECT_EQ(Text(*page, P::kProgramNameEdit), "HD 1");

  // The second channel.
  Combo(*page, P::kChannelCombo)->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, so the signal is raised by hand to make the page read
  // the new channel.
  emit Combo(*page, P::kChannelCombo)->activated(1);
  EXPECT_EQ(h.services.sent.back().payload[8], 1);
  h.Pump(*page);
  EXPECT_EQ(Text(*page, P::kProgramNameEdit), "HD 2");

  // The PID is taken as hex: 0x2000 is one past the 0x1FFF limit, and 1FFF itself passes.
  Type(*page, P::kAudioPidEdit, "2000");
  ExpectRefusal(h, *page, "Audio PID must be between 0x0 and 0x1FFF.");
  Type(*page, P::kAudioPidEdit, "1FFF");
  Type(*page, P::kProgramNameEdit, QString(32, 'p'));
  ExpectRefusal(h, *page, "Program name can't be larger than 31 characters!");
  Type(*page, P::kProgramNameEdit, QString(31, 'p'));
  Type(*page, P::kVolumeEdit, "128");
  ExpectRefusal(h, *page, "Volume must be between 0 and 127.");
  Type(*page, P::kVolumeEdit, "127");
  Combo(*page, P::kLevelCombo)->setCurrentIndex(1);  // Level 3.1
  const std::size_t before = h.services.sent.size();
  Click(*page, P::kSetButton);
  // at(before) is the first frame this Set sent; the write is 345 bytes with an 8-byte zero head,
  // the channel at byte 8 and the block from byte 9.
  const Bytes write = h.services.sent.at(before).payload;
  ASSERT_EQ(write.size(), 345u);
  EXPECT_EQ(Bytes(write.begin(), write.begin() + 8), Bytes(8, 0));
  EXPECT_EQ(write[8], 1);
  // Level 3.1 is written as the number 31.
  EXPECT_EQ(write[9 + 5], 31);
  // The audio PID sits little-endian at block offsets 73-74, with the block starting at byte 140
  // of the write.
  EXPECT_EQ(write[140 + 73] | write[140 + 74] << 8, 0x1FFF);
  h.Pump(*page);
  EXPECT_FALSE(page->isBusy());

  // Clearing the name before Get shows the 31 'p' name and the level come back from the read, not
  // from the edit left on screen.
  Type(*page, P::kProgramNameEdit, "");
  Click(*page, P::kGetButton);
  h.Pump(*page);
  EXPECT_EQ(Text(*page, P::kProgramNameEdit), QString(31, 'p'));
  EXPECT_EQ(Combo(*page, P::kLevelCombo)->currentText(), "Level 3.1");
}

TEST_F(HdAvTest, RepliesThatCannotBeStoredAreReported) {
  MuxPageHarness h(0x1115);
  auto page = h.Bound<P>(0);
  // An empty 0x60 reply is reported and still ends the busy state.
  h.Reply(*page, 0x60, {});
  EXPECT_EQ(Message(h), "Do not support this moudle");
  EXPECT_FALSE(page->isBusy());
  // A channel the selector does not have: Set would write it into the selected one.
  Bytes reply(345);
  reply[8] = 5;
  Click(*page, P::kGetButton);
  h.Reply(*page, 0x60, reply);
  // Channel byte 5 exceeds the selector's last index 3, so the reply is refused and nothing is
  // stored.
  EXPECT_EQ(Message(h), "channel error: 5 > 3");
  h.services.prompts.Clear();
  Click(*page, P::kSetButton);
  // rfind with position 0 tests that the message starts with the text.
  EXPECT_EQ(Message(h).rfind("The settings have not been read", 0), 0u);
  // One byte short of the block: nothing is stored either.
  Click(*page, P::kGetButton);
  // A 344-byte reply is one short of the 345-byte block, so Set again reports that nothing was
  // read.
  h.Reply(*page, 0x60, Bytes(344));
  h.services.prompts.Clear();
  Click(*page, P::kSetButton);
  EXPECT_EQ(Message(h).rfind("The settings have not been read", 0), 0u);
}

TEST_F(HdAvTest, ModuleKindsShapeThePageAndItsWrite) {
  MuxPageHarness h(0x1855);
  auto page = h.Bound<P>(83);
  // Before the reply the page offers 8 channels; the kind-3 reply raises it to 12 and swaps the
  // level combo for the kind-3 one.
  EXPECT_EQ(page->channelCount(), 8);
  h.Pump(*page);
  EXPECT_EQ(page->form(), P::Form::kH264);
  EXPECT_EQ(page->channelCount(), 12);
  EXPECT_TRUE(Visible(*page, P::kK3LevelCombo));
  EXPECT_FALSE(Visible(*page, P::kLevelCombo));
  EXPECT_EQ(Combo(*page, P::kK3AudioBitrateCombo)->currentText(), "192 kbps");
  Combo(*page, P::kK3PictureFormatCombo)->setCurrentIndex(0);  // 1920*1080*60i
  Combo(*page, P::kK3AudioBitrateCombo)->setCurrentIndex(1);   // 96 kbps
  Click(*page, P::kSetButton);
  Bytes write = h.services.sent.back().payload;
  ASSERT_EQ(write.size(), 345u);
  // Picture format index 0 is written as 3, and 96 kbps as a 16-bit little-endian value at block
  // offsets 2-3.
  EXPECT_EQ(write[9 + 1], 3);
  EXPECT_EQ(write[9 + 2] | write[9 + 3] << 8, 96);
  h.Pump(*page);
  Combo(*page, P::kChannelCombo)->setCurrentIndex(-1);
  // With no channel selected, Set is refused with "Error 135" and sends nothing.
  ExpectRefusal(h, *page, "Error 135");

  // Kind 1: the SD module's 93 bytes; kind 5: AUTO only, written as 11.
  Combo(*page, P::kChannelCombo)->setCurrentIndex(0);
  Click(*page, P::kGetButton);
  Bytes sd(93);
  sd[7] = 1;
  sd[8] = 2;  // PAL
  h.Reply(*page, 0x60, sd);
  EXPECT_EQ(page->form(), P::Form::kSd);
  EXPECT_EQ(Combo(*page, P::kSdStandardCombo)->currentText(), "PAL");
  // The SD form hides the channel selector; its write is the 93 bytes with kind 1 and standard 2
  // kept.
  EXPECT_FALSE(Visible(*page, P::kChannelCombo));
  Click(*page, P::kSetButton);
  write = h.services.sent.back().payload;
  ASSERT_EQ(write.size(), 93u);
  EXPECT_EQ(write[7], 1);
  EXPECT_EQ(write[8], 2);
  // An empty 0x61 reply acknowledges the write before the next Get.
  h.Reply(*page, 0x61, {});

  Click(*page, P::kGetButton);
  Bytes hd(345);
  hd[7] = 5;
  hd[9 + 1] = 3;
  h.Reply(*page, 0x60, hd);
  EXPECT_EQ(page->form(), P::Form::kHd);
  EXPECT_EQ(Combo(*page, P::kPictureFormatCombo)->count(), 1);
  EXPECT_EQ(Combo(*page, P::kPictureFormatCombo)->currentText(), "AUTO");
  Click(*page, P::kSetButton);
  // Kind 5 offers only AUTO; the 3 it read is not sent back, AUTO goes out as 11.
  EXPECT_EQ(h.services.sent.back().payload[9 + 1], 11);
}

TEST_F(HdAvTest, ScalerModuleAndTheModulatorsSignedPictureValues) {
  {
    MuxPageHarness h(0x4202);
    auto page = h.Bound<P>(0);
    h.Pump(*page);
    EXPECT_EQ(page->form(), P::Form::kScaler);
    EXPECT_TRUE(Visible(*page, P::kHorizontalEdit));
    Type(*page, P::kHorizontalEdit, "1280");
    Click(*page, P::kSetButton);
    const Bytes write = h.services.sent.back().payload;
    // Byte 0 goes out as zero even though the read on this device selected the scaler form.
    EXPECT_EQ(write[0], 0);  // the marker goes back as zero
    // 1280 lands little-endian at block offsets 127-128.
    EXPECT_EQ(write[9 + 127] | write[9 + 128] << 8, 1280);
  }
  MuxPageHarness h(0x4106);
  auto page = h.Bound<P>(24);
  h.Pump(*page);
  EXPECT_FALSE(Visible(*page, P::kChannelCombo));
  EXPECT_TRUE(Visible(*page, P::kHueEdit));
  // 101 is one past the brightness limit of 100.
  Type(*page, P::kBrightnessEdit, "101");
  ExpectRefusal(h, *page, "Brightness must be between -100 and 100.");
  Type(*page, P::kBrightnessEdit, "-5");
  // A non-number hue is refused with the range message.
  Type(*page, P::kHueEdit, "x");
  ExpectRefusal(h, *page, "Hue must be between -90 and 90.");
  Type(*page, P::kHueEdit, "-90");
  Click(*page, P::kSetButton);
  const Bytes write = h.services.sent.back().payload;
  // Signed values go out as one byte in two's complement: -5 is 0xFB and -90 is 256 - 90 = 0xA6.
  EXPECT_EQ(write[9 + 10], 0xFB);
  EXPECT_EQ(write[9 + 11], 0xA6);
  h.Pump(*page);
  // A reply naming channel 4 shows the selector with four channels.
  Bytes four(345);
  four[8] = 4;
  Click(*page, P::kGetButton);
  h.Reply(*page, 0x60, four);
  EXPECT_TRUE(Visible(*page, P::kChannelCombo));
  EXPECT_EQ(page->channelCount(), 4);
}

}  // namespace
