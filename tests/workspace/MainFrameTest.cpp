/*
 * Tests the main window: its title and placement, menus, shortcuts, toolbar, help texts in the
 * status bar, splitter proportions and lock indicators, and that commands reach the workspace
 * interface. A FakeCommands recorder is installed as the frame's command target, so each triggered
 * action is checked by the call it produced. Exit, user setting and About are checked to be
 * handled by the frame without any recorded call. MainWindowGeometry is also tested alone, as a
 * function from the available screen area and the frame margins to a client rectangle.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "QtTestSupport.h"
#include "workspace/AccountStore.h"
#include "workspace/CAboutDlg.h"
#include "workspace/CMainFrame.h"
#include "workspace/MainWindowGeometry.h"
#include "workspace/CUserSet.h"
#include "workspace/LockKeyIndicators.h"
#include "workspace/MainFrameCommand.h"
#include "workspace/ScriptedPrompter.h"
#include "workspace/WorkspaceCommands.h"

namespace {

// Records each command it receives.
class FakeCommands : public WorkspaceCommands {
 public:
  // Calls in the order received. Tests clear it between cases.
  QStringList calls;
  void OpenInventory() override { calls << "OpenInventory"; }
  void SaveInventory() override { calls << "SaveInventory"; }
  void SaveInventoryAs() override { calls << "SaveInventoryAs"; }
  void AddNode() override { calls << "AddNode"; }
  void AddDevice() override { calls << "AddDevice"; }
  void EditItem() override { calls << "EditItem"; }
  void DeleteItem() override { calls << "DeleteItem"; }
  // Records the operation number, so the three config operations can be told apart.
  void RunConfigOperation(int operation) override { calls << QStringLiteral("RunConfigOperation(%1)").arg(operation); }
  void ImportConfig() override { calls << "ImportConfig"; }
  void ExportConfig() override { calls << "ExportConfig"; }
};

class MainFrameTest : public ::testing::Test {
 protected:
  // The comma operator runs QtTestApp before the defaults are loaded. Members are built in
  // declaration order (dir_, prompter_, accounts_, commands_, frame_), so the directory exists
  // before the defaults file is written into it, and the frame is built after the store it is
  // given.
  MainFrameTest()
      : accounts_((QtTestApp(), DefaultAccount::Load(WriteDefaultsFile(dir_, "korbu", "korbu"))),
                  QPath(dir_, "solmaran.ini")),
        frame_(accounts_, prompter_) {
    // Every test starts with the recorder connected.
    frame_.setCommands(&commands_);
  }

  // Menu titles and entries as "Title: a, b, -, c".
  QStringList MenuLayout() {
    QStringList out;
    for (QAction* top : frame_.menuBar()->actions()) {
      QStringList entries;
      // Separators show as "-", so the expected strings record where they sit.
      for (QAction* a : top->menu()->actions()) entries << (a->isSeparator() ? "-" : a->text());
      out << top->text() + ": " + entries.join(", ");
    }
    return out;
  }

  // Runs `action` while a timer closes whatever modal dialog it opens; returns
  // the class name of that dialog.
  QString TriggerModal(QAction* action) {
    QString shown;
    // When trigger opens a modal dialog and blocks in its event loop, this zero-delay timer fires
    // inside that loop, records the dialog's class name and closes it. If nothing modal is active
    // when the timer fires, shown stays empty.
    QTimer::singleShot(0, [&shown] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        shown = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
      }
    });
    action->trigger();
    return shown;
  }

  TempDir dir_;
  ScriptedPrompter prompter_;
  AccountStore accounts_;
  FakeCommands commands_;
  CMainFrame frame_;
};

TEST_F(MainFrameTest, TitleAndSize) {
  EXPECT_EQ(frame_.windowTitle(), "Solmaran(Version:5.49)");
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  // The window lies wholly inside the available area and, as the limit below shows, within 40
  // pixels of its centre.
  EXPECT_TRUE(available.contains(frame_.geometry()));
  const QPoint offCentre = frame_.geometry().center() - available.center();
  EXPECT_LE(offCentre.manhattanLength(), 40);  // the estimated title bar shifts it down
}

TEST(MainWindowGeometry, TheWholeFrameFitsTheScreenAndLargeScreensGetAComfortableWindow) {
  struct Case {
    QRect available;
    QMargins frame;
    QSize size;
  };
  // On small screens the client is the available area minus the margins: 1024−8 = 1016 by 740−32 =
  // 708, and 800−4 = 796 by 600−22 = 578. On large screens it is four fifths of each side:
  // 1920×1050 gives 1536×840, and 1280×1024 gives 1024×819, with 819.2 becoming 819.
  const Case cases[] = {
      // 1024x768 with a panel: the client gives way to title bar and borders.
      {QRect(0, 0, 1024, 740), QMargins(4, 28, 4, 4), QSize(1016, 708)},
      {QRect(0, 0, 1920, 1050), QMargins(4, 28, 4, 4), QSize(1536, 840)},
      {QRect(0, 0, 1280, 1024), QMargins(0, 0, 0, 0), QSize(1024, 819)},
      {QRect(100, 50, 800, 600), QMargins(2, 20, 2, 2), QSize(796, 578)},
  };
  for (const Case& c : cases) {
    const QRect client = MainWindowGeometry(c.available, c.frame);
    EXPECT_EQ(client.size(), c.size) << c.available.width();
    // The rectangle including the frame must fit and be centred within 2 pixels.
    const QRect whole = client.marginsAdded(c.frame);
    EXPECT_TRUE(c.available.contains(whole)) << c.available.width();
    const QPoint offCentre = whole.center() - c.available.center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << c.available.width();
  }
}

TEST_F(MainFrameTest, MenusHoldTheirEntriesInOrder) {
  const QStringList expected = {
      "File(&F): Open(&O), Save(&S), Save as(&A), -, Exit(&E)",
      "Device(&D): Add Node(&N), Add Device(&D), -, Edit Device(&M), Delete Device(&R)",
      "Config(&C): Save Config(&S), Factory Reset(&F), Reload Config(&L), -, Import Config(&I), Export Config(&O)",
      "Setting(&S): User Setting(&M)",
      "Help(&H): About NMS(&A)...",
  };
  EXPECT_EQ(MenuLayout(), expected);
  for (QAction* top : frame_.menuBar()->actions())
    for (QAction* a : top->menu()->actions())
      if (!a->isSeparator()) {
        // Every entry that isn't a separator has an icon.
        EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << a->text().toStdString();
      }
}

TEST_F(MainFrameTest, CommandsHaveTheirUsualKeys) {
  // Shortcuts are looked up by command id, and Exit has none.
  const std::pair<int, const char*> keys[] = {{kCmdOpen, "Ctrl+O"},      {kCmdSave, "Ctrl+S"}, {kCmdAddDevice, "Ins"},
                                              {kCmdDeleteDevice, "Del"}, {kCmdEditDevice, "F2"}, {kCmdAbout, "F1"}};
  for (const auto& [id, key] : keys) EXPECT_EQ(frame_.action(id)->shortcut(), QKeySequence(key)) << key;
  EXPECT_TRUE(frame_.action(kCmdExit)->shortcut().isEmpty());
}

TEST_F(MainFrameTest, ToolbarHasFourteenPositionsWithLabelledIcons) {
  QToolBar* bar = frame_.commandBar();
  EXPECT_EQ(bar->iconSize(), QSize(32, 32));
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  QStringList labels;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) {
      labels << "-";
      continue;
    }
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
    ASSERT_NE(button, nullptr);
    labels << button->text();
    EXPECT_FALSE(a->icon().pixmap(32, 32).isNull()) << a->text().toStdString();
  }
  // Fourteen positions including three separators, labelled with the toolbar texts, which differ
  // from the menu texts.
  const QStringList expected = {"Open Device",   "Save Device",   "-",           "Add Node",      "Add Device",
                                "Edit Device",   "Del Device",    "-",           "Save Config",   "Factory Reset",
                                "Reload Config", "-",             "Import Config", "Export Config"};
  EXPECT_EQ(labels, expected);
}

TEST_F(MainFrameTest, CommandsReachTheWorkspace) {
  struct Case {
    int id;
    const char* call;
  } cases[] = {
      {57601, "OpenInventory"},         {32803, "SaveInventory"},         {32804, "SaveInventoryAs"},
      {32771, "AddNode"},               {32772, "AddDevice"},             {32775, "EditItem"},
      {32776, "DeleteItem"},            {32795, "RunConfigOperation(1)"}, {32812, "RunConfigOperation(2)"},
      {32782, "RunConfigOperation(3)"}, {32794, "ImportConfig"},          {32805, "ExportConfig"},
  };
  for (const Case& c : cases) {
    commands_.calls.clear();
    ASSERT_NE(frame_.action(c.id), nullptr) << c.id;
    frame_.action(c.id)->trigger();
    EXPECT_EQ(commands_.calls, QStringList{c.call}) << c.id;
  }
  // Without a workspace the commands do nothing.
  frame_.setCommands(nullptr);
  frame_.action(57601)->trigger();
  EXPECT_EQ(commands_.calls, QStringList{"ExportConfig"});
}

TEST_F(MainFrameTest, FrameHandlesExitUserSettingAndAboutItself) {
  // User setting and About open modal dialogs from the frame itself. The action whose help text
  // reads "Close the software." hides the frame without asking.
  EXPECT_EQ(TriggerModal(frame_.action(32798)), "CUserSet");
  EXPECT_EQ(TriggerModal(frame_.action(57664)), "CAboutDlg");
  frame_.show();
  ASSERT_TRUE(frame_.isVisible());
  frame_.action(57665)->trigger();
  EXPECT_FALSE(frame_.isVisible());
  EXPECT_TRUE(commands_.calls.isEmpty());
  EXPECT_TRUE(prompter_.prompts().empty()) << "Exit asks nothing";
}

TEST_F(MainFrameTest, AboutShowsProductAndVersion) {
  CAboutDlg about;
  EXPECT_EQ(about.windowTitle(), "Help");
  QStringList texts;
  for (QLabel* label : about.findChildren<QLabel*>())
    if (!label->text().isEmpty()) texts << label->text();
  // Only non-empty labels are collected, in findChildren order.
  EXPECT_EQ(texts, (QStringList{"Solmaran", "Version:5.49"}));
  EXPECT_EQ(about.okButton()->text(), "OK");
}

TEST_F(MainFrameTest, HelpTextShowsWhileAMenuItemIsHighlighted) {
  struct Case {
    int id;
    const char* help;
  } cases[] = {
      {57601, "Open device list file into software."},
      {32804, "Save current device list to another file."},
      {57665, "Close the software."},
      {32775, "Edit node or device's information,such as name,type,IP,port,etc."},
      {32812, "Reload selected device's config from flash,current not saved config will be lost."},
      {32798, "Modify login account or password."},
      {57664, "Selected: dev1"},  // About has no help text: the resting text stays
  };
  frame_.show();
  frame_.setStatusText("Selected: dev1");
  for (const Case& c : cases) {
    QAction* action = frame_.action(c.id);
    QMenu* menu = nullptr;
    for (QAction* top : frame_.menuBar()->actions())
      if (top->menu()->actions().contains(action)) menu = top->menu();
    ASSERT_NE(menu, nullptr) << c.id;
    // Popping up the menu and making the action active highlights it, and the highlighted entry's
    // help text is what the pane should show.
    menu->popup(frame_.geometry().center());
    menu->setActiveAction(action);
    EXPECT_EQ(frame_.messagePane()->text(), c.help) << c.id;
    menu->close();
    // The resting text is restored before the next case.
    frame_.setStatusText("Selected: dev1");
  }
}

TEST_F(MainFrameTest, HelpTextShowsWhileAToolbarButtonIsPointedAt) {
  frame_.show();
  frame_.setStatusText("Ready");
  QWidget* button = frame_.commandBar()->widgetForAction(frame_.action(32782));
  ASSERT_NE(button, nullptr);
  // Sending enter and leave events directly stands in for pointing at the button, without moving
  // the real cursor.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(button, &enter);
  EXPECT_EQ(frame_.messagePane()->text(), "Reset selected device's config to factory default.");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  // Leaving the button restores the text set before.
  EXPECT_EQ(frame_.messagePane()->text(), "Ready");
}

TEST_F(MainFrameTest, PanesSitInTheirSplittersInProportion) {
  QWidget *tree = new QWidget, *info = new QWidget, *tabs = new QWidget, *alarms = new QWidget;
  frame_.setPanes(tree, info, tabs, alarms);
  frame_.show();
  // Splitter sizes only mean something after layout, so the wait runs until the tree pane has a
  // width.
  ASSERT_TRUE(ProcessEventsUntil([&] { return tree->isVisible() && tree->width() > 0; }));
  QSplitter* main = frame_.mainSplitter();
  ASSERT_EQ(main->count(), 2);
  auto* left = qobject_cast<QSplitter*>(main->widget(0));
  auto* right = qobject_cast<QSplitter*>(main->widget(1));
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->widget(0), tree);
  EXPECT_EQ(left->widget(1), info);
  EXPECT_EQ(right->widget(0), tabs);
  EXPECT_EQ(right->widget(1), alarms);

  auto share = [](QSplitter* splitter) {
    const QList<int> sizes = splitter->sizes();
    return double(sizes[0]) / double(sizes[0] + sizes[1]);
  };
  // Expected first-pane shares: one fifth in the main splitter, two thirds on the left and three
  // quarters on the right, each within 0.02.
  EXPECT_NEAR(share(main), 1.0 / 5, 0.02);
  EXPECT_NEAR(share(left), 2.0 / 3, 0.02);
  EXPECT_NEAR(share(right), 3.0 / 4, 0.02);
}

TEST_F(MainFrameTest, StatusBarHasTheMessagePaneAndLockIndicators) {
  LockKeyIndicators* locks = frame_.lockIndicators();
  ASSERT_NE(locks, nullptr);
  EXPECT_EQ(locks->parentWidget(), frame_.statusBar());
  EXPECT_EQ(locks->pane(LockKeyIndicators::kCaps)->text(), "CAPS");
  EXPECT_EQ(locks->pane(LockKeyIndicators::kNum)->text(), "NUM");
  EXPECT_EQ(locks->pane(LockKeyIndicators::kScroll)->text(), "SCRL");
  // The message pane shows exactly the text set.
  frame_.setStatusText("dev1 192.168.1.10:5000");
  EXPECT_EQ(frame_.messagePane()->text(), "dev1 192.168.1.10:5000");
}

TEST_F(MainFrameTest, LockIndicatorsFollowTheLockKeys) {
  // The check is for lock-LED directories under /sys/class/leds.
  if (!QDir("/sys/class/leds").entryList({"*lock"}, QDir::Dirs).isEmpty())
    GTEST_SKIP() << "the indicators follow the keyboard LEDs here";
  frame_.show();
  frame_.activateWindow();
  // Key events go to the focused widget or the active window, so the frame must be active first.
  ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == &frame_; }));
  LockKeyIndicators* locks = frame_.lockIndicators();
  auto press = [](Qt::Key key) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  };
  press(Qt::Key_CapsLock);
  EXPECT_TRUE(locks->IsOn(LockKeyIndicators::kCaps));
  EXPECT_TRUE(locks->pane(LockKeyIndicators::kCaps)->isEnabled());
  EXPECT_FALSE(locks->IsOn(LockKeyIndicators::kNum));
  press(Qt::Key_NumLock);
  // Caps pressed a second time turns it off, Num pressed once turns it on, and a plain letter
  // changes neither.
  press(Qt::Key_CapsLock);
  press(Qt::Key_A);
  EXPECT_FALSE(locks->IsOn(LockKeyIndicators::kCaps));
  EXPECT_TRUE(locks->IsOn(LockKeyIndicators::kNum));
  EXPECT_FALSE(locks->IsOn(LockKeyIndicators::kScroll));
}

}  // namespace
