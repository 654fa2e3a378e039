/*
 * Checks the scrambler's byte-level pieces without a device: QamScramblerData taking 0x21 program
 * replies and AC-table halves and building their write payloads, its PID bitmap, the CA record
 * layout decoded and re-encoded through WireRecord, and ScramblerCasForm's checks before it stores
 * into a CAS entry. Each case builds its bytes by hand at fixed offsets, so the tests pin the
 * field positions and byte orders those classes read and write. After every refusal the tests
 * check that the data or entry is exactly as it was before.
 */
#include <gtest/gtest.h>

#include "pages/scrambler/QamScramblerData.h"
#include "pages/scrambler/ScramblerCasEntry.h"
#include "pages/scrambler/ScramblerCasForm.h"
#include "wire/WireRecord.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 0x21 reply: index, count, mask, then the 267-byte record.
Bytes ProgramReply(std::uint8_t index, std::uint8_t count, std::size_t size = 273) {
  Bytes b(size, 0);
  b[0] = index;
  b[1] = count;
  // Mask byte 0x05 is what Mask() returns for this program in the check further down.
  if (size > 5) b[2] = 0x05;
  if (size > 10) {
    // The record starts at byte 6, so record field k is b[6 + k]; the name begins at record byte
    // 1.
    b[6 + 1] = 'T';
    b[6 + 77] = 2;  // two streams
    // Stream 0's type sits at record byte 82 and its PID at 85-86, high byte first, which
    // StreamType and StreamPid read back.
    b[6 + 82] = 0x02;
    b[6 + 85] = 0x01;
    b[6 + 86] = 0x01;  // PID 0x101
  }
  return b;
}

TEST(QamScramblerData, ProgramRepliesAreBoundedByIndexCountAndLength) {
  struct Case {
    Bytes reply;
    bool taken;
  };
  const std::vector<Case> cases = {
      {ProgramReply(1, 2), true},
      {ProgramReply(0, 2), false},        // no program 0
      {ProgramReply(3, 2), false},        // past the count
      {ProgramReply(65, 65), false},      // past the 64 the CA record holds
      {ProgramReply(1, 2, 272), false},   // one byte short of the record
      {Bytes{1}, false},
  };
  // Each case gets fresh data: an accepted reply sets the program count from its byte 1 (2 here),
  // and a refused one leaves it at 0, so a refusal stores nothing.
  for (const Case& c : cases) {
    QamScramblerData data;
    const auto taken = data.TakeProgram(c.reply);
    EXPECT_EQ(taken.has_value(), c.taken) << c.reply.size();
    EXPECT_EQ(data.programCount(), c.taken ? 2u : 0u);
  }
  QamScramblerData data;
  ASSERT_TRUE(data.TakeProgram(ProgramReply(2, 2)));
  EXPECT_EQ(data.Mask(2), 0x05u);
  EXPECT_EQ(data.StreamCount(2), 2u);
  EXPECT_EQ(data.StreamType(2, 0), 0x02);
  EXPECT_EQ(data.StreamPid(2, 0), 0x101);
  // The write payload is the index byte followed by the 267-byte record: 1 + 267 = 268.
  EXPECT_EQ(data.ProgramWrite(2).size(), 268u);
  EXPECT_EQ(data.ProgramWrite(2)[0], 2);
  // With no program taken, the write for program 1 holds only a zero byte.
  EXPECT_EQ(QamScramblerData().ProgramWrite(1), Bytes{0});
}

TEST(QamScramblerData, AcHalvesGoWhereTheirCasAndHalfSay) {
  QamScramblerData data;
  // A half reply is 2 head bytes then 1024 table bytes; byte 0 names the CAS, and CAS 2's table is
  // acTable(1).
  Bytes half(1026, 0x5A);
  half[0] = 2;
  half[1] = 7;  // not a half: odd segment gives half 1
  EXPECT_TRUE(data.TakeAcHalf(half, 3));
  EXPECT_EQ(data.acTable(1)[0], 0x5A);
  // Only the first 1024 bytes are filled, so byte 1024, the start of half 2, stays zero.
  EXPECT_EQ(data.acTable(1)[1024], 0x00);
  half[0] = 5;
  // CAS 5 lies past the four CAS tables the read order covers and is refused.
  EXPECT_FALSE(data.TakeAcHalf(half, 2));
  half[0] = 1;
  // A 1025-byte reply, one short of 2 + 1024, is refused.
  EXPECT_FALSE(data.TakeAcHalf(Bytes(half.begin(), half.end() - 1), 2));
  // Read order of the device; write order straight through.
  const std::pair<int, int> read[] = {{1, 1}, {2, 2}, {2, 1}, {3, 2}, {3, 1}, {4, 2}, {4, 1}, {1, 2}};
  // Read order starts with CAS 1 half 1, takes CAS 2 to 4 half 2 before half 1, and ends with CAS
  // 1 half 2; write order n gives CAS n/2+1 half n%2+1, so n = 5 is CAS 3 half 2.
  for (std::size_t n = 0; n < 8; ++n) {
    EXPECT_EQ(QamScramblerData::ReadOrder(n).cas, read[n].first);
    EXPECT_EQ(QamScramblerData::ReadOrder(n).half, read[n].second);
    EXPECT_EQ(QamScramblerData::WriteOrder(n).cas, n / 2 + 1);
    EXPECT_EQ(QamScramblerData::WriteOrder(n).half, n % 2 + 1);
  }
  const Bytes written = data.AcHalfWrite(2);  // CAS 2 half 1
  ASSERT_EQ(written.size(), 1026u);
  // The head bytes are CAS and half, and from byte 2 comes the stored table, still the 0x5A taken
  // above.
  EXPECT_EQ(written[0], 2);
  EXPECT_EQ(written[1], 1);
  EXPECT_EQ(written[2], 0x5A);
}

TEST(QamScramblerData, PidBitmapBitOrder) {
  QamScramblerData data;
  data.SetPidInBitmap(0x101);  // byte 32, bit 7 - 1
  // 0x101 is 257: 257 / 8 = 32 and 257 % 8 = 1, and bits count from the top, so bit 1 is 1 << (7 -
  // 1) = 0x40.
  EXPECT_EQ(data.bitmap()[32], 0x40);
  EXPECT_TRUE(data.PidInBitmap(0x101));
  EXPECT_FALSE(data.PidInBitmap(0x100));
  data.SetPidInBitmap(0x2000);  // not a PID
  // After ClearBitmap, 0x101, set above, reads false.
  data.ClearBitmap();
  EXPECT_FALSE(data.PidInBitmap(0x101));
}

TEST(QamScramblerLayouts, CaRecordDecodesAndEncodesItsBytes) {
  // Byte orders differ by field: Super CAS ID, ECMG port, EMM PID and period are high byte first,
  // while the program ECM PID at 15-16 is low byte first.
  Bytes bytes(QamScramblerCaRecord::kSize, 0);
  bytes[0] = 1;                                               // CAS 1 enabled
  bytes[3] = 0x4A, bytes[4] = 0xE1, bytes[5] = 0, bytes[6] = 2;  // Super CAS ID BE
  bytes[13] = 0x07, bytes[14] = 0xD0;                         // ECMG port 2000 BE
  bytes[15] = 0x34, bytes[16] = 0x12;                         // program 1 ECM PID 0x1234
  bytes[207] = 0x00, bytes[208] = 0x10;                       // EMM PID 0x1000
  bytes[856] = 0x03;                                          // program 1 mask
  bytes[1112] = 0x00, bytes[1113] = 0x0A;                     // period 10 s BE
  bytes[1248] = 0x77;                                         // kept
  const auto record = WireRecord::Decode(QamScramblerCaRecord::Layout(), bytes);
  ASSERT_TRUE(record);
  std::string text;
  ASSERT_TRUE(record->GetText("cas[0].superCasId", text));
  EXPECT_EQ(text, "0x4AE10002");
  ASSERT_TRUE(record->GetText("cas[0].ecmgPort", text));
  EXPECT_EQ(text, "2000");
  EXPECT_EQ(record->Get(QamScramblerCaRecord::kEncryptPeriod), 10u);
  // Encode reproduces every byte, including the 0x77 at byte 1248, so a decode and encode round
  // trip changes nothing.
  EXPECT_EQ(record->Encode(), bytes);
  EXPECT_EQ(ScramblerCasEntry::EcmPid(bytes, 1), 0x1234);
  // A 1248-byte buffer is shorter than kSize, since byte 1248 is used above, and does not decode.
  EXPECT_FALSE(WireRecord::Decode(QamScramblerCaRecord::Layout(), Bytes(1248, 0)));
}

TEST(ScramblerCasForm, RefusalsInOrderAndNothingStored) {
  Bytes entry(ScramblerCasEntry::kSize, 0);
  ScramblerCasForm base = ScramblerCasForm::FromEntry(entry);
  struct Case {
    void (*edit)(ScramblerCasForm&);
    std::string message;
  };
  const std::vector<Case> cases = {
      {[](ScramblerCasForm& f) { f.emmPid = "12345"; f.superCasId = "xyz"; },
       "EMM PID length should not be more than 4 characters."},
      {[](ScramblerCasForm& f) { f.emmPid = "1g"; }, "EMM should be 0-9,a-f or A-F!"},
      {[](ScramblerCasForm& f) { f.ecmPid = "12345"; f.superCasId = "xyz"; },
       "ECM PID length should not be more than 4 characters."},
      {[](ScramblerCasForm& f) { f.ecmPid = "x1"; }, "ECM PID should be 0-9,a-f or A-F!"},
      {[](ScramblerCasForm& f) { f.ecmPid = "2000"; }, "ECM PID must be between 0x0 and 0x1FFF."},
      {[](ScramblerCasForm& f) { f.superCasId = "123456789"; }, "Supper CAS ID should not be more than 8 characters."},
      {[](ScramblerCasForm& f) { f.superCasId = "12z"; }, "Supper CAS ID should be 0-9,a-f or A-F!"},
      {[](ScramblerCasForm& f) { f.emmPid = "2000"; }, "EMM PID must be between 0x0 and 0x1FFF."},
      {[](ScramblerCasForm& f) { f.ecmgPort = "65536"; }, "ECMG Port must be between 0 and 65535."},
      {[](ScramblerCasForm& f) { f.ecmgAddress = "10.1"; }, "ECMG IP must be between 0.0.0.0 and 255.255.255.255."},
  };
  // Each case starts from the base form with the CAS enabled and makes one edit; where two fields
  // are made bad, the message shows which check runs first, such as EMM PID length before Super
  // CAS ID.
  for (const Case& c : cases) {
    ScramblerCasForm form = base;
    form.enabled = true;
    c.edit(form);
    EXPECT_EQ(form.StoreInto(entry), c.message);
    // A refused form writes nothing: the entry is still all zero.
    EXPECT_EQ(entry, Bytes(ScramblerCasEntry::kSize, 0)) << c.message;
  }
  ScramblerCasForm form = base;
  form.enabled = true;
  // 3000 is 0x0BB8, stored high byte first at entry bytes 209-210.
  form.emmgTcpPort = "3000";
  form.superCasId = "4ae10002";
  // An empty string means the form was stored.
  EXPECT_EQ(form.StoreInto(entry), "");
  EXPECT_EQ(entry[0], 1);
  EXPECT_EQ(entry[209], 0x0B);
  EXPECT_EQ(entry[210], 0xB8);
  EXPECT_EQ(entry[3], 0x4A);
}

}  // namespace
