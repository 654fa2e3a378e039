#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "../framework/OneDeviceOnSimulator.h"
#include "pages/mux/Cmux_modify_prginfo.h"
#include "pages/mux/Cmuxip.h"
#include "pages/mux/MuxProgramInfoEdit.h"
#include "pages/scrambler/SasMuxProgramRecord.h"

namespace {

namespace R = SasMuxProgramRecord;

struct Case {
  std::uint16_t typeCode;
  int inputItems;
  int outputs;
};

// The multiplex tab of the multi-input devices against the simulator: the
// refresh fills both trees, an input is analysed, a program goes into an
// output, is edited through the dialog and removed, and each change is what
// the next refresh reads back from the device.
class CmuxipEndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(CmuxipEndToEnd, RefreshAnalyseSelectEditRemove) {
  const Case c = GetParam();
  OneDeviceOnSimulator on(c.typeCode, 0x7F0000A0, "MUXIP");
  auto* page = on.Show<Cmuxip>("Multiplex");
  ASSERT_NE(page, nullptr);
  const auto settle = [&] { return ProcessEventsUntil([&] { return !page->isBusy(); }); };
  const auto refresh = [&] {
    page->controlAs<QPushButton>(Cmuxip::kRefreshButton)->click();
    ASSERT_TRUE(page->isBusy());
    ASSERT_TRUE(settle());
  };
  ASSERT_NO_FATAL_FAILURE(refresh());
  ASSERT_EQ(page->inputTree()->topLevelItemCount(), c.inputItems);
  ASSERT_EQ(page->outputTree()->topLevelItemCount(), c.outputs);
  // Input 1's two programs are on output A, the first scrambled.
  ASSERT_EQ(page->programCount(0), 2u);
  QTreeWidgetItem* onA = page->outputTree()->topLevelItem(0)->child(0);
  ASSERT_EQ(onA->childCount(), 2);
  EXPECT_EQ(onA->child(0)->text(0), "0 Input 1 Prog 1");
  EXPECT_EQ(page->program(0, 0)->Get(R::kOutputs), 0x11u);

  // Input 5 (item 4): three programs; input 4 is unlocked, input 7 empty.
  page->inputTree()->setCurrentItem(page->inputTree()->topLevelItem(4));
  page->controlAs<QPushButton>(Cmuxip::kAnalyseButton)->click();
  ASSERT_TRUE(settle());
  ASSERT_EQ(page->inputTree()->topLevelItem(4)->childCount(), 3);
  for (const auto& [item, message] : {std::pair{3, "Channel 4: Un-Lock!"}, {6, "Channel 7: there is no stream!"}})
    if (item < c.inputItems) {
      page->inputTree()->setCurrentItem(page->inputTree()->topLevelItem(item));
      page->controlAs<QPushButton>(Cmuxip::kAnalyseButton)->click();
      ASSERT_TRUE(settle());
      ASSERT_FALSE(on.prompter.messages().isEmpty());
      EXPECT_EQ(on.prompter.messages().last(), message);
    }

  // Program 2 of input 5 into the last output.
  const int last = c.outputs - 1;
  page->inputTree()->setCurrentItem(page->inputTree()->topLevelItem(4)->child(1));
  page->controlAs<QPushButton>(Cmuxip::kOutAButton + last)->click();
  ASSERT_TRUE(settle());
  ASSERT_NO_FATAL_FAILURE(refresh());
  ASSERT_NE(page->program(4, 1), nullptr);
  EXPECT_EQ(page->program(4, 1)->Get(R::kOutputs), 1u << last);
  QTreeWidgetItem* selected = page->outputTree()->topLevelItem(last)->child(4)->child(0);
  ASSERT_NE(selected, nullptr);

  page->outputTree()->setCurrentItem(selected);
  page->controlAs<QPushButton>(Cmuxip::kEditButton)->click();
  Cmux_modify_prginfo* dialog = page->editDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->nameEdit()->setText("Renamed");
  dialog->pmtPidEdit()->setText("1a0");
  dialog->accept();
  ASSERT_TRUE(settle());
  ASSERT_NO_FATAL_FAILURE(refresh());
  EXPECT_EQ(MuxProgramInfoEdit::ShownName(*page->program(4, 1)), "Renamed");
  EXPECT_EQ(page->program(4, 1)->Get(*R::Layout().FindField("outputPmtPid")), 0x1A0u);

  page->outputTree()->setCurrentItem(page->outputTree()->topLevelItem(last)->child(4)->child(0));
  page->controlAs<QPushButton>(Cmuxip::kRemoveButton)->click();
  ASSERT_TRUE(settle());
  ASSERT_NO_FATAL_FAILURE(refresh());
  EXPECT_EQ(page->program(4, 1)->Get(R::kOutputs), 0u);
  EXPECT_EQ(page->outputTree()->topLevelItem(last)->child(4)->childCount(), 0);
  EXPECT_EQ(on.prompter.messages().size(), c.inputItems > 6 ? 2 : 1) << on.prompter.messages().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, CmuxipEndToEnd,
                         ::testing::Values(Case{0x4154, 8, 4},     // 64 inputs in groups of eight
                                           Case{0x3104, 8, 1},     // one output
                                           Case{0x4187, 17, 4},    // tuners, ASI and IP inputs
                                           Case{0x2143, 16, 2},    // 16 inputs, outputs A and B
                                           Case{0x4117, 5, 1}));   // SAS-MUX modulator, one module

}  // namespace
