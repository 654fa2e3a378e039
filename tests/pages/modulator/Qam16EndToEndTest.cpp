#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include "../framework/OneDeviceOnSimulator.h"
#include "pages/modulator/Cqam16.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"

namespace {

// A 16-channel IP QAM modulator on the simulator (two modules): the
// multiplex tab reads the first eight inputs, puts a program on QAM-03, reads
// it back there after a refresh, takes it off again and analyses an input
// without a stream.
TEST(Qam16EndToEnd, AProgramGoesToQam03IsReadBackAndRemoved) {
  OneDeviceOnSimulator on(0x4153, 0x7F000163, "IPQAM");
  auto* page = on.Show<Cqam16>("Multiplex");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && page->programCount(2) == 3; }, 8000));
  EXPECT_EQ(page->modules(), 2);
  EXPECT_EQ(page->programCount(0), 1u);
  EXPECT_EQ(page->programCount(5), 0u);
  EXPECT_EQ(page->outputTree()->topLevelItem(0)->child(0)->childCount(), 1) << "input 1's program starts on QAM-01";

  const auto onQam03 = [&] { return page->outputTree()->topLevelItem(2)->child(2)->childCount(); };
  page->inputTree()->setCurrentItem(page->inputTree()->topLevelItem(2)->child(1));
  page->MultiplexTo(2);
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(page->program(2, 1)->Get(SasQam16ProgramRecord::kChannels), 4u);
  EXPECT_EQ(onQam03(), 1);

  page->controlAs<QPushButton>(Cqam16::kRefreshButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && page->programCount(2) == 3 && onQam03() == 1; }));

  page->outputTree()->setCurrentItem(page->outputTree()->topLevelItem(2)->child(2)->child(0));
  page->controlAs<QPushButton>(Cqam16::kRemoveButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && onQam03() == 0; }));
  EXPECT_TRUE(on.prompter.messages().isEmpty()) << on.prompter.messages().join("|").toStdString();

  page->inputTree()->setCurrentItem(page->inputTree()->topLevelItem(5));
  page->controlAs<QPushButton>(Cqam16::kAnalyseButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && !on.prompter.messages().isEmpty(); }));
  EXPECT_EQ(on.prompter.messages(), QStringList{"Channel 6: there is no stream!"});
}

}  // namespace
