/*
 * Checks the widget-free conversion between a QAM or QPSK modulator read reply and its settings
 * form. Read decodes the bytes against a layout into a WireRecord. QamFormFromRecord turns that
 * record into the form's texts, selections and flags. BuildQamSettingsPayload turns an edited form
 * plus the same record back into the 43-byte write payload, or into a refusal message. Bytes the
 * form cannot express, such as values outside a list or fields the QPSK layout hides, come from
 * the record, so the build step takes the record together with its form.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EntryCases.h"
#include "wire/WireRecord.h"
#include "pages/modulator/QamModulatorBlock.h"
#include "pages/modulator/QamPagePayload.h"
#include "pages/modulator/QamSettingsForm.h"

namespace {

// A 43-byte read reply of a QAM modulator.
const std::vector<std::uint8_t> kQamReply = {
    0x8A, 0x3C, 0x07, 0x00,  // 474.250 MHz
    0x7D,                    // ATT 12.5 dB
    0x03,                    // 64QAM
    0xDB, 0x1A,              // 6.875 MS/s
    0x01,                    // inverted
    0x00,                    // Annex-A
    0x02,                    // DS3-2
    0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,  // reserved block
    0x01, 0x00, 0x01, 0x00, 0x01,  // insert PAT, SDT, NIT, PMT, CAT
    0xAB, 0xCD,                    // reserved
    0xD2, 0x04,                    // IP insertion port 1234
    0x01, 0x00,                    // TS ID 1
    0x22, 0x22,                    // NET. ID 0x2222
    0x11, 0x22, 0x33, 0x44, 0x55,  // reserved
    0xD2, 0x04,                    // port again
};

WireRecord Read(const WireLayout& layout, std::vector<std::uint8_t> bytes) {
  auto record = WireRecord::Decode(layout, bytes);
  // A failed decode fails the test and falls back to an empty record of the layout, so the later
  // expectations still run without dereferencing an empty result.
  EXPECT_TRUE(record) << bytes.size();
  return record ? *record : WireRecord(layout);
}

TEST(QamSettings, ReplyFillsTheControls) {
  const auto form = QamFormFromRecord(Read(QamPagePayload::QamLayout(), kQamReply));
  EXPECT_EQ(form.frequency, "474.250");
  EXPECT_EQ(form.attenuation, "12.5");
  EXPECT_EQ(form.symbolRate, "6.875");
  EXPECT_EQ(form.constellation, 3);
  EXPECT_EQ(form.byte10, 2);
  EXPECT_EQ(form.inversion, 1);
  EXPECT_EQ(form.codingType, 0);
  EXPECT_TRUE(form.insertPat);
  EXPECT_FALSE(form.insertSdt);
  EXPECT_TRUE(form.insertNit);
  EXPECT_FALSE(form.insertPmt);
  EXPECT_TRUE(form.insertCat);
  EXPECT_EQ(form.ipInsertPort, "1234");
  EXPECT_TRUE(form.extensionShown);
  EXPECT_EQ(form.tsId, "1");
  // 8738 is 0x2222 written in decimal.
  EXPECT_EQ(form.networkId, "8738");
}

TEST(QamSettings, GetThenUneditedSetSendsTheSameBytesButAZeroedReservedBlock) {
  const auto record = Read(QamPagePayload::QamLayout(), kQamReply);
  const auto out = BuildQamSettingsPayload(QamFormFromRecord(record), record);
  ASSERT_TRUE(out.result) << out.result.message;
  auto expected = kQamReply;
  // Bytes 11 through 22, the reserved 0x55 block, go out as zeros.
  std::fill(expected.begin() + 11, expected.begin() + 23, 0);
  EXPECT_EQ(out.payload, expected);
}

TEST(QamSettings, ExtensionCountsOnlyInAWholeReply) {
  // 32 bytes is the shortest reply that decodes, since 31 fails. The lengths 33, 36 and 42 each
  // stop partway through the identifier extension that ends at byte 42.
  for (std::size_t length : {32u, 33u, 36u, 42u}) {
    const auto record = Read(QamPagePayload::QamLayout(), {kQamReply.begin(), kQamReply.begin() + length});
    const auto form = QamFormFromRecord(record);
    EXPECT_FALSE(form.extensionShown) << length;
    EXPECT_EQ(form.tsId, "0") << length;
    const auto out = BuildQamSettingsPayload(form, record);
    ASSERT_TRUE(out.result) << out.result.message;
    ASSERT_EQ(out.payload.size(), 43u);
    // Bytes of a partial extension are not taken; the port goes out twice.
    EXPECT_EQ(std::vector<std::uint8_t>(out.payload.begin() + 32, out.payload.end()),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0xD2, 0x04}))
        << length;
  }
  EXPECT_TRUE(QamFormFromRecord(Read(QamPagePayload::QamLayout(), kQamReply)).extensionShown);
  // A later short reply hides the extension again.
  EXPECT_FALSE(QamFormFromRecord(Read(QamPagePayload::QamLayout(), {kQamReply.begin(), kQamReply.begin() + 32}))
                   .extensionShown);
}

TEST(QamSettings, ReplyShorterThanTheLayoutIsNotParsed) {
  EXPECT_FALSE(WireRecord::Decode(QamPagePayload::QamLayout(), std::span(kQamReply).first(31)));
  EXPECT_FALSE(WireRecord::Decode(QamPagePayload::QamLayout(), std::span<const std::uint8_t>()));
}

TEST(QamSettings, ValuesOutsideTheListsStayUnselectedAndGoBackAsRead) {
  auto bytes = kQamReply;
  bytes[5] = 8;    // no ninth constellation
  bytes[8] = 2;    // inversion neither no nor yes
  bytes[10] = 9;   // no ninth input interface
  bytes[23] = 2;   // a flag byte holding more than 0/1
  const auto record = Read(QamPagePayload::QamLayout(), bytes);
  const auto form = QamFormFromRecord(record);
  // -1 marks a read value with no list entry.
  EXPECT_EQ(form.constellation, -1);
  EXPECT_EQ(form.inversion, -1);
  EXPECT_EQ(form.byte10, -1);
  const auto out = BuildQamSettingsPayload(form, record);
  ASSERT_TRUE(out.result) << out.result.message;
  // Where the form holds -1, or an unedited flag, the build writes the byte as read. So 8, 2, 9
  // and 2 come back, not a default and not 1.
  EXPECT_EQ(out.payload[5], 8);
  EXPECT_EQ(out.payload[8], 2);
  EXPECT_EQ(out.payload[10], 9);
  EXPECT_EQ(out.payload[23], 2);
}

using QamCase = EntryCase<QamSettingsForm>;

constexpr const char* kFrequencyRange = "Output frequency must be between 0.000 and 99999.999.";
constexpr const char* kSymbolRange = "Symbol rate must be between 0.000 and 65.535.";

void RunEntryCases(const WireLayout& layout, const std::vector<std::uint8_t>& reply, const std::vector<QamCase>& cases) {
  // The reply is decoded once, and CheckEntryCases receives the record, both conversion functions
  // and the rows.
  CheckEntryCases(Read(layout, reply), &QamFormFromRecord, &BuildQamSettingsPayload, cases);
}

TEST(QamSettings, QamEntriesAndTheirMessagesInOrder) {
  // Worked numbers. 474 MHz is 474000 kHz = 0x073B90, sent as 90 3B 07 00. 6.9 MS/s is 6900 =
  // 0x1AF4, sent as F4 1A. 6 is 6000 = 0x1770, sent as 70 17. Attenuation is tenths in one byte,
  // so 3 gives 30, while 26 would be 260 and does not fit. Port 4660 is 0x1234, sent as 34 12 at
  // byte 41.
  RunEntryCases(
      QamPagePayload::QamLayout(), kQamReply,
      {
          {"att 12.5", [](auto& f) { f.attenuation = "12.5"; }, "", 4, {125}},
          {"att 12.50", [](auto& f) { f.attenuation = "12.50"; }, "", 4, {125}},
          {"att 3", [](auto& f) { f.attenuation = "3"; }, "", 4, {30}},
          {"att 12.3", [](auto& f) { f.attenuation = "12.3"; }, "ATT value must be changed with step 0.5."},
          {"att 12.", [](auto& f) { f.attenuation = "12."; }, "ATT value must be changed with step 0.5."},
          {"att 12,5", [](auto& f) { f.attenuation = "12,5"; }, "ATT value error,should be 0-9 or ."},
          {"att 26 does not fit a byte", [](auto& f) { f.attenuation = "26"; }, "ATT must be between 0.0 and 25.5."},
          {"freq 474", [](auto& f) { f.frequency = "474"; }, "", 0, {0x90, 0x3B, 0x07, 0x00}},
          {"freq 474.25", [](auto& f) { f.frequency = "474.25"; }, "", 0, {0x8A, 0x3C, 0x07, 0x00}},
          {"freq 474.2500", [](auto& f) { f.frequency = "474.2500"; }, "", 0, {0x8A, 0x3C, 0x07, 0x00}},
          // A digit the field cannot hold is refused, never cut.
          {"freq 474.2509", [](auto& f) { f.frequency = "474.2509"; }, kFrequencyRange},
          {"freq 123456", [](auto& f) { f.frequency = "123456"; }, "Frequency error,over maximum!"},
          {"freq 123456.5", [](auto& f) { f.frequency = "123456.5"; }, "Frequency error,over maximum!"},
          // Text that is not a number is refused, never read as 0 or as its leading number.
          {"freq abc", [](auto& f) { f.frequency = "abc"; }, kFrequencyRange},
          {"freq 474.2.5", [](auto& f) { f.frequency = "474.2.5"; }, kFrequencyRange},
          {"freq -474", [](auto& f) { f.frequency = "-474"; }, kFrequencyRange},
          {"freq empty", [](auto& f) { f.frequency = ""; }, kFrequencyRange},
          {"att empty", [](auto& f) { f.attenuation = ""; }, "ATT must be between 0.0 and 25.5."},
          {"att 12.5.5", [](auto& f) { f.attenuation = "12.5.5"; }, "ATT must be between 0.0 and 25.5."},
          {"symbol 6.875", [](auto& f) { f.symbolRate = "6.875"; }, "", 6, {0xDB, 0x1A}},
          {"symbol 6.9", [](auto& f) { f.symbolRate = "6.9"; }, "", 6, {0xF4, 0x1A}},
          {"symbol 6", [](auto& f) { f.symbolRate = "6"; }, "", 6, {0x70, 0x17}},
          {"symbol 65.535", [](auto& f) { f.symbolRate = "65.535"; }, "", 6, {0xFF, 0xFF}},
          {"symbol 6,875", [](auto& f) { f.symbolRate = "6,875"; }, "Symbol rate should be '0-9' or '.'"},
          {"symbol 6.8.75", [](auto& f) { f.symbolRate = "6.8.75"; }, kSymbolRange},
          {"symbol empty", [](auto& f) { f.symbolRate = ""; }, kSymbolRange},
          {"symbol 65.536", [](auto& f) { f.symbolRate = "65.536"; }, kSymbolRange},
          {"symbol 70", [](auto& f) { f.symbolRate = "70"; }, kSymbolRange},
          {"port 65535", [](auto& f) { f.ipInsertPort = "65535"; }, "", 30, {0xFF, 0xFF}},
          {"port 65536", [](auto& f) { f.ipInsertPort = "65536"; }, "IP Insert must be between 0 and 65535."},
          {"port 12a", [](auto& f) { f.ipInsertPort = "12a"; }, "IP Insert must be between 0 and 65535."},
          {"port empty", [](auto& f) { f.ipInsertPort = ""; }, "IP Insert must be between 0 and 65535."},
          {"ts id 65536", [](auto& f) { f.tsId = "65536"; }, "TS ID must be between 0 and 65535."},
          {"ts id -1", [](auto& f) { f.tsId = "-1"; }, "TS ID must be between 0 and 65535."},
          {"net id 70000", [](auto& f) { f.networkId = "70000"; }, "NET. ID must be between 0 and 65535."},
          {"selections", [](auto& f) {
             // These land in bytes 5 through 10 around the untouched symbol rate: constellation 5
             // at byte 5, inversion 0 at 8, coding 1 at 9 and byte10's 8 at 10.
             f.constellation = 5;
             f.byte10 = 8;
             f.inversion = 0;
             f.codingType = 1;
           }, "", 5, {5, 0xDB, 0x1A, 0, 1, 8}},
          {"flags", [](auto& f) {
             // PAT off and PMT on turn the read 1,0,1,0,1 into 0,0,1,1,1 at bytes 23 through 27.
             f.insertPat = false;
             f.insertPmt = true;
           }, "", 23, {0, 0, 1, 1, 1}},
          {"port twice", [](auto& f) { f.ipInsertPort = "4660"; }, "", 41, {0x34, 0x12}},
          // The first refusal wins: attenuation before frequency before symbol rate.
          {"att before freq", [](auto& f) {
             // Each of these fields would be refused on its own; the expected message shows which
             // check runs first.
             f.attenuation = "1.3";
             f.frequency = "999999";
             f.symbolRate = "x";
           }, "ATT value must be changed with step 0.5."},
          {"freq before symbol", [](auto& f) {
             f.frequency = "999999";
             f.symbolRate = "x";
           }, "Frequency error,over maximum!"},
      });
}

std::vector<std::uint8_t> QpskReply() {
  auto bytes = kQamReply;
  bytes[4] = 123;  // 12.3 dB: the QPSK page shows it as 12.5
  bytes[10] = 2;   // 3/4
  return bytes;
}

TEST(QamSettings, QpskVariantReadsByteTenAsCodeRateAndRoundsTheAttenuation) {
  const auto record = Read(QamPagePayload::QpskLayout(), QpskReply());
  const auto form = QamFormFromRecord(record);
  EXPECT_EQ(form.byte10, 2);
  EXPECT_EQ(form.attenuation, "12.5");
  const auto out = BuildQamSettingsPayload(form, record);
  ASSERT_TRUE(out.result) << out.result.message;
  auto expected = QpskReply();
  // The shown, rounded 12.5 goes out as 125 in place of the 123 that was read.
  expected[4] = 125;
  std::fill(expected.begin() + 11, expected.begin() + 23, 0);
  EXPECT_EQ(out.payload, expected);

  auto outside = QpskReply();
  outside[10] = 5;  // no sixth code rate
  const auto odd = Read(QamPagePayload::QpskLayout(), outside);
  // Code rate 5 has no entry, so the form holds -1 and the payload keeps 5.
  EXPECT_EQ(QamFormFromRecord(odd).byte10, -1);
  EXPECT_EQ(BuildQamSettingsPayload(QamFormFromRecord(odd), odd).payload[10], 5);
}

TEST(QamSettings, QpskHiddenControlsKeepWhatWasRead) {
  const auto record = Read(QamPagePayload::QpskLayout(), QpskReply());
  auto form = QamFormFromRecord(record);
  // Whatever the hidden controls hold, their bytes go back as read.
  form.constellation = 0;
  form.codingType = 1;
  form.insertPat = form.insertSdt = form.insertNit = form.insertPmt = form.insertCat = false;
  form.ipInsertPort = "99";
  const auto out = BuildQamSettingsPayload(form, record);
  ASSERT_TRUE(out.result) << out.result.message;
  // Byte 5 keeps 64QAM (3), byte 9 keeps Annex-A (0), and bytes 23 through 31 (flags, reserved
  // pair and port) keep the read values despite the edits.
  EXPECT_EQ(out.payload[5], 3);
  EXPECT_EQ(out.payload[9], 0);
  EXPECT_EQ(std::vector<std::uint8_t>(out.payload.begin() + 23, out.payload.begin() + 32),
            std::vector<std::uint8_t>(kQamReply.begin() + 23, kQamReply.begin() + 32));
}

TEST(QamSettings, QpskAttenuationEntries) {
  // QPSK attenuation tops out at 20 dB, so 20 gives 200 while 20.5 is refused. 3.7 rounds to the
  // nearest half step and goes out as 35. A sign or a comma fails the character check; a second
  // dot or empty text fails the 0.0 to 20.0 range.
  RunEntryCases(QamPagePayload::QpskLayout(), QpskReply(),
                {
                    {"20", [](auto& f) { f.attenuation = "20"; }, "", 4, {200}},
                    {"3.7", [](auto& f) { f.attenuation = "3.7"; }, "", 4, {35}},
                    {"3.0", [](auto& f) { f.attenuation = "3.0"; }, "", 4, {30}},
                    {"20.5", [](auto& f) { f.attenuation = "20.5"; }, "ATT can not > 20 Db"},
                    {"300", [](auto& f) { f.attenuation = "300"; }, "ATT can not > 20 Db"},
                    {"3,7", [](auto& f) { f.attenuation = "3,7"; }, "ATT value error,should be 0-9 or ."},
                    {"-1", [](auto& f) { f.attenuation = "-1"; }, "ATT value error,should be 0-9 or ."},
                    {"3.7.1", [](auto& f) { f.attenuation = "3.7.1"; }, "ATT must be between 0.0 and 20.0."},
                    {"empty", [](auto& f) { f.attenuation = ""; }, "ATT must be between 0.0 and 20.0."},
                    {"code rate", [](auto& f) { f.byte10 = 4; }, "", 10, {4}},
                });
}

}  // namespace
