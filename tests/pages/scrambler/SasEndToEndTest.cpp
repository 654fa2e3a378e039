#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "../framework/OneDeviceOnSimulator.h"
#include "pages/framework/CheckStateTree.h"
#include "pages/framework/ListCombo.h"
#include "pages/scrambler/Cqam4_sas.h"

namespace {

using V = Cqam4_sas;

struct Case {
  std::uint16_t typeCode;
  SasVariant variant;
  int roots;
  int programsUnderFirstRoot;
};

// Every variant on the simulator: the read chain fills the tree and the CAS
// tab; a changed encrypt period and a changed scramble selection go through
// the whole write chain and come back on the next read.
class SasEndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(SasEndToEnd, ReadWriteAndReadBack) {
  const Case c = GetParam();
  OneDeviceOnSimulator on(c.typeCode, 0x7F000090, "SAS");
  auto* page = on.Show<V>("Scrambler");
  ASSERT_NE(page, nullptr);
  CheckStateTree* tree = page->tree();
  const auto read = [&] {
    return ProcessEventsUntil([&] { return !page->isBusy() && page->readFlags() == 7; });
  };
  ASSERT_TRUE(read()) << on.prompter.messages().join("|").toStdString();
  EXPECT_EQ(page->variant(), c.variant);
  ASSERT_EQ(tree->topLevelItemCount(), c.roots);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  ASSERT_EQ(root->childCount(), c.programsUnderFirstRoot);
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kSuperCasIdEdit)->text(), "4ae10001");
  EXPECT_EQ(page->controlAs<ListCombo>(V::kAcIndexCombo)->count(), 2);  // CAS 1's two entries

  page->controlAs<QLineEdit>(V::kEncryptPeriodEdit)->setText("25");
  QTreeWidgetItem* program = root->child(0);
  const bool marks = CheckStateTree::HasMark(program);
  // The first program comes scrambled; clicks take it to clear.
  const CheckStateTree::Mark before = CheckStateTree::MarkOf(program);
  for (int n = 0; marks && n < 3 && CheckStateTree::MarkOf(program) != CheckStateTree::kUnchecked; ++n)
    tree->ClickMark(program);
  const CheckStateTree::Mark after = CheckStateTree::MarkOf(program);
  page->controlAs<QPushButton>(V::kSetButton)->click();
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(on.prompter.notices(), QStringList{"Settings written to SAS"});

  page->controlAs<QLineEdit>(V::kEncryptPeriodEdit)->clear();
  page->controlAs<QPushButton>(V::kGetButton)->click();
  ASSERT_TRUE(read());
  EXPECT_EQ(page->controlAs<QLineEdit>(V::kEncryptPeriodEdit)->text(), "25");
  if (marks) {
    EXPECT_EQ(before, CheckStateTree::kChecked);
    EXPECT_EQ(after, CheckStateTree::kUnchecked);
    EXPECT_EQ(CheckStateTree::MarkOf(tree->topLevelItem(0)->child(0)), after);
  }
  EXPECT_TRUE(on.prompter.messages().isEmpty()) << on.prompter.messages().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Variants, SasEndToEnd,
                         ::testing::Values(Case{0x4144, SasVariant::kPerInput, 4, 2},
                                           Case{0x4164, SasVariant::kMultiplex, 4, 2},
                                           Case{0x3104, SasVariant::kMultiplex, 1, 2},
                                           Case{0x4236, SasVariant::kEncoder, 1, 12},
                                           Case{0x4208, SasVariant::kEncoder, 1, 8},
                                           Case{0x4153, SasVariant::kQam16, 4, 1}));

}  // namespace

namespace {

// An encoder keeps one AC index per program and CAS in a table of its own:
// a choice made on the second program is written and read back there, and
// the first program's stays as it was.
TEST(SasEncoderEndToEnd, AcIndexOfAProgramIsWrittenAndReadBack) {
  OneDeviceOnSimulator on(0x4236, 0x7F000091, "SAS");
  auto* page = on.Show<Cqam4_sas>("Scrambler");
  ASSERT_NE(page, nullptr);
  const auto read = [&] {
    return ProcessEventsUntil([&] { return !page->isBusy() && page->readFlags() == 7; });
  };
  ASSERT_TRUE(read()) << on.prompter.messages().join("|").toStdString();
  auto* ac = page->controlAs<ListCombo>(Cqam4_sas::kAcIndexCombo);
  const auto indexOf = [&](int program) {
    page->tree()->setCurrentItem(page->tree()->topLevelItem(0)->child(program));
    return ac->wireValue();
  };
  const auto first = indexOf(0);
  const auto second = indexOf(1);
  ASSERT_TRUE(second && *second < 2) << "CAS 1 lists two entries";
  const int chosen = 1 - int(*second);
  ac->setCurrentIndex(chosen);
  emit ac->activated(chosen);
  page->controlAs<QPushButton>(Cqam4_sas::kSetButton)->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));

  page->controlAs<QPushButton>(Cqam4_sas::kGetButton)->click();
  ASSERT_TRUE(read());
  EXPECT_EQ(indexOf(1), std::optional<std::uint32_t>(chosen));
  EXPECT_EQ(indexOf(0), first);
  EXPECT_TRUE(on.prompter.messages().isEmpty()) << on.prompter.messages().join("|").toStdString();
}

}  // namespace
