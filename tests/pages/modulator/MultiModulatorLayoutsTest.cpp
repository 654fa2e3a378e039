#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/modulator/Dtmb4Settings.h"
#include "pages/modulator/MultiDvbtSettings.h"
#include "pages/modulator/MultiQamSettings.h"
#include "pages/modulator/SingleCarrierSettings.h"
#include "pages/modulator/TunerSourceSettings.h"
#include "wire/WireRecord.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Patterned(std::size_t size, std::uint8_t seed) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = std::uint8_t(seed + i * 7);
  return b;
}

// Each layout reads its fields where the devices put them and writes back
// every byte it read, framing included.
TEST(MultiModulatorLayouts, FieldsSitWhereTheDevicesPutThemAndEverythingGoesBack) {
  struct Case {
    const WireLayout* layout;
    Bytes payload;
    std::string path;
    std::string text;  // the value as tools show it
  };
  Bytes qam = Patterned(542, 1);
  qam[6] = 0x90, qam[7] = 0x3B, qam[8] = 0x07, qam[9] = 0;  // rf[0] at 474.000 MHz
  qam[76 + 6] = 0x34, qam[76 + 7] = 0x12;                    // rf[1].tsId
  Bytes dvbt = Patterned(324, 2);
  dvbt[14 + 70 * 2 + 4] = 25;  // rf[2] at 2.5 dB
  dvbt[12] = 4;                // FEC 7/8
  Bytes t2 = Patterned(55, 3);
  t2[17] = 2;                  // FFT 4K
  Bytes sat = Patterned(55, 4);
  sat[10] = 0x6C, sat[11] = 0x6B;  // 27.500 MS/s
  Bytes dtmb4 = Patterned(239, 5);
  dtmb4[0] = dtmb4[1] = 0;          // a device reply's head, as tools rebuild it
  dtmb4[2 + 45 + 24 * 5 + 4] = 15;  // channels[5] at 1.5 dB
  dtmb4[2 + 57] = 1;                // PID tracking
  Bytes source = Patterned(301, 6);
  source[0] = 2;
  source[1 + 75 * 3 + 6] = 4;  // tuners[3] 256-QAM
  const std::vector<Case> cases = {
      {&MultiQamSettings::Layout(), qam, "rf[0].frequency", "474.000"},
      {&MultiQamSettings::Layout(), qam, "rf[1].tsId", "4660"},
      {&MultiDvbtSettings::Layout(), dvbt, "rf[2].attenuation", "2.5"},
      {&MultiDvbtSettings::Layout(), dvbt, "fecRate", "7/8"},
      {&SingleCarrierSettings::Dvbt2Layout(), t2, "fftMode", "4K"},
      {&SingleCarrierSettings::DvbsLayout(), sat, "symbolRate", "27.500"},
      {&Dtmb4Settings::Layout(), dtmb4, "channels[5].attenuation", "1.5"},
      {&TunerSourceSettings::Layout(), source, "tuners[3].constellation", "256-QAM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout->name) + " " + c.path);
    const auto record = WireRecord::Decode(*c.layout, c.payload);
    ASSERT_TRUE(record);
    std::string text;
    ASSERT_TRUE(record->GetText(c.path, text));
    EXPECT_EQ(text.substr(0, c.text.size()), c.text);
    EXPECT_EQ(record->EncodeReply(), c.payload);
  }
}

TEST(MultiModulatorLayouts, FramingOfTheDtmbAndTunerRecords) {
  // The DTMB record sits behind two bytes and goes out with one zero byte after it.
  Bytes reply = Patterned(239, 9);
  const auto dtmb = WireRecord::Decode(Dtmb4Settings::Layout(), reply);
  ASSERT_TRUE(dtmb);
  Bytes write(reply.begin() + 2, reply.end());
  write.push_back(0);
  EXPECT_EQ(dtmb->EncodeWrite(), write);
  EXPECT_FALSE(WireRecord::Decode(Dtmb4Settings::Layout(), Bytes(reply.begin(), reply.end() - 1)));
  // The tuner record needs its selector byte 2 and all 301 bytes.
  Bytes source = Patterned(301, 1);
  source[0] = 2;
  EXPECT_TRUE(WireRecord::Decode(TunerSourceSettings::Layout(), source));
  source[0] = 1;
  EXPECT_FALSE(WireRecord::Decode(TunerSourceSettings::Layout(), source));
  // The status tail (signal quality) counts only in the whole 122-byte frame.
  const auto shortStatus = WireRecord::Decode(TunerSourceSettings::Status::Layout(), Patterned(30, 0));
  ASSERT_TRUE(shortStatus);
  EXPECT_FALSE(shortStatus->IsAvailable(TunerSourceSettings::Status::kReportKind));
  EXPECT_FALSE(WireRecord::Decode(TunerSourceSettings::Status::Layout(), Patterned(16, 0)));
}

TEST(MultiModulatorLayouts, SatFecListsAndTheirFallbacks) {
  struct Case {
    std::uint32_t standard, constellation;
    std::size_t size;
    int fallback;
    const char* last;
  };
  for (const Case& c : {Case{0, 0, 5, 3, "7/8"}, Case{1, 0, 8, 5, "9/10"}, Case{1, 1, 6, 3, "9/10"}}) {
    const auto list = SingleCarrierSettings::FecListFor(c.standard, c.constellation);
    EXPECT_EQ(list.rates.size(), c.size);
    EXPECT_EQ(list.fallback, c.fallback);
    EXPECT_EQ(list.rates.back().name, c.last);
  }
}

}  // namespace
