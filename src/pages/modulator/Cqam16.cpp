/*
 * Shows which input programs are multiplexed onto which QAM output channels. It lets the operator
 * assign, remove, edit and re-read them through chains of device commands. Programs are held per
 * input slot of the selected input group in programs_, and both trees are rebuilt from that store;
 * each tree item carries kind, slot and program-index roles that SelectedProgram reads back.
 * Refresh reads the module count and CA block and then walks every slot program by program, while
 * Analyse reads one slot. Each step sets sequence_ and a command wait, and a reply is used only
 * while the page is busy and sequence_ names the step it answers.
 */
#include "pages/modulator/Cqam16.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "pages/modulator/Qam16Multiplex.h"
#include "pages/mux/Cmux_modify_prginfo.h"
#include "pages/mux/MuxProgramInfoEdit.h"
#include "pages/mux/MuxStreamTypeText.h"
#include "pages/scrambler/SasQam16ProgramRecord.h"

namespace {

namespace M = Qam16Multiplex;
namespace R = SasQam16ProgramRecord;

// One slot per input of a group; an input's zero-based number is kSlots * group + slot.
constexpr int kSlots = int(M::kGroupSize);
// The low 16 bits of a program's channels word mark the output channels carrying it, bit n for
// channel n. Remove clears all of them and keeps any bits above.
constexpr std::uint32_t kChannelBits = 0xFFFF;

QString Hex(std::uint32_t v) { return QString::number(v, 16); }

QString FieldText(const WireRecord& record, std::string_view field) {
  std::string text;
  record.GetText(field, text);
  return QString::fromStdString(text);
}

// Looks the field up by name in the program record layout. The name must exist there, because the
// FindField result is dereferenced without a check.
std::uint32_t FieldValue(const WireRecord& record, std::string_view field) {
  return record.Get(*R::Layout().FindField(field));
}

// Two-digit, zero-padded range, e.g. GroupText(9, 16) gives "09-16".
QString GroupText(int first, int last) {
  return QStringLiteral("%1-%2").arg(first, 2, 10, QChar(u'0')).arg(last, 2, 10, QChar(u'0'));
}

}  // namespace

Cqam16::Cqam16(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent),
      inputGroup_(new QComboBox(this)),
      outputGroup_(new QComboBox(this)),
      multiplexTo_(new QComboBox(this)),
      inputTree_(new QTreeWidget(this)),
      outputTree_(new QTreeWidget(this)) {
  // One entry per input group, kMaxInputs / kGroupSize of them, with labels counting eight numbers
  // per group: 01-08, 09-16 and so on.
  for (int g = 0; g < int(M::kMaxInputs / M::kGroupSize); ++g) inputGroup_->addItem(GroupText(8 * g + 1, 8 * g + 8));
  inputTree_->setHeaderHidden(true);
  outputTree_->setHeaderHidden(true);
  RegisterControl(kInputGroupCombo, inputGroup_);
  RegisterControl(kOutputGroupCombo, outputGroup_);
  RegisterControl(kMultiplexToCombo, multiplexTo_);
  RegisterControl(kInputTree, inputTree_);
  RegisterControl(kOutputTree, outputTree_);
  connect(inputGroup_, &QComboBox::currentIndexChanged, this, [this] {
    // The programs held belong to the previous group's inputs.
    for (auto& list : programs_) list.clear();
    Refresh();
  });
  // A new output group only needs the trees rebuilt, but Refresh also re-reads when the device is
  // reachable.
  connect(outputGroup_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  // Only the operator's choice assigns; the page's own selection of the carrying channel does not.
  connect(multiplexTo_, &QComboBox::activated, this, [this](int index) { MultiplexTo(index); });
  // Moving through the input tree only shows the selected program's carrying channel in the
  // Multiplex To combo.
  connect(inputTree_, &QTreeWidget::currentItemChanged, this, [this] { ShowCarriedChannel(); });

  auto* remap = new QCheckBox(QStringLiteral("PID Remap"), this);
  remap->setChecked(true);
  RegisterControl(kPidRemapCheck, remap);
  // Creates a push button registered under id whose click runs the given member action.
  const auto button = [this](int id, const QString& text, void (Cqam16::*action)()) {
    auto* b = new QPushButton(text, this);
    RegisterControl(id, b);
    connect(b, &QPushButton::clicked, this, action);
    return b;
  };

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Input Channel Infor.:"), this));
  left->addWidget(inputGroup_);
  left->addWidget(inputTree_, 1);
  auto* middle = new QVBoxLayout;
  middle->addWidget(button(kRefreshButton, QStringLiteral("Refresh"), &Cqam16::Refresh));
  middle->addWidget(remap);
  middle->addWidget(button(kAnalyseButton, QStringLiteral("Input Analyze"), &Cqam16::Analyse));
  middle->addWidget(new QLabel(QStringLiteral("Multiplex To:"), this));
  middle->addWidget(multiplexTo_);
  middle->addWidget(button(kEditButton, QStringLiteral("Edit"), &Cqam16::Edit));
  middle->addWidget(button(kRemoveButton, QStringLiteral("Remove"), &Cqam16::Remove));
  middle->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Output Channel Infor.:"), this));
  right->addWidget(outputGroup_);
  right->addWidget(outputTree_, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(middle);
  layout->addLayout(right, 1);
  // Built at once with no programs held and modules_ at zero, so every output channel gets only
  // empty input nodes.
  RebuildInputTree();
  RebuildOutputTree();
}

std::vector<std::uint8_t> Cqam16::HandledReplyCodes() const {
  return {M::kAnalyseCommand, M::kReadCommand, M::kAssignCommand, M::kEditCommand, M::kRefreshCommand};
}

// Returns null for an out-of-range slot, a negative index or an index past the slot's list, so
// tree items left from an older read resolve to nothing.
const WireRecord* Cqam16::program(int slot, int index) const {
  if (slot < 0 || slot >= kSlots || index < 0) return nullptr;
  const auto& list = programs_[std::size_t(slot)];
  return std::size_t(index) < list.size() ? &list[std::size_t(index)] : nullptr;
}

// An empty combo gives -1, which counts as group 0.
int Cqam16::inputGroup() const { return std::max(0, inputGroup_->currentIndex()); }
int Cqam16::outputGroup() const { return std::max(0, outputGroup_->currentIndex()); }
unsigned Cqam16::InputNumber(int slot) const { return unsigned(kSlots * inputGroup() + slot); }

// The output groups and channels the device's modules give.
void Cqam16::FillModuleLists() {
  // Without the blocker, clearing and refilling the output groups would fire their Refresh while
  // the lists are half built. The blocker stays in scope through the setCurrentIndex below as
  // well.
  const QSignalBlocker blockGroups(outputGroup_);
  const int group = outputGroup_->currentIndex();
  outputGroup_->clear();
  multiplexTo_->clear();
  // Each module adds one group of four outputs and four QAM-nn entries. With modules_ 2 the groups
  // are 01-04 and 05-08, and the channels are QAM-01 to QAM-08.
  for (int m = 0; m < modules_; ++m) {
    outputGroup_->addItem(GroupText(4 * m + 1, 4 * m + 4));
    for (int c = 4 * m; c < 4 * m + 4; ++c) multiplexTo_->addItem(QStringLiteral("QAM-%1").arg(c + 1, 2, 10, QChar(u'0')));
  }
  // The earlier group stays selected while it still exists; otherwise the first group is chosen,
  // or none when there are no modules.
  outputGroup_->setCurrentIndex(group >= 0 && group < modules_ ? group : (modules_ > 0 ? 0 : -1));
  // No channel is shown until a program is selected in the input tree.
  multiplexTo_->setCurrentIndex(-1);
}

void Cqam16::RebuildInputTree() {
  inputTree_->clear();
  for (int slot = 0; slot < kSlots; ++slot) {
    auto* item = new QTreeWidgetItem(inputTree_, {QStringLiteral("%1 %2").arg(QStringLiteral("Channel")).arg(InputNumber(slot) + 1)});
    item->setData(0, kKindRole, kChannelItem);
    item->setData(0, kSlotRole, slot);
    for (std::size_t p = 0; p < programs_[std::size_t(slot)].size(); ++p) AddProgramItems(item, slot, int(p), false);
  }
}

void Cqam16::RebuildOutputTree() {
  outputTree_->clear();
  // The number of output channels the device's modules provide. Channels of the shown group beyond
  // it keep only empty input nodes.
  const unsigned channels = unsigned(modules_) * M::kChannelsPerModule;
  for (int n = 0; n < int(M::kChannelsPerModule); ++n) {
    // Output channels are numbered 4 * group + n. For example, group 1 with n 2 is channel 6 and
    // tests bit 0x40 of each program's channels word.
    const unsigned channel = unsigned(4 * outputGroup() + n);
    auto* root = new QTreeWidgetItem(outputTree_, {QStringLiteral("%1 %2").arg(QStringLiteral("Output Channel")).arg(channel + 1)});
    root->setData(0, kKindRole, kOutputRoot);
    for (int slot = 0; slot < kSlots; ++slot) {
      auto* input = new QTreeWidgetItem(root, {QStringLiteral("%1 %2").arg(QStringLiteral("Channel")).arg(InputNumber(slot) + 1)});
      input->setData(0, kKindRole, kChannelItem);
      input->setData(0, kSlotRole, slot);
      if (channel >= channels) continue;
      for (std::size_t p = 0; p < programs_[std::size_t(slot)].size(); ++p)
        if (programs_[std::size_t(slot)][p].Get(R::kChannels) & (1u << channel)) AddProgramItems(input, slot, int(p), true);
    }
    root->setExpanded(true);
  }
}

void Cqam16::AddProgramItems(QTreeWidgetItem* parent, int slot, int index, bool output) {
  const WireRecord& r = programs_[std::size_t(slot)][std::size_t(index)];
  // Input items show the input name; output items show the name MuxProgramInfoEdit presents for
  // the record.
  const QString name = output ? QString::fromStdString(MuxProgramInfoEdit::ShownName(r)) : FieldText(r, "inputName");
  auto* item = new QTreeWidgetItem(parent, {QStringLiteral("%1 %2").arg(index + 1).arg(name)});
  item->setData(0, kKindRole, kProgramItem);
  item->setData(0, kSlotRole, slot);
  item->setData(0, kProgramRole, index);
  const auto detail = [item](const QString& text) {
    auto* d = new QTreeWidgetItem(item, {text});
    d->setData(0, kKindRole, kDetailItem);
  };
  const std::string_view side = output ? "output" : "input";
  // Field names are built from the side, e.g. "inputServiceId" or "outputPmtPid".
  const auto value = [&](std::string_view what) { return FieldValue(r, std::string(side) + std::string(what)); };
  detail(QStringLiteral("Service ID:%1").arg(value("ServiceId")));
  detail(QStringLiteral("PMT PID:0x") + Hex(value("PmtPid")));
  detail(QStringLiteral("PCR PID:0x") + Hex(value("PcrPid")));
  // Stream element field 0 is the stream type, field 1 the input PID and field 2 the output PID.
  const WireField& pid = R::kStreams.fields[output ? 2 : 1];
  for (std::size_t s = 0; s < r.ElementCount(R::kStreams); ++s)
    detail(StreamTypeText(std::uint8_t(r.GetElement(R::kStreams, s, R::kStreams.fields[0]))) + QStringLiteral(":0x") +
           Hex(r.GetElement(R::kStreams, s, pid)));
  // Only output items list the four ECM PIDs, read from fields ecmPid1 to ecmPid4.
  if (!output) return;
  for (int c = 1; c <= 4; ++c)
    detail(QStringLiteral("CA-%1 ECM PID:0x").arg(c) + Hex(FieldValue(r, "ecmPid" + std::to_string(c))));
}

Cqam16::Selected Cqam16::SelectedProgram(const QTreeWidget* tree) const {
  const QTreeWidgetItem* item = tree->currentItem();
  // Channel and detail items yield an empty Selected, which callers detect by testing for a
  // negative slot.
  if (!item || item->data(0, kKindRole).toInt() != kProgramItem) return {};
  const int slot = item->data(0, kSlotRole).toInt();
  const int index = item->data(0, kProgramRole).toInt();
  // A tree item can outlive its program after a re-read, so the slot and index are checked against
  // the store.
  return program(slot, index) ? Selected{slot, index} : Selected{};
}

void Cqam16::ShowCarriedChannel() {
  const Selected s = SelectedProgram(inputTree_);
  // CarriedOn looks for the channel marked in the word among those the modules provide. When none
  // is found, the combo is left blank.
  const auto channel = s.slot < 0 ? std::nullopt : M::CarriedOn(program(s.slot, s.index)->Get(R::kChannels), unsigned(modules_));
  multiplexTo_->setCurrentIndex(channel ? int(*channel) : -1);
}

void Cqam16::ClearDeviceData() {
  for (auto& list : programs_) list.clear();
  caBlock_.reset();
  modules_ = 0;
  sequence_ = Sequence::kNone;
  fullRead_ = false;
  runSlot_ = runIndex_ = -1;
  changed_ = {};
  // Rejecting an open edit dialog makes its finished handler return without sending anything.
  if (dialog_) dialog_->reject();
  FillModuleLists();
  RebuildInputTree();
  RebuildOutputTree();
}

void Cqam16::OnInitialUpdate() {
  // Reads only once a device is bound; OnShownAgain re-reads each time the page comes back.
  if (boundDevice()) Refresh();
}

void Cqam16::OnShownAgain() { Refresh(); }

void Cqam16::hideEvent(QHideEvent* event) {
  CFormTemplateView::hideEvent(event);
  // Dropping the sequence makes replies that arrive after the page is hidden match no step, so
  // they are ignored.
  sequence_ = Sequence::kNone;
}

void Cqam16::Refresh() {
  // The trees are rebuilt from the held programs even when no request can go out.
  RebuildInputTree();
  RebuildOutputTree();
  if (!DeviceOnline() || !isShownPage() || isBusy()) return;
  const std::uint8_t request[M::kRefreshRequestSize] = {};
  // SendCommand returns 1 when the command went out; any other result leaves the page idle. The
  // request itself is all zero bytes.
  if (SendCommand(M::kRefreshCommand, request, sizeof request) != 1) return;
  sequence_ = Sequence::kRefresh;
  BeginCommandWait(kSequenceWaitMs);
}

void Cqam16::Analyse() {
  if (!DeviceOnline() || isBusy()) return;
  const QTreeWidgetItem* item = inputTree_->currentItem();
  // Only a top-level channel node of the input tree names an input that can be analysed.
  if (!item || item->parent() || item->data(0, kKindRole).toInt() != kChannelItem) {
    ShowMessage(QStringLiteral("Please select Input Channel!"));
    return;
  }
  const int slot = item->data(0, kSlotRole).toInt();
  if (InputNumber(slot) >= M::kMaxInputs) return;
  const bool remap = controlAs<QCheckBox>(kPidRemapCheck)->isChecked();
  const auto request = M::AnalyseRequest(InputNumber(slot), remap);
  if (SendCommand(M::kAnalyseCommand, request.data(), request.size()) != 1) return;
  sequence_ = Sequence::kAnalyse;
  runSlot_ = slot;
  // runIndex_ -1 marks the analyse step, which OnAnalyseReply requires before acting.
  runIndex_ = -1;
  BeginCommandWait(kSequenceWaitMs);
}

void Cqam16::MultiplexTo(int channel) {
  if (!DeviceOnline() || isBusy() || channel < 0) return;
  const Selected s = SelectedProgram(inputTree_);
  if (s.slot < 0) return;
  const WireRecord& r = *program(s.slot, s.index);
  const std::uint32_t word = r.Get(R::kChannels);
  // A program is carried on one output channel at a time. One that is already carried is refused,
  // and the combo returns to its channel.
  if (const auto carried = M::CarriedOn(word, unsigned(modules_))) {
    ShowMessage(QStringLiteral("[%1] %2 to QAM %3")
                    .arg(FieldText(r, "inputName"), QStringLiteral("The program has already been selected!"))
                    .arg(*carried + 1));
    ShowCarriedChannel();
    return;
  }
  // Adds the chosen channel's bit to the word, e.g. channel 5 sets 0x20.
  SendChange(s.slot, s.index, word | (1u << channel));
}

void Cqam16::Remove() {
  if (!DeviceOnline() || isBusy()) return;
  const Selected s = SelectedProgram(outputTree_);
  if (s.slot < 0) return;
  SendChange(s.slot, s.index, program(s.slot, s.index)->Get(R::kChannels) & ~kChannelBits);
}

void Cqam16::SendChange(int slot, int index, std::uint32_t outputWord) {
  const auto request = M::AssignRequest(InputNumber(slot), unsigned(index), outputWord);
  if (SendCommand(M::kAssignCommand, request.data(), request.size()) != 1) return;
  // An answer for another program is ignored and the wait runs out, so the base must not end it.
  sequence_ = Sequence::kAssign;
  // changed_ names the program that the assign reply must match.
  changed_ = {slot, index};
  BeginCommandWait(kChangeWaitMs);
}

void Cqam16::Edit() {
  // Only one edit dialog can be open at a time.
  if (!DeviceOnline() || isBusy() || dialog_) return;
  const Selected s = SelectedProgram(outputTree_);
  if (s.slot < 0) return;
  const unsigned input = InputNumber(s.slot);
  dialog_ = new Cmux_modify_prginfo(*program(s.slot, s.index), {}, [this](const QString& text) { ShowMessage(text); },
                                    this);
  // The dialog deletes itself on close; dialog_ tracks it only while it is open.
  dialog_->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog_, &QDialog::finished, this, [this, s, input](int result) {
    Cmux_modify_prginfo* dialog = dialog_;
    // dialog_ is cleared first so another Edit can open; the local pointer is kept for reading the
    // record below.
    dialog_ = nullptr;
    // A binding or group change meanwhile took the program away.
    if (result != QDialog::Accepted || !program(s.slot, s.index) || InputNumber(s.slot) != input || !DeviceOnline() ||
        isBusy())
      return;
    const auto request = M::EditRequest(input, unsigned(s.index), dialog->record());
    if (SendCommand(M::kEditCommand, request.data(), request.size()) != 1) return;
    // The store takes the edited record as soon as the command is sent, before the device answers.
    programs_[std::size_t(s.slot)][std::size_t(s.index)] = dialog->record();
    sequence_ = Sequence::kEdit;
    changed_ = s;
    BeginCommandWait(kChangeWaitMs);
  });
  // open() does not block, so the request goes out from the finished handler.
  dialog_->open();
}

bool Cqam16::SendRead(int slot, int index, bool checked) {
  const auto request = M::ReadRequest(InputNumber(slot), unsigned(index));
  // Only the first request of a chain goes through SendCommand; later steps use the services'
  // unchecked send to the bound device.
  const int result = checked ? SendCommand(M::kReadCommand, request.data(), request.size())
                             : int(services().SendDeviceCommandUnchecked(boundDevice(), request.data(), request.size()));
  if (result != 1) return false;
  runSlot_ = slot;
  runIndex_ = index;
  BeginCommandWait(kSequenceWaitMs);  // each step renews the wait
  return true;
}

void Cqam16::Finish() {
  // Ends any sequence: clears the step and run position and stops the wait.
  sequence_ = Sequence::kNone;
  runSlot_ = runIndex_ = -1;
  EndCommandWait();
}

void Cqam16::OnDeviceResponse(const ReplyView& reply) {
  // A sequence's replies count only while it waits: a late one changes and sends nothing.
  if (!isBusy()) return;
  switch (reply.command()) {
    case M::kRefreshCommand: return OnRefreshReply(reply);
    case M::kAnalyseCommand: return OnAnalyseReply(reply);
    case M::kReadCommand: return OnProgramReply(reply);
    case M::kAssignCommand: return OnAssignReply(reply);
    case M::kEditCommand:
      // An edit reply counts only while an edit is waiting, and not when M::IsScramblerForm
      // accepts its payload.
      if (sequence_ != Sequence::kEdit || M::IsScramblerForm(reply.payload())) return;
      Finish();
      // Only the output tree shows the edited names and PIDs, so only it is rebuilt.
      RebuildOutputTree();
      return;
    default: return;
  }
}

void Cqam16::OnRefreshReply(const ReplyView& reply) {
  if (sequence_ != Sequence::kRefresh) return;
  const auto payload = reply.payload();
  if (payload.size() < M::kCaReplySize) return Finish();  // not parsed: the stores stay
  const int modules = payload[M::kModules.offset];
  // A module count of 0 or above kMaxModules stops the sequence and leaves the stores as they
  // were.
  if (modules == 0 || modules > int(M::kMaxModules)) {
    ShowMessage(QStringLiteral("Module Error"));
    return Finish();
  }
  caBlock_ = WireRecord::Decode(M::CaReplyLayout(), payload);
  // The output lists are refilled only when the module count changed, so the operator's group
  // choice survives an unchanged refresh.
  if (modules != modules_) {
    modules_ = modules;
    FillModuleLists();
  }
  // With fullRead_ set, each finished slot moves on to the next until every slot of the group has
  // been read.
  fullRead_ = true;
  sequence_ = Sequence::kRead;
  programs_[0].clear();
  // The first read goes through the checked send; the chain after it does not.
  if (!SendRead(0, 0, true)) Finish();
}

void Cqam16::OnAnalyseReply(const ReplyView& reply) {
  if (sequence_ != Sequence::kAnalyse || runIndex_ != -1) return;
  const auto parsed = M::ParseAnalyse(reply.payload());
  // A reply that does not parse ends the analyse.
  if (!parsed) return Finish();
  // No stream or no lock on the analysed input is reported with its 1-based number, and nothing is
  // read.
  if (parsed->input == InputNumber(runSlot_) && (parsed->state == M::kNoStream || parsed->state == M::kUnlocked)) {
    const unsigned shown = parsed->input + 1;
    ShowMessage(parsed->state == M::kNoStream ? QStringLiteral("Channel %1: there is no stream!").arg(shown)
                                              : QStringLiteral("Channel %1: Un-Lock!").arg(shown));
    Finish();
    RebuildInputTree();
    return;
  }
  // Whatever input the reply names, the page reads the one it analysed.
  const int slot = runSlot_;
  // The slot's old programs are cleared before the read. fullRead_ false stops the chain after
  // this one slot.
  programs_[std::size_t(slot)].clear();
  fullRead_ = false;
  sequence_ = Sequence::kRead;
  if (!SendRead(slot, 0, false)) Finish();
}

void Cqam16::OnProgramReply(const ReplyView& reply) {
  if (sequence_ != Sequence::kRead || runIndex_ < 0 || M::IsScramblerForm(reply.payload())) return;
  const auto parsed = M::ParseProgram(reply.payload());
  const unsigned input = InputNumber(runSlot_);
  // A repeat of an earlier step's reply does not move the sequence twice.
  if (parsed && parsed->input == input && parsed->index < unsigned(runIndex_)) return;
  // A reply that does not parse, or names another input or step, ends the reading of this slot.
  if (!parsed || parsed->input != input || parsed->index != unsigned(runIndex_)) return NextInput();
  auto& list = programs_[std::size_t(runSlot_)];
  // A record is appended only at its own position and only while it lies below the reply's count,
  // so the list stays in device order. With count 0 nothing is added.
  if (std::size_t(runIndex_) < parsed->count && std::size_t(runIndex_) == list.size()) list.push_back(parsed->record);
  // Reads continue until the index reaches count. With count 3, replies for indexes 0, 1 and 2 are
  // taken, and the one for 2 ends the slot.
  if (std::size_t(runIndex_ + 1) < parsed->count) {
    if (!SendRead(runSlot_, runIndex_ + 1, false)) Finish();
    return;
  }
  if (fullRead_) return NextInput();
  Finish();
  RebuildInputTree();
}

void Cqam16::NextInput() {
  // In a full read, the next slot is cleared and read from program 0. After the last slot, or
  // outside a full read, both trees are rebuilt.
  if (fullRead_ && runSlot_ + 1 < kSlots) {
    programs_[std::size_t(runSlot_ + 1)].clear();
    if (!SendRead(runSlot_ + 1, 0, false)) Finish();
    return;
  }
  fullRead_ = false;
  Finish();
  RebuildInputTree();
  RebuildOutputTree();
}

void Cqam16::OnAssignReply(const ReplyView& reply) {
  if (sequence_ != Sequence::kAssign) return;
  const auto parsed = M::ParseAssign(reply.payload());
  // An answer about another program is ignored: the wait runs out.
  if (!parsed || parsed->input != InputNumber(changed_.slot) || parsed->index != unsigned(changed_.index) ||
      !program(changed_.slot, changed_.index))
    return;
  WireRecord& stored = programs_[std::size_t(changed_.slot)][std::size_t(changed_.index)];
  const std::uint32_t before = stored.Get(R::kChannels);
  // The reply's record replaces the stored one, and its channels word is set to the reply's
  // outputWord.
  stored = parsed->record;
  stored.Set(R::kChannels, parsed->outputWord);
  Finish();
  // These are the bits of the shown output group, e.g. group 1 gives 0xF0. The tree is rebuilt
  // only if the program was, or now is, carried there.
  const std::uint32_t shownBits = 0xFu << (4 * outputGroup());
  if ((before | parsed->outputWord) & shownBits) RebuildOutputTree();
  ShowCarriedChannel();
}
