#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "pages/framework/CheckStateTree.h"

namespace {

using Mark = CheckStateTree::Mark;
constexpr Mark U = CheckStateTree::kUnchecked;
constexpr Mark C = CheckStateTree::kChecked;
constexpr Mark T = CheckStateTree::kThird;

// "Program" root, one program with three streams, as the scrambler pages build it.
class CheckTreeWidget : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QtTestApp(); }
  void SetUp() override {
    root = tree.AddItem(nullptr, "Program");
    program = tree.AddMarkedItem(root, "News", U, 257);
    tree.AddItem(program, "Service ID:101");  // information rows carry no mark
    for (int i = 0; i < 3; ++i) streams.push_back(tree.AddMarkedItem(program, QString("PID:0x%1").arg(100 + i), U, i));
  }
  std::vector<Mark> StreamMarks() const {
    std::vector<Mark> out;
    for (auto* s : streams) out.push_back(CheckStateTree::MarkOf(s));
    return out;
  }
  CheckStateTree tree;
  QTreeWidgetItem* root = nullptr;
  QTreeWidgetItem* program = nullptr;
  std::vector<QTreeWidgetItem*> streams;
};

TEST_F(CheckTreeWidget, ParentRuleTable) {
  struct Case {
    std::vector<Mark> children;
    Mark parent;
  } cases[] = {
      {{}, U}, {{U, U}, U}, {{T, T}, T}, {{C, C}, C}, {{U, C}, C}, {{U, T}, T}, {{T, C}, C}, {{U, T, C}, C},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckStateTree::MarkFromChildren(c.children), c.parent);
}

TEST_F(CheckTreeWidget, AStreamClickCyclesItAndRecomputesItsProgram) {
  tree.ClickMark(streams[1]);
  EXPECT_EQ(StreamMarks(), (std::vector<Mark>{U, C, U}));
  EXPECT_EQ(CheckStateTree::MarkOf(program), C);
  tree.ClickMark(streams[1]);  // checked -> third state
  EXPECT_EQ(CheckStateTree::MarkOf(streams[1]), T);
  EXPECT_EQ(CheckStateTree::MarkOf(program), T);
  tree.ClickMark(streams[1]);  // third -> unchecked: nothing marked any more
  EXPECT_EQ(CheckStateTree::MarkOf(program), U);
  EXPECT_FALSE(CheckStateTree::HasMark(root));
}

TEST_F(CheckTreeWidget, AProgramClickGivesItsNextMarkToEveryStream) {
  tree.SetMark(streams[0], T);  // as built from device data: no propagation
  EXPECT_EQ(CheckStateTree::MarkOf(program), U);
  tree.ClickMark(program);
  EXPECT_EQ(CheckStateTree::MarkOf(program), C);
  EXPECT_EQ(StreamMarks(), (std::vector<Mark>{C, C, C}));
  tree.ClickMark(program);
  EXPECT_EQ(StreamMarks(), (std::vector<Mark>{T, T, T}));
}

TEST_F(CheckTreeWidget, APageRuleReplacesTheCycle) {
  // Older firmware: a stream click that would leave it checked gives the third state.
  tree.setNextMarkRule([](const QTreeWidgetItem*, Mark m) {
    const Mark next = CheckStateTree::CycleMark(m);
    return next == CheckStateTree::kChecked ? CheckStateTree::kThird : next;
  });
  tree.ClickMark(streams[2]);
  EXPECT_EQ(CheckStateTree::MarkOf(streams[2]), T);
  EXPECT_EQ(CheckStateTree::MarkOf(program), T);
}

TEST_F(CheckTreeWidget, TheViewsCheckBoxGoesThroughTheRules) {
  // What the view's delegate does on a click: flips the drawn state only.
  int clicks = 0;
  QObject::connect(&tree, &CheckStateTree::markClicked, [&](QTreeWidgetItem*) { ++clicks; });
  streams[0]->setCheckState(0, Qt::Checked);
  EXPECT_EQ(CheckStateTree::MarkOf(streams[0]), C);
  EXPECT_EQ(CheckStateTree::MarkOf(program), C);
  streams[0]->setCheckState(0, Qt::Unchecked);  // the view toggles back; the cycle goes on to third
  EXPECT_EQ(CheckStateTree::MarkOf(streams[0]), T);
  EXPECT_EQ(streams[0]->checkState(0), Qt::PartiallyChecked);
  EXPECT_EQ(clicks, 2);
  streams[0]->setText(0, "renamed");  // other changes are not clicks
  EXPECT_EQ(clicks, 2);
}

TEST_F(CheckTreeWidget, ItemDataFindsItems) {
  EXPECT_EQ(tree.FindByData(257), program);
  EXPECT_EQ(CheckStateTree::ItemData(streams[2]), 2);
  CheckStateTree::SetItemData(streams[2], 0x1'0000'0002LL);
  EXPECT_EQ(tree.FindByData(0x1'0000'0002LL), streams[2]);
  EXPECT_EQ(tree.FindByData(999), nullptr);
}

}  // namespace
