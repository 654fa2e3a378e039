/*
 * Tests the HdEncoderOneChannel wire layouts and the two pages built on them: CencoderHDsystems,
 * which reads with 0x64 and writes with 0x65, and CencoderHDav, which reads with 0x60, writes with
 * 0x61 and polls status with 0x40. The layout test checks field offsets and that encoding returns
 * the bytes it decoded. The page tests read, refuse bad entries with exact prompts and no frame,
 * then set and read back. TickingHDav exposes the status poll so a test can run one tick by hand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "../mux/MuxPageHarness.h"
#include "pages/encoder/CencoderHDav.h"
#include "pages/encoder/CencoderHDsystems.h"
#include "pages/encoder/HdEncoderOneChannel.h"
#include "wire/WireRecord.h"

namespace {

namespace H = HdEncoderOneChannel;
using Bytes = std::vector<std::uint8_t>;
using Frames = std::vector<std::pair<std::uint8_t, Bytes>>;

QString Text(CFormTemplateView& page, int id) { return page.controlAs<QLineEdit>(id)->text(); }
void Type(CFormTemplateView& page, int id, const QString& text) { page.controlAs<QLineEdit>(id)->setText(text); }

// processEvents first, because prompts raised inside a reply or Set are delivered through the
// event loop.
QStringList Messages(MuxPageHarness& h) {
  QApplication::processEvents();
  return h.services.prompts.messages();
}

TEST(HdEncoderOneChannelLayouts, FieldsSitWhereDesignedAndUnknownBytesComeBack) {
  Bytes av(H::kAvSize);
  // Each byte holds its own index, so a field's value gives its offset: volume reads 8 and the
  // input mask 12; byte 0 is overwritten with input 2.
  for (std::size_t i = 0; i < av.size(); ++i) av[i] = std::uint8_t(i);
  av[0] = 2;
  auto a = WireRecord::Decode(H::AvLayout(), av);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Get(H::kInput), 2u);
  EXPECT_EQ(a->Get(H::kVolume), 8u);
  EXPECT_EQ(a->Get(H::kInputMask), 12u);
  // The whole block, unknown bytes included, comes back unchanged.
  EXPECT_EQ(a->EncodeWrite(), av);

  Bytes system(H::kSystemSize, 0xEE);
  // TS ID at 205-206 and port at 209-210, both little-endian: 0x13 0x88 is 5000.
  system[205] = 0x34, system[206] = 0x12;  // TS ID
  system[209] = 0x88, system[210] = 0x13;  // port 5000
  auto s = WireRecord::Decode(H::SystemLayout(), system);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Get(H::kTsId), 0x1234u);
  EXPECT_EQ(s->Get(H::kIpInsertPort), 5000u);
  EXPECT_EQ(s->EncodeWrite(), system);
  // One byte short of kSystemSize, the system layout decodes nothing.
  EXPECT_FALSE(WireRecord::Decode(H::SystemLayout(), Bytes(H::kSystemSize - 1)));
}

TEST(CencoderHDsystems, ReadsChangesSetsAndReadsBackAndRefusesBadEntries) {
  using P = CencoderHDsystems;
  MuxPageHarness h(0x1105);
  auto page = h.Bound<P>(0);
  h.Pump(*page);
  EXPECT_EQ(h.SentFrom(0).front(), (std::pair<std::uint8_t, Bytes>{0x64, {}}));
  EXPECT_EQ(Text(*page, P::kProgramNameEdit), "HD 1");
  EXPECT_EQ(Text(*page, P::kVideoPidEdit), "101");
  EXPECT_EQ(Text(*page, P::kTsIdEdit), "1");
  EXPECT_TRUE(page->controlAs<QCheckBox>(P::kInsertSdtCheck)->isChecked());

  struct Refusal {
    int id;
    const char* text;
    const char* message;
  };
  const Refusal refusals[] = {
      {P::kVideoPidEdit, "1FFE", "Video PID should be 0-9,a-f or A-F,Range:0x12~0x1ffd"},
      {P::kPmtPidEdit, "11", "PMT PID should be 0-9,a-f or A-F,Range:0x12~0x1ffd"},
      {P::kPcrPidEdit, "x1", "PCR PID should be 0-9,a-f or A-F,Range:0x12~0x1ffd"},
      {P::kTsIdEdit, "G", "TS ID should be 0-9,a-f or A-F!"},
      {P::kNetworkIdEdit, "", "Original Network ID should be 0-9,a-f or A-F!"},
  };
  // Each case writes one bad entry, expects exactly its message and no frame, then restores the
  // old text so the next case sees valid input.
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.text);
    const QString before = Text(*page, r.id);
    Type(*page, r.id, r.text);
    h.services.prompts.Clear();
    const std::size_t sent = h.services.sent.size();
    page->Set();
    EXPECT_EQ(Messages(h), QStringList{r.message});
    EXPECT_EQ(h.services.sent.size(), sent);
    Type(*page, r.id, before);
  }
  // An ID past 16 bits is refused, not cut.
  Type(*page, P::kTsIdEdit, "10000");
  h.services.prompts.Clear();
  const std::size_t sent = h.services.sent.size();
  page->Set();
  EXPECT_EQ(Messages(h).size(), 1);
  EXPECT_EQ(h.services.sent.size(), sent);

  Type(*page, P::kTsIdEdit, "FFFF");
  Type(*page, P::kProgramNameEdit, "Sport HD");
  Type(*page, P::kAudioPidEdit, "1ffd");
  page->controlAs<QCheckBox>(P::kInsertSdtCheck)->setChecked(false);
  h.SkipSent();
  page->Set();
  const Bytes written = h.services.sent.back().payload;
  EXPECT_EQ(h.services.sent.back().command, 0x65);
  ASSERT_EQ(written.size(), H::kSystemSize);
  h.Pump(*page);
  // Emptying the name after Get but before Pump shows the values come from the read reply; the TS
  // ID comes back lower-case.
  page->Get();
  Type(*page, P::kProgramNameEdit, "");
  h.Pump(*page);
  EXPECT_EQ(Text(*page, P::kProgramNameEdit), "Sport HD");
  EXPECT_EQ(Text(*page, P::kTsIdEdit), "ffff");
  EXPECT_EQ(Text(*page, P::kAudioPidEdit), "1ffd");
  EXPECT_FALSE(page->controlAs<QCheckBox>(P::kInsertSdtCheck)->isChecked());
}

class TickingHDav : public CencoderHDav {
 public:
  using CencoderHDav::CencoderHDav;
  // OnStatusPoll is called directly so a test can run one poll without a timer.
  void Tick() { OnStatusPoll(); }
};

TEST(CencoderHDav, ReadsSetsTheInputTheModuleHasAndShowsTheBitrate) {
  using P = CencoderHDav;
  MuxPageHarness h(0x1105);
  auto page = h.Bound<TickingHDav>(0);
  h.Pump(*page);
  EXPECT_EQ(h.SentFrom(0).front(), (std::pair<std::uint8_t, Bytes>{0x60, {}}));
  EXPECT_TRUE(page->controlAs<QRadioButton>(P::kHdmiRadio)->isChecked());
  EXPECT_EQ(page->controlAs<ListCombo>(P::kPictureFormatCombo)->currentText(), "1920*1080*50i");
  EXPECT_EQ(Text(*page, P::kVolumeEdit), "20");

  // YPbPr is not on this module: refused, the choice stays HDMI.
  page->controlAs<QRadioButton>(P::kYpbprRadio)->click();
  EXPECT_EQ(Messages(h), QStringList{"No this input!"});
  EXPECT_TRUE(page->controlAs<QRadioButton>(P::kHdmiRadio)->isChecked());

  page->controlAs<QRadioButton>(P::kSdiRadio)->click();
  page->controlAs<ListCombo>(P::kEncodingModeCombo)->setCurrentIndex(1);
  Type(*page, P::kVolumeEdit, "32");
  h.services.prompts.Clear();
  page->Set();
  // The volume limit is 31, so 32 is refused with one prompt.
  EXPECT_EQ(Messages(h).size(), 1);  // volume beyond 31
  Type(*page, P::kVolumeEdit, "31");
  h.SkipSent();
  page->Set();
  ASSERT_EQ(h.services.sent.back().command, 0x61);
  const Bytes written = h.services.sent.back().payload;
  ASSERT_EQ(written.size(), H::kAvSize);
  // Byte 0 is the input (1 = SDI), byte 4 the encoding mode index, and byte 12 the input mask,
  // sent back as read.
  EXPECT_EQ(written[0], 1);     // SDI
  EXPECT_EQ(written[4], 1);     // VBR
  EXPECT_EQ(written[12], 0x0B);  // the module's inputs go back as read
  h.Pump(*page);
  page->Get();
  h.Pump(*page);
  EXPECT_TRUE(page->controlAs<QRadioButton>(P::kSdiRadio)->isChecked());
  EXPECT_EQ(Text(*page, P::kVolumeEdit), "31");

  h.SkipSent();
  page->Tick();
  // A tick sends the 0x40 status request; after Pump the bitrate label shows a value starting with
  // "38.".
  EXPECT_EQ(h.services.sent.back().command, 0x40);
  h.Pump(*page);
  EXPECT_TRUE(page->controlAs<QLabel>(P::kBitrateText)->text().startsWith("38."));
  // A status short of the bitrate leaves it shown.
  const QString shown = page->controlAs<QLabel>(P::kBitrateText)->text();
  // A 9-byte status does not reach the bitrate field, so the label keeps its text.
  h.Reply(*page, 0x40, Bytes(9, 0));
  EXPECT_EQ(page->controlAs<QLabel>(P::kBitrateText)->text(), shown);
}

}  // namespace
