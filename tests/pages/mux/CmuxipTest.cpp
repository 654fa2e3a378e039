/*
 * Tests the multi-input multiplex page by feeding it hand-built replies through fake page services
 * and checking each frame it sends, its busy flag and its two trees. Binding a device starts a
 * chain of requests: a CA read (0x24), then a program read (0x21) for each input of the chosen
 * group. After that, selections and removals (0x22), edits (0x23), analyses (0x20) and status
 * (0x40) each send one frame. A test moves the chain on by answering the last sent frame, and the
 * page stays busy until the awaited reply arrives. Helpers build program records and reply
 * payloads, and strip the CRC so frames arrive as the link layer hands them over.
 */
#include <gtest/gtest.h>

#include "QtTestApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QTreeWidget>
#include <memory>

#include "../framework/FakePageServices.h"
#include "link/LinkFrame.h"
#include "pages/mux/Cmux_modify_prginfo.h"
#include "pages/mux/Cmuxip.h"
#include "pages/scrambler/SasMuxProgramRecord.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds one program record of SasMuxProgramRecord::kSize bytes. Byte 0 is the output bitmask and
// the name starts at byte 1. The PMT PID is stored low byte first at 71..72, so 0x100 reads back
// as "100" in the edit dialog.
Bytes Record(std::uint8_t outputs, const std::string& name) {
  Bytes b(SasMuxProgramRecord::kSize, 0);
  b[0] = outputs;
  std::copy(name.begin(), name.end(), b.begin() + 1);
  b[71] = 0x00; b[72] = 0x01;  // output PMT PID 0x100
  b[77] = 1;
  b[98] = 0x02; b[99] = 0x11; b[100] = 0x01; b[101] = 0x11; b[102] = 0x01;
  // A nonzero byte here lets the edit test see what the page writes back in its place, since the
  // sent record carries 0x00 at this offset.
  b[258] = 0x77;
  return b;
}

// A program reply is input, program index and program count, followed by the record.
Bytes ProgramReply(std::uint8_t input, std::uint8_t program, std::uint8_t count, const Bytes& record) {
  Bytes b(3 + record.size());
  b[0] = input;
  b[1] = program;
  b[2] = count;
  std::copy(record.begin(), record.end(), b.begin() + 3);
  return b;
}

class CmuxipTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QtTestApp(); }

  // A shared device node whose typeCode picks the page variant and the inputs and outputs it lays
  // out.
  DevicePtr Device(std::uint16_t type) {
    auto d = std::make_shared<DeviceNode>();
    d->deviceName = "muxip";
    d->typeCode = type;
    d->liveness = 3;
    return d;
  }
  // The group is chosen before BindDevice because binding starts the refresh, and the first CA
  // read carries the group in its payload ({0} for group 0).
  std::unique_ptr<Cmuxip> Shown(int parameter, int group = 0) {
    auto page = std::make_unique<Cmuxip>(services, parameter);
    page->controlAs<QComboBox>(Cmuxip::kGroupCombo)->setCurrentIndex(group);
    page->show();
    page->BindDevice(device);
    return page;
  }
  // The segment argument goes into the frame header. The CA reply in
  // VariantsLabelTheirInputsAndShowTheirOutputs passes 17 here to set how many inputs the page
  // reads. The CRC is cut off before delivery, so the page sees the frame without it.
  void Reply(Cmuxip& page, std::uint8_t command, const Bytes& payload, std::uint8_t segment = 1) {
    auto frame = BuildLinkFrame(device->typeCode, command, segment, 1, payload.data(), std::uint16_t(payload.size()));
    frame.resize(frame.size() - LinkFrame::kCrcSize);
    page.DeliverReply(device, ReplyView(frame.data(), frame.size()));
  }
  const FakePageServices::Sent& Last() const { return services.sent.back(); }
  // Messages raised while a reply is handled are shown once it returns.
  QString LastMessage() {
    // The predicate never holds, so this spins the event loop until the 50 limit runs out and any
    // deferred prompt gets posted.
    ProcessEventsUntil([] { return false; }, 50);
    return services.prompts.messages().isEmpty() ? QString() : services.prompts.messages().last();
  }
  // Answers the CA read and every program read of inputs first..last; input
  // `withPrograms` has two programs, the others none.
  void ReadAll(Cmuxip& page, int first, int last, int withPrograms = -1) {
    // A CA reply of 218 zero bytes lets the page move on to the first program read.
    Reply(page, 0x24, Bytes(218, 0));
    for (int input = first; input <= last; ++input) {
      const int count = input == withPrograms ? 2 : 0;
      // An input with no programs still gets one read at index 0, answered with count 0. An input
      // with two gets reads 0 and 1, and program 1's outputs byte is 0x10 so only that bit is set.
      for (int p = 0; p < std::max(count, 1); ++p) {
        ASSERT_EQ(Last().command, 0x21);
        ASSERT_EQ(Last().payload, (Bytes{std::uint8_t(input), std::uint8_t(p), 0}));
        Reply(page, 0x21, ProgramReply(std::uint8_t(input), std::uint8_t(p), std::uint8_t(count),
                                       Record(p == 1 ? 0x10 : 0x00, "Prog " + std::to_string(p))));
      }
    }
  }
  static QTreeWidgetItem* ProgramItem(QTreeWidgetItem* channel, int index) { return channel->child(index); }

  FakePageServices services;
  DevicePtr device = Device(0x4154);
};

// Output C is button kOutAButton + 2, so the select payload is input 0, program 1, mask 1 << 2 =
// 4, flag 1. The reply's mask 5 (A and C) replaces the low bits while 0x10 stays, giving 0x15. The
// program then shows under outputs 0 and 2, not 1.
TEST_F(CmuxipTest, RefreshReadsEveryInputOfTheGroupThenSelectsIntoAnOutputKeepingTheScrambledBit) {
  auto page = Shown(0);
  ASSERT_EQ(services.sent.size(), 1u);
  EXPECT_EQ(Last().command, 0x24);
  EXPECT_EQ(Last().payload, Bytes{0});
  ReadAll(*page, 0, 7, 0);
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(page->programCount(0), 2u);
  QTreeWidgetItem* channel1 = page->inputTree()->topLevelItem(0);
  ASSERT_EQ(channel1->childCount(), 2);
  EXPECT_EQ(channel1->child(1)->text(0), "1 Prog 1");

  page->inputTree()->setCurrentItem(channel1->child(1));
  page->controlAs<QPushButton>(Cmuxip::kOutAButton + 2)->click();
  EXPECT_EQ(Last().command, 0x22);
  EXPECT_EQ(Last().payload, (Bytes{0, 1, 4, 1}));
  EXPECT_TRUE(page->isBusy());
  Reply(*page, 0x22, {0, 1, 5});
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(page->program(0, 1)->bytes()[0], 0x15) << "the scrambled bit survives the select";
  QTreeWidget* out = page->outputTree();
  ASSERT_EQ(out->topLevelItemCount(), 4);
  for (int k : {0, 2}) {
    ASSERT_EQ(out->topLevelItem(k)->child(0)->childCount(), 1) << k;
    EXPECT_EQ(out->topLevelItem(k)->child(0)->child(0)->text(0), "1 Prog 1");
  }
  EXPECT_EQ(out->topLevelItem(1)->child(0)->childCount(), 0);

  // Selected already: refused before anything is sent.
  const std::size_t sent = services.sent.size();
  page->controlAs<QPushButton>(Cmuxip::kOutAButton + 1)->click();
  EXPECT_EQ(services.sent.size(), sent);
  EXPECT_EQ(LastMessage(), "The program has already been selected!");

  // A reply for a program the page does not hold changes nothing.
  out->setCurrentItem(out->topLevelItem(0)->child(0)->child(0));
  // Remove sends flag 0. The reply naming input 9, program 7 matches nothing held, so the program
  // keeps 0x15 until the matching reply clears the mask back to 0x10.
  page->controlAs<QPushButton>(Cmuxip::kRemoveButton)->click();
  EXPECT_EQ(Last().payload, (Bytes{0, 1, 0}));
  Reply(*page, 0x22, {9, 7, 0});
  EXPECT_EQ(page->program(0, 1)->bytes()[0], 0x15);
  out->setCurrentItem(out->topLevelItem(0)->child(0)->child(0));
  page->controlAs<QPushButton>(Cmuxip::kRemoveButton)->click();
  Reply(*page, 0x22, {0, 1, 0});
  EXPECT_EQ(page->program(0, 1)->bytes()[0], 0x10);
  EXPECT_EQ(page->outputTree()->topLevelItem(0)->child(0)->childCount(), 0);
}

// Group 2 covers inputs 16..23. Item 2 is input 18, labelled one-based as "Channel 19". The last
// byte of an analysis reply decides the outcome: 0 gives "no stream", 0xFF gives "Un-Lock!", 1
// starts the program reads.
TEST_F(CmuxipTest, AnalysingTheThirdItemOfGroup17To24AsksForInput18) {
  auto page = Shown(0, 2);
  EXPECT_EQ(page->inputTree()->topLevelItem(2)->text(0), "Channel 19");
  ReadAll(*page, 16, 23);
  page->inputTree()->setCurrentItem(page->inputTree()->topLevelItem(2));
  page->controlAs<QPushButton>(Cmuxip::kAnalyseButton)->click();
  EXPECT_EQ(Last().command, 0x20);
  EXPECT_EQ(Last().payload, (Bytes{18, 0, 1}));
  EXPECT_TRUE(page->isBusy());
  Reply(*page, 0x20, {18, 0, 0, 0});
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(LastMessage(), "Channel 19: there is no stream!");

  page->inputTree()->setCurrentItem(page->inputTree()->topLevelItem(3));
  page->controlAs<QPushButton>(Cmuxip::kAnalyseButton)->click();
  Reply(*page, 0x20, {19, 0, 0, 0xFF});
  EXPECT_EQ(LastMessage(), "Channel 20: Un-Lock!");

  // A locked input: its programs are read; a short record ends the input.
  page->inputTree()->setCurrentItem(page->inputTree()->topLevelItem(3));
  page->controlAs<QPushButton>(Cmuxip::kAnalyseButton)->click();
  Reply(*page, 0x20, {19, 0, 0, 1});
  EXPECT_EQ(Last().payload, (Bytes{19, 0, 0}));
  Reply(*page, 0x21, ProgramReply(19, 0, 3, Record(0, "A")));
  EXPECT_EQ(Last().payload, (Bytes{19, 1, 0}));
  auto shortReply = ProgramReply(19, 1, 3, Record(0, "B"));
  shortReply.pop_back();
  // This record is one byte short, so the input's reads stop and only the first program is kept,
  // as programCount(19) == 1 shows.
  Reply(*page, 0x21, shortReply);
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(page->programCount(19), 1u);

  page->inputTree()->setCurrentItem(nullptr);
  page->controlAs<QPushButton>(Cmuxip::kAnalyseButton)->click();
  EXPECT_EQ(LastMessage(), "Please select Input Channel!");
}

// Parameter 18 on device 0x4154. The rejected PID "2000" leaves the dialog open. The accepted
// "200" becomes 0x200, so byte 72 of the record (payload offset 3 + 72) is 0x02. The 286-byte
// payload is the 3-byte header {input, program, 0} followed by the whole record.
TEST_F(CmuxipTest, EditSendsTheWholeRecordWithTheDialogsValuesAndBindingForgetsTheDevice) {
  auto page = Shown(18);
  ReadAll(*page, 0, 7, 2);
  page->inputTree()->setCurrentItem(page->inputTree()->topLevelItem(2)->child(0));
  page->controlAs<QPushButton>(Cmuxip::kOutAButton)->click();
  Reply(*page, 0x22, {2, 0, 1});
  QTreeWidgetItem* program = page->outputTree()->topLevelItem(0)->child(2)->child(0);
  ASSERT_NE(program, nullptr);
  page->outputTree()->setCurrentItem(program);
  page->controlAs<QPushButton>(Cmuxip::kEditButton)->click();
  Cmux_modify_prginfo* dialog = page->editDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->pmtPidEdit()->text(), "100");
  dialog->pmtPidEdit()->setText("2000");
  dialog->accept();
  EXPECT_TRUE(LastMessage().startsWith("PMT PID must be between"));
  EXPECT_TRUE(dialog->isVisible());
  dialog->pmtPidEdit()->setText("200");
  dialog->accept();
  ASSERT_EQ(Last().command, 0x23);
  ASSERT_EQ(Last().payload.size(), 286u);
  EXPECT_EQ(Bytes(Last().payload.begin(), Last().payload.begin() + 3), (Bytes{2, 0, 0}));
  EXPECT_EQ(Last().payload[3], 0x01);
  EXPECT_EQ(Last().payload[3 + 72], 0x02);
  EXPECT_EQ(Last().payload[3 + 258], 0x00);
  Reply(*page, 0x23, {2, 0});
  EXPECT_FALSE(page->isBusy());

  // Binding another device clears the programs read from the previous one, both in storage and in
  // the input tree.
  page->BindDevice(Device(0x4164));
  EXPECT_EQ(page->programCount(2), 0u);
  EXPECT_EQ(page->inputTree()->topLevelItem(2)->childCount(), 0);
}

// Device 0x4187 lays out 17 input items, with items 8 and 9 named after the ASI and IP inputs, and
// item 16 maps to input 16.
TEST_F(CmuxipTest, VariantsLabelTheirInputsAndShowTheirOutputs) {
  device = Device(0x4187);
  auto page = Shown(35);
  EXPECT_EQ(page->inputItemCount(), 17);
  EXPECT_EQ(page->inputTree()->topLevelItem(8)->text(0), "ASI In");
  EXPECT_EQ(page->inputTree()->topLevelItem(9)->text(0), "IP In1");
  EXPECT_EQ(page->InputIndexOfItem(16), 16);
  EXPECT_EQ(page->outputTree()->topLevelItemCount(), 4);
  // The reply's header names 17 inputs: the sequence reads all of them.
  Reply(*page, 0x24, Bytes(218, 0), 17);
  for (int input = 0; input < 17; ++input) {
    ASSERT_EQ(Last().payload[0], input);
    Reply(*page, 0x21, ProgramReply(std::uint8_t(input), 0, 0, Record(0, "")));
  }
  EXPECT_FALSE(page->isBusy());

  // Built without a device: parameter 19 alone gives one output, whose button reads "Select", and
  // hides the output B button.
  auto single = std::make_unique<Cmuxip>(services, 19);
  EXPECT_EQ(single->outputCount(), 1);
  EXPECT_EQ(single->controlAs<QPushButton>(Cmuxip::kOutAButton)->text(), "Select");
  EXPECT_TRUE(single->control(Cmuxip::kOutAButton + 1)->isHidden());

  // The SAS-MUX modulator lays out four outputs once the device reports four modules.
  device = Device(0x4117);
  auto sas = Shown(98);
  EXPECT_EQ(sas->outputCount(), 1);
  // The CA reply is one byte longer than the 218 used elsewhere. Byte 218 reports four modules,
  // and on this device that raises the output count from 1 to 4.
  Bytes ca(219, 0);
  ca[218] = 4;
  Reply(*sas, 0x24, ca);
  EXPECT_EQ(sas->outputCount(), 4);
  EXPECT_FALSE(sas->control(Cmuxip::kOutAButton + 3)->isHidden());
  EXPECT_EQ(sas->outputTree()->topLevelItemCount(), 4);

  Bytes status(17, 0);
  // Read low byte first, 0x7530 = 30000, which the label shows as "30.000".
  status[1] = 0x30; status[2] = 0x75;  // 30000 kbit/s on A
  Reply(*sas, 0x40, status);
  EXPECT_EQ(sas->controlAs<QLabel>(Cmuxip::kBitrateLabelA)->text(), "30.000");
}

}  // namespace
