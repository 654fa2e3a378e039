/*
 * Tests the parsing of program and CA replies, and the program-info form that reads and writes
 * output values in either of two record layouts. ProgramRecord builds one multiplex record byte by
 * byte. The layout test puts filler in front of it so the same fields sit at a later base in the
 * larger layout. Apply must change only the fields the form covers. A refused Apply must leave the
 * record equal to its unedited copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/mux/MuxProgramInfoEdit.h"
#include "pages/mux/MuxipCaReply.h"
#include "pages/mux/MuxipProgramReply.h"
#include "pages/scrambler/SasMuxProgramRecord.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"
#include "wire/WireLayout.h"
#include "wire/WireRecord.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace R = SasMuxProgramRecord;

// A program "News" (service 0x0201, PMT 0x100, PCR 0x101) with two streams,
// scrambled and on output A, ECM PID 0x1F0, the selector marker with 0x0035.
Bytes ProgramRecord() {
  // Multibyte values are stored low byte first. For example, 0x01,0x02 at 67 reads as service
  // 0x0201, and 0xF0,0x01 at 82 reads as ECM PID 0x1F0.
  Bytes b(R::kSize, 0);
  b[0] = 0x11;
  const std::string name = "News";
  std::copy(name.begin(), name.end(), b.begin() + 1);
  b[67] = 0x01; b[68] = 0x02;
  b[71] = 0x00; b[72] = 0x01;
  b[75] = 0x01; b[76] = 0x01;
  // Stream count. Setting it to 40 below shows that it is clamped.
  b[77] = 2;
  b[82] = 0xF0; b[83] = 0x01;
  // Each stream takes five bytes: a type byte and two PIDs. The second PID is the output PID,
  // which the edit below rewrites at 106 and 107.
  b[98] = 0x1B; b[99] = 0x11; b[100] = 0x01; b[101] = 0x11; b[102] = 0x01;
  b[103] = 0x04; b[104] = 0x12; b[105] = 0x01; b[106] = 0x12; b[107] = 0x01;
  b[253] = 0x88; b[254] = 0x35; b[255] = 0x00;
  b[258] = 0x5A;
  return b;
}

TEST(MuxipReplies, OnlyWholeRecordsAreTakenAndCountsAreBounded) {
  // Header bytes: input 5, program 1, and a count of 200 that the parser bounds to 128.
  Bytes reply = {5, 1, 200};
  const Bytes record = ProgramRecord();
  reply.insert(reply.end(), record.begin(), record.end());
  const auto parsed = MuxipProgramReply::Parse(reply);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->input, 5);
  EXPECT_EQ(parsed->program, 1);
  EXPECT_EQ(parsed->count, 128u);
  EXPECT_EQ(parsed->record.Encode(), record);
  // A reply one byte short of a whole record yields nothing.
  EXPECT_FALSE(MuxipProgramReply::Parse(Bytes(reply.begin(), reply.end() - 1)));

  // The CA block is 218 bytes. One extra byte is an optional tail read as the module count, and
  // 217 bytes is refused.
  Bytes ca(218, 0);
  ca[16] = 1;  // CAS 1 enabled
  auto block = WireRecord::Decode(MuxipCaReply::Layout(), ca);
  ASSERT_TRUE(block);
  EXPECT_FALSE(block->hasTail());
  EXPECT_EQ(block->GetElement(*MuxipCaReply::Layout().FindArray("cas"), 0, {.offset = 0}), 1u);
  ca.push_back(4);
  EXPECT_EQ(WireRecord::Decode(MuxipCaReply::Layout(), ca)->Get(MuxipCaReply::kModules), 4u);
  EXPECT_FALSE(WireRecord::Decode(MuxipCaReply::Layout(), Bytes(217, 0)));
}

TEST(MuxProgramInfoEdit, ReadsAndAppliesTheOutputValuesOfEitherRecordLayout) {
  // The multiplex record, and the 16-channel form with the same fields 3 bytes on.
  for (const WireLayout* layout : {&R::Layout(), &SasQam16ProgramRecord::Layout()}) {
    SCOPED_TRACE(layout->name);
    // base is the difference between the two layout sizes, so the fixture sits at the end of
    // either layout and every offset below is shifted by base.
    const std::size_t base = layout->size - R::kSize;
    Bytes bytes(base, 0xEE);
    const Bytes program = ProgramRecord();
    bytes.insert(bytes.end(), program.begin(), program.end());
    WireRecord record = *WireRecord::Decode(*layout, bytes);
    MuxProgramInfoForm form = MuxProgramInfoEdit::Read(record);
    EXPECT_EQ(form.outputName, "");
    // The output name is empty, so ShownName falls back to the name at byte 1.
    EXPECT_EQ(MuxProgramInfoEdit::ShownName(record), "News");
    // The service id is shown as four hex digits, while PIDs are shown unpadded and in lower case.
    EXPECT_EQ(form.serviceId, "0201");
    EXPECT_EQ(form.pmtPid, "100");
    ASSERT_EQ(form.streams.size(), 2u);
    EXPECT_EQ(form.streams[1].outputPid, "112");
    EXPECT_EQ(form.ecmPids[0], "1f0");
    EXPECT_TRUE(form.hasSelector);
    EXPECT_EQ(form.selector, "85");

    MuxProgramInfoForm edited = form;
    edited.outputName = "Sport";
    edited.pmtPid = "200";
    edited.streams[1].outputPid = "1ffF";
    edited.selector = "8a";
    // The selector is shown as "85" from 0x35 and edited to "8a", which should turn that byte into
    // 0x3A.
    ASSERT_TRUE(MuxProgramInfoEdit::Apply(record, edited));
    const auto out = record.bytes();
    EXPECT_EQ(std::string(out.begin() + base + 33, out.begin() + base + 38), std::string("Sport", 5));
    EXPECT_EQ(out[base + 71], 0x00);
    EXPECT_EQ(out[base + 72], 0x02);
    EXPECT_EQ(out[base + 106], 0xFF);
    EXPECT_EQ(out[base + 107], 0x1F);
    EXPECT_EQ(out[base + 254], 0x3A) << "only the selector's low 4 bits change";
    EXPECT_EQ(out[base + 258], 0x00) << "the edit mark is cleared";
    EXPECT_EQ(out[0], base ? 0xEE : 0x11) << "outputs and scrambled bit stay";
    // Only PIDs that changed are listed, as old=>new with the text as typed. The second stream is
    // labelled PID2.
    EXPECT_EQ(MuxProgramInfoEdit::PidChanges(form, edited), "[PMT PID:100=>200][PID2:112=>1ffF]");
  }
}

TEST(MuxProgramInfoEdit, RefusesWhatDoesNotFitAndKeepsTheRecord) {
  struct Case {
    const char* what;
    void (*change)(MuxProgramInfoForm&);
    const char* message;
  };
  const Case cases[] = {
      {"name of 32 characters", [](MuxProgramInfoForm& f) { f.outputName = std::string(32, 'x'); },
       "Program name's length should not be more than 32 charactors."},
      {"name beyond 31 bytes in GBK", [](MuxProgramInfoForm& f) { f.outputName = std::string(16 * 3, '\0');
         // Sixteen characters of two bytes each in code page 936 make 32 bytes, one more than the
         // 31 allowed.
         for (int i = 0; i < 16; ++i) f.outputName.replace(std::size_t(i) * 3, 3, "\xE4\xB8\xAD"); },
       "Program name's length should not be more than 32 charactors."},
      {"PID above 1FFF", [](MuxProgramInfoForm& f) { f.pcrPid = "2000"; }, "PCR PID must be between"},
      {"PID not hex", [](MuxProgramInfoForm& f) { f.streams[0].outputPid = "1g"; }, "Output PID must be between"},
      {"service id above FFFF", [](MuxProgramInfoForm& f) { f.serviceId = "10000"; }, "Program NO. must be between"},
  };
  WireRecord record = *WireRecord::Decode(R::Layout(), ProgramRecord());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MuxProgramInfoForm form = MuxProgramInfoEdit::Read(record);
    c.change(form);
    // The edit is applied to a copy, so the unedited record can be compared byte for byte
    // afterwards.
    WireRecord edited = record;
    const auto r = MuxProgramInfoEdit::Apply(edited, form);
    EXPECT_FALSE(r);
    // rfind at position 0 returning 0 means the message starts with the expected prefix.
    EXPECT_EQ(r.message.rfind(c.message, 0), 0u) << r.message;
    EXPECT_EQ(edited.Encode(), record.Encode());
  }
  // A count beyond the 31 streams the record holds shows 31.
  Bytes many = ProgramRecord();
  many[77] = 40;
  EXPECT_EQ(MuxProgramInfoEdit::Read(*WireRecord::Decode(R::Layout(), many)).streams.size(), 31u);
}

}  // namespace
