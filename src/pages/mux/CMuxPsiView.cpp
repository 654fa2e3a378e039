/*
 * The PSI/SI editor page shows tables_ as a tree through PsiTreeModel. Reading is run by fetch_
 * and writing by commit_. Both are step machines that return a PsiStep, and Follow sends the frame
 * a step asks for, renews the wait, and marks the tables read when a fetch completes. A reply goes
 * to whichever sequence is active, and a timeout abandons both. Clicking a tree item shows its
 * name and value; a typed value is applied when the selection moves or before Set. Every change to
 * tables_ is bracketed by the model's BeginChange and EndChange.
 */
#include "pages/mux/CMuxPsiView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "pages/mux/CAddComponents.h"
#include "pages/mux/CPsiAddDescriptor.h"
#include "pages/mux/MuxProgramSource.h"
#include "pages/mux/PsiTreeModel.h"
#include "psi/PsiDisplayText.h"
#include "psi/PsiFieldEdit.h"
#include "psi/PsiStructuralEdits.h"
#include "workspace/Prompter.h"

namespace F = PsiExchangeForms;

namespace {

// A parameter with no form of its own uses form 0.
const PsiExchangeForm& FormFor(int parameter) {
  const PsiExchangeForm* form = F::Find(parameter);
  return form ? *form : *F::Find(0);
}

constexpr const char* kCommitQuestion =
    "Improperly editing may cause PSI table error,are you sure to commit PSI/SI ?";

// The edits a context menu can run on a tree item; RuleFor picks one by the item's label.
enum class ContextAction { kDeleteStream, kAddElement, kDeleteDescriptor, kAddDescriptor, kDeleteService, kDeleteEntry };

// The context menu by item label: exact labels, then label prefixes.
struct ContextRule {
  const char* label;
  bool prefix;
  const char* entry;
  ContextAction action;
};

// Rules are tried in order and the first whose label matches decides the entry, subject to the
// parent checks in RuleFor.
constexpr ContextRule kContextRules[] = {
    {"stream_type(8bits)0x:", true, "Delete", ContextAction::kDeleteStream},
    {"components", false, "Add Element", ContextAction::kAddElement},
    {"descriptor_tag(8bits)0x:", true, "Delete", ContextAction::kDeleteDescriptor},
    {"program_info_descriptors", false, "Add Descriptor", ContextAction::kAddDescriptor},
    {"descriptors", false, "Add Descriptor", ContextAction::kAddDescriptor},
    {"service_id(16bits)0x:", true, "Delete", ContextAction::kDeleteService},
    {"transport_stream_id(16bits)", true, "Add Descriptor", ContextAction::kAddDescriptor},
    {"program_number(16bits)0x:", true, "Delete", ContextAction::kDeleteEntry},
};

// A prefix rule matches when the label starts with the rule's text (rfind at position 0); other
// rules need the whole label to match. No match gives no menu.
const ContextRule* RuleFor(const PsiItem& item) {
  for (const ContextRule& rule : kContextRules) {
    const bool match = rule.prefix ? item.label().rfind(rule.label, 0) == 0 : item.label() == rule.label;
    if (!match) continue;
    // A transport stream takes descriptors only in the NIT; a program_number
    // is deleted only as a PAT entry or a program node.
    if (rule.action == ContextAction::kAddDescriptor && rule.prefix &&
        !(item.parent() && item.parent()->label() == "transport_streams"))
      return nullptr;
    // An item without a parent keeps the delete rule, since the parent check needs a parent to
    // look at.
    if (rule.action == ContextAction::kDeleteEntry && item.parent() &&
        !(item.parent()->label() == "PMTs" || item.parent()->label().rfind("programs ", 0) == 0))
      return nullptr;
    return &rule;
  }
  return nullptr;
}

}  // namespace

// fetch_ and commit_ are built over form_ and tables_, and the model over the root of tables_'s
// tree.
CMuxPsiView::CMuxPsiView(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent),
      form_(FormFor(parameter)),
      fetch_(form_, 0, tables_),
      commit_(form_, tables_),
      model_(std::make_unique<PsiTreeModel>(tables_.tree.root())) {
  auto* layout = new QHBoxLayout(this);
  tree_ = new QTreeView(this);
  tree_->setModel(model_.get());
  tree_->setHeaderHidden(true);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(tree_, 1);
  RegisterControl(kTree, tree_);

  auto* side = new QVBoxLayout;
  auto* channelLabel = new QLabel(QStringLiteral("Channel:"), this);
  channels_ = new QComboBox(this);
  side->addWidget(channelLabel);
  side->addWidget(channels_);
  RegisterControl(kChannelLabel, channelLabel);
  RegisterControl(kChannelCombo, channels_);
  const std::pair<int, const char*> buttons[] = {{kGetFromInputButton, "Get From Input"},
                                                 {kParseButton, "Parse"},
                                                 {kGetButton, "Get"},
                                                 {kSetButton, "Set"}};
  for (const auto& [id, text] : buttons) {
    auto* button = new QPushButton(QString::fromLatin1(text), this);
    side->addWidget(button);
    RegisterControl(id, button);
  }
  auto* nameEdit = new QLineEdit(this);
  nameEdit->setReadOnly(true);
  auto* valueEdit = new QPlainTextEdit(this);
  valueEdit->setEnabled(false);
  side->addWidget(new QLabel(QStringLiteral("Name"), this));
  side->addWidget(nameEdit);
  side->addWidget(new QLabel(QStringLiteral("Value"), this));
  side->addWidget(valueEdit);
  side->addStretch(1);
  RegisterControl(kNameEdit, nameEdit);
  RegisterControl(kValueEdit, valueEdit);
  layout->addLayout(side);

  // Source forms show "Get From Input" and "Parse" and rename Get to "Get From Local". Only list
  // forms show the channel combo.
  const bool sourceButtons = form_.choice == PsiChannelChoice::kSource;
  control(kGetFromInputButton)->setVisible(sourceButtons);
  control(kParseButton)->setVisible(sourceButtons);
  if (sourceButtons) controlAs<QPushButton>(kGetButton)->setText(QStringLiteral("Get From Local"));
  const bool list = form_.choice == PsiChannelChoice::kList || form_.choice == PsiChannelChoice::kModuleList;
  channelLabel->setVisible(list);
  channels_->setVisible(list);
  FillChannels({form_.channels, form_.channels + form_.channelCount});

  connect(controlAs<QPushButton>(kGetFromInputButton), &QPushButton::clicked, this, [this] { GetFromInput(); });
  connect(controlAs<QPushButton>(kParseButton), &QPushButton::clicked, this, [this] { Parse(); });
  connect(controlAs<QPushButton>(kGetButton), &QPushButton::clicked, this, [this] { Get(); });
  connect(controlAs<QPushButton>(kSetButton), &QPushButton::clicked, this, [this] { Set(); });
  // activated fires only on the operator's choice, and re-reads the tables for the channel picked.
  connect(channels_, &QComboBox::activated, this, [this] { Get(); });
  connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) { SelectItem(model_->itemAt(index)); });
  // The menu opens only on the item already selected by a click, so it acts on the item the side
  // panel shows.
  connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PsiItem* item = model_->itemAt(tree_->indexAt(at));
    if (!item || item != selected_) return;
    const QString entry = ContextEntry(*item);
    if (entry.isEmpty()) return;
    QMenu menu(this);
    QAction* action = menu.addAction(entry);
    if (menu.exec(tree_->viewport()->mapToGlobal(at)) == action) RunContextEntry(*item);
  });
  // Makes Set's CheckReadBeforeWrite require a completed fetch first.
  DeclareWriteNeeds(kTablesRead);
  ShowTree();
}

CMuxPsiView::~CMuxPsiView() = default;

std::vector<std::uint8_t> CMuxPsiView::HandledReplyCodes() const {
  return {F::kParse,  F::kGetPat, F::kSetPat, F::kGetPmt, F::kSetPmt, F::kGetSdt,
          F::kSetSdt, F::kGetCat, F::kSetCat, F::kGetNit, F::kSetNit};
}

// The previous index is kept if it is still in range, otherwise the first channel is chosen. For
// example, index 3 with two names gives index 0.
void CMuxPsiView::FillChannels(const std::vector<std::string>& names) {
  const int keep = channels_->currentIndex();
  channels_->clear();
  for (const auto& name : names) channels_->addItem(QString::fromStdString(name));
  channels_->setCurrentIndex(keep >= 0 && keep < channels_->count() ? keep : 0);
}

// ForgetSelection clears selected_ before calling SelectItem, so a value still being typed is
// dropped rather than applied to items about to be cleared.
void CMuxPsiView::ClearDeviceData() {
  fetch_.Abandon();
  commit_.Abandon();
  ForgetSelection();
  model_->BeginChange();
  tables_.store.ClearAll();
  tables_.store.ClearPmts();
  tables_.tree.root().setLabel("PSI/SI Info");
  for (PsiTable table : {PsiTable::kPat, PsiTable::kCat, PsiTable::kPmts, PsiTable::kNit, PsiTable::kSdt})
    tables_.tree.table(table).ClearChildren();
  tables_.summary = {};
  // With the module count back at one, the module channel list is rebuilt for a single module.
  tables_.moduleCount = 1;
  model_->EndChange();
  if (form_.choice == PsiChannelChoice::kModuleList) FillChannels(F::ModuleChannelNames(1));
  ShowTree();
}

void CMuxPsiView::OnInitialUpdate() {
  if (boundDevice()) Get();
}

std::optional<std::vector<MuxOutputProgram>> CMuxPsiView::MuxPagePrograms() const {
  const auto* source = dynamic_cast<const MuxProgramSource*>(firstPage());
  // A multiplex page that has not read its outputs (or has none) knows
  // nothing the PAT does not: the PAT's programs are walked then.
  if (!source || source->OutputProgramCount() == 0) return std::nullopt;
  std::vector<MuxOutputProgram> programs;
  // The multiplex page's output programs are copied by index, in its own order.
  for (std::size_t i = 0; i < source->OutputProgramCount(); ++i) programs.push_back(source->OutputProgram(i));
  return programs;
}

// The selection byte is 0, the local source code, or the channel index; an index of -1 is sent as
// 0.
void CMuxPsiView::Get() {
  std::uint8_t selection = 0;
  if (form_.choice == PsiChannelChoice::kSource) selection = F::kSourceLocal;
  if (form_.choice == PsiChannelChoice::kList || form_.choice == PsiChannelChoice::kModuleList)
    selection = std::uint8_t(std::max(0, channels_->currentIndex()));
  StartFetch(selection);
}

void CMuxPsiView::GetFromInput() { StartFetch(F::kSourceInput); }

void CMuxPsiView::Parse() {
  if (!DeviceOnline()) return;
  const std::uint8_t zero = 0;
  if (SendCommand(F::kParse, &zero, 1) != 1) return;
  parsing_ = true;
  BeginCommandWait(F::kParseWaitMs);
}

// Starting a fetch abandons any commit. fetch_.Start runs inside the model's change bracket
// because it rewrites the tables. Without multiplex page programs the pointer is null and the
// fetch walks the PAT instead.
void CMuxPsiView::StartFetch(std::uint8_t selection) {
  if (!DeviceOnline()) return;
  commit_.Abandon();
  ForgetSelection();
  model_->BeginChange();
  const auto programs = form_.pmtList == PsiPmtList::kMuxPage ? MuxPagePrograms() : std::nullopt;
  fetch_.SetTypeCode(boundDevice()->typeCode);
  const PsiStep step = fetch_.Start(selection, programs ? &*programs : nullptr);
  model_->EndChange();
  ShowTree();
  Follow(step);
}

// Diagnostics go to the log, channel and message changes are shown, and then the step's frame is
// sent.
void CMuxPsiView::Follow(const PsiStep& step) {
  for (const auto& diagnostic : step.diagnostics) qInfo("PSI editor: %s", diagnostic.c_str());
  if (step.channelsChanged) FillChannels(F::ModuleChannelNames(tables_.moduleCount));
  if (!step.message.empty()) ShowMessage(QString::fromStdString(step.message));
  if (step.send) {
    const PsiFrame& frame = *step.send;
    if (SendCommand(frame.command, frame.payload.data(), frame.payload.size(), frame.segmentNumber,
                    frame.segmentCount) == 1) {
      // Renewed at every frame the sequence sends; no awaited code, since a
      // PMT or a segment is followed by a request with the same code.
      BeginCommandWait(F::kWaitMs);
    } else {
      // A frame that cannot be sent ends both sequences and the wait, so later replies are
      // ignored.
      fetch_.Abandon();
      commit_.Abandon();
      EndCommandWait();
    }
  }
  if (step.finished) {
    // A completed step while a commit is still active does not mark the tables read.
    if (step.completed && !commit_.active()) MarkRead(kTablesRead);
    EndCommandWait();
  }
}

// A Parse reply starts a fetch from the input only when this page sent the Parse, and only once.
void CMuxPsiView::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() == F::kParse) {
    if (!parsing_) return;
    parsing_ = false;
    StartFetch(F::kSourceInput);
    return;
  }
  const auto payload = reply.payload();
  PsiStep step;
  // The selection is forgotten before a fetch reply because the reply may rebuild the items it
  // points to. Only a handled reply redraws the tree.
  if (fetch_.active()) {
    ForgetSelection();
    model_->BeginChange();
    step = fetch_.OnReply(reply.command(), reply.segmentNumber(), reply.segmentCount(), payload);
    model_->EndChange();
    if (step.handled) ShowTree();
  } else if (commit_.active()) {
    step = commit_.OnReply(reply.command());
  }
  // A reply that neither sequence handled causes no send and no message.
  if (step.handled) Follow(step);
}

void CMuxPsiView::OnPageTimer(int timerId) {
  if (timerId == kBusyTimer) {
    // A reply after the timeout changes and sends nothing.
    fetch_.Abandon();
    commit_.Abandon();
    parsing_ = false;
  }
  // The base class still handles every timer, the busy timer included.
  CFormTemplateView::OnPageTimer(timerId);
}

void CMuxPsiView::RefreshControls() {}

// Returns true when there is nothing to apply or the value is unchanged. It returns false when a
// text field's display form cannot be converted back or the edit is refused, and that false stops
// Set.
bool CMuxPsiView::ApplyPendingEdit() {
  if (!selected_ || !selected_->has(FIELD_EDITABLE)) return true;
  std::string typed = controlAs<QPlainTextEdit>(kValueEdit)->toPlainText().toStdString();
  if (selected_->has(FIELD_TEXT)) {
    const auto raw = PsiNameFromDisplay(typed);
    if (!raw) {
      ShowMessage(QString::fromLatin1(kValueLengthInvalid));
      return false;
    }
    typed = *raw;
  }
  if (typed == selected_->value()) return true;
  const PsiEditResult result = ApplyFieldEdit(*selected_, typed);
  if (result.status == PsiEditStatus::kRefused) {
    ShowMessage(QString::fromStdString(result.message));
    return false;
  }
  // The model is reset, not bracketed, since an applied field edit may change the tree.
  model_->Reset();
  ShowTree();
  return true;
}

void CMuxPsiView::ForgetSelection() {
  selected_ = nullptr;
  SelectItem(nullptr);
}

void CMuxPsiView::SelectItem(PsiItem* item) {
  // The previous item's edit is applied first. Its result is ignored here, so a refused edit shows
  // its message but the selection still moves.
  ApplyPendingEdit();
  selected_ = item;
  auto* name = controlAs<QLineEdit>(kNameEdit);
  auto* value = controlAs<QPlainTextEdit>(kValueEdit);
  if (!item) {
    name->clear();
    value->clear();
    value->setEnabled(false);
    return;
  }
  name->setText(QString::fromStdString(std::string(item->name())));
  const std::string shown = item->has(FIELD_TEXT) ? PsiNameForDisplay(item->value()) : std::string(item->value());
  value->setPlainText(QString::fromStdString(shown));
  // The value box can be typed in only for editable fields; other items show their value
  // read-only.
  value->setEnabled(item->isField() && item->has(FIELD_EDITABLE));
}

void CMuxPsiView::Set() {
  if (!DeviceOnline() || !CheckReadBeforeWrite()) return;
  // A refused pending edit or table stops the commit before anything is sent.
  if (!ApplyPendingEdit()) return;
  fetch_.Abandon();
  const std::string error = commit_.Rebuild();
  if (!error.empty()) {
    ShowMessage(QString::fromStdString(error));
    return;
  }
  if (!commit_.HasPat()) return;
  if (!services().prompter().Confirm(this, QString::fromLatin1(kCommitQuestion), QStringLiteral("Confirm"))) return;
  Follow(commit_.Start());
}

QString CMuxPsiView::ContextEntry(const PsiItem& item) {
  const ContextRule* rule = RuleFor(item);
  return rule ? QString::fromLatin1(rule->entry) : QString();
}

// The item to select afterwards is chosen before deleting: the next sibling, else the previous
// one, else the parent. For example, deleting the last of three children selects the second. An
// item with none of these is not deleted.
void CMuxPsiView::DeleteItem(PsiItem& item, PsiEditResult (*edit)(PsiItem&)) {
  PsiItem* next = item.parent() ? item.parent()->childAt(item.indexInParent() + 1) : nullptr;
  if (!next) next = item.previousSibling();
  if (!next) next = item.parent();
  if (!next) {
    ShowMessage(QStringLiteral("Delete error:psi!"));
    return;
  }
  model_->BeginChange();
  const PsiEditResult result = edit(item);
  model_->EndChange();
  if (!result.applied()) {
    ShowMessage(QString::fromStdString(result.message));
    ShowTree();
    return;
  }
  // selected_ is cleared first so SelectItem does not apply an edit to the deleted item.
  selected_ = nullptr;
  ShowTree();
  SelectItem(next);
  tree_->setCurrentIndex(model_->indexOf(next));
}

void CMuxPsiView::RunContextEntry(PsiItem& item) {
  const ContextRule* rule = RuleFor(item);
  if (!rule) return;
  switch (rule->action) {
    case ContextAction::kDeleteStream: return DeleteItem(item, DeleteStream);
    case ContextAction::kDeleteDescriptor: return DeleteItem(item, DeleteDescriptor);
    case ContextAction::kDeleteService: return DeleteItem(item, DeleteService);
    case ContextAction::kDeleteEntry: return DeleteItem(item, DeletePatEntry);
    case ContextAction::kAddElement: {
      CAddComponents dialog(services().prompter(), this);
      if (dialog.exec() != QDialog::Accepted) return;
      const auto& element = dialog.element();
      model_->BeginChange();
      // The new stream goes under the "components" item clicked, with the dialog's stream type,
      // PID and descriptors.
      const auto result = InsertStream(item, element.streamType, element.pid, element.descriptors);
      model_->EndChange();
      if (!result.applied()) ShowMessage(QString::fromStdString(result.message));
      break;
    }
    case ContextAction::kAddDescriptor: {
      CPsiAddDescriptor dialog(services().prompter(), this);
      if (dialog.exec() != QDialog::Accepted) return;
      model_->BeginChange();
      const auto result = InsertDescriptor(item, dialog.descriptor().tag, dialog.descriptor().hexData);
      model_->EndChange();
      if (!result.applied()) ShowMessage(QString::fromStdString(result.message));
      break;
    }
  }
  // After an add, whether it was applied or refused, the selection is dropped and the tree is
  // expanded again.
  ForgetSelection();
  ShowTree();
}

void CMuxPsiView::ShowTree() {
  // Expand what the tree marks expanded: the root and "PMTs" after a fetch.
  std::vector<const PsiItem*> pending{&tables_.tree.root()};
  // Depth-first walk with an explicit stack. Only items with children are pushed, so leaves are
  // never expanded.
  while (!pending.empty()) {
    const PsiItem* item = pending.back();
    pending.pop_back();
    if (item->expanded()) tree_->expand(model_->indexOf(item));
    for (const auto& child : item->children())
      if (child->childCount()) pending.push_back(child.get());
  }
}
