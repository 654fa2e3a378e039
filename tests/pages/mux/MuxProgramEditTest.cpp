/*
 * Tests the program edit form, which reads a decoded program record into strings and writes them
 * back, and the channel store, which checks IP-index use across programs. Each test decodes the
 * fixture bytes into a WireRecord, builds a MuxProgramEdit with FromRecord, changes its fields and
 * calls Apply, then reads fields or raw bytes from the record. The second argument of both calls
 * selects whether the name is kept as escaped bytes or converted as text. Apply's third argument
 * bounds the IP index. A refused Apply must leave every byte as it was read.
 */
#include <gtest/gtest.h>

#include "MuxFixtures.h"
#include "pages/mux/MuxChannelStore.h"
#include "pages/mux/MuxProgramEdit.h"
#include "pages/mux/ProgramNameText.h"
#include "pages/mux/ProgramRecord.h"

namespace {

namespace P = ProgramRecord;
using Bytes = std::vector<std::uint8_t>;

// Dereferences Decode's result unchecked, so any bytes passed here must decode under P::Layout().
// The default is the unchanged fixture.
WireRecord Record(const Bytes& bytes = ProgramRecordBytes()) { return *WireRecord::Decode(P::Layout(), bytes); }

Bytes NameBytes(const WireRecord& record) {
  const auto field = record.GetBytes(P::kOutputName);
  Bytes name(field.begin(), field.end());
  while (!name.empty() && name.back() == 0) name.pop_back();
  return name;
}

TEST(MuxProgramEdit, AppliesTheDialogsValuesAndKeepsTheRest) {
  WireRecord record = Record();
  MuxProgramEdit edit = MuxProgramEdit::FromRecord(record, false);
  EXPECT_EQ(edit.name, "News");  // the input name while the output name is empty
  ASSERT_EQ(edit.streams.size(), 2u);
  ASSERT_EQ(edit.cas.size(), 1u);
  edit.name = "Sport";
  edit.serviceId = "513";
  edit.streams[1].pid = "1FFF";
  edit.cas[0].pid = "0abc";
  // The fixture's IP index of 0 stays within a bound of 0, so only the edited fields decide the
  // result.
  ASSERT_TRUE(edit.Apply(record, false, 0));
  EXPECT_EQ(NameBytes(record), Bytes({'S', 'p', 'o', 'r', 't'}));
  EXPECT_EQ(record.Get(P::kOutputServiceId), 513u);
  EXPECT_EQ(record.GetElement(P::kStreams, 1, P::kStreamOutputPid), 0x1FFFu);
  EXPECT_EQ(record.GetElement(P::kOutputCaPids, 0, P::kCaPidFields[0]), 0xABCu);
  // Bytes the dialog does not edit stay as read.
  const Bytes before = ProgramRecordBytes();
  // These bytes are outside the fields the form maps. Comparing them with a fresh fixture shows
  // that Apply writes only the fields it edits.
  EXPECT_EQ(record.bytes()[100 + 5 * 0], before[100]);
  EXPECT_EQ(record.bytes()[262], before[262]);
  EXPECT_EQ(record.Get(P::kIpIndex), 0u);
}

// Refusals leave the record unchanged; names are bounded once encoded
// (20 code page 936 characters are 40 bytes and overran the service id).
TEST(MuxProgramEdit, RefusesWhatDoesNotFit) {
  struct Case {
    const char* what;
    std::string name = "Ok";
    std::string serviceId = "1";
    std::string pid = "100";
    const char* message;
  };
  const Case cases[] = {
      {"32 characters", std::string(32, 'a'), "1", "100",
       "Program name's length should not be more than 32 charactors."},
      {"20 GBK characters", std::string(20 * 3, '\0'), "1", "100",
       "Program name's length should not be more than 32 charactors."},
      {"PID above 1FFF", "Ok", "1", "2000", "Element PID must be between 0x0 and 0x1FFF."},
      {"PID not hex", "Ok", "1", "12g", "Element PID must be between 0x0 and 0x1FFF."},
      {"service id not a number", "Ok", "1x", "100", "Service ID must be between 0 and 65535."},
      {"service id too big", "Ok", "65536", "100", "Service ID must be between 0 and 65535."},
  };
  // Each case is taken by value, so the name rebuilt below changes a copy and not the const table.
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    // Rows whose name starts with a zero byte get their name rebuilt here from 20 copies of a
    // three-byte UTF-8 sequence. That is 60 bytes as UTF-8 and 40 once encoded, which is still
    // over the limit.
    if (c.name[0] == '\0') {
      c.name.clear();
      for (int i = 0; i < 20; ++i) c.name += "\xe4\xb8\xad";  // U+4E2D, two bytes in code page 936
    }
    WireRecord record = Record();
    MuxProgramEdit edit = MuxProgramEdit::FromRecord(record, false);
    edit.name = c.name;
    edit.serviceId = c.serviceId;
    edit.streams[0].pid = c.pid;
    const FieldResult result = edit.Apply(record, false, 0);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.message, c.message);
    // Every refusal is checked against the whole fixture, not only the field that failed.
    EXPECT_EQ(Bytes(record.bytes().begin(), record.bytes().end()), ProgramRecordBytes());
  }
  // 31 bytes fit.
  WireRecord record = Record();
  MuxProgramEdit edit = MuxProgramEdit::FromRecord(record, false);
  // Thirty-one one-byte characters are accepted. The service id byte afterwards still holds the
  // fixture's 0x02, so the name did not spill into it.
  edit.name = std::string(31, 'b');
  EXPECT_TRUE(edit.Apply(record, false, 0));
  EXPECT_EQ(record.bytes()[P::kOutputServiceId.offset], 0x02);
}

// "prg name keep code type": the name's bytes survive an edit whatever their
// code page; unchecked, a DVB-table name reads as text and goes back in it.
TEST(MuxProgramEdit, NameConversionFollowsKeepCodeType) {
  Bytes bytes = ProgramRecordBytes();
  const Bytes latin1 = {'C', 'a', 'f', 0xE9, '\\'};
  // Offset 33 is the start of the output name field, as NameBytes reads these bytes back below.
  std::copy(latin1.begin(), latin1.end(), bytes.begin() + 33);
  WireRecord record = Record(bytes);
  MuxProgramEdit kept = MuxProgramEdit::FromRecord(record, true);
  // With keep set, the non-ASCII byte 0xE9 and the backslash (0x5C) are shown as escapes. Apply
  // turns them back into the same five bytes.
  EXPECT_EQ(kept.name, "Caf\\xe9\\x5c");
  ASSERT_TRUE(kept.Apply(record, true, 0));
  EXPECT_EQ(NameBytes(record), latin1);

  // An escape without two hex digits after it is refused.
  kept.name = "bad\\x";
  EXPECT_FALSE(kept.Apply(record, true, 0));

  // A leading 0x11 marks a DVB string of 16-bit characters. Without keep, the form shows "TV", and
  // "TV2" is re-encoded with the marker and a zero high byte for each character.
  const Bytes dvb = {0x11, 0x00, 'T', 0x00, 'V'};
  bytes = ProgramRecordBytes();
  std::copy(dvb.begin(), dvb.end(), bytes.begin() + 33);
  record = Record(bytes);
  MuxProgramEdit text = MuxProgramEdit::FromRecord(record, false);
  EXPECT_EQ(text.name, "TV");
  text.name = "TV2";
  ASSERT_TRUE(text.Apply(record, false, 0));
  EXPECT_EQ(NameBytes(record), Bytes({0x11, 0x00, 'T', 0x00, 'V', 0x00, '2'}));
  // Kept as bytes, the zeros inside the 16-bit name survive too.
  MuxProgramEdit kept16 = MuxProgramEdit::FromRecord(record, true);
  // Kept as bytes, the marker and the zero high bytes show as escapes, while the printable bytes
  // show as themselves.
  EXPECT_EQ(kept16.name, "\\x11\\x00T\\x00V\\x002");
  ASSERT_TRUE(kept16.Apply(record, true, 0));
  EXPECT_EQ(NameBytes(record), Bytes({0x11, 0x00, 'T', 0x00, 'V', 0x00, '2'}));
}

TEST(MuxProgramEdit, IpIndexWithinTheDevicesRange) {
  WireRecord record = Record();
  MuxProgramEdit edit = MuxProgramEdit::FromRecord(record, false);
  // The bound is inclusive: 65 is refused and 64 is accepted and stored.
  edit.ipIndex = 65;
  EXPECT_FALSE(edit.Apply(record, false, 64));
  edit.ipIndex = 64;
  EXPECT_TRUE(edit.Apply(record, false, 64));
  EXPECT_EQ(record.Get(P::kIpIndex), 64u);
}

TEST(MuxChannelStore, IpIndexConflictNamesTheOtherProgram) {
  MuxChannelStore store;
  ASSERT_TRUE(store.StoreOutput(1, 2, 1, Record(ProgramRecordBytes("A", 2, 5))));
  ASSERT_TRUE(store.StoreOutput(1, 3, 1, Record(ProgramRecordBytes("B", 2, 0))));
  // Channel 17 and program 129 are refused, so users only holds the two programs stored above.
  EXPECT_FALSE(store.StoreOutput(1, 17, 1, Record()));
  EXPECT_FALSE(store.StoreOutput(1, 1, 129, Record()));
  const auto users = store.IpIndexUsers();
  // Asks whether channel 3, program 1 may take index 5, which channel 2, program 1 already holds.
  const auto conflict = FindIpIndexConflict(users, 3, 1, 5);
  ASSERT_TRUE(conflict);
  EXPECT_EQ(IpIndexConflictText(*conflict), "Fail:IP-Index conflict with channel(2) program(1)");
  EXPECT_FALSE(FindIpIndexConflict(users, 2, 1, 5));  // the program itself
  // No other program holds index 0, so the query finds no conflict.
  EXPECT_FALSE(FindIpIndexConflict(users, 3, 1, 0));

  // The PSI editor's view: output values, tree order.
  ASSERT_EQ(store.OutputCount(), 2u);
  // OutputProgram counts in storage order, so index 1 is the second program stored, channel 3.
  const MuxOutputProgram second = store.OutputProgram(1);
  EXPECT_EQ(second.channel, 3u);
  EXPECT_EQ(second.serviceName, "B");
  EXPECT_EQ(second.pmtPid, 0x100);
  ASSERT_EQ(second.streams.size(), 2u);
  EXPECT_EQ(second.streams[1].elementaryPid, 0x102);
}

}  // namespace
