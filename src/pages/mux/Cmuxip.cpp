/*
 * Multiplex page with an input tree of channels and their programs and an output tree per output
 * channel listing the programs routed to it. Refresh reads the CA block, then every input of the
 * chosen group program by program; Analyse does the same for one input after the device analyses
 * it. Select, Remove and Edit each send one command and update the local record from the reply or
 * the accepted dialog. sequence_, runInput_ and runProgram_ say which reply is expected next, and
 * only the status poll's replies are taken while the page is not busy.
 */
#include "pages/mux/Cmuxip.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "pages/modulator/MultiQamStatus.h"
#include "pages/mux/Cmux_modify_prginfo.h"
#include "pages/mux/MuxProgramInfoEdit.h"
#include "pages/mux/MuxStreamTypeText.h"
#include "pages/mux/MuxipCaReply.h"
#include "pages/mux/MuxipExchange.h"
#include "pages/mux/MuxipProgramReply.h"
#include "pages/mux/MuxipVariant.h"
#include "pages/scrambler/SasCasEntry.h"
#include "pages/scrambler/SasMuxProgramRecord.h"
#include "wire/DecimalText.h"

namespace {

namespace R = SasMuxProgramRecord;
namespace X = MuxipExchange;

constexpr std::uint8_t kAnalyse = X::kAnalyseCommand;
constexpr std::uint8_t kRead = MuxipProgramReply::kReadCommand;
constexpr std::uint8_t kSelect = X::kSelectCommand;
constexpr std::uint8_t kWrite = X::kEditCommand;
constexpr std::uint8_t kCaRead = MuxipCaReply::kReadCommand;
constexpr std::uint8_t kStatus = MultiQamStatus::kReadCommand;
// Replies with this code end any running sequence through Finish.
constexpr std::uint8_t kWriteDone = 0x59;
constexpr int kSeventeenInputs = 17;

const MuxipVariant& VariantOf(int parameter) { return MuxipVariant::Of(parameter); }

QString Hex(std::uint32_t v) { return QString::number(v, 16); }

QString ShownText(const WireRecord& record, std::string_view field) {
  std::string text;
  record.GetText(field, text);
  return QString::fromStdString(text);
}

QString NameOf(const WireRecord& record, bool output) {
  // The name bytes through the DVB text rules, in the program edit's one place.
  if (output) return QString::fromStdString(MuxProgramInfoEdit::ShownName(record));
  return ShownText(record, "inputName");
}

}  // namespace

Cmuxip::Cmuxip(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent),
      inputTree_(new QTreeWidget(this)),
      outputTree_(new QTreeWidget(this)),
      group_(new QComboBox(this)) {
  inputTree_->setHeaderLabel(QStringLiteral("Input-program"));
  outputTree_->setHeaderLabel(QStringLiteral("Output-program"));
  RegisterControl(kInputTree, inputTree_);
  RegisterControl(kOutputTree, outputTree_);
  // Eight group entries of eight inputs each: index 0 reads "01-08", index 7 reads "57-64".
  for (int g = 0; g < 8; ++g) group_->addItem(QStringLiteral("%1-%2").arg(8 * g + 1, 2, 10, QChar(u'0')).arg(8 * g + 8, 2, 10, QChar(u'0')));
  RegisterControl(kGroupCombo, group_);
  // Changing the group re-reads the CA block and that group's programs.
  connect(group_, &QComboBox::currentIndexChanged, this, [this] { RefreshOut(); });

  auto* remap = new QCheckBox(QStringLiteral("PID Remap"), this);
  // The remap box is hidden and checked, so Analyse and SelectInto read it as set.
  remap->setChecked(true);
  remap->hide();
  RegisterControl(kPidRemapCheck, remap);
  // Creates a button, registers it under its id and connects its click to a member action.
  const auto button = [this](int id, const QString& text, void (Cmuxip::*action)()) {
    auto* b = new QPushButton(text, this);
    RegisterControl(id, b);
    connect(b, &QPushButton::clicked, this, action);
    return b;
  };
  auto* analyse = button(kAnalyseButton, QStringLiteral("Input Analyze"), &Cmuxip::Analyse);
  auto* refresh = button(kRefreshButton, QStringLiteral("Refresh Out"), &Cmuxip::RefreshOut);
  auto* edit = button(kEditButton, QStringLiteral("Edit"), &Cmuxip::Edit);
  auto* remove = button(kRemoveButton, QStringLiteral("Remove"), &Cmuxip::Remove);

  auto* outputs = new QGridLayout;
  // All four output buttons and bitrate labels are built; LayOut shows only as many as the output
  // count.
  for (int k = 0; k < 4; ++k) {
    outButtons_[std::size_t(k)] = new QPushButton(QStringLiteral("Out %1").arg(QChar(char16_t(u'A' + k))), this);
    RegisterControl(kOutAButton + k, outButtons_[std::size_t(k)]);
    connect(outButtons_[std::size_t(k)], &QPushButton::clicked, this, [this, k] { SelectInto(k); });
    bitrates_[std::size_t(k)] = new QLabel(this);
    RegisterControl(kBitrateLabelA + k, bitrates_[std::size_t(k)]);
    outputs->addWidget(outButtons_[std::size_t(k)], 0, k);
    outputs->addWidget(bitrates_[std::size_t(k)], 1, k);
  }
  auto* top = new QHBoxLayout;
  groupLabel_ = new QLabel(QStringLiteral("Channel:"), this);
  top->addWidget(groupLabel_);
  top->addWidget(group_);
  top->addWidget(analyse);
  top->addWidget(refresh);
  top->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addLayout(outputs);
  bottom->addStretch(1);
  bottom->addWidget(edit);
  bottom->addWidget(remove);
  auto* trees = new QHBoxLayout;
  trees->addWidget(inputTree_);
  trees->addWidget(outputTree_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(trees, 1);
  layout->addLayout(bottom);
  LayOut();
}

std::vector<std::uint8_t> Cmuxip::HandledReplyCodes() const {
  return {kAnalyse, kRead, kSelect, kWrite, kCaRead, kStatus, kWriteDone};
}

bool Cmuxip::Online() const { return boundDevice() && boundDevice()->isOnline(); }
bool Cmuxip::usesItemData() const { return VariantOf(pageParameter()).itemData; }

int Cmuxip::inputItemCount() const {
  return VariantOf(pageParameter()).InputItems(boundDevice() ? std::uint16_t(boundDevice()->typeCode) : std::uint16_t(0));
}

// The output count may depend on modules_, which a CA reply updates on the SAS mux modulator
// variant.
int Cmuxip::outputCount() const { return VariantOf(pageParameter()).Outputs(modules_); }

int Cmuxip::groupBase() const { return VariantOf(pageParameter()).InputOfItem(0, group_->currentIndex()); }

int Cmuxip::InputIndexOfItem(int item) const { return VariantOf(pageParameter()).InputOfItem(item, group_->currentIndex()); }

const WireRecord* Cmuxip::program(int input, int index) const {
  // An input outside 0..kMaxInputs-1, a negative index or one past the list yields null, so
  // callers test the result before use.
  if (input < 0 || input >= kMaxInputs || index < 0) return nullptr;
  const auto& list = programs_[std::size_t(input)];
  return std::size_t(index) < list.size() ? &list[std::size_t(index)] : nullptr;
}

int Cmuxip::groupInputCount(const ReplyView* caReply) const {
  // Without a CA reply the variant is asked with segment number 0.
  return VariantOf(pageParameter()).ReadAllInputs(caReply ? caReply->segmentNumber() : 0);
}

void Cmuxip::LayOut() {
  const MuxipVariant& v = VariantOf(pageParameter());
  group_->setVisible(v.grouped);
  groupLabel_->setVisible(v.grouped);
  const int outputs = outputCount();
  for (int k = 0; k < 4; ++k) {
    outButtons_[std::size_t(k)]->setVisible(k < outputs);
    bitrates_[std::size_t(k)]->setVisible(k < outputs);
  }
  // With a single output the first button reads "Select" instead of "Out A".
  outButtons_[0]->setText(outputs == 1 ? QStringLiteral("Select") : QStringLiteral("Out A"));
  RebuildInputTree();
  RebuildOutputTree();
}

static QString ChannelLabel(int item, int index, bool dtmbEight) {
  return QString::fromStdString(MuxipVariant::InputLabel(item, index, dtmbEight));
}

void Cmuxip::Relabel() {
  RebuildInputTree();
  RebuildOutputTree();
}

void Cmuxip::RebuildInputTree() {
  inputTree_->clear();
  // Seventeen input items set dtmbEight for the channel labels.
  const bool dtmbEight = inputItemCount() == kSeventeenInputs;
  for (int i = 0; i < inputItemCount(); ++i) {
    const int input = InputIndexOfItem(i);
    auto* item = new QTreeWidgetItem(inputTree_, {ChannelLabel(i, input, dtmbEight)});
    // The kind and input roles let later clicks map a tree item back to its input and program.
    item->setData(0, kKindRole, kChannelItem);
    item->setData(0, kInputRole, input);
    // The input < kMaxInputs test keeps an item mapped past the array from indexing programs_.
    for (std::size_t p = 0; input < kMaxInputs && p < programs_[std::size_t(input)].size(); ++p)
      AddProgramItems(item, input, int(p), false);
  }
}

void Cmuxip::RebuildOutputTree() {
  outputTree_->clear();
  const bool dtmbEight = inputItemCount() == kSeventeenInputs;
  for (int k = 0; k < outputCount(); ++k) {
    auto* root = new QTreeWidgetItem(outputTree_, {QStringLiteral("Output Channel %1").arg(QChar(char16_t(u'A' + k)))});
    root->setData(0, kKindRole, kOutputRoot);
    for (int i = 0; i < inputItemCount(); ++i) {
      const int input = InputIndexOfItem(i);
      auto* channel = new QTreeWidgetItem(root, {ChannelLabel(i, input, dtmbEight)});
      channel->setData(0, kKindRole, kChannelItem);
      channel->setData(0, kInputRole, input);
      for (std::size_t p = 0; input < kMaxInputs && p < programs_[std::size_t(input)].size(); ++p)
        if (programs_[std::size_t(input)][p].Get(R::kOutputs) & (1u << k)) AddProgramItems(channel, input, int(p), true);
    }
    root->setExpanded(true);
  }
}

void Cmuxip::AddProgramItems(QTreeWidgetItem* parent, int input, int index, bool output) {
  const WireRecord& r = programs_[std::size_t(input)][std::size_t(index)];
  auto* item = new QTreeWidgetItem(parent, {QStringLiteral("%1 %2").arg(index).arg(NameOf(r, output))});
  item->setData(0, kKindRole, kProgramItem);
  item->setData(0, kInputRole, input);
  item->setData(0, kProgramRole, index);
  const auto detail = [item](const QString& text) {
    auto* d = new QTreeWidgetItem(item, {text});
    d->setData(0, kKindRole, kDetailItem);
    return d;
  };
  // The output tree shows the output-side service ID and PIDs, the input tree the input-side ones.
  const char* sid = output ? "outputServiceId" : "inputServiceId";
  detail(QStringLiteral("Service ID:") + ShownText(r, sid));
  detail(QStringLiteral("PMT PID:0x") + Hex(r.Get(*R::Layout().FindField(output ? "outputPmtPid" : "inputPmtPid"))));
  detail(QStringLiteral("PCR PID:0x") + Hex(r.Get(*R::Layout().FindField(output ? "outputPcrPid" : "inputPcrPid"))));
  const std::size_t streams = r.ElementCount(R::kStreams);
  // Stream element fields: 0 is the type, 1 the input PID, 2 the output PID.
  const WireField& pid = R::kStreams.fields[output ? 2 : 1];
  for (std::size_t s = 0; s < streams; ++s) {
    auto* stream = detail(StreamTypeText(std::uint8_t(r.GetElement(R::kStreams, s, R::kStreams.fields[0]))));
    auto* p = new QTreeWidgetItem(stream, {QStringLiteral("PID:0x") + Hex(r.GetElement(R::kStreams, s, pid))});
    p->setData(0, kKindRole, kDetailItem);
  }
  // CA entries come only in the output tree and only after a CA block has been read.
  if (!output || !caBlock_) return;
  const WireRecordArray& cas = *MuxipCaReply::Layout().FindArray("cas");
  const char* ecm[] = {"ecmPid1", "ecmPid2", "ecmPid3", "ecmPid4"};
  for (std::size_t c = 0; c < caBlock_->ElementCount(cas); ++c) {
    // Disabled CA entries are skipped, yet their index still picks the matching ECM PID field, so
    // the entry labelled CA 3 shows ecmPid3 even when CA 2 is off.
    if (caBlock_->GetElement(cas, c, SasCasEntry::kEnabled) == 0) continue;
    auto* ca = detail(QStringLiteral("CA %1").arg(c + 1));
    new QTreeWidgetItem(ca, {QStringLiteral("CA system id: 0X") +
                             Hex(caBlock_->GetElement(cas, c, SasCasEntry::kSuperCasId) >> 16).toUpper()});
    new QTreeWidgetItem(ca, {QStringLiteral("ECM PID: 0x") + Hex(r.Get(*R::Layout().FindField(ecm[c])))});
  }
}

Cmuxip::Selected Cmuxip::SelectedProgram(bool inOutputTree) const {
  const QTreeWidgetItem* item = (inOutputTree ? outputTree_ : inputTree_)->currentItem();
  // Only program items count; a channel, root or detail item gives an empty Selected, which
  // callers reject by its input being below 0.
  if (!item || item->data(0, kKindRole).toInt() != kProgramItem) return {};
  const int input = item->data(0, kInputRole).toInt();
  const int index = item->data(0, kProgramRole).toInt();
  // The item's indices are checked against programs_ before being returned.
  return program(input, index) ? Selected{input, index} : Selected{};
}

void Cmuxip::ClearDeviceData() {
  // Nothing of the previous device survives a binding: an edit sends only what this one said.
  for (auto& list : programs_) list.clear();
  analysed_.fill(false);
  caBlock_.reset();
  modules_ = 0;
  sequence_ = Sequence::kNone;
  runInput_ = runProgram_ = lastInput_ = -1;
  edited_ = {};
  for (QLabel* label : bitrates_) label->clear();
  // Rejecting an open dialog runs its finished handler, which sends nothing because the result is
  // not Accepted.
  if (dialog_) dialog_->reject();
  LayOut();
}

void Cmuxip::OnInitialUpdate() {
  LayOut();
  // Only a bound device starts the first read.
  if (boundDevice()) RefreshOut();
}

void Cmuxip::showEvent(QShowEvent* event) {
  CFormTemplateView::showEvent(event);
  // Showing the page starts the status poll that fills the bitrate labels; hiding it stops the
  // poll.
  StartStatusPoll(kPollTimer, kPollMs);
}

void Cmuxip::OnShownAgain() { RefreshOut(); }

void Cmuxip::hideEvent(QHideEvent* event) {
  CFormTemplateView::hideEvent(event);
  KillPageTimer(kPollTimer);
  // Dropping sequence_ makes replies that arrive after hiding fail the sequence checks in the
  // reply handlers.
  sequence_ = Sequence::kNone;
}

// The poll sends without checking isBusy, and its reply is handled even outside a sequence.
void Cmuxip::OnStatusPoll() { SendCommand(kStatus); }

void Cmuxip::RefreshOut() {
  Relabel();
  // Relabelling runs even offline; the read starts only when online, shown and not already
  // waiting.
  if (!Online() || !isShownPage() || isBusy()) return;
  const std::uint8_t request[] = {0};
  // The CA read carries a single zero byte; its reply continues in OnCaReply.
  if (SendCommand(kCaRead, request, sizeof request) != 1) return;
  sequence_ = Sequence::kCa;
  BeginCommandWait(kAnalyseWaitMs);
}

void Cmuxip::Analyse() {
  if (!Online()) return;
  const QTreeWidgetItem* item = inputTree_->currentItem();
  if (!item || item->data(0, kKindRole).toInt() != kChannelItem) {
    ShowMessage(QStringLiteral("Please select Input Channel!"));
    return;
  }
  const int input = item->data(0, kInputRole).toInt();
  // The item's input role is checked again before it becomes an index.
  if (input < 0 || input >= kMaxInputs) return;
  const bool remap = controlAs<QCheckBox>(kPidRemapCheck)->isChecked();
  const auto request = X::AnalyseRequest(std::uint8_t(input), remap);
  if (SendCommand(kAnalyse, request.data(), request.size()) != 1) return;
  sequence_ = Sequence::kAnalyse;
  runInput_ = input;
  // runProgram_ of -1 marks that the analysis reply is still awaited, before any program read.
  runProgram_ = -1;
  BeginCommandWait(kAnalyseWaitMs);
}

void Cmuxip::SelectInto(int output) {
  if (!Online() || output < 0 || output >= outputCount()) return;
  const Selected s = SelectedProgram(false);
  if (s.input < 0) return;
  // A program already routed to any output is refused rather than selected again.
  if (program(s.input, s.program)->Get(R::kOutputs) & X::kOutputBits) {
    ShowMessage(QStringLiteral("The program has already been selected!"));
    return;
  }
  const bool remap = controlAs<QCheckBox>(kPidRemapCheck)->isChecked();
  const auto request = X::SelectRequest(std::uint8_t(s.input), std::uint8_t(s.program), unsigned(output), remap);
  // The local outputs field changes only when the select reply arrives.
  if (SendAndWait(kSelect, kSelectWaitMs, request.data(), request.size()) == 1) {
    sequence_ = Sequence::kSelect;
    edited_ = s;
  }
}

void Cmuxip::Remove() {
  if (!Online()) return;
  const Selected s = SelectedProgram(true);
  if (s.input < 0) return;
  const auto request = X::RemoveRequest(std::uint8_t(s.input), std::uint8_t(s.program));
  // Remove uses the same select command and reply path as SelectInto, but starts from the output
  // tree's selection.
  if (SendAndWait(kSelect, kSelectWaitMs, request.data(), request.size()) == 1) {
    sequence_ = Sequence::kSelect;
    edited_ = s;
  }
}

void Cmuxip::Edit() {
  // Only one edit dialog is open at a time; dialog_ is cleared when it finishes.
  if (!Online() || dialog_) return;
  const Selected s = SelectedProgram(true);
  if (s.input < 0) return;
  QStringList cas;
  if (caBlock_) {
    const WireRecordArray& array = *MuxipCaReply::Layout().FindArray("cas");
    for (std::size_t c = 0; c < caBlock_->ElementCount(array); ++c)
      cas << QStringLiteral("CAS %1").arg(c + 1);
  }
  dialog_ = new Cmux_modify_prginfo(*program(s.input, s.program), cas,
                                    [this](const QString& text) { ShowMessage(text); }, this);
  // The dialog deletes itself on close, so the page keeps only the dialog_ pointer and no
  // ownership.
  dialog_->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog_, &QDialog::finished, this, [this, s](int result) {
    Cmux_modify_prginfo* dialog = dialog_;
    dialog_ = nullptr;
    // The page may have been bound elsewhere meanwhile; then the program is gone.
    if (result != QDialog::Accepted || !program(s.input, s.program) || !Online()) return;
    const auto payload = X::EditRequest(std::uint8_t(s.input), std::uint8_t(s.program), dialog->record());
    if (SendAndWait(kWrite, kSelectWaitMs, payload.data(), payload.size()) == 1) {
      // The local record takes the edited values as soon as the send succeeds; the edit reply then
      // only decides whether the output tree is rebuilt.
      programs_[std::size_t(s.input)][std::size_t(s.program)] = dialog->record();
      sequence_ = Sequence::kEdit;
      edited_ = s;
    }
  });
  dialog_->open();
}

bool Cmuxip::SendProgramRead(int input, int index, bool checked) {
  const auto request = MuxipProgramReply::Request(std::uint8_t(input), std::uint8_t(index));
  // Only the first read of a Refresh goes through the checked send; later steps use the services'
  // unchecked send while the wait from the earlier step is still running.
  const int result = checked ? SendCommand(kRead, request.data(), request.size())
                             : int(services().SendDeviceCommandUnchecked(boundDevice(), request.data(), request.size()));
  // On failure runInput_ and runProgram_ stay as they were; every caller then calls Finish.
  if (result != 1) return false;
  runInput_ = input;
  runProgram_ = index;
  BeginCommandWait(kAnalyseWaitMs);  // each step renews the wait
  return true;
}

void Cmuxip::Finish() {
  sequence_ = Sequence::kNone;
  runInput_ = runProgram_ = -1;
  // Finish resets the sequence, so further replies of it fall through the sequence checks.
  EndCommandWait();
}

void Cmuxip::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() == kStatus) {
    const auto status = WireRecord::Decode(MultiQamStatus::Layout(), reply);
    if (!status) return;
    for (std::size_t k = 0; k < MultiQamStatus::kOutputCount; ++k)
      bitrates_[k]->setText(QString::fromStdString(
          FormatThousandths(status->GetElement(MultiQamStatus::kOutputs, k, MultiQamStatus::kBitrate))));
    return;
  }
  // A sequence's replies count only while it waits: a late one changes and sends nothing.
  if (!isBusy()) return;
  switch (reply.command()) {
    case kAnalyse: return OnAnalyseReply(reply);
    case kRead: return OnProgramReply(reply);
    case kSelect: return OnSelectReply(reply);
    case kCaRead: return OnCaReply(reply);
    case kWrite: {
      if (sequence_ != Sequence::kEdit) return;
      if (X::IsEditReplyFor(reply.payload(), edited_.input, edited_.program)) RebuildOutputTree();
      sequence_ = Sequence::kNone;
      return;  // the base ends the wait
    }
    case kWriteDone:
      Finish();
      return;
    default: return;
  }
}

void Cmuxip::OnAnalyseReply(const ReplyView& reply) {
  // An analyse reply counts only while no program read has started for this analysis.
  if (sequence_ != Sequence::kAnalyse || runProgram_ != -1) return;
  const auto analysed = X::ParseAnalyse(reply.payload());
  if (!analysed || analysed->input != runInput_) {  // not the input asked for: the analysis ends
    Finish();
    return;
  }
  const int input = runInput_;
  if (const std::string refusal = X::AnalyseRefusal(input, analysed->state); !refusal.empty()) {
    ShowMessage(QString::fromStdString(refusal));
    Finish();
    RebuildInputTree();
    return;
  }
  analysed_[std::size_t(input)] = true;
  programs_[std::size_t(input)].clear();
  // After a successful analysis the input's old programs are dropped and the reads start at
  // program 0.
  if (!SendProgramRead(input, 0, false)) Finish();
}

void Cmuxip::OnProgramReply(const ReplyView& reply) {
  if ((sequence_ != Sequence::kAnalyse && sequence_ != Sequence::kReadAll) || runProgram_ < 0) return;
  const auto parsed = MuxipProgramReply::Parse(reply.payload());
  // A repeat of an earlier step's reply does not move the sequence twice.
  if (parsed && parsed->input == runInput_ && parsed->program < runProgram_) return;
  // Any other input or program, or an unreadable reply, ends the current input with what has been
  // read so far.
  if (!parsed || parsed->input != runInput_ || parsed->program != runProgram_) {
    InputDone();  // as the device left it: the input ends here
    return;
  }
  auto& list = programs_[std::size_t(runInput_)];
  // An input without programs answers with a count of 0 and no record to keep.
  if (std::size_t(runProgram_) < parsed->count && std::size_t(runProgram_) == list.size())
    list.push_back(parsed->record);
  if (std::size_t(runProgram_ + 1) < parsed->count) {
    if (!SendProgramRead(runInput_, runProgram_ + 1, false)) Finish();
    return;
  }
  InputDone();
}

void Cmuxip::InputDone() {
  // During Refresh the inputs run in turn from the group base to lastInput_, each list cleared
  // before its first read.
  if (sequence_ == Sequence::kReadAll && runInput_ < lastInput_) {
    programs_[std::size_t(runInput_ + 1)].clear();
    if (!SendProgramRead(runInput_ + 1, 0, false)) Finish();
    return;
  }
  const bool analysedOne = sequence_ == Sequence::kAnalyse;
  Finish();
  RebuildInputTree();
  // An analysis changes only the input tree; a full read also rebuilds the output tree.
  if (!analysedOne) RebuildOutputTree();
}

void Cmuxip::OnSelectReply(const ReplyView& reply) {
  if (sequence_ != Sequence::kSelect) return;
  // The sequence ends on any select reply, even one that cannot be applied.
  sequence_ = Sequence::kNone;
  const auto selected = X::ParseSelect(reply.payload());
  if (!selected || !program(selected->input, selected->program)) return;  // an input or program this page does not hold
  WireRecord* record = &programs_[selected->input][selected->program];
  // Only the output bits change: the scrambled bit and the rest stay as read.
  record->Set(R::kOutputs, X::WithOutputs(record->Get(R::kOutputs), selected->mask));
  RebuildOutputTree();
}

void Cmuxip::OnCaReply(const ReplyView& reply) {
  if (sequence_ != Sequence::kCa) return;
  auto block = WireRecord::Decode(MuxipCaReply::Layout(), reply);
  if (!block) {
    Finish();
    return;
  }
  caBlock_ = *block;
  // Only the SAS mux modulator variant reads a module count from the reply's tail; a changed count
  // lays out the output buttons again.
  if (pageParameter() == MuxipVariant::kSasMuxModulator && block->hasTail()) {
    const int modules = int(block->Get(MuxipCaReply::kModules));
    if (modules != modules_) {
      modules_ = modules;
      LayOut();
    }
  }
  const int first = groupBase();
  // lastInput_ is the last input of the group, capped at the page's input array: with a base of 8
  // and a group count of 8 it is 15.
  lastInput_ = std::min(kMaxInputs, first + groupInputCount(&reply)) - 1;
  sequence_ = Sequence::kReadAll;
  programs_[std::size_t(first)].clear();
  // The first read of the sequence goes through the checked send.
  if (!SendProgramRead(first, 0, true)) Finish();
}
