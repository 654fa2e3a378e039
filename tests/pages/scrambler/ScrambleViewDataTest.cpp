/*
 * Tests the scrambler page's data layer with no device attached: the byte layouts read through
 * WireRecord, how ScrambleViewData takes device replies and builds writes, the program form's
 * checks, and the CA descriptor editor for CAT and PMT sections. Helpers build replies that hold
 * only the fields the assertions read. Most tests decode or take a reply, check the values seen,
 * then re-encode or build a write and compare it byte for byte. Case tables drive the bounds
 * checks so that each refusal is tried alone.
 */
#include <gtest/gtest.h>
#include <functional>

#include "link/Crc32Mpeg2.h"
#include "pages/scrambler/CaDescriptorSection.h"
#include "pages/scrambler/ScrambleProgramForm.h"
#include "pages/scrambler/ScrambleViewData.h"
#include "wire/WireRecord.h"
#include "wire/WireSecrets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 0x21 reply: [1, index, count, value(4)], then a 135-byte record named
// "P" with one stream (type 2, PID 0x101).
Bytes ProgramReply(std::uint8_t index, std::uint8_t count, std::size_t size = 142) {
  // The default size of 142 is a 7-byte head plus a 135-byte record. Smaller sizes let cases cut
  // the reply short, so each head byte is written only when it exists.
  Bytes b(size, 0);
  b[0] = 1;
  if (size > 1) b[1] = index;
  if (size > 2) b[2] = count;
  // Record fields are written only when the whole record fits. Their offsets are 7 plus the offset
  // inside the record, because decoding starts after the head.
  if (size >= 142) {
    b[7 + 0] = 0x65;  // service ID 101
    b[7 + 6] = 'P';
    // Record byte 38 is the stream count. Three-byte stream entries follow from byte 39, each a
    // type and then a PID.
    b[7 + 38] = 1;
    b[7 + 39] = 2;
    // Both PID bytes are 0x01, so the PID reads 0x101 in either byte order.
    b[7 + 40] = 0x01, b[7 + 41] = 0x01;
  }
  return b;
}

TEST(ScrambleViewLayouts, CaRecordFieldsSitWhereTheDeviceKeepsThem) {
  Bytes bytes(ScramblerCaRecord::kSize, 0);
  bytes[3] = 0x4A, bytes[4] = 0xE2, bytes[5] = 0x00, bytes[6] = 0x01;  // CAS 1 Super CAS ID, BE
  // The second CAS entry starts 214 bytes after the first, so its fields sit at 214 plus their
  // offset in the entry.
  bytes[214 + 13] = 0x08, bytes[214 + 14] = 0x34;                     // CAS 2 ECMG port 2100, BE
  // Program masks are 4 bytes apart from byte 856, so masks[1] is at 860.
  bytes[860] = 0x06;                                                  // program 2 mask
  bytes[1112] = 0x70, bytes[1113] = 0x94;                             // 38000 kbit/s, LE
  // This byte has no named field. The Encode comparison below shows that it still survives the
  // round trip.
  bytes[1116] = 0xAA;                                                 // kept
  bytes[1118] = 0x00, bytes[1119] = 0x0A;                             // period 10 s, BE
  bytes[1120] = 3;
  const auto record = WireRecord::Decode(ScramblerCaRecord::Layout(), bytes);
  ASSERT_TRUE(record);
  std::string text;
  ASSERT_TRUE(record->GetText("cas[0].superCasId", text));
  // Hex fields come back as text with a "0x" prefix and upper-case digits. Ports come back in
  // decimal.
  EXPECT_EQ(text, "0x4AE20001");
  ASSERT_TRUE(record->GetText("cas[1].ecmgPort", text));
  EXPECT_EQ(text, "2100");
  ASSERT_TRUE(record->GetText("masks[1].mask", text));
  EXPECT_EQ(text, "0x6");
  EXPECT_EQ(record->Get(ScramblerCaRecord::kTotalBitrate), 38000u);
  EXPECT_EQ(record->Get(ScramblerCaRecord::kEncryptPeriod), 10u);
  EXPECT_EQ(record->Get(ScramblerCaRecord::kProgramCount), 3u);
  // Encode must reproduce every byte, including unnamed ones, or a write would clobber device
  // settings the page does not edit.
  EXPECT_EQ(record->Encode(), bytes);
  // 1120 bytes is one short of the record, since byte 1120 holds the program count, so Decode
  // refuses it.
  EXPECT_FALSE(WireRecord::Decode(ScramblerCaRecord::Layout(), Bytes(1120, 0)));
}

TEST(ScrambleViewLayouts, ProgramRecordIsReadBehindItsSevenByteHead) {
  const Bytes reply = ProgramReply(2, 3);
  const auto record = WireRecord::Decode(ScramblerProgramRecord::Layout(), reply);
  ASSERT_TRUE(record);
  std::string text;
  ASSERT_TRUE(record->GetText("name", text));
  EXPECT_EQ(text, "P");
  ASSERT_TRUE(record->GetText("streams[0].pid", text));
  EXPECT_EQ(text, "0x101");
  EXPECT_EQ(record->Get(ScramblerProgramRecord::kServiceId), 101u);
  // The layout begins at reply byte 7, so Encode gives back the record without the head.
  EXPECT_EQ(record->Encode(), Bytes(reply.begin() + 7, reply.end()));
  // A 141-byte reply leaves a 134-byte record, one short, so it is refused.
  EXPECT_FALSE(WireRecord::Decode(ScramblerProgramRecord::Layout(), ProgramReply(2, 3, 141)));
}

TEST(ScrambleViewLayouts, BasicBlockCarriesTheBitmapOnlyInTheLongReply) {
  // 66 bytes is the basic block without the PID bitmap. The long reply appends 1024 bytes, one bit
  // for each PID from 0 to 0x1FFF.
  Bytes shortReply(66, 0);
  // The TS ID is stored little-endian: 0x34, 0x12 reads as 0x1234.
  shortReply[0] = 0x34, shortReply[1] = 0x12;
  shortReply[4] = 0x04 | 0x01;  // SDT and a bit of its own
  const auto basic = WireRecord::Decode(ScramblerBasic::Layout(), shortReply);
  ASSERT_TRUE(basic);
  EXPECT_EQ(basic->Get(ScramblerBasic::kTsId), 0x1234u);
  EXPECT_FALSE(basic->IsAvailable(ScramblerBasic::kBitmap));
  std::string text;
  ASSERT_TRUE(basic->GetText("options", text));
  EXPECT_NE(text.find("SDT"), std::string::npos) << text;

  ScrambleViewData data;
  data.TakeBasic(shortReply);
  EXPECT_TRUE(data.hasBasic());
  EXPECT_FALSE(data.hasBitmapRead());
  EXPECT_TRUE(data.sdt());
  Bytes longReply = shortReply;
  longReply.resize(1090, 0);
  // PID p sits at byte 66 + p/8, most significant bit first. For 0x101 that is byte 98 with mask
  // 0x40.
  longReply[66 + 0x101 / 8] = std::uint8_t(1 << (7 - 0x101 % 8));
  data.TakeBasic(longReply);
  EXPECT_TRUE(data.hasBitmapRead());
  EXPECT_TRUE(data.PidInBitmap(0x101));
  EXPECT_FALSE(data.PidInBitmap(0x100));
  // With the short reply replaced by the long one, the write keeps the bitmap that was read.
  data.SetBasic(0x4321, false);
  const Bytes written = *data.BasicWrite();
  ASSERT_EQ(written.size(), 1090u);
  // TS ID 0x4321 goes out little-endian, so its low byte 0x21 comes first.
  EXPECT_EQ(written[0], 0x21);
  EXPECT_EQ(written[4], 0x01);  // SDT cleared, the other bit kept
  EXPECT_EQ(written[66 + 0x101 / 8], longReply[66 + 0x101 / 8]);
  // A 65-byte reply is one byte short of even the short block, and after it BasicWrite gives
  // nothing.
  data.TakeBasic(Bytes(65, 0));  // a short reply: nothing to write back
  EXPECT_FALSE(data.BasicWrite());
}

TEST(ScrambleViewLayouts, ControlWordsAreHiddenInDumps) {
  Bytes block(ScramblerControlWords::kSize, 0);
  block[0] = 1;
  // Program 1's 8-byte control word starts at byte 56, after the flag bytes.
  for (std::size_t i = 0; i < 8; ++i) block[56 + i] = std::uint8_t(0xC0 + i);
  const std::string hex = ReplyHexWithoutSecrets(ScramblerControlWords::Layout(), block);
  EXPECT_EQ(hex.find("c0c1"), std::string::npos);
  // Each byte becomes two hex characters, so the flag byte 0 is the first pair and stays visible.
  EXPECT_EQ(hex.substr(0, 2), "01");
  // Hex offset 112 is byte 56, the start of the first word, which shows as asterisks.
  EXPECT_EQ(hex.substr(112, 4), "****");
}

TEST(ScrambleViewData, ProgramRepliesAreBoundedByIndexCountAndLength) {
  struct Case {
    Bytes reply;
    bool taken;
    std::size_t count;
    bool record;
  };
  const Case cases[] = {
      {ProgramReply(1, 3), true, 3, true},
      {ProgramReply(0, 3), false, 3, false},    // no program 0
      {ProgramReply(4, 3), false, 3, false},    // past the count
      {ProgramReply(65, 90), false, 64, false}, // count clamped to 64, index past it
      {ProgramReply(1, 3, 141), true, 3, false},  // a record short of 135 bytes is not taken
      {ProgramReply(1, 3, 2), false, 0, false},
  };
  // Each case gets a fresh ScrambleViewData so that no count or record carries over.
  for (const Case& c : cases) {
    ScrambleViewData data;
    const auto taken = data.TakeProgram(c.reply);
    EXPECT_EQ(bool(taken), c.taken) << c.reply.size();
    EXPECT_EQ(data.programCount(), c.count);
    if (c.count > 0) {
      // Byte 6 of the record is the first character of the name, so it is 'P' only when the record
      // itself was stored. The 141-byte case is taken for its count but not stored.
      EXPECT_EQ(data.program(1)[6] == 'P', c.record);
    }
  }
  ScrambleViewData data;
  Bytes many = ProgramReply(1, 1);
  many[7 + 38] = 200;  // a stream count past the record
  data.TakeProgram(many);
  // A stream count past what the record holds is limited to 31 entries.
  EXPECT_EQ(data.StreamCount(1), 31u);
}

TEST(ScrambleViewData, CasBlocksGoWhereTheirCasAndSubBlockSay) {
  ScrambleViewData data;
  // A CAS block is a 2-byte head (CAS 1 to 4, sub-block 1 or 2) followed by 1024 bytes.
  Bytes block(1026, 0x5A);
  struct Case {
    std::uint8_t cas, sub;
    std::size_t size;
    bool taken;
  };
  const Case cases[] = {{1, 1, 1026, true}, {4, 2, 1026, true}, {0, 1, 1026, false}, {5, 1, 1026, false},
                        {1, 3, 1026, false}, {2, 1, 1025, false}};
  for (const Case& c : cases) {
    block[0] = c.cas, block[1] = c.sub;
    // Every case reuses the one buffer. Only the head and the offered length change.
    EXPECT_EQ(data.TakeCasBlock(std::span(block).first(c.size)), c.taken) << int(c.cas) << "/" << int(c.sub);
  }
  // acTable(i) holds CAS i+1 with sub-block 2 from offset 1024. CAS 1 only took sub-block 1, so
  // its byte 1024 is still zero, while CAS 4 took sub-block 2.
  EXPECT_EQ(data.acTable(0)[0], 0x5A);
  EXPECT_EQ(data.acTable(0)[1024], 0x00);
  EXPECT_EQ(data.acTable(3)[1024], 0x5A);
  // BlockOrder(n) counts from 0: CAS n/2+1 and sub-block n%2+1. So 3 gives CAS 2, sub-block 2.
  const auto order = ScrambleViewData::BlockOrder(3);
  EXPECT_EQ(order.cas, 2);
  EXPECT_EQ(order.subBlock, 2);
  // Block 7 is CAS 4, sub-block 2, written back with its stored bytes behind the head.
  const Bytes write = data.CasBlockWrite(7);
  ASSERT_EQ(write.size(), 1026u);
  EXPECT_EQ(write[0], 4);
  EXPECT_EQ(write[1], 2);
  EXPECT_EQ(write[2], 0x5A);
}

// Flags are bytes 0-55; program 1's word starts at 56 and must survive 64 programs.
TEST(ScrambleViewData, FixedControlWordFlagsStopBeforeTheWords) {
  ScrambleViewData data;
  EXPECT_FALSE(data.ControlWordsWrite(true));  // never read: nothing to write
  // Sixty-four programs would give 64 flags, yet the flags must still end at byte 55.
  for (std::uint8_t k = 1; k <= 64; ++k) data.TakeProgram(ProgramReply(k, 64));
  Bytes block(832, 0);
  for (std::size_t i = 0; i < 8; ++i) block[56 + i] = std::uint8_t(0xC0 + i);
  ASSERT_TRUE(data.TakeControlWords(block));
  const Bytes written = *data.ControlWordsWrite(true);
  // With Fix CW on, every flag byte is set to 1.
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 56), Bytes(56, 1));
  EXPECT_EQ(Bytes(written.begin() + 56, written.begin() + 64), Bytes(block.begin() + 56, block.begin() + 64));
  EXPECT_EQ(data.ControlWord(1)->at(0), 0xC0);
  const std::array<std::uint8_t, 8> word{1, 2, 3, 4, 5, 6, 7, 8};
  // Program 2's word occupies bytes 64 to 71, 8 bytes after program 1's.
  data.SetControlWord(2, word);
  // With Fix CW off, the flags go out as 0 while the stored words are kept.
  EXPECT_EQ(data.ControlWordsWrite(false)->at(64), 1);
  EXPECT_EQ(data.ControlWordsWrite(false)->at(0), 0);
}

TEST(ScrambleViewData, WritesCarryTheProgramCount) {
  ScrambleViewData data;
  // With no programs read, the write is only the index and a count of 0.
  EXPECT_EQ(data.ProgramWrite(1), (Bytes{1, 0}));
  EXPECT_EQ(data.CaRecordWrite()[1120], 0);
  // Taking program 2 of 2 sets the count to 2 even though program 1 was never read.
  data.TakeProgram(ProgramReply(2, 2));
  // The program write is the index, the count and the 135-byte record: 137 bytes.
  const Bytes second = data.ProgramWrite(2);
  ASSERT_EQ(second.size(), 137u);
  EXPECT_EQ(second[0], 2);
  EXPECT_EQ(second[1], 2);
  EXPECT_EQ(second[2 + 6], 'P');
  // Byte 1120 of the CA record write carries the program count taken from the replies.
  EXPECT_EQ(data.CaRecordWrite()[1120], 2);
}

// StoreInto returns the first refusal message. The record and the control word stay untouched
// until every check passes.
TEST(ScrambleProgramForm, RefusalsInOrderAndNothingStored) {
  const Bytes reply = ProgramReply(1, 1);
  Bytes record(reply.begin() + 7, reply.end());
  const Bytes original = record;
  // FromRecord turns the record into text: the service ID in decimal, PIDs in hex without a
  // prefix, and the word as 16 hex digits.
  const ScrambleProgramForm good = ScrambleProgramForm::FromRecord(record, std::array<std::uint8_t, 8>{});
  EXPECT_EQ(good.serviceId, "101");
  EXPECT_EQ(good.streamPids, std::vector<std::string>{"101"});
  EXPECT_EQ(*good.controlWord, "0000000000000000");
  struct Case {
    std::function<void(ScrambleProgramForm&)> change;
    std::string message;
  };
  // PIDs are read as hex, so "2000" is 0x2000, past 0x1FFF, and "10000" is past it as well.
  const Case cases[] = {
      {[](auto& f) { f.serviceId = "65536"; }, "Service ID must be between 0 and 65535."},
      {[](auto& f) { f.serviceId = "x1"; }, "Service ID must be between 0 and 65535."},
      {[](auto& f) { f.name = std::string(32, 'n'); }, "Program Name should not be more than 31 characters."},
      {[](auto& f) { f.pmtPid = "2000"; }, "PMT PID must be between 0x0 and 0x1FFF."},
      {[](auto& f) { f.pmtPid = "10000"; }, "PMT PID must be between 0x0 and 0x1FFF."},
      {[](auto& f) { f.streamPids[0] = ""; }, "Elem PID is Empty!"},
      {[](auto& f) { f.streamPids[0] = "1g"; }, "Error Inpunt!"},
      {[](auto& f) { f.streamPids[0] = "2000"; }, "PID must be between 0x0 and 0x1FFF."},
      {[](auto& f) { f.controlWord = "0011"; }, "Need 8 Hex Value!"},
      {[](auto& f) { f.controlWord = "00112233445566zz"; }, "Need 8 Hex Value!"},
  };
  // Each case starts from the good form and the unchanged record.
  for (const Case& c : cases) {
    ScrambleProgramForm form = good;
    c.change(form);
    std::optional<std::array<std::uint8_t, 8>> word;
    EXPECT_EQ(form.StoreInto(record, true, word), c.message);
    EXPECT_EQ(record, original) << c.message;
    EXPECT_FALSE(word);
  }
  ScrambleProgramForm form = good;
  form.serviceId = "7";
  form.pcrPid = "1ff";
  form.streamPids[0] = "1fff";
  form.controlWord = "0011223344556677";
  std::optional<std::array<std::uint8_t, 8>> word;
  // Older software keeps the PIDs it analysed: only the service ID changes.
  ASSERT_EQ(form.StoreInto(record, false, word), "");
  // Service ID 7 fits in the record's low byte at 0.
  EXPECT_EQ(record[0], 7);
  EXPECT_EQ(Bytes(record.begin() + 1, record.end()), Bytes(original.begin() + 1, original.end()));
  // The word is read in hex pairs, so the last pair "77" becomes byte 7.
  EXPECT_EQ(word->at(7), 0x77);
  ASSERT_EQ(form.StoreInto(record, true, word), "");
  // The PCR PID 0x1FF is stored little-endian at record bytes 4 and 5. The first stream's PID
  // 0x1FFF is at 40 and 41.
  EXPECT_EQ(record[4], 0xFF);
  EXPECT_EQ(record[5], 0x01);
  EXPECT_EQ(record[40], 0xFF);
  EXPECT_EQ(record[41], 0x1F);
}

// A CAT with two CA descriptors (the first with 2 bytes of private data) and
// a PMT with one in its program-info loop.
Bytes Section(Bytes bytes) {
  // section_length counts every byte after byte 2, including the 4 CRC bytes. For kCat's 22 bytes
  // that is 23. The 0xB0 keeps the top flag bits of byte 1 set.
  const std::size_t length = bytes.size() - 3 + 4;
  bytes[1] = std::uint8_t(0xB0 | length >> 8);
  bytes[2] = std::uint8_t(length);
  bytes.resize(bytes.size() + 4);
  // The CRC goes in the 4 bytes just added, computed over everything before them.
  AppendCrc32(bytes.data(), bytes.size() - 4);
  return bytes;
}
// Each CA descriptor is tag 0x09, a length, a 2-byte CA system ID, then 3 reserved bits with a
// 13-bit CA PID (0xF010 gives 0x1010) and any private data.
const Bytes kCat = Section({0x01, 0, 0, 0xFF, 0xFF, 0xC1, 0x00, 0x00, 0x09, 0x06, 0x4A, 0xE2, 0xF0, 0x10, 0x01, 0x02,
                            0x09, 0x04, 0x0B, 0x00, 0xF0, 0x11});
// The PMT's program_info_length (0xF007 gives 7) covers one CA descriptor. One stream entry with
// empty ES info follows.
const Bytes kPmt = Section({0x02, 0, 0, 0x00, 0xC9, 0xC1, 0x00, 0x00, 0xE4, 0x01, 0xF0, 0x07, 0x09, 0x05, 0x4A,
                            0xE2, 0xF2, 0x04, 0xAB, 0x1B, 0xE4, 0x01, 0xF0, 0x00});

TEST(CaDescriptorSection, CatDescriptorsAreListedEditedAndRebuilt) {
  CaDescriptorSection cat(CaDescriptorSection::Table::kCat, kCat);
  ASSERT_TRUE(cat.readable());
  ASSERT_EQ(cat.descriptors().size(), 2u);
  EXPECT_EQ(cat.descriptors()[0].caSystemId, 0x4AE2);
  EXPECT_EQ(cat.descriptors()[0].caPid, 0x1010);
  EXPECT_EQ(cat.descriptors()[0].privateData, (Bytes{1, 2}));
  EXPECT_EQ(cat.descriptors()[1].caPid, 0x1011);
  // An unchanged section is rebuilt to exactly the same bytes, CRC included.
  EXPECT_EQ(*cat.Build(), kCat);  // unchanged, rebuilt byte for byte

  // Three bytes replace two, so the descriptor length goes from 6 to 7 and Section grows
  // section_length by one.
  ASSERT_EQ(cat.SetPrivateData(0, "aabbcc"), "");
  const Bytes built = *cat.Build();
  const Bytes expected = Section({0x01, 0, 0, 0xFF, 0xFF, 0xC1, 0x00, 0x00, 0x09, 0x07, 0x4A, 0xE2, 0xF0, 0x10, 0xAA,
                                  0xBB, 0xCC, 0x09, 0x04, 0x0B, 0x00, 0xF0, 0x11});
  EXPECT_EQ(built, expected);

  struct Case {
    std::string text, message;
  };
  const Case refusals[] = {
      {std::string(130, 'a'), "Private data length should not be more than 128."},
      {"abc", "Private data length should be even number."},
      {"zz", "Private data should be 0-9,a-f or A-F!"},
  };
  // Every refusal returns a message and changes nothing, as the build after the loop shows.
  for (const Case& c : refusals) EXPECT_EQ(cat.SetPrivateData(0, c.text), c.message);
  EXPECT_EQ(*cat.Build(), expected);
}

TEST(CaDescriptorSection, PmtProgramInfoDescriptorKeepsItsCaFields) {
  CaDescriptorSection pmt(CaDescriptorSection::Table::kPmt, kPmt);
  ASSERT_EQ(pmt.descriptors().size(), 1u);
  EXPECT_EQ(pmt.descriptors()[0].caPid, 0x1204);
  EXPECT_EQ(pmt.descriptors()[0].privateData, Bytes{0xAB});
  // Clearing the private data shrinks the descriptor length to 4 and program_info_length to 6.
  ASSERT_EQ(pmt.SetPrivateData(0, ""), "");
  const Bytes expected = Section({0x02, 0, 0, 0x00, 0xC9, 0xC1, 0x00, 0x00, 0xE4, 0x01, 0xF0, 0x06, 0x09, 0x04, 0x4A,
                                  0xE2, 0xF2, 0x04, 0x1B, 0xE4, 0x01, 0xF0, 0x00});
  EXPECT_EQ(*pmt.Build(), expected);

  // A CAT offered as a PMT, and a cut section, list nothing.
  EXPECT_TRUE(CaDescriptorSection(CaDescriptorSection::Table::kPmt, kCat).descriptors().empty());
  // Ten bytes end inside the first descriptor, well before the CRC.
  EXPECT_TRUE(CaDescriptorSection(CaDescriptorSection::Table::kCat, std::span(kCat).first(10)).descriptors().empty());
}

}  // namespace
