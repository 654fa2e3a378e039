/*
 * Device page for the ASI scrambler that reads and writes its programs, CA record, per-CAS blocks,
 * basic block and control words as chains of request and reply commands. step_ names the reply the
 * page waits for. OnDeviceResponse dispatches on step_, and each handler stores the payload in
 * data_ and sends the next request. Refresh reads programs, then the CA record, then every CAS
 * block, then the basic block and the control words. Set writes the CA record, basic block,
 * control words, programs and CAS blocks in that order. counter_ carries the current segment or
 * block from one reply to the next. The CAS tab and the basic-info boxes are copied into data_ on
 * a tab change and before Set.
 */
#include "pages/scrambler/CScrambleView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

#include "link/LinkFrame.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/scrambler/CACListDlg.h"
#include "pages/scrambler/CScrambleEditPsiDlg.h"
#include "pages/scrambler/ScrambleProgramForm.h"
#include "pages/scrambler/ScramblerCasPanel.h"
#include "pages/scrambler/ScramblerProgramTree.h"
#include "pages/scrambler/editScrambleProgram.h"
#include "wire/DecimalText.h"
#include "wire/FieldEntry.h"
#include "wire/WireFieldAccess.h"

namespace {

namespace E = ScramblerCasEntry;
namespace C = ScramblerCaRecord;
namespace R = ScramblerProgramRecord;

// The parse and CAS-block write codes have a newer pair (kNewParse, kNewWriteCasBlock), used once
// the software version reaches kNewCodesVersion.
constexpr std::uint8_t kParse = 0x20;
constexpr std::uint8_t kNewParse = 0x30;
constexpr std::uint8_t kReadCasBlock = 0x22;
constexpr std::uint8_t kWriteCasBlock = 0x23;
constexpr std::uint8_t kNewWriteCasBlock = 0x33;
constexpr std::uint8_t kReadCat = 0x2d;
constexpr std::uint8_t kWriteCat = 0x2e;
constexpr std::uint8_t kReadPmt = 0x29;
constexpr std::uint8_t kWritePmt = 0x2a;
constexpr std::size_t kPmtHead = 2;  // the request's two bytes before the section

QString FromStd(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QString Thousandths(std::uint32_t value) { return QString::fromStdString(FormatThousandths(value)); }

// Mbps as typed: digits with at most three decimals; anything else is no number.
std::optional<std::uint64_t> TypedKbps(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // Examples: "12.5" passes; "12." is refused because a point needs digits after it, ".5" because
  // the whole part is empty, and "1.2345" because it has four decimals.
  if (whole.empty() || whole.size() > 10 || !IsDecimalText(whole) || !IsDecimalText(fraction) || fraction.size() > 3 ||
      (point != std::string_view::npos && fraction.empty()))
    return std::nullopt;
  // The whole text, point included, goes to ParseThousandths once the checks have passed.
  return ParseThousandths(text);
}

}  // namespace

CScrambleView::CScrambleView(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent), runDialog_([](QDialog& d) { return d.exec(); }) {
  // Set is allowed only after programs, CA record and CAS blocks have all been read; MarkRead sets
  // these flags as each read ends.
  DeclareWriteNeeds(kProgramsRead | kCaRead | kCasBlocksRead);

  tree_ = new ScramblerProgramTree(this);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Older software cannot scramble a stream by its program's mask: a stream
  // click that would check it puts it in the by-PID state instead.
  tree_->setNextMarkRule([this](const QTreeWidgetItem* item, CheckStateTree::Mark current) {
    const CheckStateTree::Mark next = CheckStateTree::CycleMark(current);
    // Stream items carry a nonzero low byte in their item data, and program items a zero one; only
    // streams get the version rule.
    const bool stream = (CheckStateTree::ItemData(item) & 0xFF) != 0;
    if (stream && next == CheckStateTree::kChecked && !VersionAtLeast(kCheckedStreamVersion))
      return CheckStateTree::kThird;
    return next;
  });
  RegisterControl(kTree, tree_);

  const auto edit = [this](QFormLayout* form, int id, const QString& label, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(maxLength);
    RegisterControl(id, e);
    form->addRow(label, e);
    return e;
  };

  cas_ = new ScramblerCasPanel(*this);
  auto* status = StatusGroup(this, lamps_);
  // The status lamps are placed at row 3 of the CAS panel's form.
  cas_->form()->insertRow(3, status);

  auto* basic = new QGroupBox(QStringLiteral("Basic Info"), this);
  auto* basicForm = new QFormLayout(basic);
  edit(basicForm, kEncryptPeriodEdit, QStringLiteral("Encrypt Period:"), 6)->setToolTip(QStringLiteral("Seconds"));
  edit(basicForm, kTotalBitrateEdit, QStringLiteral("Total Bitrate:"), 12)->setToolTip(QStringLiteral("Mbps"));
  edit(basicForm, kTsIdEdit, QStringLiteral("TS ID:"), 6);
  auto* sdt = new QCheckBox(QStringLiteral("SDT"), this);
  RegisterControl(kSdtCheck, sdt);
  basicForm->addRow(sdt);
  auto* fixCw = new QCheckBox(QStringLiteral("Fix CW:"), this);
  RegisterControl(kFixCwCheck, fixCw);
  basicForm->addRow(fixCw);

  LayOut(*this, tree_, {cas_, basic});

  connect(controlAs<QPushButton>(kParseButton), &QPushButton::clicked, this, &CScrambleView::OnParse);
  connect(controlAs<QPushButton>(kRefreshButton), &QPushButton::clicked, this, &CScrambleView::OnRefresh);
  connect(controlAs<QPushButton>(kSetButton), &QPushButton::clicked, this, &CScrambleView::OnSet);
  connect(controlAs<QPushButton>(kAcTableButton), &QPushButton::clicked, this, &CScrambleView::OnAcTable);
  connect(cas_->tabs(), &QTabBar::currentChanged, this, &CScrambleView::OnTabChanged);
  connect(tree_, &QTreeWidget::currentItemChanged, this, &CScrambleView::OnTreeSelection);
  connect(tree_, &QWidget::customContextMenuRequested, this, &CScrambleView::OnTreeMenu);
  connect(controlAs<ListCombo>(kAcIndexCombo), qOverload<int>(&QComboBox::activated), this, [this](int index) {
    const std::size_t k = SelectedProgram();
    // k of 0 means no program is selected; an index that does not fit a byte is not stored.
    if (k != 0 && index >= 0 && index <= 0xFF) E::SetAcIndex(data_.casEntry(casIndex_), k, std::uint8_t(index));
  });

  ClearDeviceData();
}

std::vector<std::uint8_t> CScrambleView::HandledReplyCodes() const {
  return {kParse, kNewParse, R::kReadCommand, R::kNewReadCommand, C::kReadCommand, C::kWriteCommand,
          kReadCasBlock, kWriteCasBlock, kNewWriteCasBlock, ScramblerStatus::kReadCommand,
          ScramblerBasic::kReadCommand, ScramblerBasic::kWriteCommand, ScramblerControlWords::kReadCommand,
          ScramblerControlWords::kWriteCommand, R::kWriteCommand, kReadCat, kWriteCat, kReadPmt, kWritePmt};
}

void CScrambleView::ClearDeviceData() {
  // Everything read belongs to the device it was read from.
  data_.Clear();
  step_ = Step::kIdle;
  readAll_ = false;
  counter_ = 0;
  tree_->Reset();
  cas_->Clear();
  for (int id : {kEncryptPeriodEdit, kTotalBitrateEdit, kTsIdEdit}) controlAs<QLineEdit>(id)->clear();
  // The TS ID box stays disabled until a basic block is read; HandleBasic enables it.
  controlAs<QLineEdit>(kTsIdEdit)->setEnabled(false);
  for (int id : {kEnableCheck, kSdtCheck, kFixCwCheck}) controlAs<QCheckBox>(id)->setChecked(false);
  // Fix CW stays hidden until control words are read; RunMenuCommand uses this to tell whether a
  // control word may be edited.
  controlAs<QCheckBox>(kFixCwCheck)->hide();
  StatusIndicator::ShowBits(lamps_, 0);
}

void CScrambleView::OnInitialUpdate() {
  StartStatusPoll(kStatusTimer, kStatusPeriodMs);
  // The status poll starts even without a bound device; the reads need one.
  if (!boundDevice()) return;
  // The codes "Parse" and "Set" use depend on the software version: ask for it now.
  SendCommand(LinkFrame::kVersion);
  OnRefresh();
}

void CScrambleView::OnShownAgain() { OnRefresh(); }

void CScrambleView::OnStatusPoll() { SendCommand(ScramblerStatus::kReadCommand); }

void CScrambleView::Send(std::uint8_t command, const std::vector<std::uint8_t>& payload, std::uint8_t segment,
                         std::uint8_t count) {
  SendCommand(command, payload.data(), payload.size(), segment, count);
}

std::optional<std::uint16_t> CScrambleView::SoftwareVersion() const {
  if (!boundDevice()) return std::nullopt;
  // The software version is the high 16 bits of the version word, and a word of 0 means none has
  // been reported yet; for example 0x01230000 gives 0x0123.
  const std::uint32_t word = boundDevice()->versionWord.load();
  if (word == 0) return std::nullopt;
  return std::uint16_t(word >> 16);
}

bool CScrambleView::VersionAtLeast(std::uint16_t version) const {
  const auto v = SoftwareVersion();
  return v && *v >= version;
}

// Returns true when it refuses, and asks for the version again so a later try can succeed.
bool CScrambleView::RefuseWithoutVersion() {
  if (SoftwareVersion()) return false;
  ShowMessage(QStringLiteral("The device has not reported its software version yet: try again in a moment."));
  SendCommand(LinkFrame::kVersion);
  return true;
}

std::uint8_t CScrambleView::CasBlockWriteCommand() const {
  return VersionAtLeast(kNewCodesVersion) ? kNewWriteCasBlock : kWriteCasBlock;
}

void CScrambleView::OnParse() {
  if (!boundDevice() || isBusy() || RefuseWithoutVersion()) return;
  const bool newCodes = VersionAtLeast(kNewCodesVersion);
  step_ = Step::kParse;
  // The parse code depends on the version, and the reply handler tells the two apart by the code
  // that comes back.
  Send(newCodes ? kNewParse : kParse, {1});
  BeginCommandWait(kParseWaitMs);
}

void CScrambleView::OnRefresh() {
  if (!boundDevice() || isBusy()) return;
  step_ = Step::kPrograms;
  readAll_ = true;
  programCommand_ = R::kReadCommand;
  counter_ = 1;
  // The second byte is the segment asked for; HandleProgram asks for the following ones with
  // counter_.
  Send(R::kReadCommand, {1, 1});
  BeginCommandWait(kWaitMs);
}

void CScrambleView::OnDeviceResponse(const ReplyView& reply) {
  const auto payload = reply.payload();
  const std::uint8_t command = reply.command();
  // Status replies are shown at any step and never change step_.
  if (command == ScramblerStatus::kReadCommand) return ShowStatus(reply);
  switch (step_) {
    case Step::kParse:
      if (command == kParse) {
        step_ = Step::kIdle;
        // The older parse reply ends the wait and starts a full Refresh: programs, CA record, CAS
        // blocks, basic block and control words.
        EndCommandWait();
        OnRefresh();
      } else if (command == kNewParse) {
        // The newer analysis is followed by its own program read, without the CA record.
        step_ = Step::kPrograms;
        // With readAll_ false, HandleProgram skips the CA record and CAS blocks and goes on to the
        // basic block; the command wait stays running until then.
        readAll_ = false;
        programCommand_ = R::kNewReadCommand;
        counter_ = 1;
        Send(R::kNewReadCommand, {1, 1});
      }
      return;
    case Step::kPrograms:
      if (command == programCommand_) HandleProgram(reply);
      return;
    case Step::kCaRecord:
      if (command != C::kReadCommand) return;
      if (data_.TakeCaRecord(payload)) MarkRead(kCaRead);
      // The CA record may come in several segments; only the last one moves on to the CAS blocks.
      if (reply.segmentNumber() < reply.segmentCount()) return;
      step_ = Step::kCasBlocks;
      // counter_ now counts CAS block replies received; HandleCasBlock raises it after each one.
      counter_ = 0;
      Send(kReadCasBlock, {1, 1});
      return;
    case Step::kCasBlocks:
      if (command == kReadCasBlock) HandleCasBlock(reply);
      return;
    case Step::kBasic:
      if (command == ScramblerBasic::kReadCommand) HandleBasic(reply);
      return;
    case Step::kControlWords:
      if (command == ScramblerControlWords::kReadCommand) HandleControlWords(reply);
      return;
    case Step::kWriteCa:
      if (command != C::kWriteCommand) return;
      LogEvent(QStringLiteral("Commit CA info succeed"));
      // Each write reply sends the next write, so the order is CA record, basic block, control
      // words, programs, CAS blocks.
      WriteBasic();
      return;
    case Step::kWriteBasic:
      if (command == ScramblerBasic::kWriteCommand) WriteControlWords();
      return;
    case Step::kWriteControlWords:
      if (command == ScramblerControlWords::kWriteCommand) WriteProgram(1);
      return;
    case Step::kWritePrograms:
      // counter_ holds the program just written, so the next one is counter_ + 1.
      if (command == R::kWriteCommand) WriteProgram(counter_ + 1);
      return;
    case Step::kWriteCasBlocks:
      // The expected code is worked out again for each reply, from the same version test the write
      // used.
      if (command == CasBlockWriteCommand()) WriteCasBlock(counter_ + 1);
      return;
    case Step::kCat:
      if (command != kReadCat) return;
      step_ = Step::kIdle;
      EndCommandWait();
      // A CAT reply is the whole section, and nothing is echoed before it in the write.
      OpenPsiEditor(true, {payload.begin(), payload.end()}, {});
      return;
    case Step::kPmt:
      if (command != kReadPmt) return;
      step_ = Step::kIdle;
      EndCommandWait();
      // A PMT reply starts with two bytes that are kept and sent back before the edited section; a
      // reply of two bytes or fewer opens no editor.
      if (payload.size() > kPmtHead)
        OpenPsiEditor(false, {payload.begin() + kPmtHead, payload.end()}, {payload[0], payload[1]});
      return;
    case Step::kWriteCat:
    case Step::kWritePmt:
      // CAT and PMT writes end the same way; only the expected code differs.
      if (command != (step_ == Step::kWriteCat ? kWriteCat : kWritePmt)) return;
      step_ = Step::kIdle;
      EndCommandWait();
      ReportSettingsWritten();
      return;
    case Step::kIdle:
      return;
  }
}

void CScrambleView::HandleProgram(const ReplyView& reply) {
  // The chain follows the segments: a stale or repeated one is not ours.
  const std::size_t segment = reply.segmentNumber();
  // A segment count above R::kMaxPrograms is cut to that cap, so the chain never asks past it.
  const std::size_t segments = std::min<std::size_t>(reply.segmentCount(), R::kMaxPrograms);
  // Only the segment the chain asked for is taken, so a stale or repeated one is dropped.
  if (segment != counter_) return;
  data_.TakeProgram(reply.payload());
  // With 3 segments, replies 1 and 2 each ask for the next one, and reply 3 ends the program read.
  if (segment < segments) {
    ++counter_;
    Send(programCommand_, {1, std::uint8_t(counter_)});
    return;
  }
  MarkRead(kProgramsRead);
  // readAll_ is set by Refresh and cleared by the newer parse, choosing between the full read and
  // going straight to the basic block.
  if (readAll_) {
    step_ = Step::kCaRecord;
    Send(C::kReadCommand, {1});
    return;
  }
  BuildTree();
  step_ = Step::kBasic;
  Send(ScramblerBasic::kReadCommand, {});
  // After the program-only read the command wait ends here, while the basic block and control word
  // replies still arrive through step_.
  EndCommandWait();
  SendCommand(LinkFrame::kVersion);
}

void CScrambleView::HandleCasBlock(const ReplyView& reply) {
  data_.TakeCasBlock(reply.payload());
  // BlockOrder maps the nth request to its CAS and sub-block; after kBlocks replies the read moves
  // on.
  if (++counter_ < ScrambleViewData::kBlocks) {
    const auto next = ScrambleViewData::BlockOrder(counter_);
    Send(kReadCasBlock, {next.cas, next.subBlock});
    return;
  }
  MarkRead(kCasBlocksRead);
  // The full read ends here: the tree and the CAS tab are shown now, and the basic block and
  // control words follow without the command wait.
  readAll_ = false;
  step_ = Step::kBasic;
  Send(ScramblerBasic::kReadCommand, {});
  BuildTree();
  ShowCasTab();
  EndCommandWait();
}

void CScrambleView::HandleBasic(const ReplyView& reply) {
  data_.TakeBasic(reply.payload());
  auto* tsId = controlAs<QLineEdit>(kTsIdEdit);
  tsId->setEnabled(data_.hasBasic());
  // Without a TS ID the box shows 0.
  tsId->setText(QString::number(data_.tsId().value_or(0)));
  controlAs<QCheckBox>(kSdtCheck)->setChecked(data_.sdt());
  // The by-PID states come from the bitmap just read.
  if (data_.hasBitmapRead()) BuildTree();
  step_ = Step::kControlWords;
  Send(ScramblerControlWords::kReadCommand, {});
}

void CScrambleView::HandleControlWords(const ReplyView& reply) {
  step_ = Step::kIdle;
  // The Fix CW box is shown only when TakeControlWords accepts the payload.
  if (data_.TakeControlWords(reply.payload())) {
    auto* fixCw = controlAs<QCheckBox>(kFixCwCheck);
    fixCw->setChecked(data_.FixedFlag(0));
    fixCw->show();
  }
  ShowCasTab();
}

void CScrambleView::ShowStatus(const ReplyView& reply) {
  const auto connections = reply.u8(0);
  const auto rate = reply.u16(1, ByteOrder::kBig);
  // A reply too short for the byte at 0 and the big-endian word at 1 is ignored.
  if (!connections || !rate) return;
  StatusIndicator::ShowBits(lamps_, *connections);
  tree_->ShowRate(*rate);
}

void CScrambleView::BuildTree() {
  tree_->Build(data_, {R::kName, R::kServiceId, R::kPmtPid, R::kPcrPid}, ScrambleTreeStreamName);
}

std::size_t CScrambleView::SelectedProgram() const {
  // Programs past C::kPrograms cannot be selected; 0 means no program is selected.
  return tree_->SelectedProgram(std::min<std::size_t>(data_.programCount(), C::kPrograms));
}

void CScrambleView::RefillAcIndex() {
  cas_->SetAcNames(data_.AcNames(casIndex_));
  ShowProgramValues();
}

void CScrambleView::ShowProgramValues() {
  const std::size_t k = SelectedProgram();
  // The program's name is shown only when one is selected.
  cas_->ShowProgram(data_.casEntry(casIndex_), k, k ? FromStd(LoadFieldText(data_.program(k), 0, R::kName)) : QString());
}

void CScrambleView::ShowCasTab() {
  // Without the CA record there is nothing to show on the tab.
  if (!(readFlags() & kCaRead)) return;
  cas_->ShowTitle(int(casIndex_));
  cas_->ShowEntry(data_.casEntry(casIndex_));
  const auto record = data_.caRecord();
  controlAs<QLineEdit>(kEncryptPeriodEdit)->setText(QString::number(LoadFieldValue(record, 0, C::kEncryptPeriod)));
  // The total bitrate is kept as kbit/s and shown in Mbps with three decimals through Thousandths.
  controlAs<QLineEdit>(kTotalBitrateEdit)->setText(Thousandths(LoadFieldValue(record, 0, C::kTotalBitrate)));
  RefillAcIndex();
}

bool CScrambleView::CollectCasTab() {
  // With no CA record read, nothing is collected and the caller may go on.
  if (!(readFlags() & kCaRead)) return true;
  // The CAS entry is stored first; a refusal there stops before the basic info is checked.
  if (const std::string refused = cas_->StoreInto(data_.casEntry(casIndex_), SelectedProgram()); !refused.empty()) {
    ShowMessage(FromStd(refused));
    return false;
  }
  return CollectBasicInfo();
}

bool CScrambleView::CollectBasicInfo() {
  // Checked together, stored together: a refusal leaves the record as it was.
  std::vector<std::uint8_t> record(data_.caRecord().begin(), data_.caRecord().end());
  // Only the copy is changed until every check has passed; the copy goes back into data_ after the
  // TS ID check.
  if (!StoreFieldText(record, 0, C::kEncryptPeriod, controlAs<QLineEdit>(kEncryptPeriodEdit)->text().trimmed().toStdString())) {
    ShowMessage(FromStd(RangeRefusalText(C::kEncryptPeriod)));
    return false;
  }
  // Mbps with up to three decimals, kept as kbit/s; past 32 bits it is refused, not cut.
  const auto kbps = TypedKbps(controlAs<QLineEdit>(kTotalBitrateEdit)->text().trimmed().toStdString());
  if (!kbps || *kbps > 0xFFFFFFFFull) {
    // The message gives the range from 0 up to 0xFFFFFFFF kbit/s, shown in Mbps.
    ShowMessage(CFormTemplateView::RangeText(QStringLiteral("Total Bitrate"), QStringLiteral("0"),
                                             Thousandths(0xFFFFFFFFu)));
    return false;
  }
  StoreFieldValue(record, 0, C::kTotalBitrate, *kbps);
  // Without a basic block read, the TS ID already held is kept and the disabled box is not parsed.
  std::uint16_t tsId = data_.tsId().value_or(0);
  if (data_.hasBasic()) {
    std::uint32_t value = 0;
    // ParseFieldEntry refuses text outside the range of ScramblerBasic::kTsId.
    if (!ParseFieldEntry(ScramblerBasic::kTsId, controlAs<QLineEdit>(kTsIdEdit)->text().trimmed().toStdString(), value)) {
      ShowMessage(FromStd(RangeRefusalText(ScramblerBasic::kTsId)));
      return false;
    }
    tsId = std::uint16_t(value);
  }
  std::copy(record.begin(), record.end(), data_.caRecordBytes().begin());
  data_.SetBasic(tsId, controlAs<QCheckBox>(kSdtCheck)->isChecked());
  return true;
}

bool CScrambleView::ZeroPortInAnyCas() const {
  // Every CAS is checked, not only the visible tab; one zero ECMG or EMMG port blocks Set.
  for (std::size_t cas = 0; cas < ScrambleViewData::kCasCount; ++cas) {
    const auto entry = data_.casEntry(cas);
    for (const WireField* port : {&E::kEcmgPort, &E::kEmmgTcpPort, &E::kEmmgUdpPort})
      if (LoadFieldValue(entry, 0, *port) == 0) return true;
  }
  return false;
}

void CScrambleView::OnSet() {
  // Writing needs the device's version to choose codes and all three reads done first.
  if (!boundDevice() || isBusy() || RefuseWithoutVersion() || !CheckReadBeforeWrite()) return;
  // What the operator typed on the visible tab counts in the zero-port check.
  if (!CollectCasTab()) return;
  if (ZeroPortInAnyCas()) {
    ShowMessage(QStringLiteral("Please press 'Get' to update config. before your seting(can not set '0')"));
    return;
  }
  // The program tree's marks go into data_ just before the CA record is written from it.
  tree_->CollectMasks(data_);
  step_ = Step::kWriteCa;
  Send(C::kWriteCommand, data_.CaRecordWrite());
  BeginCommandWait(kWaitMs);
}

void CScrambleView::WriteBasic() {
  // A basic block never read is not written: the device keeps its own.
  if (const auto basic = data_.BasicWrite()) {
    step_ = Step::kWriteBasic;
    Send(ScramblerBasic::kWriteCommand, *basic);
    return;
  }
  WriteControlWords();
}

void CScrambleView::WriteControlWords() {
  // When ControlWordsWrite gives nothing, the chain skips to the programs.
  if (const auto words = data_.ControlWordsWrite(controlAs<QCheckBox>(kFixCwCheck)->isChecked())) {
    step_ = Step::kWriteControlWords;
    Send(ScramblerControlWords::kWriteCommand, *words);
    return;
  }
  WriteProgram(1);
}

void CScrambleView::WriteProgram(std::size_t index) {
  const std::size_t count = data_.programCount();
  // Program 1 is always written, even with no programs, and the count sent is at least 1; with 0
  // programs, the reply to program 1 leads to WriteProgram(2), which goes on to the CAS blocks.
  if (index == 1 || index <= count) {
    step_ = Step::kWritePrograms;
    counter_ = index;
    // The segment byte is the program's number and the count byte is the number of programs.
    Send(R::kWriteCommand, data_.ProgramWrite(index), std::uint8_t(index), std::uint8_t(std::max<std::size_t>(count, 1)));
    return;
  }
  WriteCasBlock(0);
}

void CScrambleView::WriteCasBlock(std::size_t n) {
  // n counts from 0 while the segment byte counts from 1; the block after the last one ends the
  // chain.
  if (n < ScrambleViewData::kBlocks) {
    step_ = Step::kWriteCasBlocks;
    counter_ = n;
    Send(CasBlockWriteCommand(), data_.CasBlockWrite(n), std::uint8_t(n + 1), ScrambleViewData::kBlocks);
    return;
  }
  step_ = Step::kIdle;
  EndCommandWait();
  LogEvent(QStringLiteral("Commit AC info succeed"));
  ReportSettingsWritten();
}

void CScrambleView::OnTabChanged(int index) {
  // A reselect of the same tab, or no tab (-1), changes nothing.
  if (index == int(casIndex_) || index < 0) return;
  // The visible tab is stored under the old casIndex_ before switching; a refusal puts the tab
  // back with its signals blocked so this slot is not re-entered.
  if (!CollectCasTab()) {
    const QSignalBlocker block(cas_->tabs());
    cas_->tabs()->setCurrentIndex(int(casIndex_));
    return;
  }
  casIndex_ = std::size_t(index);
  cas_->ShowTitle(index);
  ShowCasTab();
  // ShowCasTab returns early without a CA record, so the AC names are refilled here instead.
  if (!(readFlags() & kCaRead)) RefillAcIndex();
}

void CScrambleView::OnTreeSelection() { ShowProgramValues(); }

void CScrambleView::OnAcTable() {
  const std::size_t cas = casIndex_;
  // The dialog works on copies of this CAS's tables; only "OK" replaces them and refreshes the AC
  // names.
  CACListDlg dialog(services().prompter(), int(cas), data_.acTable(cas), data_.ecmTable(cas), this);
  if (runDialog_(dialog) != QDialog::Accepted) return;
  data_.acTable(cas) = dialog.table();
  data_.ecmTable(cas) = dialog.ecmTable();
  RefillAcIndex();
}

void CScrambleView::OnTreeMenu(const QPoint& at) {
  QTreeWidgetItem* item = tree_->itemAt(at);
  if (!item) return;
  tree_->setCurrentItem(item);
  // Editing the PMT or the program needs a program selected; editing the CAT does not.
  const bool onProgram = SelectedProgram() != 0;
  QMenu menu(this);
  const QString edit = QStringLiteral("Edit");
  QAction* cat = menu.addAction(QStringLiteral("%1 CAT").arg(edit));
  QAction* pmt = menu.addAction(QStringLiteral("%1 PMT").arg(edit));
  QAction* program = menu.addAction(QStringLiteral("%1 %2").arg(edit, QStringLiteral("Program")));
  pmt->setEnabled(onProgram);
  program->setEnabled(onProgram);
  QAction* chosen = menu.exec(tree_->viewport()->mapToGlobal(at));
  if (chosen == cat) RunMenuCommand(kEditCat);
  else if (chosen == pmt) RunMenuCommand(kEditPmt);
  else if (chosen == program) RunMenuCommand(kEditProgram);
}

void CScrambleView::RunMenuCommand(int command) {
  // Reads are started only on a bound, idle page, like the other commands.
  if (!boundDevice() || isBusy()) return;
  const std::size_t k = SelectedProgram();
  if (command == kEditCat) {
    step_ = Step::kCat;
    Send(kReadCat, {});
    BeginCommandWait(kWaitMs);
  } else if (command == kEditPmt && k != 0) {
    step_ = Step::kPmt;
    // The PMT is asked for by program number k.
    Send(kReadPmt, {1, std::uint8_t(k)});
    BeginCommandWait(kWaitMs);
  } else if (command == kEditProgram && k != 0) {
    // The control word is offered only while fixed control words are on.
    const bool fixed = !controlAs<QCheckBox>(kFixCwCheck)->isHidden() && controlAs<QCheckBox>(kFixCwCheck)->isChecked();
    editScrambleProgram dialog(services().prompter(), data_.program(k), fixed ? data_.ControlWord(k) : std::nullopt,
                               VersionAtLeast(kEditablePidsVersion + 1), this);
    if (runDialog_(dialog) != QDialog::Accepted) return;
    // The edited record is copied over the program's bytes in data_; the tree is then rebuilt from
    // them.
    std::copy(dialog.record().begin(), dialog.record().end(), data_.mutableProgram(k).begin());
    if (fixed && dialog.controlWord()) data_.SetControlWord(k, *dialog.controlWord());
    BuildTree();
  }
}

void CScrambleView::OpenPsiEditor(bool cat, std::vector<std::uint8_t> section, std::vector<std::uint8_t> head) {
  // Opened once the delivery has been handled: a reply handler never waits for the operator.
  QMetaObject::invokeMethod(
      this, [this, cat, section = std::move(section), head = std::move(head)] { RunPsiEditor(cat, section, head); },
      Qt::QueuedConnection);
}

void CScrambleView::RunPsiEditor(bool cat, const std::vector<std::uint8_t>& section, std::vector<std::uint8_t> head) {
  // The page may have gone busy or lost its device before this queued call runs; the edit is then
  // dropped.
  if (!boundDevice() || isBusy()) return;
  CScrambleEditPsiDlg dialog(services().prompter(), cat ? CaDescriptorSection::Table::kCat : CaDescriptorSection::Table::kPmt,
                             section, this);
  if (runDialog_(dialog) != QDialog::Accepted) return;
  // The head goes before the section: a PMT write gets its two bytes back, a CAT write none.
  std::vector<std::uint8_t> payload = std::move(head);
  payload.insert(payload.end(), dialog.section().begin(), dialog.section().end());
  step_ = cat ? Step::kWriteCat : Step::kWritePmt;
  Send(cat ? kWriteCat : kWritePmt, payload);
  BeginCommandWait(kWaitMs);
}
