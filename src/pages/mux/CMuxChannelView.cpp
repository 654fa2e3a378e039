/*
 * Builds and drives the multiplexer channel page: an input tree and an output tree (split into A
 * and B roots on the two-output variant) of channel items, filled with program items from device
 * replies. Each operator action starts a reply-driven chain. SendStep sends a command and records
 * the step and awaited command code. OnDeviceResponse hands the matching reply to a handler, which
 * either sends the next step or calls EndChain. The fields out_, channel_ and program_ name what
 * the current step asks about, and each handler checks the reply's echoed bytes against them.
 * Program records live in store_, and tree items are found through their data roles rather than
 * their text.
 */
#include "pages/mux/CMuxChannelView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "pages/mux/CMuxModifyPrgDlg.h"
#include "pages/mux/CMuxModifyPrgDlg_transcode.h"
#include "pages/mux/MuxChannelVariant.h"
#include "pages/mux/MuxInputCaList.h"
#include "pages/mux/ProgramNameText.h"
#include "pages/mux/ProgramRecord.h"
#include "pages/mux/ProgramTreeItem.h"
#include "pages/mux/TranscoderProgramRecord.h"
#include "wire/WireFraming.h"
#include "wire/WireRecord.h"

namespace P = ProgramRecord;

namespace {

// Values stored under kKindRole. Items without that data, such as the output A/B roots, read as 0
// and match neither value.
enum ItemKind { kChannelItem = 1, kProgramItem = 2 };
// Item data roles: kind, 1-based channel, 1-based program index, and output (0 for the input tree,
// 1 or 2 for the outputs). ChannelItem, ProgramItem and the action handlers identify items only
// through these.
constexpr int kKindRole = Qt::UserRole;
constexpr int kChannelRole = Qt::UserRole + 1;
constexpr int kProgramRole = Qt::UserRole + 2;
constexpr int kOutRole = Qt::UserRole + 3;

}  // namespace

CMuxChannelView::CMuxChannelView(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent) {
  // The starting channel count comes from the variant. A full refresh may raise it later
  // (OnOutputProgram).
  channels_ = variant().channels;
  auto* layout = new QGridLayout(this);
  input_ = new QTreeWidget(this);
  output_ = new QTreeWidget(this);
  input_->setHeaderLabel(QStringLiteral("Input-program"));
  output_->setHeaderLabel(QStringLiteral("Output-program"));
  RegisterControl(kInputTree, input_);
  RegisterControl(kOutputTree, output_);
  layout->addWidget(input_, 0, 0);
  layout->addWidget(output_, 0, 1);

  auto* buttons = new QHBoxLayout;
  // Creates a button, registers it under its control id, adds it to the row and connects its click
  // to the given slot. The by-reference capture of buttons only holds because the helper is called
  // within this constructor.
  auto button = [&](int id, const QString& text, auto slot) {
    auto* b = new QPushButton(text, this);
    RegisterControl(id, b);
    buttons->addWidget(b);
    connect(b, &QPushButton::clicked, this, slot);
  };
  button(kAnalyseButton, QStringLiteral("Input Analyze"), [this] { Analyse(); });
  // On the two-output variant this button selects into output A and a second button into B.
  // Otherwise the single Select button targets output 1.
  button(kSelectButton, twoOutputs() ? QStringLiteral("Out A") : QStringLiteral("Select"), [this] { Select(1); });
  if (twoOutputs()) button(kOutBButton, QStringLiteral("Out B"), [this] { Select(2); });
  button(kRefreshButton, QStringLiteral("Refresh Out"), [this] { RefreshOut(); });
  button(kEditButton, QStringLiteral("Edit"), [this] { Edit(); });
  button(kRemoveButton, QStringLiteral("Remove"), [this] { Remove(); });
  keepCodeType_ = new QCheckBox(QStringLiteral("prg name keep code type"), this);
  RegisterControl(kKeepCodeTypeCheck, keepCodeType_);
  buttons->addWidget(keepCodeType_);
  // The PID remap box exists only on variants that have it, so pidRemap_ may stay null; Analyse
  // checks for that.
  if (variant().pidRemap) {
    pidRemap_ = new QCheckBox(QStringLiteral("PID Remap"), this);
    RegisterControl(kPidRemapCheck, pidRemap_);
    if (variant().remapGroup) {
      auto* group = new QGroupBox(QStringLiteral("PID Re-Mapping"), this);
      (new QHBoxLayout(group))->addWidget(pidRemap_);
      buttons->addWidget(group);
    } else {
      buttons->addWidget(pidRemap_);
    }
  }
  buttons->addStretch();
  layout->addLayout(buttons, 1, 0, 1, 2);
  // Run after the controls exist, so both trees show their channel items from the start.
  BuildTrees();
}

const MuxChannelVariant& CMuxChannelView::variant() const { return MuxChannelVariantOf(pageParameter()); }
bool CMuxChannelView::twoOutputs() const { return variant().twoOutputs; }
bool CMuxChannelView::transcoder() const { return variant().transcoder; }
const WireLayout& CMuxChannelView::RecordLayout() const {
  return transcoder() ? TranscoderProgramRecord::Layout() : P::Layout();
}

// Zero when no device is bound. Otherwise the limit comes from the device type code and is passed
// to the program dialog in Edit.
unsigned CMuxChannelView::IpIndexLimit() const { return boundDevice() ? MuxIpIndexLimit(boundDevice()->typeCode) : 0; }

std::vector<std::uint8_t> CMuxChannelView::HandledReplyCodes() const {
  return {P::kAnalyseCommand, P::kInputCommand, P::kOutputCommand, P::kEditCommand,
          P::kCaCommand,      P::kSelectCommand, P::kRemoveCommand};
}

// Clears both trees, so every program item and CA item is dropped, while store_ is left as it is.
// Example: channels_ 8 on the two-output variant gives 8 input channel items, plus two roots
// holding 8 channels each, tagged out 1 and out 2.
void CMuxChannelView::BuildTrees() {
  input_->clear();
  output_->clear();
  auto channels = [this](QTreeWidget* tree, QTreeWidgetItem* root, unsigned out) {
    for (unsigned ch = 1; ch <= channels_; ++ch) {
      auto* item = root ? new QTreeWidgetItem(root) : new QTreeWidgetItem(tree);
      item->setText(0, QStringLiteral("Channel %1").arg(ch));
      item->setData(0, kKindRole, kChannelItem);
      item->setData(0, kChannelRole, ch);
      item->setData(0, kOutRole, out);
    }
  };
  channels(input_, nullptr, 0);
  if (twoOutputs()) {
    for (unsigned out : {1u, 2u}) {
      auto* root = new QTreeWidgetItem(output_);
      root->setText(0, out == 1 ? QStringLiteral("Output Channel A") : QStringLiteral("Output Channel B"));
      channels(output_, root, out);
      root->setExpanded(true);
    }
  } else {
    channels(output_, nullptr, 1);
  }
}

// Walks the whole tree depth-first, so channels under the A/B roots are found too. Out 0 searches
// the input tree and any other value searches the output tree.
QTreeWidgetItem* CMuxChannelView::ChannelItem(unsigned out, unsigned channel) const {
  QTreeWidget* tree = out == 0 ? input_ : output_;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, kKindRole).toInt() == kChannelItem && (*it)->data(0, kChannelRole).toUInt() == channel &&
        (*it)->data(0, kOutRole).toUInt() == out)
      return *it;
  return nullptr;
}

// Only direct children of the channel item are searched. Null comes back when the channel item
// itself is missing.
QTreeWidgetItem* CMuxChannelView::ProgramItem(unsigned out, unsigned channel, unsigned programIndex) const {
  QTreeWidgetItem* parent = ChannelItem(out, channel);
  for (int i = 0; parent && i < parent->childCount(); ++i) {
    QTreeWidgetItem* item = parent->child(i);
    if (item->data(0, kKindRole).toInt() == kProgramItem && item->data(0, kProgramRole).toUInt() == programIndex)
      return item;
  }
  return nullptr;
}

// Returns the page to its device-less state: store emptied, no chain running, channel count back
// to the variant default, and trees rebuilt without programs.
void CMuxChannelView::ClearDeviceData() {
  store_.Clear();
  step_ = Step::kIdle;
  channels_ = variant().channels;
  BuildTrees();
}

void CMuxChannelView::OnInitialUpdate() {
  if (boundDevice() && Online()) RefreshOut();
}

void CMuxChannelView::OnPageTimer(int timerId) {
  // When the busy timer fires, the chain drops to idle, so a late reply is ignored by
  // OnDeviceResponse. The base class still handles the timer.
  if (timerId == kBusyTimer) step_ = Step::kIdle;
  CFormTemplateView::OnPageTimer(timerId);
}

bool CMuxChannelView::Online() const { return boundDevice() && boundDevice()->isOnline(); }
bool CMuxChannelView::keepCodeType() const { return keepCodeType_->isChecked(); }

QTreeWidgetItem* CMuxChannelView::SelectedItem(QTreeWidget* tree) const {
  const auto items = tree->selectedItems();
  // Falls back to the current item when nothing is selected. The result may be null.
  return items.isEmpty() ? tree->currentItem() : items.front();
}

bool CMuxChannelView::SendStep(enum Step step, std::uint8_t command, std::vector<std::uint8_t> payload) {
  // Any result other than 1 counts as not sent. The chain ends at once so the page is not left
  // waiting.
  if (SendCommand(command, payload.data(), payload.size()) != 1) {
    EndChain();
    return false;
  }
  // Step and awaited code are set only after a successful send. OnDeviceResponse accepts only a
  // reply with this command code.
  step_ = step;
  awaited_ = command;
  // No awaited code: the chain ends the wait itself, also where one step
  // repeats the command of the one before.
  BeginCommandWait(kWaitMs);
  return true;
}

void CMuxChannelView::EndChain() {
  step_ = Step::kIdle;
  EndCommandWait();
}

// ---- input analysis

void CMuxChannelView::Analyse() {
  // Every action is ignored while offline or while a chain is still running.
  if (!Online() || isBusy()) return;
  QTreeWidgetItem* item = SelectedItem(input_);
  if (!item || item->data(0, kKindRole).toInt() != kChannelItem) {
    ShowMessage(QStringLiteral("Please select Input Channel!"));
    return;
  }
  const unsigned channel = item->data(0, kChannelRole).toUInt();
  // The two-output variant accepts input channels 1 to 8, the others up to kMaxChannels, and never
  // past the channels currently shown.
  if (channel < 1 || channel > (twoOutputs() ? 8u : MuxChannelStore::kMaxChannels) || channel > channels_) {
    ShowMessage(QStringLiteral("Don't support !"));
    return;
  }
  // Old program items and stored input records for this channel are dropped first, so the tree
  // shows only what this analysis returns.
  qDeleteAll(item->takeChildren());
  store_.ClearInputChannel(channel);
  channel_ = channel;
  // The request is the channel, then 1. Single-output variants add a third byte: 0 when PID remap
  // is checked, and 1 when it is unchecked or absent. Example: channel 3 with remap checked sends
  // {3, 1, 0}.
  std::vector<std::uint8_t> request{std::uint8_t(channel), 1};
  if (!twoOutputs()) request.push_back(pidRemap_ && pidRemap_->isChecked() ? 0 : 1);
  SendStep(Step::kAnalyse, P::kAnalyseCommand, std::move(request));
}

void CMuxChannelView::OnAnalysed(const ReplyView& reply) {
  const auto channel = reply.u8(0);
  const auto programs = reply.u8(1);
  // A short reply, or one naming another channel, ends the chain without a message.
  if (!channel || !programs || *channel != channel_) return EndChain();
  if (*programs == 0) {
    ShowMessage(QStringLiteral("Channel %1 no input!").arg(channel_));
    return EndChain();
  }
  SendStep(Step::kCa, P::kCaCommand, {std::uint8_t(channel_)});
}

void CMuxChannelView::OnCaList(const ReplyView& reply) {
  const auto list = WireRecord::Decode(MuxInputCaList::Layout(), reply.payload());
  if (!list || list->Get(MuxInputCaList::kChannel) != channel_) return EndChain();
  // The CA information goes under the input channel item. Program reading then starts at index 1
  // on the same channel.
  if (QTreeWidgetItem* channel = ChannelItem(0, channel_)) AddCaInfoItem(*channel, *list);
  program_ = 1;
  SendStep(Step::kInputProgram, P::kInputCommand, {std::uint8_t(channel_), 1});
}

void CMuxChannelView::OnInputProgram(const ReplyView& reply) {
  const auto channel = reply.u8(0);
  const auto index = reply.u8(1);
  const auto count = reply.u8(2);
  // The reply must echo the channel and the program index just requested. Otherwise the chain
  // ends.
  if (!channel || !index || !count || *channel != channel_ || *index != program_) return EndChain();
  // A reply short of a whole record is counted but not shown.
  if (reply.size() >= P::kHeadSize + RecordLayout().size)
    if (auto record = WireRecord::Decode(RecordLayout(), reply.payload().subspan(P::kHeadSize)))
      if (store_.StoreInput(channel_, program_, *record)) ShowProgram(ChannelItem(0, channel_), 0, channel_, program_, *record);
  // The device's count is capped at kMaxPrograms. Example: count 5 reads indices 1 through 5 and
  // the reply for 5 ends the chain. A count of 0 or 1 ends after the first reply.
  const unsigned programs = std::min<unsigned>(*count, MuxChannelStore::kMaxPrograms);
  if (program_ >= programs) return EndChain();
  ++program_;
  SendStep(Step::kInputProgram, P::kInputCommand, {std::uint8_t(channel_), std::uint8_t(program_)});
}

// ---- output refresh

void CMuxChannelView::RefreshOut() {
  // Clears program items under every output channel and all stored outputs. It then reads output
  // 1, channel 1, program 1, and NextOutputRead walks the rest.
  if (!Online() || isBusy()) return;
  for (QTreeWidgetItemIterator it(output_); *it; ++it)
    if ((*it)->data(0, kKindRole).toInt() == kChannelItem) qDeleteAll((*it)->takeChildren());
  store_.ClearOutputs();
  SendOutputRead(1, 1, 1);
}

// Sets the current target so OnOutputProgram's echo check matches. During an edit the step becomes
// kEditRead, which reads back only this one program. Otherwise it is kRefresh, and the walk
// continues.
bool CMuxChannelView::SendOutputRead(unsigned out, unsigned channel, unsigned programIndex) {
  out_ = out;
  channel_ = channel;
  program_ = programIndex;
  std::vector<std::uint8_t> request{std::uint8_t(channel), std::uint8_t(programIndex)};
  if (twoOutputs()) request.push_back(std::uint8_t(out));
  return SendStep(step_ == Step::kEdit || step_ == Step::kEditRead ? Step::kEditRead : Step::kRefresh,
              P::kOutputCommand, std::move(request));
}

void CMuxChannelView::OnOutputProgram(const ReplyView& reply) {
  // On the two-output variant the header has one extra byte, the output at offset 3. Single-output
  // replies are taken as output 1.
  const std::size_t head = P::kHeadSize + (twoOutputs() ? 1 : 0);
  const auto channel = reply.u8(0);
  const auto index = reply.u8(1);
  const auto count = reply.u8(2);
  const auto out = twoOutputs() ? reply.u8(3) : std::optional<std::uint8_t>(1);
  if (!channel || !index || !count || !out || *channel != channel_ || *index != program_ || *out != out_)
    return EndChain();
  // This only happens in a full refresh, and only on variants that report it. BuildTrees drops
  // every program item shown so far, so it must run before this reply's record is shown.
  if (step_ == Step::kRefresh && reply.segmentNumber() == 16 && variant().sixteenWhenReported && channels_ != 16) {
    // A 16-channel device: the trees grow before its first program shows.
    channels_ = MuxChannelStore::kMaxChannels;
    BuildTrees();
  }
  // A record is shown only if it is whole, decodes, has a nonzero output flag and is accepted by
  // the store. Any item already there for the same program is deleted first, so a re-read replaces
  // it instead of duplicating it.
  if (reply.size() >= head + RecordLayout().size)
    if (auto record = WireRecord::Decode(RecordLayout(), reply.payload().subspan(head)))
      if (record->Get(P::kOutputFlag) != 0 && store_.StoreOutput(out_, channel_, program_, *record)) {
        delete ProgramItem(out_, channel_, program_);
        ShowProgram(ChannelItem(out_, channel_), out_, channel_, program_, *record);
      }
  if (step_ == Step::kEditRead) return EndChain();
  NextOutputRead(out_, channel_, program_, std::min<unsigned>(*count, MuxChannelStore::kMaxPrograms));
}

// Walk order: next program in the channel while index < count, then program 1 of the next channel
// up to channels_, then output 2 from channel 1 on the two-output variant. Example, single output
// with channels_ 2 and counts 2 and 1: (1,1,1) → (1,1,2) → (1,2,1) → end.
void CMuxChannelView::NextOutputRead(unsigned out, unsigned channel, unsigned programIndex, unsigned count) {
  if (programIndex < count) {
    SendOutputRead(out, channel, programIndex + 1);
  } else if (channel < channels_) {
    SendOutputRead(out, channel + 1, 1);
  } else if (twoOutputs() && out == 1) {
    SendOutputRead(2, 1, 1);
  } else {
    EndChain();
    SendCommand(0x02);  // the version request closes a full refresh
  }
}

// ---- select, edit, remove

void CMuxChannelView::Select(unsigned out) {
  if (!Online() || isBusy()) return;
  QTreeWidgetItem* item = SelectedItem(input_);
  // Only a program item in the input tree can be selected.
  if (!item || item->data(0, kKindRole).toInt() != kProgramItem) return;
  const unsigned channel = item->data(0, kChannelRole).toUInt();
  const unsigned index = item->data(0, kProgramRole).toUInt();
  if (channel < 1 || channel > channels_) return;
  // A program the store already has as an output is refused before anything is sent.
  if (store_.HasOutput(channel, index)) {
    ShowMessage(QStringLiteral("The program has already been selected!"));
    return;
  }
  out_ = out;
  channel_ = channel;
  program_ = index;
  std::vector<std::uint8_t> request{std::uint8_t(channel), std::uint8_t(index)};
  if (twoOutputs()) request.push_back(std::uint8_t(out));
  SendStep(Step::kSelect, P::kSelectCommand, std::move(request));
}

void CMuxChannelView::OnSelected(const ReplyView& reply) {
  // The select reply's header is only the channel and index, so the record starts at offset 2,
  // unlike the output-read reply.
  constexpr std::size_t kHead = 2;
  const auto channel = reply.u8(0);
  const auto index = reply.u8(1);
  if (!channel || !index || *channel != channel_ || *index != program_) return EndChain();
  // A reply without a whole record ends the chain. Only the transcoder variant shows a message for
  // it.
  if (reply.size() < kHead + RecordLayout().size) {
    if (transcoder()) ShowMessage(QStringLiteral("Eorror:quantity of programs should <= 8"));
    return EndChain();
  }
  if (auto record = WireRecord::Decode(RecordLayout(), reply.payload().subspan(kHead));
      record && store_.StoreOutput(out_, channel_, program_, *record)) {
    delete ProgramItem(out_, channel_, program_);
    ShowProgram(ChannelItem(out_, channel_), out_, channel_, program_, *record);
  }
  EndChain();
}

// Edits a copy of the stored output record, so the store is not changed here. It changes only when
// the device answers and the program is read back.
void CMuxChannelView::Edit() {
  if (!Online() || isBusy()) return;
  QTreeWidgetItem* item = SelectedItem(output_);
  if (!item || item->data(0, kKindRole).toInt() != kProgramItem) return;
  const unsigned out = item->data(0, kOutRole).toUInt();
  const unsigned channel = item->data(0, kChannelRole).toUInt();
  const unsigned index = item->data(0, kProgramRole).toUInt();
  const WireRecord* stored = store_.Output(out, channel, index);
  if (!stored) return;
  WireRecord record = *stored;
  // A test editor set through setProgramEditor replaces the dialogs. Otherwise the transcoder
  // variant gets its own dialog, and the others get the program dialog with the IP index limit.
  const bool accepted = editor_ ? editor_(record) : [&] {
    if (transcoder()) return CMuxModifyPrgDlg_transcode(record, keepCodeType(), services().prompter(), this).exec() ==
                             QDialog::Accepted;
    CMuxModifyPrgDlg::Options options;
    options.keepCodeType = keepCodeType();
    options.ipIndexLimit = IpIndexLimit();
    return CMuxModifyPrgDlg(record, options, services().prompter(), this).exec() == QDialog::Accepted;
  }();
  if (!accepted) return;
  // Only on single-output variants: the new IP index is checked against the users in the store,
  // given this program's channel and index. A conflict shows its text and sends nothing.
  if (!twoOutputs())
    if (const auto user = FindIpIndexConflict(store_.IpIndexUsers(), channel, index, record.Get(P::kIpIndex))) {
      ShowMessage(QString::fromStdString(IpIndexConflictText(*user)));
      return;
    }
  out_ = out;
  channel_ = channel;
  program_ = index;
  // The payload is channel, index, output byte on two outputs only, then the whole record's bytes.
  std::vector<std::uint8_t> payload{std::uint8_t(channel), std::uint8_t(index)};
  if (twoOutputs()) payload.push_back(std::uint8_t(out));
  const auto bytes = record.bytes();
  payload.insert(payload.end(), bytes.begin(), bytes.end());
  SendStep(Step::kEdit, P::kEditCommand, std::move(payload));
}

void CMuxChannelView::Remove() {
  if (!Online() || isBusy()) return;
  QTreeWidgetItem* item = SelectedItem(output_);
  if (!item || item->data(0, kKindRole).toInt() != kProgramItem) return;
  // The remove request always carries the output byte as its third byte, whichever variant is in
  // use.
  out_ = item->data(0, kOutRole).toUInt();
  channel_ = item->data(0, kChannelRole).toUInt();
  program_ = item->data(0, kProgramRole).toUInt();
  SendStep(Step::kRemove, P::kRemoveCommand, {std::uint8_t(channel_), std::uint8_t(program_), std::uint8_t(out_)});
}

void CMuxChannelView::OnRemoved(const ReplyView& reply) {
  const auto channel = reply.u8(0);
  const auto index = reply.u8(1);
  // The tree item and stored output are removed only when the reply echoes the same channel and
  // index. The chain ends either way.
  if (channel && index && *channel == channel_ && *index == program_) {
    delete ProgramItem(out_, channel_, program_);
    store_.RemoveOutput(out_, channel_, program_);
  }
  EndChain();
}

// ---- replies

void CMuxChannelView::OnDeviceResponse(const ReplyView& reply) {
  // The reply is dropped when no chain runs, the wait has ended, or its command differs from the
  // one last sent.
  if (step_ == Step::kIdle || !isBusy() || reply.command() != awaited_) return;
  switch (step_) {
    case Step::kAnalyse: return OnAnalysed(reply);
    case Step::kCa: return OnCaList(reply);
    case Step::kInputProgram: return OnInputProgram(reply);
    case Step::kRefresh:
    case Step::kEditRead: return OnOutputProgram(reply);
    case Step::kSelect: return OnSelected(reply);
    case Step::kEdit: SendOutputRead(out_, channel_, program_); return;  // show the program as the device now has it
    case Step::kRemove: return OnRemoved(reply);
    case Step::kIdle: return;
  }
}

// Inserts the new item before the first program child with a higher index, passing over
// non-program children such as the CA item. Example: with programs 1 and 3 present, index 2 goes
// in at position 1.
void CMuxChannelView::ShowProgram(QTreeWidgetItem* channelItem, unsigned out, unsigned channel,
                                  unsigned programIndex, const WireRecord& record) {
  if (!channelItem) return;
  auto* item = new QTreeWidgetItem;
  // Program items in index order.
  int at = 0;
  while (at < channelItem->childCount() &&
         !(channelItem->child(at)->data(0, kKindRole).toInt() == kProgramItem &&
           channelItem->child(at)->data(0, kProgramRole).toUInt() > programIndex))
    ++at;
  channelItem->insertChild(at, item);
  item->setData(0, kKindRole, kProgramItem);
  item->setData(0, kChannelRole, channel);
  item->setData(0, kProgramRole, programIndex);
  item->setData(0, kOutRole, out);
  FillProgramItem(*item, programIndex, record, {.input = out == 0, .keepCodeType = keepCodeType()});
}
