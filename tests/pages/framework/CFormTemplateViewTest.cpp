/*
 * Tests CFormTemplateView, the base class of the device pages, through ProbePage. ProbePage reads
 * command 0x33 on each bound initial update, marks its settings read on a reply of at least four
 * bytes, and counts its hooks. PageTest shows the page, binds devices a and b, and delivers
 * replies either directly or through a PageRouter that dispatches by window token.
 * FakePageServices records sent commands, logged events and prompts. The tests cover binding, the
 * read-before-write rule, waits and their timeouts, config operations, hidden pages, deferred
 * messages and status polls, plus WindowRegistry, ListCombo and FormBuilder.
 */
#include <gtest/gtest.h>

#include "QtTestApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "FakePageServices.h"
#include "link/LinkFrame.h"
#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/InputBlocker.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/PageRouter.h"
#include "pages/framework/WindowRegistry.h"

namespace {

// This read flag must be set before CheckReadBeforeWrite lets a write through.
constexpr std::uint32_t kSettingsRead = 1;
constexpr int kEditId = 1001;
// Timer id passed to StartStatusPoll.
constexpr int kPollTimer = 66;

// A page that reads command 0x33 on binding and parses a 4-byte layout.
class ProbePage : public CFormTemplateView {
 public:
  ProbePage(PageServices& s) : CFormTemplateView(s, 0) {
    FormBuilder form(this);
    edit = form.Group("Settings").Edit(kEditId, "Value:");
    form.Finish();
    // A write needs kSettingsRead, and only MarkRead in OnDeviceResponse sets it. The tests expect
    // both binding and a config operation to clear it again.
    DeclareWriteNeeds(kSettingsRead);
  }
  int initialUpdates = 0, polls = 0, parsed = 0, cleared = 0;
  QLineEdit* edit;
  // When set, each reply raises a message inside the handler, to check that the message appears
  // only after the handler returns.
  bool messageInHandler = false;
  // When set, each page timer raises a message, to check deferral during a restart tick.
  bool messageOnTimeout = false;

  // Sends 0x33 and waits up to 20000 for its reply.
  void Read() { SendAndWait(0x33, 20000); }
  bool Set() { return CheckReadBeforeWrite(); }
  void Wait(int ms) { BeginCommandWait(ms, 0x33); }
  void Poll() { StartStatusPoll(kPollTimer, 10); }

 protected:
  void OnInitialUpdate() override {
    ++initialUpdates;
    // An unbound initial update, such as the one on first show, sends nothing.
    if (boundDevice()) Read();
  }
  void ClearDeviceData() override { ++cleared; }
  void OnDeviceResponse(const ReplyView& reply) override {
    if (messageInHandler) ShowMessage("from the handler");
    if (reply.command() != 0x33 || !reply.hasAtLeast(4)) return;  // too short: data stays as it was
    ++parsed;
    // A 0x33 reply of four or more bytes is the only way kSettingsRead gets set.
    MarkRead(kSettingsRead);
  }
  void OnStatusPoll() override { ++polls; }
  void OnPageTimer(int timerId) override {
    if (messageOnTimeout) ShowMessage("from the timeout");
    // Forwards to the base class so its own timer handling still runs after the message.
    CFormTemplateView::OnPageTimer(timerId);
  }
};

// Builds a reply frame from a 0x4101 device with payloadLength bytes of 0x11 and strips the
// trailing CRC, which is the form DeliverReply and PageRouter::PageReply receive in these tests.
std::vector<std::uint8_t> Frame(std::uint8_t command, std::size_t payloadLength) {
  std::vector<std::uint8_t> payload(payloadLength, 0x11);
  auto frame = BuildLinkFrame(0x4101, command, 1, 1, payload.data(), std::uint16_t(payload.size()));
  frame.resize(frame.size() - LinkFrame::kCrcSize);
  return frame;
}

// Devices default to liveness 3. The tests pass 0, or set -1, to take a device offline.
DevicePtr Device(const char* name, std::int8_t liveness = 3) {
  auto d = std::make_shared<DeviceNode>();
  d->deviceName = name;
  d->typeCode = 0x4101;
  d->liveness = liveness;
  return d;
}

class PageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QtTestApp();
  }
  // The page the operator looks at, as the page host shows it.
  void SetUp() override { page->show(); }
  FakePageServices services;
  // Declared after services, which the page takes by reference, so services is constructed first
  // and destroyed last.
  std::unique_ptr<ProbePage> page = std::make_unique<ProbePage>(services);
  PageRouter router{services};
  DevicePtr a = Device("a"), b = Device("b");

  void Deliver(const DevicePtr& from, std::uint8_t command, std::size_t length) {
    const auto f = Frame(command, length);
    page->DeliverReply(from, ReplyView(f.data(), f.size()));
  }
};

TEST_F(PageTest, BindingClearsDataRecordsDevicesAndReads) {
  page->BindDevice(a);
  page->BindDevice(b);
  page->BindDevice(a);
  EXPECT_EQ(page->initialUpdates, 4);  // once unbound when first shown, then once per binding
  // ClearDeviceData runs once per binding and not on the unbound show.
  EXPECT_EQ(page->cleared, 3);
  // Rebinding a does not add it twice, and the list keeps the order of first binding.
  EXPECT_EQ(page->boundDevices(), (std::vector<DeviceId>{a->id, b->id}));
  // Binding makes the page the device's page window, and the page's token finds the page again.
  EXPECT_EQ(a->link.pageWindow, page->windowToken());
  EXPECT_EQ(CFormTemplateView::FromToken(page->windowToken()), page.get());
  // Every binding reads its device again.
  ASSERT_EQ(services.sent.size(), 3u);
  EXPECT_EQ(services.sent[1].device, b->id);
  EXPECT_EQ(services.sent[2].command, 0x33);
  EXPECT_EQ(b->busy, 0);  // rebinding ended b's wait
}

TEST_F(PageTest, RepliesFromAnotherDeviceAreDroppedAndShortRepliesStillEndTheWait) {
  page->BindDevice(a);
  ASSERT_TRUE(page->isBusy());
  EXPECT_EQ(a->busy, 1);
  Deliver(b, 0x33, 4);
  EXPECT_EQ(page->parsed, 0);
  EXPECT_TRUE(page->isBusy());
  Deliver(a, 0x33, 2);  // too short to parse
  EXPECT_EQ(page->parsed, 0);
  // A reply to the awaited command ends the wait even when it is too short to parse, and the
  // device's busy count drops back to 0.
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(a->busy, 0);
  // Nothing was marked read, so a write would still be refused.
  EXPECT_EQ(page->readFlags(), 0u);
  Deliver(a, 0x33, 4);
  EXPECT_EQ(page->parsed, 1);
}

TEST_F(PageTest, SetIsRefusedUntilTheSettingsWereRead) {
  page->BindDevice(a);
  EXPECT_FALSE(page->Set());
  EXPECT_EQ(services.prompts.messages(), QStringList{CFormTemplateView::ReadBeforeWriteText()});
  Deliver(a, 0x33, 4);
  EXPECT_TRUE(page->Set());
  page->BindDevice(b);  // another device: its data must be read again
  EXPECT_FALSE(page->Set());
}

TEST_F(PageTest, OfflineOrUnboundSendsNothingAndDoesNotWait) {
  page->BindDevice(a);
  Deliver(a, 0x33, 4);
  page->edit->setText("474.000");
  services.sent.clear();
  // An offline device's page shows nothing of the device shown before.
  page->BindDevice(Device("off", 0));
  // The earlier text is cleared even though no read is sent.
  EXPECT_EQ(page->edit->text(), "");
  EXPECT_FALSE(page->isBusy());
  EXPECT_TRUE(services.sent.empty());
  page->UnbindDevice();
  // With no device bound, Read sends nothing.
  page->Read();
  EXPECT_TRUE(services.sent.empty());
}

TEST_F(PageTest, WaitKeepsItsDeadlineAndTimesOutWithTheEvent) {
  page->BindDevice(a);
  Deliver(a, 0x33, 4);
  page->Wait(150);
  QTest::mouseMove(page.get(), QPoint(5, 5));  // moving the mouse does not extend the wait
  EXPECT_LE(page->remainingWait().count(), 150);
  QElapsedTimer clock;
  clock.start();
  while (page->isBusy() && clock.elapsed() < 2000) QTest::qWait(10);
  EXPECT_FALSE(page->isBusy());
  // The 150 ms deadline fires well within the 2 s loop limit.
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_EQ(a->busy, 0);
  // The timeout logs an event carrying the device name and releases the device's busy count.
  EXPECT_EQ(services.events, QStringList{"a: Operation timeout"});
}

TEST_F(PageTest, ConfigurationOperationsLogTheirStartAndEndAndTheShownPageReadsAgain) {
  page->BindDevice(a);
  Deliver(a, 0x33, 4);
  page->edit->setText("474.000");
  struct Case { int op; QStringList events; };
  // Operations 1 to 3 log a start event and an end event. Operation 4 logs none, but still ends
  // with the page cleared and a new read.
  const Case cases[] = {
      {1, {"a: Save config ...", "a: Save config succeed!"}},
      {2, {"a: Reload config form flash ...", "a: Reload config succeed!"}},
      {3, {"a: Reset to factory default ...", "a: Reset to factory default succeed!"}},
      {4, {}},
  };
  for (const auto& c : cases) {
    services.events.clear();
    // true starts the operation and false ends it. A started operation makes both the page and the
    // device busy, with a wait above 40,000.
    page->DeliverConfigOperation(a, true, c.op);
    EXPECT_TRUE(page->isBusy()) << c.op;
    EXPECT_EQ(a->busy, 1);
    EXPECT_EQ(page->remainingWait().count() > 40000, true);
    const auto sentBefore = services.sent.size();
    page->DeliverConfigOperation(a, false, c.op);
    EXPECT_EQ(services.events, c.events) << c.op;
    // The settings may have changed under the page: what it showed is gone,
    // a write needs a new read, and the read is on its way.
    EXPECT_EQ(page->edit->text(), "") << c.op;
    EXPECT_FALSE(page->Set());
    // Ending the operation sends exactly one new 0x33 read, which the page then awaits.
    ASSERT_EQ(services.sent.size(), sentBefore + 1);
    EXPECT_EQ(services.sent.back().command, 0x33);
    EXPECT_EQ(page->awaitedCommand(), std::optional<std::uint8_t>(0x33));
    Deliver(a, 0x33, 4);
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(a->busy, 0);
    page->edit->setText("474.000");
    // Drops the read-before-write prompt from the refused Set, so each case starts with no
    // messages.
    services.prompts.Clear();
  }
}

TEST_F(PageTest, EndsAndRestartsForAnotherDeviceTouchOnlyThatDevice) {
  page->BindDevice(a);
  // b's page window is still this page, which now serves a.
  b->link.pageWindow = page->windowToken();
  b->busy = 1;
  // Ending b's operation clears b's busy count and logs for b, but leaves a's read waiting on the
  // page.
  router.ConfigOperationEnded(b, page->windowToken(), 1);
  EXPECT_EQ(b->busy, 0);
  EXPECT_TRUE(page->isBusy());  // a's read is still awaited
  EXPECT_EQ(services.events, QStringList{"b: Save config succeed!"});

  services.events.clear();
  // A restart tick ends the page's wait with a timeout event for a.
  router.RestartTick(a, page->windowToken());
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(services.events, QStringList{"a: Operation timeout"});
  router.RestartTick(a, page->windowToken());  // idle page: the same event
  EXPECT_EQ(services.events.size(), 2);
  // A device whose pages were never shown: nothing at all.
  router.RestartTick(Device("never"), 0);
  EXPECT_EQ(services.events.size(), 2);
}

TEST_F(PageTest, AHiddenPageClearsItsDataOnBindingAndReadsOnlyWhenShown) {
  page->hide();
  page->BindDevice(a);
  EXPECT_EQ(page->cleared, 1);
  // The read is deferred, not dropped: readPending stays true until the page is shown.
  EXPECT_TRUE(page->readPending());
  EXPECT_TRUE(services.sent.empty());
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(a->busy, 0);
  // Input is not blocked, since nothing is awaited.
  EXPECT_FALSE(InputBlocker::Active());
  page->Wait(20000);  // a hidden page never waits
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(a->busy, 0);

  // Showing the page performs the deferred read and takes the device's page window.
  page->show();
  ASSERT_EQ(services.sent.size(), 1u);
  EXPECT_EQ(services.sent[0].command, 0x33);
  EXPECT_TRUE(page->isBusy());
  EXPECT_EQ(a->link.pageWindow, page->windowToken());
  // Taken out of sight, it stops waiting and gives the device back.
  page->hide();
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(a->busy, 0);
  EXPECT_FALSE(InputBlocker::Active());
}

TEST_F(PageTest, DeliveriesReachOnlyAShownPageBoundToTheDevice) {
  page->BindDevice(a);
  Deliver(a, 0x33, 4);
  ASSERT_EQ(page->parsed, 1);
  const auto frame = Frame(0x33, 4);
  page->hide();
  // Through the router, a hidden page ignores the reply, so parsed stays at 1.
  router.PageReply(a, page->windowToken(), frame);
  EXPECT_EQ(page->parsed, 1);
  // The end of an operation for a device no shown page serves settles the device only.
  a->busy = 1;
  router.ConfigOperationEnded(a, page->windowToken(), 2);
  EXPECT_EQ(a->busy, 0);
  EXPECT_EQ(services.events, QStringList{"a: Reload config succeed!"});
  // Starting an operation neither makes a hidden page wait nor marks the device busy.
  router.ConfigOperationStarted(a, 1);
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(a->busy, 0);

  page->show();
  // Once the page is shown again the same frame is parsed. The page was idle, so it stays not
  // busy.
  router.PageReply(a, page->windowToken(), frame);
  EXPECT_EQ(page->parsed, 2);
  EXPECT_FALSE(page->isBusy());
}

TEST_F(PageTest, MessagesRaisedDuringARestartTickWaitUntilItReturns) {
  page->BindDevice(a);
  page->messageOnTimeout = true;
  router.RestartTick(a, page->windowToken());
  // The message raised in the timer handler is held back while RestartTick runs, and shown once
  // the event loop turns.
  EXPECT_TRUE(services.prompts.messages().isEmpty());
  QTest::qWait(20);
  EXPECT_EQ(services.prompts.messages(), QStringList{"from the timeout"});
}

TEST(WindowRegistry, TokensAreNeverReusedAndFindOnlyTheirOwnKindOfWindow) {
  QtTestApp();
  FakePageServices services;
  QObject other;
  // A plain QObject is registered as well, to show that FromToken returns only pages.
  const WindowToken otherToken = WindowRegistry::Register(&other);
  WindowToken first;
  {
    ProbePage page(services);
    first = page.windowToken();
    EXPECT_NE(first, otherToken);
    EXPECT_EQ(CFormTemplateView::FromToken(first), &page);
  }
  // The page's token no longer resolves once the page is destroyed.
  EXPECT_EQ(CFormTemplateView::FromToken(first), nullptr);
  ProbePage next(services);
  // A new page gets a fresh token even though the first page is gone.
  EXPECT_NE(next.windowToken(), first);
  EXPECT_EQ(WindowRegistry::Find(otherToken), &other);
  EXPECT_EQ(CFormTemplateView::FromToken(otherToken), nullptr);  // not a page
  WindowRegistry::Unregister(otherToken);
  EXPECT_EQ(WindowRegistry::Find(otherToken), nullptr);
}

TEST_F(PageTest, RebindingDuringAWaitReleasesTheFirstDevice) {
  page->BindDevice(a);
  ASSERT_EQ(a->busy, 1);
  page->BindDevice(b);
  EXPECT_EQ(a->busy, 0);
  EXPECT_EQ(b->busy, 1);
  page->UnbindDevice();
  EXPECT_EQ(b->busy, 0);
  // Unbinding during a wait releases the device and leaves no page waiting.
  EXPECT_FALSE(CFormTemplateView::AnyPageWaiting());
}

TEST_F(PageTest, InputIsSwallowedWhileWaiting) {
  page->show();
  page->BindDevice(a);
  ASSERT_TRUE(page->isBusy());
  // Keys typed while the read is awaited never reach the edit.
  QTest::keyClicks(page->edit, "12");
  EXPECT_EQ(page->edit->text(), "");
  Deliver(a, 0x33, 4);
  QTest::keyClicks(page->edit, "12");
  EXPECT_EQ(page->edit->text(), "12");
}

TEST_F(PageTest, MessagesFromAReplyHandlerWaitUntilItReturns) {
  page->BindDevice(a);
  page->messageInHandler = true;
  Deliver(a, 0x33, 4);
  // Nothing is shown while DeliverReply is still inside the handler.
  EXPECT_TRUE(services.prompts.messages().isEmpty());
  QTest::qWait(20);
  EXPECT_EQ(services.prompts.messages(), QStringList{"from the handler"});
}

TEST_F(PageTest, StatusPollsRunOnlyWhileShownOnlineAndIdle) {
  page->hide();
  page->BindDevice(a);
  page->Poll();
  QTest::qWait(60);
  EXPECT_EQ(page->polls, 0);  // not shown
  page->show();
  Deliver(a, 0x33, 4);  // the read on showing
  QTest::qWait(60);
  EXPECT_GT(page->polls, 0);
  const int shownPolls = page->polls;
  // Liveness -1 stops the polls even though the page is shown.
  a->liveness = -1;
  QTest::qWait(60);
  EXPECT_EQ(page->polls, shownPolls);
  a->liveness = 3;
  // A busy device also stops the polls, although it is online.
  a->busy = 1;
  QTest::qWait(60);
  EXPECT_EQ(page->polls, shownPolls);
}

TEST(ListCombo, OutOfListValuesStaySelectedAsNothingAndAreWrittenBack) {
  QtTestApp();
  ListCombo combo({"ASI", "DS3-1"});
  // The combo holds no value until one is set.
  EXPECT_FALSE(combo.wireValue().has_value());
  combo.setWireValue(1);
  EXPECT_EQ(combo.currentIndex(), 1);
  combo.setWireValue(9);
  // 9 is past the two entries, so nothing is selected, but the value is kept and wireValue still
  // returns it.
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_TRUE(combo.holdsOutOfListValue());
  EXPECT_EQ(combo.wireValue(), 9u);
  combo.setCurrentIndex(0);
  // Picking an entry replaces the held value with that entry's index.
  EXPECT_EQ(combo.wireValue(), 0u);
}

TEST(FormBuilder, RowsGoBelowRowsThePagePlacedInTheGroupItself) {
  QtTestApp();
  FakePageServices services;
  CFormTemplateView page(services, 0);
  FormBuilder form(&page);
  auto* grid = qobject_cast<QGridLayout*>(form.Group("Table").currentGroup()->layout());
  // Three rows are placed directly in the group's grid.
  for (int row = 0; row < 3; ++row) grid->addWidget(new QLabel("cell", &page), row, 0);
  QLabel* total = form.Text(kEditId, "Total:");
  int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(grid->indexOf(total), &row, &column, &rowSpan, &columnSpan);
  // FormBuilder's next row goes below them, at row 3, with the text in column 1.
  EXPECT_EQ(row, 3);
  EXPECT_EQ(column, 1);
}

}  // namespace

namespace {

TEST_F(PageTest, AWaitEndingDoesNotReleaseARunningTransfer) {
  // A running transfer is counted separately from busy.
  a->transferBusy = 1;
  page->BindDevice(a);
  Deliver(a, 0x33, 4);  // the page's read ends its wait
  EXPECT_EQ(a->busy, 0);
  EXPECT_TRUE(a->isBusy());  // the transfer still keeps the device from being polled
}

}  // namespace
