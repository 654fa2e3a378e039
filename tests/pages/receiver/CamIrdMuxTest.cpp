/*
 * Tests the CI multiplexing receiver page with a PageFixture that records sent frames and lets
 * replies be fed in by hand, then once end to end on the simulator. Parse runs a chain: a probe
 * for the chosen source, the CAT, the output parameters, each program by 1-based index, then a
 * version request. A reply short of a record is counted but not stored. A probe reporting no input
 * ends the chain with a message named by source kind. SetOperations sends the operations and then
 * the output parameters, waiting for each reply.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "../framework/OneDeviceOnSimulator.h"
#include "../framework/PageFixture.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/ReportList.h"
#include "pages/receiver/Ccam_ird_mux.h"
#include "pages/receiver/CiAnalysis.h"

namespace {

namespace A = CiAnalysis;
using X = Ccam_ird_mux;
using Bytes = std::vector<std::uint8_t>;

// Program `index` of DVB-S/S2 (source 2) in the multiplexing receiver's form.
Bytes Program(std::uint8_t index, std::uint8_t count, std::uint8_t operation = 0) {
  // Reply head: source 2, index and count.
  Bytes p = {2, index, count};
  // In the record, byte 0 is the operation, byte 1 is 'P' and byte 67 is the index.
  Bytes r(A::kMuxRecordSize, 0);
  r[0] = operation;
  r[1] = 'P';
  r[67] = index;
  p.insert(p.end(), r.begin(), r.end());
  return p;
}

class CamIrdMuxTest : public PageFixture {
 protected:
  CamIrdMuxTest() : PageFixture(0x5176, "CI MUX") {}

  // "Parse" on DVB-S/S2 through to the version request, `count` programs read.
  std::unique_ptr<X> Parsed(std::uint8_t count, std::uint8_t operation = 0) {
    // Binding may start a refresh. Each refresh reply is fed only while the page is still busy.
    auto page = Bound<X>(0);
    if (page->isBusy()) Reply(*page, A::kCat, {1, 0});  // the refresh on showing
    if (page->isBusy()) Reply(*page, A::kOutput, Bytes(A::kOutputSize, 0));
    if (page->isBusy()) Reply(*page, A::kProgram, {1, 1, 0});
    // Wire value 1 goes out as probe byte 2. Byte = value + 1, as with positions 0 and 2 below.
    page->controlAs<ListCombo>(X::kSourceCombo)->setWireValue(1);
    page->Parse();
    EXPECT_EQ(LastSent(A::kProbe), (Bytes{2, 1, 0}));
    Reply(*page, A::kProbe, {2, 1});
    Reply(*page, A::kCat, {2, 0});
    Reply(*page, A::kOutput, Bytes(A::kOutputSize, 0));
    for (std::uint8_t k = 1; k <= count; ++k) {
      // Each program request carries source 2, index k and 0.
      EXPECT_EQ(LastSent(A::kProgram), (Bytes{2, k, 0}));
      Reply(*page, A::kProgram, Program(k, count, operation));
    }
    EXPECT_FALSE(page->isBusy());
    return page;
  }
  QStringList Messages() {
    // The predicate is never true, so events are always run until the limit, letting queued
    // prompts arrive.
    ProcessEventsUntil([] { return false; }, 20);
    return services.prompts.messages();
  }
};

TEST_F(CamIrdMuxTest, AnalysisTakesTheShorterRecordAndNamesAMissingInputByKind) {
  auto page = Parsed(2);
  EXPECT_EQ(page->controlAs<ReportList>(X::kProgramList)->rowCount(), 2);
  // Command 2 is the version request that closes the chain.
  EXPECT_EQ(services.sent.back().command, 2) << "the version follows the last program";

  // A reply one byte short of the record is counted, not stored.
  page->Parse();
  Reply(*page, A::kProbe, {2, 1});
  Reply(*page, A::kCat, {2, 0});
  Reply(*page, A::kOutput, Bytes(A::kOutputSize, 0));
  // One byte short of the record. The chain ends, and no record is kept for index 1.
  Bytes cut = Program(1, 1);
  cut.pop_back();
  Reply(*page, A::kProgram, cut);
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(page->chain().Record(1), nullptr);

  struct Case {
    std::uint32_t position;
    QString message;
  };
  // A probe reply whose second byte is 0 means no input on that source.
  for (const Case& c : {Case{0, "ASI:no input."}, Case{2, "RF:no input."}}) {
    services.prompts.Clear();
    page->controlAs<ListCombo>(X::kSourceCombo)->setWireValue(c.position);
    page->Parse();
    Reply(*page, A::kProbe, {std::uint8_t(c.position + 1), 0});
    EXPECT_EQ(Messages(), QStringList{c.message});
    EXPECT_FALSE(page->isBusy());
  }
}

TEST_F(CamIrdMuxTest, AnOlderSoftwareVersionIsToldOncePerBinding) {
  device->versionWord = 0x03160100;
  auto page = Parsed(1);
  EXPECT_TRUE(Messages().isEmpty());
  // 0x03160100 raises nothing. 0x03150100 appears as 315 in the message, and two parses give it
  // only once.
  device->versionWord = 0x03150100;
  for (int round = 0; round < 2; ++round) {
    page->Parse();
    Reply(*page, A::kProbe, {2, 1});
    Reply(*page, A::kCat, {2, 0});
    Reply(*page, A::kOutput, Bytes(A::kOutputSize, 0));
    Reply(*page, A::kProgram, Program(1, 1));
    ASSERT_FALSE(page->isBusy());
  }
  EXPECT_EQ(Messages(), QStringList{"Please Update SW version 315 to >= 3.16"});
}

TEST_F(CamIrdMuxTest, SetSendsTheOperationsThenTheOutputParameters) {
  // Two programs with operation 1, and TS id 1A, which is hex and goes out as output byte 0.
  auto page = Parsed(2, 1);
  page->controlAs<QLineEdit>(X::kTsIdEdit)->setText("1A");
  page->SetOperations();
  EXPECT_EQ(LastSent(A::kOperate), (Bytes{1, 2, 1, 1}));
  Reply(*page, A::kOperate, {});
  ASSERT_TRUE(page->isBusy());
  const Bytes output = LastSent(A::kMuxOutput);
  ASSERT_EQ(output.size(), A::kOutputSize);
  EXPECT_EQ(output[0], 0x1A);
  Reply(*page, A::kMuxOutput, {});
  EXPECT_FALSE(page->isBusy());
}

TEST_F(CamIrdMuxTest, MoreProgramsThanTheDeviceCarriesAreWarnedAboutAndStillSent) {
  // 34 programs against the 32 in the warning. The frame is still sent at 36 bytes, which matches
  // 2 + count, as with 4 bytes for 2 programs.
  auto page = Parsed(34);
  services.prompts.Clear();
  page->SetOperations();
  EXPECT_EQ(Messages(), QStringList{"Warning:Too many channels,Can not output some channels,34,32 !"});
  EXPECT_EQ(LastSent(A::kOperate).size(), 36u);
}

TEST_F(CamIrdMuxTest, ServiceIdSourceAndEcmGoOutInTheMultiplexingForm) {
  auto page = Parsed(1);
  auto* list = page->controlAs<ReportList>(X::kProgramList);
  list->selectRow(0);
  page->controlAs<QLineEdit>(X::kServiceIdEdit)->setText("2B");
  emit list->itemDoubleClicked(list->item(0, 0));
  // 2015 bytes: the head 1, 1, then a record whose byte 67 carries the typed service id 0x2B.
  const Bytes sid = LastSent(A::kServiceId);
  ASSERT_EQ(sid.size(), 2015u);
  EXPECT_EQ(Bytes(sid.begin(), sid.begin() + 2), (Bytes{1, 1}));
  EXPECT_EQ(sid[2 + 67], 0x2B);
  Reply(*page, A::kServiceId, {});

  auto* source = page->controlAs<ListCombo>(X::kSourceCombo);
  // Row 3 goes out as source byte 4.
  emit source->activated(3);
  EXPECT_EQ(LastSent(A::kMuxChooseSource), Bytes{4});
  Reply(*page, A::kMuxChooseSource, {4, 1});
  EXPECT_FALSE(page->isBusy());

  page->controlAs<QLineEdit>(X::kCi1CasEdit)->setText("b00");
  // G1 is not hex, so SetEcm warns once about CI-2 and sends nothing.
  page->controlAs<QLineEdit>(X::kCi2CasEdit)->setText("G1");
  services.prompts.Clear();
  const std::size_t sent = services.sent.size();
  page->SetEcm();
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages().first().startsWith("CI-2 CAS ID")) << Messages().first().toStdString();
  EXPECT_EQ(services.sent.size(), sent);
  page->controlAs<QLineEdit>(X::kCi2CasEdit)->setText("1802");
  page->SetEcm();
  // Both CAS ids go out little-endian, 0x0B00 as 00 0B and 0x1802 as 02 18, and the CI-1 box is
  // shown padded to four digits.
  EXPECT_EQ(LastSent(0x39), (Bytes{0x00, 0x0B, 0x02, 0x18, 0, 0}));
  EXPECT_EQ(page->controlAs<QLineEdit>(X::kCi1CasEdit)->text(), "0B00");
  Reply(*page, 0x39, {});
  EXPECT_FALSE(page->isBusy());
}

// On the simulator: DVB-S/S2 is parsed, a program is set to CI-2, sent with
// the output parameters, and parsed again with its new operation.
TEST(CamIrdMuxEndToEnd, ParseSetAndParseAgain) {
  OneDeviceOnSimulator on(0x5176, 0x7F000176, "CIMUX");
  auto* page = on.Show<X>("Program Setting");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  auto* list = page->controlAs<ReportList>(X::kProgramList);
  page->controlAs<ListCombo>(X::kSourceCombo)->setWireValue(1);
  page->Parse();
  // The simulated device offers three programs, and its reads get a longer limit.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && list->rowCount() == 3; }, 8000));
  EXPECT_EQ(list->cell(0, 1), "News 24");
  list->selectRow(0);
  auto* operate = page->controlAs<ListCombo>(X::kOperateCombo);
  // Operation wire value 2 reads back as CI-2 in column 7 after the second parse.
  operate->setWireValue(2);
  emit operate->activated(operate->currentIndex());
  page->controlAs<QLineEdit>(X::kIpInsertEdit)->setText("6000");
  page->SetOperations();
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  page->Parse();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && list->rowCount() == 3; }, 8000));
  EXPECT_EQ(list->cell(0, 7), "CI-2");
  EXPECT_EQ(page->controlAs<QLineEdit>(X::kIpInsertEdit)->text(), "6000");
  // The simulated device runs software 1.00.
  ProcessEventsUntil([&] { return !on.prompter.messages().isEmpty(); }, 2000);
  EXPECT_EQ(on.prompter.messages(), QStringList{"Please Update SW version 100 to >= 3.16"});
}

}  // namespace
