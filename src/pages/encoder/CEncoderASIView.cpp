/*
 * Lists the programs of the encoder's ASI input and output in two trees and runs each device
 * exchange as a chain of steps. A button handler checks that the device is online and not busy,
 * sets channel_ and program_, and sends the first step with Send. OnDeviceResponse passes each
 * awaited reply by step() to one handler, which sends the next step or calls EndChain. Decoded
 * records live in records_, keyed by program index, and reach both trees through ShowProgram, so
 * input and output items of one index show the same record. Edit keeps the changed record in
 * editCopy_ until the device confirms it.
 */
#include "pages/encoder/CEncoderASIView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "pages/mux/CMuxModifyPrgDlg.h"
#include "pages/mux/MuxInputCaList.h"
#include "pages/mux/ProgramRecord.h"
#include "pages/mux/ProgramTreeItem.h"
#include "pages/scrambler/ScramblerStreamTypes.h"

namespace P = ProgramRecord;

namespace {

// Item data role holding the program index on each program item. An item without it, such as the
// CA info item, reads as 0, below every index the chains use, since they start at 1.
constexpr int kProgramRole = Qt::UserRole;
// The channel of the one ASI input and of the output.
constexpr std::uint8_t kAsiChannel = 1;
// Payload byte 3 of the analysis reply of a unit without an ASI input.
constexpr std::size_t kNoAsiOffset = 3;
constexpr std::uint8_t kNoAsi = 128;
// Heads before the record: [channel, index, count] of the program reads,
// [channel, index] of the select reply.
constexpr std::size_t kSelectHead = 2;

// Builds a headerless tree with one expanded root item and hands the root back through the
// reference, so the view keeps it as inputRoot_ or outputRoot_.
QTreeWidget* ProgramTree(QWidget* parent, const QString& rootText, QTreeWidgetItem*& root) {
  auto* tree = new QTreeWidget(parent);
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  root = new QTreeWidgetItem(tree);
  root->setText(0, rootText);
  root->setExpanded(true);
  return tree;
}

}  // namespace

// The input tree sits in column 0 and the output tree in column 2, each spanning seven rows. The
// label and the five buttons fill rows 0 to 5 of column 1, and the stretch on row 6 keeps them at
// the top.
CEncoderASIView::CEncoderASIView(PageServices& services, int parameter, QWidget* parent)
    : CEncoderChainView(services, parameter, parent) {
  auto* page = new QHBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("ASI"), this);
  page->addWidget(group);
  auto* layout = new QGridLayout(group);
  input_ = ProgramTree(group, QStringLiteral("ASI IN"), inputRoot_);
  output_ = ProgramTree(group, QStringLiteral("ASI OUT"), outputRoot_);
  RegisterControl(kInputTree, input_);
  RegisterControl(kOutputTree, output_);
  layout->addWidget(input_, 0, 0, 7, 1);
  layout->addWidget(output_, 0, 2, 7, 1);
  layout->addWidget(new QLabel(QStringLiteral("Select to Mux:"), group), 0, 1);
  int row = 1;
  // Each call registers its button under the control id and places it on the next row. row is
  // captured by reference, so consecutive calls stack downward.
  auto button = [&](int id, const QString& text, void (CEncoderASIView::*slot)()) {
    auto* b = new QPushButton(text, group);
    RegisterControl(id, b);
    layout->addWidget(b, row++, 1);
    connect(b, &QPushButton::clicked, this, slot);
  };
  button(kAnalyseButton, QStringLiteral("Input Analyze"), &CEncoderASIView::Analyse);
  button(kSelectButton, QStringLiteral("Select"), &CEncoderASIView::Select);
  button(kRefreshButton, QStringLiteral("Refresh Out"), &CEncoderASIView::RefreshOut);
  button(kEditButton, QStringLiteral("Edit"), &CEncoderASIView::Edit);
  button(kRemoveButton, QStringLiteral("Remove"), &CEncoderASIView::Remove);
  layout->setRowStretch(row, 1);
}

// The command codes this page takes replies for; every step sends one of them, which lets
// IsAwaitedReply match a reply on its command.
std::vector<std::uint8_t> CEncoderASIView::HandledReplyCodes() const {
  return {P::kAnalyseCommand, P::kInputCommand, P::kOutputCommand, P::kEditCommand,
          P::kCaCommand,      P::kSelectCommand, P::kRemoveCommand};
}

QString CEncoderASIView::OutputStreamName(std::uint8_t type) {
  // The name comes back with an explicit length and is converted as UTF-8 with that length, so no
  // terminator is needed.
  return QString::fromUtf8(ScramblerStreamTypeName(type).data(), qsizetype(ScramblerStreamTypeName(type).size()));
}

QString CEncoderASIView::InputStreamName(std::uint8_t type) {
  // Type 6 gets its own name in the input tree; every other type shares the output tree's name.
  return type == 6 ? QStringLiteral("AC3_A52_AUDIO_STREAM") : OutputStreamName(type);
}

QString CEncoderASIView::DialogStreamLabel(int number, std::uint8_t type) {
  (void)number;
  struct Named {
    std::uint8_t type;
    const char* name;
  };
  static constexpr Named kNames[] = {{1, "MPEG-1 Video"},    {2, "MPEG-2 Video"},       {3, "MPEG-1 Audio"},
                                     {4, "MPEG-2 Audio"},    {5, "Private Section"},    {6, "A52 Audio(aka AC3)"},
                                     {27, "H.264 Video"}};
  // Fallback for any type missing from the table.
  const char* name = "User Define Data";
  for (const Named& n : kNames)
    if (n.type == type) name = n.name;
  // The type is zero-padded to two digits: type 27 gives "27 H.264 Video", and type 9 gives "09
  // User Define Data".
  return QStringLiteral("%1 %2").arg(type, 2, 10, QLatin1Char('0')).arg(QLatin1String(name));
}

// Linear scan of the root's direct children by their stored index. The CA info item reads as 0, so
// it never matches an index from 1 up.
QTreeWidgetItem* CEncoderASIView::ProgramItem(bool output, unsigned programIndex) const {
  QTreeWidgetItem* root = output ? outputRoot_ : inputRoot_;
  for (int i = 0; i < root->childCount(); ++i)
    if (root->child(i)->data(0, kProgramRole).toUInt() == programIndex) return root->child(i);
  return nullptr;
}

const WireRecord* CEncoderASIView::Record(unsigned programIndex) const {
  const auto it = records_.find(programIndex);
  return it == records_.end() ? nullptr : &it->second;
}

// takeChildren detaches every child, the CA info item included, and qDeleteAll frees them; the
// root item stays.
void CEncoderASIView::ClearPrograms(QTreeWidgetItem* root) { qDeleteAll(root->takeChildren()); }

// Drops every held record and any pending edit, and empties both trees while keeping their roots.
void CEncoderASIView::ClearDeviceData() {
  records_.clear();
  editCopy_.reset();
  ClearPrograms(inputRoot_);
  ClearPrograms(outputRoot_);
}

// Both bytes must be present and equal the channel and program index set before the step was sent;
// a reply too short to hold them fails.
bool CEncoderASIView::AnswersStep(const ReplyView& reply) const {
  const auto channel = reply.u8(0);
  const auto index = reply.u8(1);
  return channel && index && *channel == channel_ && *index == program_;
}

QTreeWidgetItem* CEncoderASIView::SelectedProgram(QTreeWidget* tree, QTreeWidgetItem* root) const {
  const auto items = tree->selectedItems();
  // Falls back to the current item when nothing is selected.
  QTreeWidgetItem* item = items.isEmpty() ? tree->currentItem() : items.front();
  // Program items only: "CA Info" sits under the input root too.
  return item && item->parent() == root && item->data(0, kProgramRole).isValid() ? item : nullptr;
}

// ---- input analysis

void CEncoderASIView::Analyse() {
  // Nothing is sent while offline or while the page is busy with a chain.
  if (!DeviceOnline() || isBusy()) return;
  ClearPrograms(inputRoot_);
  channel_ = kAsiChannel;
  // Starts the input chain: analysis, then the CA list, then each input program in turn.
  Send(kAnalyse, P::kAnalyseCommand, {kAsiChannel, 1});
}

void CEncoderASIView::OnAnalysed(const ReplyView& reply) {
  const auto channel = reply.u8(0);
  // A reply too short to reach this byte gives no value, so it is not taken as "no ASI" and goes
  // on to the channel check.
  if (reply.u8(kNoAsiOffset) == kNoAsi) {
    ShowMessage(QStringLiteral("Don't Support ASI-IN !"));
    return EndChain();
  }
  // The reported channel must lie in 1 to 16. It replaces kAsiChannel for the CA and program
  // requests that follow.
  if (!channel || *channel < 1 || *channel > 16) return EndChain();
  channel_ = *channel;
  Send(kCa, P::kCaCommand, {channel_});
}

void CEncoderASIView::OnCaList(const ReplyView& reply) {
  // The whole payload is decoded as a CA list. The chain ends if it does not decode or names
  // another channel.
  const auto list = WireRecord::Decode(MuxInputCaList::Layout(), reply.payload());
  if (!list || list->Get(MuxInputCaList::kChannel) != channel_) return EndChain();
  // The CA info item goes in before any program, so ShowProgram inserts program items after it.
  AddCaInfoItem(*inputRoot_, *list);
  // program_ is the index AnswersStep checks, and counter_ counts the programs requested so far;
  // both start at 1.
  counter_ = program_ = 1;
  Send(kInput, P::kInputCommand, {channel_, 1});
}

// A program of the input (0x21) or the output (0x22): [channel, index,
// count, record]. Only a whole record is kept; the output shows only the
// programs selected into it.
void CEncoderASIView::OnProgram(const ReplyView& reply, bool output) {
  const auto count = reply.u8(2);
  if (!count || !AnswersStep(reply)) return EndChain();
  // Counts above kMaxPrograms are capped: a count of 200 reads programs 1 to 128 only.
  const unsigned programs = std::min<unsigned>(*count, kMaxPrograms);
  // A short reply, or a zero capped count, stores nothing, but the chain still moves on or ends as
  // below.
  if (programs != 0 && reply.hasAtLeast(P::kHeadSize + P::kSize))
    if (auto record = WireRecord::Decode(P::Layout(), reply.payload().subspan(P::kHeadSize, P::kSize));
        record && (!output || record->Get(P::kOutputFlag) != 0)) {
      // Replaces any record held for this index, so the input and output trees share the latest
      // values.
      records_.insert_or_assign(program_, std::move(*record));
      ShowProgram(output, program_);
    }
  // The chain ends once counter_ reaches the capped count, and a count of 0 ends it at once. For
  // example, with count 3, requests for 2 and 3 follow the first, and the reply for 3 ends the
  // chain.
  if (counter_ >= programs) return EndChain();
  program_ = ++counter_;
  // program_ is updated before sending so that AnswersStep matches the reply for the new index.
  Send(output ? kRefresh : kInput, output ? P::kOutputCommand : P::kInputCommand, {channel_, std::uint8_t(program_)});
}

// ---- output

void CEncoderASIView::RefreshOut() {
  if (!DeviceOnline() || isBusy()) return;
  // Only the output tree is cleared; records stay, so the input items keep showing.
  ClearPrograms(outputRoot_);
  channel_ = kAsiChannel;
  counter_ = program_ = 1;
  Send(kRefresh, P::kOutputCommand, {kAsiChannel, 1});
}

void CEncoderASIView::Select() {
  if (!DeviceOnline() || isBusy()) return;
  // Only a program item of the input tree counts; the root or the CA info item gives nothing.
  QTreeWidgetItem* item = SelectedProgram(input_, inputRoot_);
  if (!item) return;
  const unsigned index = item->data(0, kProgramRole).toUInt();
  // An index already in the output tree is refused before any command goes out.
  if (ProgramItem(true, index)) {
    ShowMessage(QStringLiteral("The program has already been selected!"));
    return;
  }
  channel_ = kAsiChannel;
  program_ = index;
  Send(kSelect, P::kSelectCommand, {kAsiChannel, std::uint8_t(index)});
}

void CEncoderASIView::OnSelected(const ReplyView& reply) {
  if (AnswersStep(reply) && reply.hasAtLeast(kSelectHead + P::kSize))
    if (auto record = WireRecord::Decode(P::Layout(), reply.payload().subspan(kSelectHead, P::kSize))) {
      // The stored record is marked as selected into the output, whatever flag the reply held.
      record->Set(P::kOutputFlag, 1);
      records_.insert_or_assign(program_, std::move(*record));
      ShowProgram(true, program_);
    }
  // The chain ends whether or not the reply decoded.
  EndChain();
}

void CEncoderASIView::Edit() {
  if (!DeviceOnline() || isBusy()) return;
  QTreeWidgetItem* item = SelectedProgram(output_, outputRoot_);
  if (!item) return;
  const unsigned index = item->data(0, kProgramRole).toUInt();
  const WireRecord* stored = Record(index);
  // An output item without a held record cannot be edited.
  if (!stored) return;
  // The editor works on a copy, so a cancelled edit leaves records_ untouched.
  WireRecord record = *stored;
  // An editor set through setProgramEditor replaces the dialog. Otherwise a modal dialog runs with
  // PMT and PCR PID editing and DialogStreamLabel for its stream names.
  const bool accepted = editor_ ? editor_(record) : [&] {
    CMuxModifyPrgDlg::Options options;
    options.pmtPcrPids = true;
    options.streamLabel = &CEncoderASIView::DialogStreamLabel;
    return CMuxModifyPrgDlg(record, options, services().prompter(), this).exec() == QDialog::Accepted;
  }();
  if (!accepted) return;
  channel_ = kAsiChannel;
  program_ = index;
  const auto bytes = record.bytes();
  // The payload is the channel, the program index, then the whole record's bytes.
  std::vector<std::uint8_t> payload(2 + bytes.size());
  payload[0] = kAsiChannel;
  payload[1] = std::uint8_t(index);
  std::copy(bytes.begin(), bytes.end(), payload.begin() + 2);
  // The edited record waits here and enters records_ only when the device's reply matches.
  editCopy_ = std::move(record);
  Send(kEdit, P::kEditCommand, std::move(payload));
}

void CEncoderASIView::OnEdited(const ReplyView& reply) {
  // On a mismatched reply the copy is dropped, and the tree keeps the old values.
  if (AnswersStep(reply) && editCopy_) {
    records_.insert_or_assign(program_, std::move(*editCopy_));
    ShowProgram(true, program_, true);
  }
  editCopy_.reset();
  EndChain();
}

void CEncoderASIView::Remove() {
  if (!DeviceOnline() || isBusy()) return;
  QTreeWidgetItem* item = SelectedProgram(output_, outputRoot_);
  if (!item) return;
  channel_ = kAsiChannel;
  program_ = item->data(0, kProgramRole).toUInt();
  Send(kRemove, P::kRemoveCommand, {kAsiChannel, std::uint8_t(program_)});
}

void CEncoderASIView::OnRemoved(const ReplyView& reply) {
  if (AnswersStep(reply)) {
    // Deleting the item detaches it from the output root. If no item exists, the null pointer
    // makes the delete do nothing.
    delete ProgramItem(true, program_);
    // The record stays for the input tree; only its output flag is cleared.
    if (auto it = records_.find(program_); it != records_.end()) it->second.Set(P::kOutputFlag, 0);
  }
  EndChain();
}

// ---- replies

void CEncoderASIView::OnDeviceResponse(const ReplyView& reply) {
  // Replies the current step is not waiting for are ignored, so they cannot advance a chain.
  if (!IsAwaitedReply(reply)) return;
  switch (step()) {
    case kAnalyse: return OnAnalysed(reply);
    case kCa: return OnCaList(reply);
    case kInput: return OnProgram(reply, false);
    case kRefresh: return OnProgram(reply, true);
    case kSelect: return OnSelected(reply);
    case kEdit: return OnEdited(reply);
    case kRemove: return OnRemoved(reply);
    default: return;
  }
}

// Creates the item on first show and otherwise refreshes it in place; nothing happens without a
// held record.
void CEncoderASIView::ShowProgram(bool output, unsigned programIndex, bool flatDecimalCa) {
  const WireRecord* record = Record(programIndex);
  if (!record) return;
  QTreeWidgetItem* root = output ? outputRoot_ : inputRoot_;
  QTreeWidgetItem* item = ProgramItem(output, programIndex);
  if (!item) {
    item = new QTreeWidgetItem;
    item->setData(0, kProgramRole, programIndex);
    // Program items in index order, after the input's "CA Info".
    int at = root->childCount();
    // For example, with children at 0 (CA info), 2 and 5, index 3 stops at the item for 5 and is
    // inserted at position 2.
    for (int i = 0; i < root->childCount(); ++i)
      if (root->child(i)->data(0, kProgramRole).toUInt() > programIndex) {
        at = i;
        break;
      }
    root->insertChild(at, item);
  }
  FillProgramItem(*item, programIndex, *record,
                  {.input = !output,
                   .streamName = output ? &CEncoderASIView::OutputStreamName : &CEncoderASIView::InputStreamName,
                   .flatDecimalCa = flatDecimalCa});
  // Input items open expanded, and output items stay collapsed.
  item->setExpanded(!output);
}
