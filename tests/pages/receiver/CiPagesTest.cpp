/*
 * Drives the source analysis page (CCAMIRDView) and the source status page (CCAMIRD_INPUT) through
 * fake page services. The fixture shows a page, binds a device of type 0x5106, and feeds replies
 * to it as link frames. Requests the page sends collect in services.sent and its messages in
 * services.prompts. The first test runs the idle refresh, a parse of source 2, program editing,
 * and the Set and service-ID actions. The second test checks the status lamps and the single
 * message raised for repeated replies of an unknown input type.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "../framework/FakePageServices.h"
#include "QtTestApp.h"
#include "link/LinkFrame.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/ReportList.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/CCAMIRDView.h"
#include "pages/receiver/CCAMIRD_INPUT.h"
#include "pages/receiver/CiProgramRecord.h"

namespace {

using V = CCAMIRDView;
using I = CCAMIRD_INPUT;
using Bytes = std::vector<std::uint8_t>;

class CiPagesTest : public ::testing::Test {
 protected:
  // A Qt application must exist before any page widget is built.
  static void SetUpTestSuite() { QtTestApp(); }

  template <class Page>
  std::unique_ptr<Page> Bound() {
    auto page = std::make_unique<Page>(services, 0);
    page->show();
    page->BindDevice(device);
    return page;
  }
  void Reply(CFormTemplateView& page, std::uint8_t command, const Bytes& payload) {
    auto frame = BuildLinkFrame(0x5106, command, 1, 1, payload.data(), std::uint16_t(payload.size()));
    // The CRC is cut off, so DeliverReply gets the frame without its trailing kCrcSize bytes.
    frame.resize(frame.size() - LinkFrame::kCrcSize);
    page.DeliverReply(device, ReplyView(frame.data(), frame.size()));
  }
  std::string Messages() { return services.prompts.messages().join("|").toStdString(); }

  FakePageServices services;
  DevicePtr device = [] {
    auto d = std::make_shared<DeviceNode>();
    d->deviceName = "ci";
    d->typeCode = 0x5106;
    d->liveness = 3;
    return d;
  }();
};

// A program reply for source 2 of `count` programs, named P<index>, with record byte 67 set to the
// index; the service ID edit reads "2" from it for row 1. The record has one stream, and
// `scrambled` gives that stream a single CA entry.
Bytes Program(std::uint8_t index, std::uint8_t count, bool scrambled) {
  Bytes p = {2, index, count};
  Bytes r(CiProgramRecord::kSize, 0);
  const std::string name = "P" + std::to_string(index);
  std::copy(name.begin(), name.end(), r.begin() + 1);
  r[67] = index;
  r[77] = 1;
  r[78] = 2;
  if (scrambled) {
    r[78 + 5] = 1;
    r[78 + 6] = 0x00;
    r[78 + 7] = 0x0B;
  }
  p.insert(p.end(), r.begin(), r.end());
  return p;
}

TEST_F(CiPagesTest, ParseListsProgramsAndSetSendsOperationsAndOutput) {
  auto page = Bound<V>();
  // Shown while idle: a refresh of the first source from its CAT.
  ASSERT_EQ(services.sent.size(), 1u);
  EXPECT_EQ(services.sent[0].command, 0x24);
  EXPECT_EQ(services.sent[0].payload, Bytes{1});
  // CAT count 0, a zero output block, and a program reply of count 0 with no record complete the
  // refresh, so the page is idle again.
  Reply(*page, 0x24, {1, 0});
  Reply(*page, 0x33, Bytes(74, 0));
  Reply(*page, 0x21, {1, 1, 0});
  EXPECT_FALSE(page->isBusy());
  services.sent.clear();

  page->controlAs<ListCombo>(V::kSourceCombo)->setWireValue(1);
  page->Parse();
  EXPECT_TRUE(page->isBusy());
  EXPECT_GT(page->remainingWait().count(), 79000);
  Reply(*page, 0x20, {2, 1});
  Reply(*page, 0x24, {2, 1, 0x00, 0x0B, 0xF0, 0x1F});
  Bytes output(74, 0);
  // Bytes 0 and 1 little-endian, 0x1234, appear as the TS ID text "1234".
  output[0] = 0x34;
  output[1] = 0x12;
  output[6] = 0x50;  // 50.000 Mbit/s = 0xC350
  output[7] = 0xC3;
  Reply(*page, 0x33, output);
  Reply(*page, 0x21, Program(1, 2, true));
  // Still busy after program 1 of 2; the second reply ends the parse.
  EXPECT_TRUE(page->isBusy());
  Reply(*page, 0x21, Program(2, 2, false));
  EXPECT_FALSE(page->isBusy());
  std::vector<std::uint8_t> commands;
  for (const auto& s : services.sent) commands.push_back(s.command);
  // As in the chain test, the version request follows the last program.
  EXPECT_EQ(commands, (std::vector<std::uint8_t>{0x20, 0x24, 0x33, 0x21, 0x21, LinkFrame::kVersion}));
  EXPECT_EQ(services.sent[3].payload, (Bytes{2, 1, 0}));

  auto* list = page->controlAs<ReportList>(V::kProgramList);
  ASSERT_EQ(list->rowCount(), 2);
  // The program with a CA entry is shown with the "($)" prefix.
  EXPECT_EQ(list->cell(0, 1), "($)P1");
  EXPECT_EQ(list->cell(1, 1), "P2");
  EXPECT_EQ(page->controlAs<ReportList>(V::kCatList)->cell(0, 2), "1FF0");
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kTsIdEdit)->text(), "1234");
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kBitrateEdit)->text(), "50.000");

  list->selectRow(1);
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kServiceIdEdit)->text(), "2");
  // activated is emitted by hand, as a user's choice would emit it; afterwards the selected row's
  // column 7 reads Delete.
  page->controlAs<ListCombo>(V::kOperateCombo)->setCurrentIndex(3);
  emit page->controlAs<ListCombo>(V::kOperateCombo)->activated(3);
  EXPECT_EQ(list->cell(1, 7), "Delete");

  page->controlAs<QLineEdit>(V::kTsIdEdit)->setText("xyz");
  page->SetOperations();
  // "xyz" is not hex; "ABCD" below is accepted as 0xABCD.
  EXPECT_EQ(Messages(), "TS ID must be between 0x0 and 0xFFFF.");
  services.prompts.Clear();
  page->controlAs<QLineEdit>(V::kTsIdEdit)->setText("ABCD");
  page->SetOperations();
  ASSERT_EQ(services.sent.back().command, 0x22);
  const Bytes& sent = services.sent.back().payload;
  ASSERT_EQ(sent.size(), 2u + 2u + 74u);
  // 1, program count 2, operations 0 and 3 (row 2 was set to Delete), then the 74-byte output
  // block, whose first two bytes now hold the edited TS ID, 0xABCD, low byte first.
  EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 6), (Bytes{1, 2, 0, 3, 0xCD, 0xAB}));
  Reply(*page, 0x22, {});

  page->controlAs<QLineEdit>(V::kServiceIdEdit)->setText("1G");
  page->SetServiceId();
  // "1G" holds a non-hex digit.
  EXPECT_EQ(Messages(), "Not HEX(0~9,A,B,C,D)");
  services.prompts.Clear();
  list->clearSelection();
  // With no row selected, the service ID cannot be set.
  page->SetServiceId();
  EXPECT_EQ(Messages(), "Not select index");
}

TEST_F(CiPagesTest, SourceStatusShowsLocksAndCamsAndRefusesAnUnknownTypeOnce) {
  auto page = Bound<I>();
  // A 95-byte status of type 1 with flags 0x44 at byte 6 and a first CAM name at byte 45 lights
  // the lock and slot-1 lamps. Slot 2 has no name and keeps its off state and "CAM-2" caption.
  Bytes status(95, 0);
  status[0] = 1;
  status[6] = 0x44;
  const std::string cam = "Conax";
  std::copy(cam.begin(), cam.end(), status.begin() + 45);
  Reply(*page, 0x72, status);
  EXPECT_TRUE(page->controlAs<StatusIndicator>(I::kTunerLockLamp)->isOn());
  EXPECT_TRUE(page->controlAs<StatusIndicator>(I::kCam1Lamp)->isOn());
  EXPECT_EQ(page->controlAs<StatusIndicator>(I::kCam1Lamp)->caption(), "Slot-1:Conax");
  EXPECT_FALSE(page->controlAs<StatusIndicator>(I::kCam2Lamp)->isOn());
  EXPECT_EQ(page->controlAs<StatusIndicator>(I::kCam2Lamp)->caption(), "CAM-2");
  status[0] = 3;
  // Three replies of type 3 raise the message only once.
  for (int i = 0; i < 3; ++i) Reply(*page, 0x72, status);
  QCoreApplication::processEvents();  // messages raised in a delivery show after it
  EXPECT_EQ(Messages(), "No this type parameter!");
}

}  // namespace
