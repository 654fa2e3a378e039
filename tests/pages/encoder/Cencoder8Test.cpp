/*
 * Tests the SD encoder page and its channel record layouts against the simulator harness. The
 * layout test builds a reply from a frame head plus two channel records, decodes it, reads fields
 * back and checks that re-encoding returns every byte. The page tests bind Cencoder8 to units of
 * several type codes and parameters, pump the simulator, and check the 0x60 reads and 0x61 writes
 * that go out. Each frame carries two channels and names the first in its k byte. The tests also
 * cover how tabs keep each channel's values and which replies end a chain with a message and
 * nothing more sent.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTabBar>

#include "../mux/MuxPageHarness.h"
#include "pages/encoder/Cencoder8.h"
#include "pages/encoder/SdChannelRecords.h"
#include "wire/WireRecord.h"

namespace {

namespace C = SdChannelRecords;
using Bytes = std::vector<std::uint8_t>;
using P = Cencoder8;

// ---- layouts

TEST(SdChannelRecordsLayout, ChannelFieldsSitAfterTheFrameHeadAndEncodeBackUnchanged) {
  // head is the byte count before the first channel record and stride the size of one record;
  // programName and audioPid are offsets inside a record.
  struct Case {
    const WireLayout* layout;
    std::size_t head, stride, programName, audioPid;
  };
  // MPEG-2 pair layout: 3-byte head, 126-byte records; H.264 pair layout: 9-byte head, 149-byte
  // records.
  for (const Case& c : {Case{&C::PairLayout(), 3, 126, 62, 23}, Case{&C::H264PairLayout(), 9, 149, 85, 8}}) {
    SCOPED_TRACE(std::string(c.layout->name));
    // A head and two records, e.g. 3 + 2 * 126 = 255 bytes, the payload size the page writes
    // below.
    Bytes reply(c.head + 2 * c.stride);
    // A running pattern makes any byte that encoding moves or drops show in the comparison.
    for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = std::uint8_t(i * 7);
    // The last head byte is k, the index of the frame's first channel.
    reply[c.head - 1] = 4;  // k
    const char name[] = "News";
    // Five bytes include the terminator, written into the second record.
    std::copy(name, name + 5, reply.begin() + long(c.head + c.stride + c.programName));
    // Low byte first: 0x34 then 0x12 read back as 0x1234.
    reply[c.head + c.stride + c.audioPid] = 0x34;
    reply[c.head + c.stride + c.audioPid + 1] = 0x12;
    auto record = WireRecord::Decode(*c.layout, reply);
    ASSERT_TRUE(record);
    std::string text;
    ASSERT_TRUE(record->GetText("channels[1].programName", text));
    EXPECT_EQ(text, "News");
    ASSERT_TRUE(record->GetText("channels[1].audioPid", text));
    EXPECT_EQ(text, "0x1234");
    // Every byte goes back as read: the write is the request head and the two records.
    Bytes write = C::FrameHead(*c.layout, 4);
    const Bytes body = record->Encode();
    write.insert(write.end(), body.begin(), body.end());
    EXPECT_EQ(write.size(), reply.size());
    // The body equals the reply from the head on, so bytes with no named field survive too.
    EXPECT_TRUE(std::equal(body.begin(), body.end(), reply.begin() + long(c.head)));
    EXPECT_EQ(write[c.head - 1], 4);
  }
  // A request head is all zeros with k in its last byte, 3 or 9 bytes long.
  EXPECT_EQ(C::FrameHead(C::PairLayout(), 6), (Bytes{0, 0, 6}));
  EXPECT_EQ(C::FrameHead(C::H264PairLayout(), 14), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 14}));
}

// ---- the page

// The fixture's control helpers; each test drives its own unit through the simulator.
class Cencoder8Test : public PageFixture {
 protected:
  Cencoder8Test() : PageFixture(0x1808, "sd encoder") {}

  // Frames (command, k) sent from `from` on.
  std::vector<std::pair<int, int>> Frames(MuxPageHarness& h, std::size_t from, std::size_t kOffset) {
    std::vector<std::pair<int, int>> out;
    for (const auto& [command, payload] : h.SentFrom(from))
      out.emplace_back(command, payload.size() > kOffset ? payload[kOffset] : -1);
    return out;
  }
  // Visibility relative to the page, so it answers even though the page is never shown on screen.
  static bool Visible(P& page, int id) { return page.control(id)->isVisibleTo(&page); }
  static void SelectTab(P& page, int index) { page.controlAs<QTabBar>(P::kTabs)->setCurrentIndex(index); }
  static std::string Message(MuxPageHarness& h) {
    QCoreApplication::processEvents();  // messages raised by a reply show after it
    return h.services.prompts.messages().isEmpty() ? std::string() : h.services.prompts.messages().back().toStdString();
  }
};

TEST_F(Cencoder8Test, EightChannelUnitReadsAndWritesFourFramesAndKeepsEachChannelApart) {
  MuxPageHarness h(0x1808);
  auto page = h.Bound<P>(82);
  h.Pump(*page);
  EXPECT_FALSE(page->isBusy());
  EXPECT_FALSE(page->speaksH264());
  // Four reads with k 0, 2, 4, 6 cover eight channels two per frame, then a command 2 whose
  // payload has no k byte.
  EXPECT_EQ(Frames(h, 0, 2), (std::vector<std::pair<int, int>>{{0x60, 0}, {0x60, 2}, {0x60, 4}, {0x60, 6}, {2, -1}}));
  EXPECT_EQ(page->tabCount(), 8);
  // The unit's own audio bitrate list once read.
  EXPECT_EQ(Combo(*page, P::kAudioBitrateCombo)->count(), 10);
  // The first tab shows channel 1.
  EXPECT_EQ(Text(*page, P::kProgramNameEdit), "Channel 1");

  // Channel 3's sample rate changes; channel 1 keeps its own.
  SelectTab(*page, 2);
  EXPECT_EQ(Text(*page, P::kProgramNameEdit), "Channel 3");
  // Index 0 of the sample rate list; the checks below expect stored code 0 and, after reading
  // back, "32KHz".
  Combo(*page, P::kSampleRateCombo)->setCurrentIndex(0);
  Type(*page, P::kVideoBitrateEdit, "4200");
  const std::size_t before = h.services.sent.size();
  Click(*page, P::kSetButton);
  // Set sends only the first write at once; the remaining frames go out as the simulator answers
  // each one.
  ASSERT_EQ(h.services.sent.size(), before + 1);
  h.Pump(*page);
  const auto writes = h.SentFrom(before);
  ASSERT_EQ(writes.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(writes[i].first, 0x61);
    ASSERT_EQ(writes[i].second.size(), 255u);
    // Each write's k byte is 0, 2, 4, 6 in turn.
    EXPECT_EQ(writes[i].second[2], 2 * i);
  }
  // Frame 1 has k = 2, so its first record is channel 3 (index 2) and its second channel 4.
  const Bytes& frame1 = writes[1].second;  // channels 3 and 4
  // Head 3 plus offset 26 is the sample rate byte inside a record.
  EXPECT_EQ(frame1[3 + 26], 0);                                 // channel 3: 32KHz
  // Bytes 20 and 21 hold the video bitrate, little-endian: 4200.
  EXPECT_EQ(frame1[3 + 20] | frame1[3 + 21] << 8, 4200);
  // Channels 4 and 1 keep the code 2 they were read with, so the edit touched only the shown
  // channel.
  EXPECT_EQ(frame1[3 + 126 + 26], 2);                           // channel 4 as read
  EXPECT_EQ(writes[0].second[3 + 26], 2);                       // channel 1 as read
  EXPECT_FALSE(page->isBusy());

  // Read back from the simulator.
  Click(*page, P::kGetButton);
  h.Pump(*page);
  // Leaving the tab and coming back reloads the controls from the values just read.
  SelectTab(*page, 0);
  SelectTab(*page, 2);
  EXPECT_EQ(Text(*page, P::kVideoBitrateEdit), "4200");
  EXPECT_EQ(Combo(*page, P::kSampleRateCombo)->currentText(), "32KHz");
}

// Four tabs on this unit, yet Set still writes four frames, so the frame count does not follow the
// tab count.
TEST_F(Cencoder8Test, FourIn1UnitShowsFourTabsButMovesFourFrames) {
  MuxPageHarness h(0x4203);
  auto page = h.Bound<P>(84);
  h.Pump(*page);
  EXPECT_EQ(page->tabCount(), 4);
  // This unit's audio bitrate list has 18 entries against 10 on the eight-channel unit.
  EXPECT_EQ(Combo(*page, P::kAudioBitrateCombo)->count(), 18);
  const std::size_t before = h.services.sent.size();
  Click(*page, P::kSetButton);
  h.Pump(*page);
  EXPECT_EQ(h.SentFrom(before).size(), 4u);
}

// Sixteen channels need eight reads, k 0 to 14, with k at offset 8, the last byte of the 9-byte
// H.264 head.
TEST_F(Cencoder8Test, SixteenChannelsReadAndWrittenInEightFramesWithTheCodedLists) {
  MuxPageHarness h(0x1303);
  auto page = h.Bound<P>(87);
  h.Pump(*page);
  EXPECT_TRUE(page->speaksH264());
  EXPECT_EQ(page->tabCount(), 16);
  std::vector<std::pair<int, int>> reads;
  for (int k = 0; k < 16; k += 2) reads.emplace_back(0x60, k);
  reads.emplace_back(2, -1);
  EXPECT_EQ(Frames(h, 0, 8), reads);
  EXPECT_TRUE(Visible(*page, P::kCopyButton));
  // The ECM edit is hidden here; the twelve-channel unit below shows it.
  EXPECT_FALSE(Visible(*page, P::kHEcm1Edit));

  Combo(*page, P::kHGopCombo)->setCurrentIndex(2);  // IBP
  const std::size_t before = h.services.sent.size();
  Click(*page, P::kSetButton);
  h.Pump(*page);
  const auto writes = h.SentFrom(before);
  ASSERT_EQ(writes.size(), 8u);
  for (const auto& [command, payload] : writes) {
    EXPECT_EQ(command, 0x61);
    // 307 = 9 + 2 * 149, a head and two H.264 records.
    EXPECT_EQ(payload.size(), 307u);
  }
  // GOP list index 2 goes out as code 3 at byte 25 of the first record, so list index and stored
  // code differ.
  EXPECT_EQ(writes[0].second[9 + 25], 3);
}

TEST_F(Cencoder8Test, CodesOutsideTheListsStayAsReadExceptTheLevel) {
  MuxPageHarness h(0x1303);
  auto page = h.Bound<P>(87);
  Bytes reply(307);
  // The first head byte carries the channel count.
  reply[0] = 2;  // channels
  reply[9 + 18] = 7;     // profile outside the list
  reply[9 + 19] = 33;    // level outside the list
  reply[9 + 43] = 0x20;  // audio bitrate 288
  reply[9 + 44] = 0x01;
  reply[9 + 42] = 3;     // sample rate outside the list
  h.Reply(*page, 0x60, reply);
  EXPECT_FALSE(page->isBusy());
  // Profile 7 and audio bitrate 288 match no list entry, so their combos select nothing.
  EXPECT_EQ(Combo(*page, P::kHProfileCombo)->currentIndex(), -1);
  EXPECT_EQ(Combo(*page, P::kHAudioBitrateCombo)->currentIndex(), -1);
  // Level 33 is the one value replaced: it shows as Level 3.1 and is written as 31.
  EXPECT_EQ(Combo(*page, P::kHLevelCombo)->currentText(), "Level 3.1");
  Click(*page, P::kSetButton);
  const Bytes write = h.services.sent.back().payload;
  ASSERT_EQ(write.size(), 307u);
  // Unmatched profile, bitrate and sample rate codes are written back as read.
  EXPECT_EQ(write[9 + 18], 7);
  EXPECT_EQ(write[9 + 19], 31);
  EXPECT_EQ(write[9 + 43] | write[9 + 44] << 8, 0x120);
  EXPECT_EQ(write[9 + 42], 3);
  // Byte 41 was zero in the reply and goes out as 3.
  EXPECT_EQ(write[9 + 41], 3);  // audio encoding MPEG-1
}

// Each bad first reply shows its message, ends the wait and sends no further frame.
TEST_F(Cencoder8Test, ChainsFollowThePagesOwnIndexAndABoundedCount) {
  struct Case {
    const char* what;
    std::uint16_t type;
    int parameter;
    Bytes reply;
    std::string message;
  };
  Bytes wrongK(255);
  // k = 4 names CH5-CH6 while the page asked for k = 0.
  wrongK[2] = 4;
  Bytes noChannels(307);
  Bytes seventeen(307);
  // 17 is one above the 16 channels the page can show; 0 is one below the lowest.
  seventeen[0] = 17;
  for (const Case& c : {Case{"reply names another frame", 0x1808, 82, wrongK,
                             "The device answered for CH5-CH6 while CH1-CH2 was asked for."},
                        Case{"no channels", 0x1303, 87, noChannels, "The device reports 0 channels; 1 to 16 can be shown."},
                        Case{"seventeen", 0x1303, 87, seventeen, "The device reports 17 channels; 1 to 16 can be shown."},
                        Case{"short", 0x1808, 82, Bytes(254), "The reply for CH1-CH2 is incomplete."}}) {
    SCOPED_TRACE(c.what);
    MuxPageHarness h(c.type);
    auto page = h.Bound<P>(c.parameter);
    const std::size_t before = h.services.sent.size();
    h.Reply(*page, 0x60, c.reply);
    EXPECT_EQ(Message(h), c.message);
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(h.services.sent.size(), before);
  }
}

TEST_F(Cencoder8Test, AReadThatStopsHalfWayLeavesTheLastCompleteRead) {
  MuxPageHarness h(0x1808);
  auto page = h.Bound<P>(82);
  h.Pump(*page);
  Click(*page, P::kGetButton);
  // From here the test answers the Get chain by hand.
  h.SkipSent();
  Bytes first(255);
  // The first frame would set channel 1's program number to 0x63, but the chain breaks on the next
  // frame.
  first[3] = 0x63;  // channel 1's program number
  h.Reply(*page, 0x60, first);
  Bytes wrongK(255);
  wrongK[2] = 6;  // the page asked for k = 2
  h.Reply(*page, 0x60, wrongK);
  EXPECT_FALSE(page->isBusy());
  // The failed chain changes nothing: the value from the last complete read, 1, stays.
  EXPECT_EQ(Text(*page, P::kProgramNumberEdit), "1");
  const std::size_t before = h.services.sent.size();
  Click(*page, P::kSetButton);
  h.Pump(*page);
  const auto writes = h.SentFrom(before);
  ASSERT_EQ(writes.size(), 4u);
  // Set writes the kept value, not the one from the broken read.
  EXPECT_EQ(writes[0].second[3], 1);
}

// A 307-byte first reply with count 8 switches this unit to the H.264 record.
TEST_F(Cencoder8Test, EightChannelUnitAnsweringWithItsCountSpeaksTheH264RecordForThisUnitOnly) {
  MuxPageHarness h(0x1808);
  auto page = h.Bound<P>(82);
  Bytes reply(307);
  reply[0] = 8;
  h.Reply(*page, 0x60, reply);
  EXPECT_TRUE(page->speaksH264());
  // The next read uses the 9-byte head with k = 2 at index 8.
  EXPECT_EQ(h.services.sent.back().payload, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 2}));
  // Another unit of the type starts over with the MPEG-2 record.
  page->BindDevice(OnlineTestDevice(0x1808, "other"));
  EXPECT_FALSE(page->speaksH264());
}

// Copy puts the coding settings on every channel but leaves each channel's ECM value and name
// alone.
TEST_F(Cencoder8Test, TwelveIn1ShowsTheScramblerAndCopiesCodingToAllChannels) {
  MuxPageHarness h(0x4236);
  auto page = h.Bound<P>(88);
  h.Pump(*page);
  EXPECT_EQ(page->tabCount(), 12);
  EXPECT_TRUE(Visible(*page, P::kHEcm1Edit));
  Check(*page, P::kHScrambler2Check, true);
  Type(*page, P::kHEcm1Edit, "1FF0");
  Combo(*page, P::kHAspectCombo)->setCurrentIndex(1);
  Click(*page, P::kCopyButton);
  SelectTab(*page, 11);
  EXPECT_EQ(Combo(*page, P::kHAspectCombo)->currentText(), "16:9");
  EXPECT_TRUE(page->controlAs<QCheckBox>(P::kHScrambler2Check)->isChecked());
  EXPECT_EQ(Text(*page, P::kHEcm1Edit), "0");       // per channel
  EXPECT_EQ(Text(*page, P::kHProgramNameEdit), "Channel 12");
}

// Names are measured in stored bytes with 31 the most; a refusal on a tab switch keeps the tab and
// the typed text.
TEST_F(Cencoder8Test, NamesAreCheckedInStoredBytesAndARefusalKeepsTheTab) {
  MuxPageHarness h(0x1808);
  auto page = h.Bound<P>(82);
  h.Pump(*page);
  // 31 bytes is the limit, so this name passes and the tab switch goes ahead.
  Type(*page, P::kProgramNameEdit, QString(31, 'a'));
  SelectTab(*page, 1);
  EXPECT_EQ(page->shownChannel(), 1);
  Type(*page, P::kProgramNameEdit, QString(32, 'b'));
  SelectTab(*page, 2);
  EXPECT_EQ(Message(h), "Program name can't be larger than 31 characters!");
  EXPECT_EQ(page->shownChannel(), 1);
  EXPECT_EQ(page->controlAs<QTabBar>(P::kTabs)->currentIndex(), 1);
  EXPECT_EQ(Text(*page, P::kProgramNameEdit), QString(32, 'b'));
  // Sixteen two-byte characters are 32 stored bytes.
  Type(*page, P::kProgramNameEdit, QString(16, QChar(0x4E2D)));
  Type(*page, P::kProviderNameEdit, QString(16, QChar(0x4E2D)));
  h.services.prompts.Clear();
  Click(*page, P::kSetButton);
  // Sixteen two-byte characters make 32 bytes and are refused when Set is pressed.
  EXPECT_EQ(Message(h), "Program name can't be larger than 31 characters!");
  Type(*page, P::kProgramNameEdit, "ok");
  const std::size_t before = h.services.sent.size();
  Click(*page, P::kSetButton);
  // One message per click: the program name is checked before the provider name.
  EXPECT_EQ(Message(h), "Provider name can't be larger than 31 characters!");
  Type(*page, P::kProviderNameEdit, "ok");
  Type(*page, P::kPmtPidEdit, "123456789");
  Click(*page, P::kSetButton);
  // PID fields are read as hex (1FF0, ABCD below); 0x123456789 is above 0xFFFF.
  EXPECT_EQ(Message(h), "PMT PID must be between 0x0 and 0xFFFF.");
  // None of the three refused clicks sent a frame.
  EXPECT_EQ(h.services.sent.size(), before);
  Type(*page, P::kPmtPidEdit, "1FF0");
  SelectTab(*page, 0);
  // Channel 1 kept its 31-byte name through all the refusals.
  EXPECT_EQ(Text(*page, P::kProgramNameEdit), QString(31, 'a'));
}

// A one-channel unit reads its channel frame, then command 2, then 0x33; Set writes 0x61, then
// 0x34 with the TS id.
TEST_F(Cencoder8Test, OneChannelUnitReadsAndWritesItsTsIdAfterTheChannel) {
  MuxPageHarness h(0x1107);
  auto page = h.Bound<P>(0);
  h.Pump(*page);
  EXPECT_EQ(page->tabCount(), 1);
  EXPECT_TRUE(Visible(*page, P::kHInputCombo));
  EXPECT_FALSE(Visible(*page, P::kCopyButton));
  EXPECT_EQ(Frames(h, 0, 8), (std::vector<std::pair<int, int>>{{0x60, 0}, {2, -1}, {0x33, 0}}));
  EXPECT_EQ(Text(*page, P::kTsIdEdit), "1");
  EXPECT_EQ(Text(*page, P::kNetworkIdEdit), "10");
  EXPECT_FALSE(page->isBusy());

  // Input index 1 is stored at byte 40 of the record, after the 9-byte head.
  Combo(*page, P::kHInputCombo)->setCurrentIndex(1);  // SDI
  Type(*page, P::kTsIdEdit, "ABCD");
  const std::size_t before = h.services.sent.size();
  Click(*page, P::kSetButton);
  h.Pump(*page);
  const auto writes = h.SentFrom(before);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].first, 0x61);
  EXPECT_EQ(writes[0].second[9 + 40], 1);
  EXPECT_EQ(writes[1].first, 0x34);
  ASSERT_EQ(writes[1].second.size(), 134u);
  // TS id 0xABCD goes out low byte first.
  EXPECT_EQ(writes[1].second[0], 0xCD);
  EXPECT_EQ(writes[1].second[1], 0xAB);
  // Network id "10" shown in hex goes out as 0x10.
  EXPECT_EQ(writes[1].second[2], 0x10);
  EXPECT_FALSE(page->isBusy());
}

TEST_F(Cencoder8Test, LowestAudioRateMeansSingleTrackOnTheEightChannelUnit) {
  MuxPageHarness h(0x1808);
  auto page = h.Bound<P>(82);
  h.Pump(*page);
  auto* rate = Combo(*page, P::kAudioBitrateCombo);
  auto* mode = Combo(*page, P::kAudioModeCombo);
  rate->setCurrentIndex(0);
  // setCurrentIndex alone does not emit activated, so the test emits it to run the page's handler.
  emit rate->activated(0);
  EXPECT_EQ(mode->currentText(), "Single Track");
  rate->setCurrentIndex(6);
  emit rate->activated(6);
  // Index 6 switches the mode to the entry spelled "Sterea".
  EXPECT_EQ(mode->currentText(), "Sterea");
}

}  // namespace
