/*
 * Tests the single-source record (CiSource), the decoder record (CiDecoder), and the conversion
 * between a decoded WireRecord and the text fields of CiSourceForm. A reply decodes through a
 * layout into a WireRecord, and CiSourceFormFromRecord turns it into editable text.
 * BuildCiSourceWrite or BuildCiTunerWrite then checks the edited form and writes it over the
 * record's bytes, returning a result and a payload that is empty on refusal. ReadStatus,
 * ReadChannelStatus and ReadLists parse the status and the name lists and return nothing when the
 * payload is too short. The four-channel layouts place a status block or two counts ahead of the
 * channel record.
 */
#include <gtest/gtest.h>

#include "pages/receiver/CiDecoder.h"
#include "pages/receiver/CiSource.h"
#include "pages/receiver/CiSourceForm.h"
#include "wire/WireRecord.h"

namespace {

namespace C = CiSource;
namespace D = CiDecoder;
using Bytes = std::vector<std::uint8_t>;

// Type byte, then 191 settings bytes: 12640.000 MHz on 10600.000, 22.000
// MS/s, vertical, 22 kHz on, reserved bytes 0x5A, 239.1.1.1:1234, the four
// unknown bytes at 51 = 01 02 03 04, multicast.
void Put(Bytes& bytes, std::size_t offset, std::uint32_t value, std::size_t width) {
  // Writes `width` bytes of `value` at `offset`, low byte first; Put(b, 6, 12000000, 4) writes 00
  // 1B B7 00.
  for (std::size_t i = 0; i < width; ++i) bytes[offset + i] = std::uint8_t(value >> (8 * i));
}

Bytes SourceReply(std::uint8_t type) {
  // The 0x5A filler marks every byte the reply leaves untouched, so an unchanged write can be
  // compared byte for byte.
  Bytes p(192, 0x5A);
  p[0] = type;
  const Bytes head = {0x40, 0xBE, 0xA1, 0x00, 0x00, 0xDF, 0xC0, 0x00, 0xF0, 0x55, 0x01, 0x01, 0x00};
  std::copy(head.begin(), head.end(), p.begin() + 1);
  // Port 1234 is 0x04D2, stored low byte first.
  const Bytes ip = {239, 1, 1, 1, 0xD2, 0x04, 0x01, 0x02, 0x03, 0x04};
  std::copy(ip.begin(), ip.end(), p.begin() + 1 + 45);
  // Settings bytes 55 to 126 are cleared, so both address texts, at 55 and 87, end in zeros.
  std::fill_n(p.begin() + 1 + 55, 72, 0);
  const std::string text = "239.1.1.1";
  std::copy(text.begin(), text.end(), p.begin() + 1 + 55);
  std::copy(text.begin(), text.end(), p.begin() + 1 + 87);
  p[1 + 127] = 1;
  return p;
}

WireRecord Read(const Bytes& bytes) { return *WireRecord::Decode(C::Layout(), bytes); }

TEST(CiSource, SettingsOnlyFromALongerReplyAndTheWriteByType) {
  const Bytes reply = SourceReply(C::kSatellite);
  const WireRecord record = Read(reply);
  // The 192-byte reply carries settings after the type byte; the 191-byte cut below does not.
  ASSERT_TRUE(record.hasTail());
  const CiSourceForm form = CiSourceFormFromRecord(record);
  EXPECT_EQ(form.frequency, "12640.000");
  EXPECT_EQ(form.lnbFrequency, "10600.000");
  EXPECT_EQ(form.symbolRate, "22.000");
  EXPECT_EQ(form.inputPort, "1234");
  EXPECT_TRUE(form.multicast);
  // Unedited, every byte goes back as read, the four at 51 included: nothing
  // swaps their byte order on the way out.
  auto outcome = BuildCiSourceWrite(form, record);
  ASSERT_TRUE(outcome.result) << outcome.result.message;
  EXPECT_EQ(outcome.payload, reply);
  // A type the page has no tuner for: the 191 settings bytes alone.
  const Bytes other = SourceReply(3);
  // For type 3 the write omits the leading type byte.
  outcome = BuildCiSourceWrite(CiSourceFormFromRecord(Read(other)), Read(other));
  ASSERT_TRUE(outcome.result) << outcome.result.message;
  EXPECT_EQ(outcome.payload, Bytes(other.begin() + 1, other.end()));
  // 191 bytes carry the type only.
  const auto shortReply = Read(Bytes(reply.begin(), reply.begin() + 191));
  EXPECT_FALSE(shortReply.hasTail());
  EXPECT_EQ(shortReply.Get(C::kInputType), 1u);
  EXPECT_EQ(shortReply.Get(C::SourceField(C::kFrequency)), 0u);
}

TEST(CiSource, EditsAndRefusals) {
  const WireRecord record = Read(SourceReply(C::kSatellite));
  struct Case {
    std::string CiSourceForm::*field;
    std::string text;
    std::string message;
  };
  // The port must be decimal and at most 65535, and the frequency 123456 is over the maximum. The
  // symbol rate 66 is above 65.535, and an LNB text with two points is refused with its range
  // message.
  const Case cases[] = {
      {&CiSourceForm::inputPort, "65536", "Port range should be between 0-65535!"},
      {&CiSourceForm::inputPort, "12ab", "Port range should be between 0-65535!"},
      {&CiSourceForm::frequency, "123456", "Frequency error,over maximum!"},
      {&CiSourceForm::symbolRate, "66", "Symbol must be between 0.000 and 65.535."},
      {&CiSourceForm::lnbFrequency, "9750.0.0", "LNB Frequency must be between 0.000 and 4294967.295."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CiSourceForm form = CiSourceFormFromRecord(record);
    // The member pointer sets one text field per case on a fresh form.
    form.*c.field = c.text;
    const auto outcome = BuildCiSourceWrite(form, record);
    EXPECT_EQ(outcome.result.message, c.message);
    EXPECT_TRUE(outcome.payload.empty());
  }
  CiSourceForm form = CiSourceFormFromRecord(record);
  // A new address is written both as inputIp and as the address text, and clearing multicast
  // writes casting 0.
  form.inputIp = std::array<std::uint8_t, 4>{192, 168, 0, 9};
  form.inputPort = "5000";
  form.multicast = false;
  const auto outcome = BuildCiSourceWrite(form, record);
  ASSERT_TRUE(outcome.result) << outcome.result.message;
  const WireRecord written = Read(outcome.payload);
  std::string text;
  written.GetText("addressText1", text);
  EXPECT_EQ(text, "192.168.0.9");
  written.GetText("inputIp", text);
  EXPECT_EQ(text, "192.168.0.9");
  EXPECT_EQ(written.Get(C::SourceField(C::kInputPort)), 5000u);
  EXPECT_EQ(written.Get(C::SourceField(C::kCasting)), 0u);
}

TEST(CiSource, StatusNamesEndAtAZeroTheNextNameOrThePayload) {
  Bytes p(95, 0);
  p[0] = 1;
  p[6] = 0x44;
  p[9] = 0xFE;  // -2 hundredths
  // Bytes 9 to 12 hold FE FF FF FF, which comes back as -2.
  p[10] = p[11] = p[12] = 0xFF;
  p[40] = 0xEF;
  p[41] = 0xBE;
  std::fill_n(p.begin() + 45, 25, 'A');  // no zero before the second name
  const std::string second = "Irdeto";
  std::copy(second.begin(), second.end(), p.begin() + 70);
  auto s = C::ReadStatus(p);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->flags, 0x44);
  EXPECT_EQ(s->levelHundredths, -2);
  EXPECT_EQ(s->statusWord, 0xBEEFu);
  // With no zero in it, the first name runs up to the second name at byte 70: 25 characters.
  EXPECT_EQ(s->cam1, std::string(25, 'A'));
  EXPECT_EQ(s->cam2, "Irdeto");
  // At 50 bytes, the first name stops at the payload end after five characters, and the second
  // name is absent.
  s = C::ReadStatus(Bytes(p.begin(), p.begin() + 50));
  EXPECT_EQ(s->cam1, "AAAAA");
  EXPECT_FALSE(s->cam2);
  // 13 bytes give a status without the word and the names; 12 bytes give no status at all.
  s = C::ReadStatus(Bytes(p.begin(), p.begin() + 13));
  EXPECT_FALSE(s->statusWord);
  EXPECT_FALSE(s->cam1);
  EXPECT_FALSE(C::ReadStatus(Bytes(12, 0)));
}

TEST(CiDecoder, ChannelRequestAndListsBoundedByThePayload) {
  // 0 and 5 map to 0 and 3 stays 3.
  EXPECT_EQ(D::ChannelRequest(0), 0);
  EXPECT_EQ(D::ChannelRequest(3), 3);
  EXPECT_EQ(D::ChannelRequest(5), 0);
  // Two counts, 3 programs and 40 audio tracks, then the record up to byte 77, after which the
  // names follow, each led by its length.
  Bytes p = {3, 40};
  p.resize(77, 0);
  for (const std::string name : {"A", "BB", "CCC"}) {
    p.push_back(std::uint8_t(name.size()));
    p.insert(p.end(), name.begin(), name.end());
  }
  auto lists = D::ReadLists(p);
  ASSERT_TRUE(lists);
  EXPECT_EQ(lists->programs, (std::vector<std::string>{"01:A", "02:BB", "03:CCC"}));
  // The audio count 40 yields only 32 names, numbered from 01.
  EXPECT_EQ(lists->audio.size(), 32u);
  EXPECT_EQ(lists->audio[0], "Audio 01");
  // A count beyond the names and a length beyond the payload stop at its end.
  p[0] = 9;
  p.push_back(50);
  p.push_back('D');
  lists = D::ReadLists(p);
  EXPECT_EQ(lists->programs, (std::vector<std::string>{"01:A", "02:BB", "03:CCC", "04:D"}));
  // 76 bytes hold no names, so there are no lists.
  EXPECT_FALSE(D::ReadLists(Bytes(76, 0)));
  // The record sits after the two counts.
  Bytes reply = {3, 2};
  reply.resize(77, 0);
  // The record begins at byte 2, after the counts; its byte 10 is the volume.
  reply[2 + 10] = 100;
  EXPECT_EQ(WireRecord::Decode(D::Layout(), reply)->Get(D::kVolume), 100u);
}

// Four-channel receiver: the status, then channel, type and settings; the
// write is the record whole, and a tuner edit changes only its own bytes.
TEST(CiSource, ChannelRecordBehindItsStatus) {
  Bytes reply = {0x04, 0x10, 0x27, 0x1A, 0xFC, 0x40, 0x5D, 0x00, 0x00, 2};  // locked, 100.00 %, -9.98 dB, 23872 kbit/s
  const Bytes source = SourceReply(C::kSatellite);
  reply.insert(reply.end(), source.begin(), source.end());
  // Quality 10 27 is 0x2710 = 10000; level 1A FC is 0xFC1A = -998 as a signed 16-bit value; rate
  // 40 5D 00 00 is 23872. Byte 9, the value 2, is the channel, and the source reply follows it.
  const auto status = C::ReadChannelStatus(reply);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->locked);
  EXPECT_EQ(status->qualityHundredths, 10000);
  EXPECT_EQ(status->levelHundredths, -998);
  EXPECT_EQ(status->kbps, 23872u);
  // Eight bytes are short of the status block.
  EXPECT_FALSE(C::ReadChannelStatus(Bytes(8, 0)));

  const auto record = WireRecord::Decode(C::ChannelLayout(), reply);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Get(C::kChannel), 2u);
  CiSourceForm form = CiSourceFormFromRecord(*record);
  EXPECT_EQ(form.frequency, "12640.000");
  auto outcome = BuildCiTunerWrite(form, *record);
  ASSERT_TRUE(outcome.result) << outcome.result.message;
  // Unedited, the write is everything after the 9-byte status: the channel byte and the 192-byte
  // source record, 193 bytes.
  EXPECT_EQ(outcome.payload, Bytes(reply.begin() + 9, reply.end()));
  form.frequency = "12000";
  outcome = BuildCiTunerWrite(form, *record);
  ASSERT_TRUE(outcome.result) << outcome.result.message;
  Bytes expected(reply.begin() + 9, reply.end());
  // 12000 MHz is written as 12000000 thousandths at payload offset 6, after the channel and type
  // bytes and four settings bytes; every other byte stays as read.
  Put(expected, 2 + 4, 12000000, 4);
  EXPECT_EQ(outcome.payload, expected);
  form.frequency = "123456";
  EXPECT_FALSE(BuildCiTunerWrite(form, *record).result);
}

// Four-channel decoder: counts, then the channel number and its settings,
// then the names; the write is the channel number and the settings.
TEST(CiDecoder, FourChannelRecordCarriesItsChannel) {
  // Counts 2 and 1, then the record: channel 3, then 4, then 6, which decodes as videoFormat.
  Bytes reply = {2, 1, 3, 4, 6, 1};
  reply.resize(2 + 76, 0);
  reply[2 + 1 + 10] = 90;  // volume
  reply[2 + 1 + 11] = 0xA5;  // first reserved byte
  for (const std::string name : {"A", "BB"}) {
    reply.push_back(std::uint8_t(name.size()));
    reply.insert(reply.end(), name.begin(), name.end());
  }
  const auto record = WireRecord::Decode(D::ChannelLayout(), reply);
  ASSERT_TRUE(record);
  const WireLayout& layout = D::ChannelLayout();
  EXPECT_EQ(record->Get(D::kChannel), 3u);
  EXPECT_EQ(record->Get(*layout.FindField("videoFormat")), 6u);
  EXPECT_EQ(record->Get(*layout.FindField("volume")), 90u);
  EXPECT_EQ(layout.FindField("volume")->effectiveMaximum(), 100u);
  const Bytes written = record->Encode();
  ASSERT_EQ(written.size(), 76u);
  // The write is the 76-byte record alone: the channel first, without the counts.
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 3), (Bytes{3, 4, 6}));
  EXPECT_EQ(written[12], 0xA5);
  // Given the layout size, the names are found after the 78 bytes of counts and record; 77 bytes
  // hold none.
  const auto lists = D::ReadLists(reply, layout.size);
  ASSERT_TRUE(lists);
  EXPECT_EQ(lists->programs, (std::vector<std::string>{"01:A", "02:BB"}));
  EXPECT_FALSE(D::ReadLists(Bytes(reply.begin(), reply.begin() + 77), layout.size));
  // Only channels 1 to 4 are valid.
  for (const auto& [channel, valid] : {std::pair{0u, false}, {1u, true}, {4u, true}, {5u, false}})
    EXPECT_EQ(ReceiverChannel::IsValid(channel), valid) << channel;
}

}  // namespace
