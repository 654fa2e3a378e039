/*
 * Tests the 16-channel QAM multiplex page against the Qam16Multiplex commands. A refresh reply
 * sets the module count, and the page then reads each of the group's eight inputs one program
 * index at a time. The records it gathers fill an input tree, and an output tree places each
 * program under the channels set in its 32-bit word. The tests also cover assigning and removing
 * channels, analysing an input and editing a record through the Cmux_modify_prginfo dialog.
 * Replies must carry this tab's form, the right input and index and a whole record, or the page
 * ignores them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <string>

#include "../framework/PageFixture.h"
#include "pages/modulator/Cqam16.h"
#include "pages/modulator/Qam16Multiplex.h"
#include "pages/mux/Cmux_modify_prginfo.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"

namespace {

namespace M = Qam16Multiplex;
using Bytes = std::vector<std::uint8_t>;

// A program record: output word, input name, output PMT PID 0x100, one
// MPEG-2 video stream on PID 0x111.
Bytes Record(std::uint32_t word, const std::string& name) {
  // The record starts with its channel word; the input name follows at byte 4.
  Bytes b(SasQam16ProgramRecord::kSize, 0);
  Put(b, 0, word, 4);
  std::copy(name.begin(), name.end(), b.begin() + 4);
  Put(b, 3 + 71, 0x100, 2);
  b[3 + 77] = 1;
  b[3 + 98] = 0x02;
  Put(b, 3 + 99, 0x111, 2);
  Put(b, 3 + 101, 0x111, 2);
  return b;
}

// An 11-byte reply header: the form at byte 7, the input big-endian at 8-9 and the program index
// at 10.
Bytes Head(unsigned input, unsigned index, std::uint8_t form = 0) {
  Bytes b(11, 0);
  b[7] = form;
  b[8] = std::uint8_t(input >> 8);
  b[9] = std::uint8_t(input);
  b[10] = std::uint8_t(index);
  return b;
}

// A count byte at 11 and the record from 12 follow the header, so a whole reply is 12 + kSize
// bytes.
Bytes ProgramReply(unsigned input, unsigned index, unsigned count, const Bytes& record, std::uint8_t form = 0) {
  Bytes b = Head(input, index, form);
  b.push_back(std::uint8_t(count));
  b.insert(b.end(), record.begin(), record.end());
  return b;
}

// Byte 1 carries the module count.
Bytes CaReply(std::uint8_t modules) {
  Bytes b(M::kCaReplySize, 0);
  b[1] = modules;
  return b;
}

class Cqam16Test : public PageFixture {
 protected:
  Cqam16Test() : PageFixture(0x4153, "IPQAM") {}

  // Answers the refresh and the reads of the group's eight inputs: slot s
  // has `counts[s]` programs, each from `record(slot, index)`.
  void ReadGroup(Cqam16& page, unsigned group, std::array<unsigned, 8> counts,
                 const std::function<Bytes(unsigned, unsigned)>& record) {
    // Each group read begins with a 9-byte zero refresh request; the reply of two modules lets the
    // reads follow.
    ASSERT_EQ(LastSent(M::kRefreshCommand), Bytes(9, 0));
    Reply(page, M::kRefreshCommand, CaReply(2));
    for (unsigned slot = 0; slot < 8; ++slot)
      for (unsigned k = 0; k < std::max(counts[slot], 1u); ++k) {
        // Group g covers inputs 8g to 8g + 7, so group 1 is inputs 8-15.
        const unsigned input = 8 * group + slot;
        ASSERT_EQ(LastSent(M::kReadCommand), M::ReadRequest(input, k));
        Reply(page, M::kReadCommand, ProgramReply(input, k, counts[slot], record(slot, k)));
      }
    ASSERT_FALSE(page.isBusy());
  }
  std::unique_ptr<Cqam16> ReadPage(std::uint32_t word = 0) {
    auto page = Bound<Cqam16>(102);
    // Group 0 gets two programs on slot 0 and one on slot 2. Only program 0 of slot 0 carries
    // `word`; every record is named after its slot and index, as in "Prog00".
    ReadGroup(*page, 0, {2, 0, 1, 0, 0, 0, 0, 0}, [word](unsigned slot, unsigned k) {
      return Record(slot == 0 && k == 0 ? word : 0, "Prog" + std::to_string(slot) + std::to_string(k));
    });
    return page;
  }
  static QTreeWidgetItem* InputProgram(Cqam16& page, int slot, int index) {
    return page.inputTree()->topLevelItem(slot)->child(index);
  }
};

TEST_F(Cqam16Test, RefreshReadsEveryInputOfTheGroupAndLaysOutTheModules) {
  auto page = ReadPage(0x00000001);
  const auto items = [&](int id) {
    QStringList out;
    auto* combo = page->controlAs<QComboBox>(id);
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
  };
  const QStringList groups = items(Cqam16::kOutputGroupCombo), channels = items(Cqam16::kMultiplexToCombo);
  // Two modules give two output groups of four channels, so eight QAM channels are listed.
  EXPECT_EQ(groups, (QStringList{"01-04", "05-08"}));
  EXPECT_EQ(channels.size(), 8);
  EXPECT_EQ(channels.first(), "QAM-01");
  EXPECT_EQ(channels.last(), "QAM-08");
  EXPECT_EQ(page->programCount(0), 2u);
  EXPECT_EQ(page->programCount(2), 1u);

  QTreeWidgetItem* program = InputProgram(*page, 0, 0);
  EXPECT_EQ(page->inputTree()->topLevelItem(2)->text(0), "Channel 3");
  EXPECT_EQ(program->text(0), "1 Prog00");
  ASSERT_EQ(program->childCount(), 4);
  EXPECT_EQ(program->child(1)->text(0), "PMT PID:0x0");  // the input PID; the output one is 0x100
  EXPECT_EQ(program->child(3)->text(0), "Mpeg2 Video:0x111");
  // Output channel 1 lists the program (bit 0) under its input, with the output values and ECM PIDs.
  QTreeWidgetItem* onChannel = page->outputTree()->topLevelItem(0)->child(0)->child(0);
  ASSERT_NE(onChannel, nullptr);
  EXPECT_EQ(page->outputTree()->topLevelItem(0)->text(0), "Output Channel 1");
  EXPECT_EQ(onChannel->text(0), "1 Prog00");
  EXPECT_EQ(onChannel->child(1)->text(0), "PMT PID:0x100");
  // Each program on a channel also lists its ECM PIDs, here zero.
  EXPECT_EQ(onChannel->child(4)->text(0), "CA-1 ECM PID:0x0");
  // Word 1 sets only bit 0, so output channel 2 holds nothing under its first input.
  EXPECT_EQ(page->outputTree()->topLevelItem(1)->child(0)->childCount(), 0);
  // Selecting the program shows the channel it is carried on.
  page->inputTree()->setCurrentItem(program);
  // Combo index 0 is QAM-01, the channel of bit 0.
  EXPECT_EQ(page->controlAs<QComboBox>(Cqam16::kMultiplexToCombo)->currentIndex(), 0);
}

TEST_F(Cqam16Test, ModuleCountOutsideOneToFourIsAnError) {
  // Both counts fall outside 1-4.
  for (std::uint8_t modules : {std::uint8_t(0), std::uint8_t(5)}) {
    SCOPED_TRACE(int(modules));
    services.sent.clear();
    services.prompts.Clear();
    auto page = Bound<Cqam16>(102);
    Reply(*page, M::kRefreshCommand, CaReply(modules));
    // The event loop runs for a bounded time so that a prompt raised by the reply is shown.
    ProcessEventsUntil([] { return false; }, 20);
    EXPECT_EQ(services.prompts.messages(), QStringList{"Module Error"});
    EXPECT_FALSE(page->isBusy());
    // After the error no program read is sent.
    EXPECT_EQ(SentCommands(), Bytes{M::kRefreshCommand});
  }
}

// The 0x21 mends: the scrambler tab's form is left alone, a record is taken
// only whole, and an input's count is held to 32 programs.
TEST_F(Cqam16Test, ProgramRepliesAreTakenOnlyInThisTabsFormWholeAndBounded) {
  auto page = Bound<Cqam16>(102);
  Reply(*page, M::kRefreshCommand, CaReply(1));
  const std::size_t sent = services.sent.size();
  // The reply carries the scrambler tab's form, so the page neither counts it nor moves on.
  Reply(*page, M::kReadCommand, ProgramReply(0, 0, 3, Record(0, "Scr"), M::kScramblerForm));
  EXPECT_EQ(services.sent.size(), sent) << "the scrambler's reply moves nothing";
  EXPECT_TRUE(page->isBusy());

  Bytes cut = ProgramReply(0, 0, 3, Record(0, "Cut"));
  cut.pop_back();
  Reply(*page, M::kReadCommand, cut);
  // Even without a whole record, this input's read ends and the next input is asked for.
  EXPECT_EQ(page->programCount(0), 0u) << "297 bytes hold no whole record";
  ASSERT_EQ(LastSent(M::kReadCommand), M::ReadRequest(1, 0)) << "the sequence moves to the next input";

  for (unsigned k = 0; k < 32; ++k) {
    ASSERT_EQ(LastSent(M::kReadCommand), M::ReadRequest(1, k));
    // Each reply claims 200 programs, but the page reads only indices 0-31 before moving on.
    Reply(*page, M::kReadCommand, ProgramReply(1, k, 200, Record(0, "P")));
  }
  EXPECT_EQ(page->programCount(1), 32u);
  EXPECT_EQ(LastSent(M::kReadCommand), M::ReadRequest(2, 0)) << "no index beyond 31 is asked for";
}

TEST_F(Cqam16Test, MultiplexToSetsTheChannelBitAndRemoveClearsTheLowSixteen) {
  {
    auto page = ReadPage(0);
    page->inputTree()->setCurrentItem(InputProgram(*page, 0, 0));
    // Index 2 is QAM-03, so bit 2 is set: 4.
    page->MultiplexTo(2);  // QAM-03
    EXPECT_EQ(LastSent(M::kAssignCommand), M::AssignRequest(0, 0, 4));
    Bytes tail = LastSent(M::kAssignCommand);
    // From byte 11 the request carries the new word little-endian.
    EXPECT_EQ(Bytes(tail.begin() + 11, tail.end()), (Bytes{4, 0, 0, 0}));
    // An answer for another program is ignored; the right one stores the word.
    Bytes other = Head(0, 1);
    Bytes answer = Head(0, 0);
    for (Bytes* b : {&other, &answer}) {
      b->insert(b->end(), {4, 0, 0, 0});
      const Bytes r = Record(4, "Prog00");
      b->insert(b->end(), r.begin(), r.end());
    }
    // This reply names index 1, not the program assigned, so the page stays busy.
    Reply(*page, M::kAssignCommand, other);
    EXPECT_TRUE(page->isBusy());
    Reply(*page, M::kAssignCommand, answer);
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(page->program(0, 0)->Get(SasQam16ProgramRecord::kChannels), 4u);
    EXPECT_EQ(page->outputTree()->topLevelItem(2)->child(0)->childCount(), 1) << "listed under Output Channel 3";
  }
  {
    services.sent.clear();
    // Word 0x00010004 sets bit 2 (QAM 3) and bit 16.
    auto page = ReadPage(0x00010004);
    services.prompts.Clear();
    page->inputTree()->setCurrentItem(InputProgram(*page, 0, 0));
    const std::size_t sent = services.sent.size();
    // A program already on a channel is refused with a prompt, and nothing is sent.
    page->MultiplexTo(5);
    EXPECT_EQ(services.prompts.messages(),
              QStringList{"[Prog00] The program has already been selected! to QAM 3"});
    EXPECT_EQ(services.sent.size(), sent);

    page->outputTree()->setCurrentItem(page->outputTree()->topLevelItem(2)->child(0)->child(0));
    Click(*page, Cqam16::kRemoveButton);
    // Remove clears bits 0-15 and keeps bit 16: 0x00010004 becomes 0x00010000.
    EXPECT_EQ(LastSent(M::kAssignCommand), M::AssignRequest(0, 0, 0x00010000));
  }
}

TEST_F(Cqam16Test, AnalyseNeedsAChannelAndReportsTheInputsState) {
  auto page = Bound<Cqam16>(102);
  Reply(*page, M::kRefreshCommand, CaReply(1));
  // Every input replies with zero programs, which ends the read sequence.
  for (unsigned slot = 0; slot < 8; ++slot) Reply(*page, M::kReadCommand, ProgramReply(slot, 0, 0, Record(0, "")));
  ASSERT_FALSE(page->isBusy());
  services.prompts.Clear();
  Click(*page, Cqam16::kAnalyseButton);
  EXPECT_EQ(services.prompts.messages(), QStringList{"Please select Input Channel!"});

  // Group 1 covers inputs 8-15, so top item 1 is input 9, shown as "Channel 10".
  page->controlAs<QComboBox>(Cqam16::kInputGroupCombo)->setCurrentIndex(1);  // 09-16: refreshes
  Reply(*page, M::kRefreshCommand, CaReply(1));
  for (unsigned slot = 0; slot < 8; ++slot) Reply(*page, M::kReadCommand, ProgramReply(8 + slot, 0, 0, Record(0, "")));
  ASSERT_FALSE(page->isBusy());
  EXPECT_EQ(page->inputTree()->topLevelItem(1)->text(0), "Channel 10");
  struct Case {
    const char* what;
    unsigned replyInput;
    std::uint8_t state;
    QString message;  // empty: the input's programs are read
  };
  // State 255 reports unlocked and state 0 reports no stream, each for the page's input. State 2,
  // or a reply naming another input, leads on to reading the page's input.
  const Case cases[] = {{"unlocked", 9, 255, "Channel 10: Un-Lock!"},
                        {"no stream", 9, 0, "Channel 10: there is no stream!"},
                        {"analysed", 9, 2, ""},
                        {"another input named", 12, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services.prompts.Clear();
    page->inputTree()->setCurrentItem(page->inputTree()->topLevelItem(1));
    Click(*page, Cqam16::kAnalyseButton);
    // The analyse request names input 9 with a payload byte of 1.
    Bytes request = M::Request(9, Bytes{1});
    ASSERT_EQ(LastSent(M::kAnalyseCommand), request);
    Bytes reply = Head(c.replyInput, 0);
    // The analyse reply is a header followed by a zero and the state byte.
    reply.insert(reply.end(), {0, c.state});
    Reply(*page, M::kAnalyseCommand, reply);
    ProcessEventsUntil([] { return false; }, 20);
    if (!c.message.isEmpty()) {
      EXPECT_EQ(services.prompts.messages(), QStringList{c.message});
      EXPECT_FALSE(page->isBusy());
      continue;
    }
    // The read restarts at program index 0.
    EXPECT_EQ(LastSent(M::kReadCommand), M::ReadRequest(9, 0)) << "the page's input, never the reply's";
    Reply(*page, M::kReadCommand, ProgramReply(9, 0, 1, Record(0, "Found")));
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(InputProgram(*page, 1, 0)->text(0), "1 Found");
  }
}

TEST_F(Cqam16Test, EditSendsTheRecordBehindItsAddressAndIgnoresTheScramblersAnswer) {
  // Word 2 sets bit 1, so the program appears under output channel 2, top item 1.
  auto page = ReadPage(0x00000002);
  page->outputTree()->setCurrentItem(page->outputTree()->topLevelItem(1)->child(0)->child(0));
  Click(*page, Cqam16::kEditButton);
  Cmux_modify_prginfo* dialog = page->editDialog();
  ASSERT_NE(dialog, nullptr);
  // The dialog shows the output PMT PID in hex without a prefix, and a typed "1ab" is read as
  // 0x1AB.
  EXPECT_EQ(dialog->pmtPidEdit()->text(), "100");
  dialog->pmtPidEdit()->setText("1ab");
  dialog->accept();
  // The edit command repeats the read request's address and then sends the whole record with the
  // new PID.
  Bytes expected = M::ReadRequest(0, 0);
  Bytes record = Record(2, "Prog00");
  Put(record, 3 + 71, 0x1AB, 2);
  expected.insert(expected.end(), record.begin(), record.end());
  EXPECT_EQ(LastSent(M::kEditCommand), expected);
  // An answer in the scrambler's form leaves the edit waiting.
  Reply(*page, M::kEditCommand, Head(0, 0, M::kScramblerForm));
  EXPECT_TRUE(page->isBusy());
  Reply(*page, M::kEditCommand, Head(0, 0));
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(page->outputTree()->topLevelItem(1)->child(0)->child(0)->child(1)->text(0), "PMT PID:0x1ab");
}

}  // namespace
