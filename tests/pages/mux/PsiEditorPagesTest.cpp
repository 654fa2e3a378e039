/*
 * Drives the multiplexer PSI and NIT editor pages against the demo session. A Workspace is started
 * on the demo's data directory with a ScriptedPrompter. Each device is found by type code and
 * selected in the tree, and its page tab is brought forward. Set and Get clicks start exchanges
 * that finish later, so each test waits with ProcessEventsUntil for the page's busy flag to clear.
 * The prompter's messages reveal any error the page reported.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "../../psi/PsiTreeHelpers.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "../../workspace/WorkspaceTestSupport.h"
#include "link/LinkEngine.h"
#include "pages/framework/CPageHost.h"
#include "pages/mux/CMuxNitEditView.h"
#include "pages/mux/CMuxPsiView.h"
#include "pages/mux/PsiTreeModel.h"
#include "psi/NitBuffer.h"
#include "psi/NitDescriptors.h"
#include "psi/PsiDisplayText.h"
#include "sim/DemoSession.h"
#include "workspace/ScriptedPrompter.h"

namespace {

// Selecting the device fills the page host with its tabs. The first widget that casts to Page is
// made current and returned, or nullptr if none does.
template <class Page>
Page* OpenTab(Workspace& workspace, const DevicePtr& device) {
  CPageHost& host = *workspace.pageHost();
  workspace.tree()->Select(device);
  for (int i = 0; i < host.count(); ++i)
    if (auto* page = qobject_cast<Page*>(host.widget(i))) {
      host.setCurrentIndex(i);
      return page;
    }
  return nullptr;
}

// Returns the first inventory device with the given type code, or null.
DevicePtr DemoDevice(Workspace& workspace, std::uint16_t type) {
  for (const DevicePtr& d : workspace.inventory().devices())
    if (d->typeCode == type) return d;
  return nullptr;
}

// Gathers every service_name( item under the SDT node in tree order and turns each value into its
// display text.
std::vector<std::string> ServiceNames(const PsiItem& sdt) {
  std::vector<PsiItem*> names;
  CollectItems(sdt, "service_name(", names);
  std::vector<std::string> out;
  for (PsiItem* n : names) out.push_back(PsiNameForDisplay(n->value()));
  return out;
}

// In the demo: the PSI editors of the multiplexing QAM modulator, the
// multiplexer and the 4in1 modulator show their tables; a service renamed
// in the Value box commits and reads back.
TEST(PsiEditorPages, DemoTablesShowAndARenamedServiceReadsBack) {
  QtTestApp();
  std::string error;
  const auto demo = StartDemo(&error);
  ASSERT_TRUE(demo) << error;
  ScriptedPrompter prompter;
  Workspace workspace(prompter, QString::fromStdString(demo->dataDir()), nullptr);
  ASSERT_TRUE(workspace.Start({}));
  workspace.pageHost()->show();
  workspace.engine().Poll();
  // The three devices named in the comment above, in the same order.
  for (std::uint16_t type : {0x4111, 0x2101, 0x4125}) {
    SCOPED_TRACE(type);
    const DevicePtr device = DemoDevice(workspace, type);
    ASSERT_TRUE(device);
    ASSERT_TRUE(ProcessEventsUntil([&] { return device->isOnline(); }));
    auto* page = OpenTab<CMuxPsiView>(workspace, device);
    ASSERT_NE(page, nullptr);
    // Being idle is not enough here. The SDT must also have children, which shows the first read
    // has filled the tables.
    ASSERT_TRUE(ProcessEventsUntil([&] {
      return !page->isBusy() && page->tables().tree.table(PsiTable::kSdt).childCount() > 0;
    }));
    EXPECT_EQ(page->tables().tree.table(PsiTable::kPmts).childCount(), 2u);
    ASSERT_EQ(ServiceNames(page->tables().tree.table(PsiTable::kSdt)),
              (std::vector<std::string>{"Service 1", "Service 2"}));

    PsiItem* name = FindItem(page->tables().tree.table(PsiTable::kSdt), "service_name(");
    page->SelectItem(name);
    EXPECT_TRUE(page->control(CMuxPsiView::kValueEdit)->isEnabled());
    page->controlAs<QPlainTextEdit>(CMuxPsiView::kValueEdit)->setPlainText("Sport");
    // Queues a yes before Set is clicked, for the confirmation the commit asks.
    prompter.AnswerConfirm(true);
    page->controlAs<QPushButton>(CMuxPsiView::kSetButton)->click();
    // Busy right after the click means the commit went out and was not refused.
    ASSERT_TRUE(page->isBusy());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
    // Get reads again from the device, so the checked names come back from it rather than from the
    // edited tree.
    page->controlAs<QPushButton>(CMuxPsiView::kGetButton)->click();
    ASSERT_TRUE(ProcessEventsUntil([&] {
      return !page->isBusy() && page->tables().tree.table(PsiTable::kSdt).childCount() > 0;
    }));
    EXPECT_EQ(ServiceNames(page->tables().tree.table(PsiTable::kSdt)),
              (std::vector<std::string>{"Sport", "Service 2"}));
    EXPECT_GT(page->model().rowCount(page->model().indexOf(&page->tables().tree.root())), 0);
  }
  // Any prompter message means the page reported an error in one of the three rounds.
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();
  workspace.Stop();
}

// The NIT editor reads the 4in1 modulator's NIT, takes a transport stream
// with LCNs, sets it, reads it back, and saves and reloads a .nit file.
TEST(PsiEditorPages, NitEditorSetsReadsBackSavesAndReloads) {
  QtTestApp();
  TempDir dir;
  std::string error;
  const auto demo = StartDemo(&error);
  ASSERT_TRUE(demo) << error;
  ScriptedPrompter prompter;
  Workspace workspace(prompter, QString::fromStdString(demo->dataDir()), nullptr);
  ASSERT_TRUE(workspace.Start({}));
  workspace.pageHost()->show();
  workspace.engine().Poll();
  const DevicePtr device = DemoDevice(workspace, 0x4125);
  ASSERT_TRUE(device);
  ASSERT_TRUE(ProcessEventsUntil([&] { return device->isOnline(); }));
  auto* page = OpenTab<CMuxNitEditView>(workspace, device);
  ASSERT_NE(page, nullptr);
  // Waits until the read has filled at least one transport stream into the form.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && !page->form().streams.empty(); }));
  EXPECT_EQ(page->controlAs<QLineEdit>(CMuxNitEditView::kNetworkNameEdit)->text(), "Digital TV");
  auto* streams = page->controlAs<QTableWidget>(CMuxNitEditView::kStreamList);
  // Column 2 of the stream list shows the frequency text.
  EXPECT_EQ(streams->item(0, 2)->text(), "0474.0000(MHz)");

  // Two ids and raw descriptor bytes. After the read-back the bytes are compared exactly.
  NitTransportStream added{2, 1, {0x44, 0x0B, 0x04, 0x82, 0x00, 0x00, 0xFF, 0xF2, 0x03, 0x00, 0x68, 0x75, 0x05,
                                  0x83, 0x04, 0x02, 0x01, 0xFC, 0x07}};
  page->AddStream(added);
  page->controlAs<QPushButton>(CMuxNitEditView::kSetButton)->click();
  ASSERT_TRUE(page->isBusy());
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy(); }));
  page->controlAs<QPushButton>(CMuxNitEditView::kGetButton)->click();
  // Two streams after Get: the one read before and the one added.
  ASSERT_TRUE(ProcessEventsUntil([&] { return !page->isBusy() && page->form().streams.size() == 2; }));
  EXPECT_EQ(page->form().streams[1].descriptors, added.descriptors);

  const QString path = QString::fromStdString(dir.File("net.nit"));
  ASSERT_TRUE(page->SaveLocal(path));
  // Emptying the form and the table first means the two rows seen after ReadLocal come from the
  // file.
  page->form().streams.clear();
  page->RefreshForm();
  ASSERT_TRUE(page->ReadLocal(path));
  EXPECT_EQ(page->form().streams.size(), 2u);
  EXPECT_EQ(streams->rowCount(), 2);

  // A version the form does not take is refused; nothing is sent.
  page->controlAs<QLineEdit>(CMuxNitEditView::kVersionEdit)->setText("32");
  // 32 is one past the 0-31 range.
  page->controlAs<QPushButton>(CMuxNitEditView::kSetButton)->click();
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(prompter.messages().join("|"), "NIT version should be in 0-31.");
  workspace.Stop();
}

}  // namespace
