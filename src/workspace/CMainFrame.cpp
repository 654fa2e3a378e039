/*
 * The main window. It builds one QAction per entry of MainFrameCommands, places those actions by
 * id into the menus and toolbar from their layout tables, adds a status bar with a message pane
 * and lock key indicators, and lays out the client area as three splitters holding placeholder
 * panes until setPanes supplies the real ones. Every action calls RunCommand with its id; the
 * frame handles exit, user settings and about itself and forwards the rest to WorkspaceCommands
 * once commands_ is set. Geometry uses an estimated frame at construction; the first show applies
 * the pane proportions and then refits the window to the screen.
 */
#include "workspace/CMainFrame.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "model/ApplicationInfo.h"
#include "workspace/CAboutDlg.h"
#include "workspace/CUserSet.h"
#include "workspace/LockKeyIndicators.h"
#include "workspace/MainFrameCommand.h"
#include "workspace/MainWindowGeometry.h"
#include "workspace/SolmaranIcons.h"
#include "workspace/WorkspaceCommands.h"

namespace {

// Commands the workspace carries out.
struct ForwardedCommand {
  int id;
  void (*run)(WorkspaceCommands&);
};

// RunCommand ignores ids missing from both this table and its own. The three config entries share
// RunConfigOperation and differ only in the code passed.
constexpr ForwardedCommand kForwarded[] = {
    {kCmdOpen, [](WorkspaceCommands& w) { w.OpenInventory(); }},
    {kCmdSave, [](WorkspaceCommands& w) { w.SaveInventory(); }},
    {kCmdSaveAs, [](WorkspaceCommands& w) { w.SaveInventoryAs(); }},
    {kCmdAddNode, [](WorkspaceCommands& w) { w.AddNode(); }},
    {kCmdAddDevice, [](WorkspaceCommands& w) { w.AddDevice(); }},
    {kCmdEditDevice, [](WorkspaceCommands& w) { w.EditItem(); }},
    {kCmdDeleteDevice, [](WorkspaceCommands& w) { w.DeleteItem(); }},
    {kCmdSaveConfig, [](WorkspaceCommands& w) { w.RunConfigOperation(1); }},
    {kCmdReloadConfig, [](WorkspaceCommands& w) { w.RunConfigOperation(2); }},
    {kCmdFactoryReset, [](WorkspaceCommands& w) { w.RunConfigOperation(3); }},
    {kCmdImportConfig, [](WorkspaceCommands& w) { w.ImportConfig(); }},
    {kCmdExportConfig, [](WorkspaceCommands& w) { w.ExportConfig(); }},
};

// Commands the frame carries out itself.
struct OwnCommand {
  int id;
  void (*run)(CMainFrame&);
};


// Client-area proportions: the left column's share of the width, the tree's
// share of the left column, the page tabs' share of the right column.
constexpr int kLeftColumnParts = 1, kRightColumnParts = 4;
constexpr int kTreeParts = 2, kInfoParts = 1;
constexpr int kTabsParts = 3, kAlarmParts = 1;

// A placeholder that gives each column splitter two slots before setPanes fills them.
QWidget* EmptyPane(QWidget* parent) { return new QWidget(parent); }

void ReplacePane(QSplitter* splitter, int index, QWidget* pane) {
  QWidget* old = splitter->widget(index);
  if (old == pane) return;
  // replaceWidget returns the old pane, which is deleted here; passing the pane already in place
  // does nothing, and an empty slot gets an insert.
  if (old) delete splitter->replaceWidget(index, pane);
  else splitter->insertWidget(index, pane);
}

}  // namespace

CMainFrame::CMainFrame(AccountStore& accounts, Prompter& prompter, QWidget* parent)
    : QMainWindow(parent), accounts_(accounts), prompter_(prompter) {
  setWindowTitle(QString::fromStdString(MainWindowTitle()));
  setWindowIcon(SolmaranIcon("app"));
  setObjectName(QStringLiteral("CMainFrame"));

  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  CreateSplitters();

  // Until the window manager has framed the window, its frame is estimated;
  // the first show fits the real one.
  setGeometry(MainWindowGeometry(AvailableArea(), EstimatedWindowFrame(style()->pixelMetric(QStyle::PM_TitleBarHeight),
                                                                       style()->pixelMetric(QStyle::PM_DefaultFrameWidth))));
}

QRect CMainFrame::AvailableArea() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Falls back to a 1024 by 768 area at the origin when there is no primary screen.
  return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), QSize(1024, 768));
}

void CMainFrame::FitFrameToScreen() {
  const QRect frame = frameGeometry(), client = geometry();
  // The margins are the gaps between frame and client on each side. Example: frame left 0 and
  // client left 8 give a left margin of 8.
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
  // A window that already fits inside the available area keeps its place and size.
  if (!AvailableArea().contains(frame)) setGeometry(MainWindowGeometry(AvailableArea(), margins));
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateActions() {
  for (const MainFrameCommand& command : MainFrameCommands()) {
    auto* action = new QAction(SolmaranIcon(command.icon), QString::fromLatin1(command.menuText), this);
    action->setStatusTip(QString::fromLatin1(command.helpText));
    action->setData(command.id);
    action->setIconVisibleInMenu(true);
    // A null shortcut means the command has no key binding.
    if (command.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut)));
    // Toolbar buttons show the icon text: the toolbar's own, shorter label.
    if (command.toolbarText) {
      action->setIconText(QString::fromLatin1(command.toolbarText));
      action->setToolTip(QString::fromLatin1(command.toolbarText));
    }
    const int id = command.id;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    // Keyed by id so the menus and the toolbar add the very same QAction objects.
    actions_.insert(id, action);
  }
}

void CMainFrame::CreateMenus() {
  QMenuBar* bar = menuBar();
  for (const MainFrameMenu& layout : MainFrameMenus()) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(layout.title));
    for (int id : layout.entries) {
      if (id == kSeparator) menu->addSeparator();
      else menu->addAction(actions_.value(id));
    }
  }
}

void CMainFrame::CreateToolBar() {
  toolBar_ = addToolBar(QStringLiteral("Toolbar"));
  toolBar_->setObjectName(QStringLiteral("commandBar"));
  toolBar_->setMovable(false);
  toolBar_->setIconSize(QSize(32, 32));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // A slightly smaller label font keeps all fourteen positions within 1024 pixels.
  QFont labels = toolBar_->font();
  labels.setPointSizeF(labels.pointSizeF() * 0.9);
  toolBar_->setFont(labels);
  toolBar_->layout()->setSpacing(0);
  for (int id : MainFrameToolbar()) {
    if (id == kSeparator) {
      toolBar_->addSeparator();
      continue;
    }
    toolBar_->addAction(actions_.value(id));
  }
}

void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  messagePane_ = new QLabel(bar);
  messagePane_->setObjectName(QStringLiteral("messagePane"));
  // A minimum width of 1 lets the pane shrink, so a long message doesn't widen the status bar.
  messagePane_->setMinimumWidth(1);
  bar->addWidget(messagePane_, 1);
  lockIndicators_ = new LockKeyIndicators(bar);
  bar->addPermanentWidget(lockIndicators_);
}

void CMainFrame::CreateSplitters() {
  mainSplitter_ = new QSplitter(Qt::Horizontal, this);
  leftSplitter_ = new QSplitter(Qt::Vertical, mainSplitter_);
  rightSplitter_ = new QSplitter(Qt::Vertical, mainSplitter_);
  // Dragging a splitter handle can never shrink a pane to nothing.
  for (QSplitter* splitter : {mainSplitter_, leftSplitter_, rightSplitter_}) splitter->setChildrenCollapsible(false);
  for (QSplitter* column : {leftSplitter_, rightSplitter_}) {
    column->addWidget(EmptyPane(column));
    column->addWidget(EmptyPane(column));
  }
  // Stretch factors only share out later resizes; the first sizes come from applyPaneProportions.
  mainSplitter_->setStretchFactor(0, kLeftColumnParts);
  mainSplitter_->setStretchFactor(1, kRightColumnParts);
  leftSplitter_->setStretchFactor(0, kTreeParts);
  leftSplitter_->setStretchFactor(1, kInfoParts);
  rightSplitter_->setStretchFactor(0, kTabsParts);
  rightSplitter_->setStretchFactor(1, kAlarmParts);
  setCentralWidget(mainSplitter_);
}

void CMainFrame::setPanes(QWidget* tree, QWidget* info, QWidget* tabs, QWidget* alarms) {
  ReplacePane(leftSplitter_, 0, tree);
  ReplacePane(leftSplitter_, 1, info);
  ReplacePane(rightSplitter_, 0, tabs);
  ReplacePane(rightSplitter_, 1, alarms);
  // Marks the proportions as pending; a hidden window gets them from showEvent.
  proportioned_ = false;
  if (isVisible()) applyPaneProportions();
}

void CMainFrame::applyPaneProportions() {
  const QSize client = centralWidget()->size();
  const int width = client.width(), height = client.height();
  // Example: with a client area of 1000 by 600, the columns are 200 and 800, the tree and info
  // panes 400 and 200, the tabs and alarms 450 and 150. Integer division rounds down, so the
  // remainder goes to the second pane.
  const int left = width * kLeftColumnParts / (kLeftColumnParts + kRightColumnParts);
  mainSplitter_->setSizes({left, width - left});
  const int tree = height * kTreeParts / (kTreeParts + kInfoParts);
  leftSplitter_->setSizes({tree, height - tree});
  const int tabs = height * kTabsParts / (kTabsParts + kAlarmParts);
  rightSplitter_->setSizes({tabs, height - tabs});
  proportioned_ = true;
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Runs on the first show after construction or after setPanes on a hidden window; later shows
  // skip it.
  if (!proportioned_) {
    applyPaneProportions();
    // The real frame is known once the window manager has taken the window.
    QTimer::singleShot(0, this, &CMainFrame::FitFrameToScreen);
  }
}

void CMainFrame::setStatusText(const QString& text) {
  // statusText_ is the resting text that event() brings back when a status tip ends.
  statusText_ = text;
  messagePane_->setText(text);
}

bool CMainFrame::event(QEvent* event) {
  // Help texts of highlighted menu items and pointed-at toolbar buttons go to
  // the message pane; an empty one (anything else) brings back its resting text.
  if (event->type() == QEvent::StatusTip) {
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    messagePane_->setText(tip.isEmpty() ? statusText_ : tip);
    // The event is consumed here, so the base window's own status tip handling never runs.
    return true;
  }
  return QMainWindow::event(event);
}

void CMainFrame::RunCommand(int id) {
  // The frame's own commands are checked first, so they work even while commands_ is null.
  static constexpr OwnCommand kOwn[] = {
      {kCmdExit, [](CMainFrame& f) { f.close(); }},
      {kCmdUserSetting, [](CMainFrame& f) { f.ShowUserSetting(); }},
      {kCmdAbout, [](CMainFrame& f) { f.ShowAbout(); }},
  };
  for (const OwnCommand& own : kOwn)
    if (own.id == id) return own.run(*this);
  // Forwarded commands are dropped while no WorkspaceCommands is attached.
  if (!commands_) return;
  for (const ForwardedCommand& forwarded : kForwarded)
    if (forwarded.id == id) return forwarded.run(*commands_);
}

void CMainFrame::ShowUserSetting() {
  // exec() blocks until the dialog closes; the dialog lives on the stack and is destroyed on
  // return.
  CUserSet dialog(accounts_, prompter_, this);
  dialog.exec();
}

void CMainFrame::ShowAbout() {
  CAboutDlg dialog(this);
  dialog.exec();
}
