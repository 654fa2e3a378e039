#include "pages/scrambler/CScrambleView.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "link/LinkFrame.h"
#include "pages/framework/CheckStateTree.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/scrambler/AcEntryForm.h"
#include "pages/scrambler/CACListDlg.h"
#include "pages/scrambler/CScrambleEditPsiDlg.h"
#include "pages/scrambler/ScrambleProgramForm.h"
#include "pages/scrambler/ScramblerCasForm.h"
#include "pages/scrambler/editScrambleProgram.h"
#include "wire/DecimalText.h"
#include "wire/FieldEntry.h"
#include "wire/WireFieldAccess.h"

namespace {

namespace E = ScramblerCasEntry;
namespace C = ScramblerCaRecord;
namespace R = ScramblerProgramRecord;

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

QStringList Names(std::span<const NamedValue> values) {
  QStringList out;
  for (const NamedValue& v : values) out << FromStd(v.name);
  return out;
}

QString Thousandths(std::uint32_t value) { return QString::fromStdString(FormatThousandths(value)); }

// Mbps as typed: digits with at most three decimals; anything else is no number.
std::optional<std::uint64_t> TypedKbps(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || whole.size() > 10 || !IsDecimalText(whole) || !IsDecimalText(fraction) || fraction.size() > 3 ||
      (point != std::string_view::npos && fraction.empty()))
    return std::nullopt;
  return ParseThousandths(text);
}

}  // namespace

CScrambleView::CScrambleView(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent), runDialog_([](QDialog& d) { return d.exec(); }) {
  DeclareWriteNeeds(kProgramsRead | kCaRead | kCasBlocksRead);

  tree_ = new CheckStateTree(this);
  tree_->setHeaderHidden(true);
  tree_->setMinimumWidth(240);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Older software cannot scramble a stream by its program's mask: a stream
  // click that would check it puts it in the by-PID state instead.
  tree_->setNextMarkRule([this](const QTreeWidgetItem* item, CheckStateTree::Mark current) {
    const CheckStateTree::Mark next = CheckStateTree::CycleMark(current);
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

  auto* casGroup = new QGroupBox(QStringLiteral("%1: %2").arg(QStringLiteral("CAS")).arg(1), this);
  RegisterControl(kCasGroup, casGroup);
  auto* casLayout = new QVBoxLayout(casGroup);
  tabs_ = new QTabBar(casGroup);
  for (int i = 1; i <= 4; ++i) tabs_->addTab(QStringLiteral("CAS %1").arg(i));
  RegisterControl(kCasTabs, tabs_);
  casLayout->addWidget(tabs_);
  auto* casForm = new QFormLayout;
  casLayout->addLayout(casForm);
  edit(casForm, kProgramNameEdit, QStringLiteral("Program Name:"), 31)->setReadOnly(true);
  auto* acIndex = new ListCombo({}, this);
  RegisterControl(kAcIndexCombo, acIndex);
  casForm->addRow(QStringLiteral("AC Index"), acIndex);
  // Longer text is refused with a message, so the boxes take a character more.
  edit(casForm, kEcmPidEdit, QStringLiteral("ECM PID:0X"), 5);
  auto* status = new QGroupBox(QStringLiteral("CAS Connect Status"), this);
  auto* statusGrid = new QGridLayout(status);
  const char* captions[] = {"ECMG1", "ECMG2", "ECMG3", "ECMG4", "EMMG1", "EMMG2", "EMMG3", "EMMG4"};
  for (std::size_t i = 0; i < lamps_.size(); ++i) {
    lamps_[i] = new StatusIndicator(QString::fromLatin1(captions[i]), status);
    statusGrid->addWidget(lamps_[i], int(i / 4), int(i % 4));
  }
  casForm->addRow(status);
  auto* enable = new QCheckBox(QStringLiteral("Enable Channel"), this);
  RegisterControl(kEnableCheck, enable);
  casForm->addRow(enable);
  auto* ecmgIp = new Ipv4AddressEdit(this);
  RegisterControl(kEcmgIpEdit, ecmgIp);
  casForm->addRow(QStringLiteral("ECMG IP:"), ecmgIp);
  edit(casForm, kEcmgPortEdit, QStringLiteral("ECMG Port:"), 6);
  edit(casForm, kEcmChannelIdEdit, QStringLiteral("ECM Channel ID"), 6);
  edit(casForm, kEmmPidEdit, QStringLiteral("EMM PID:0x"), 5);
  edit(casForm, kEmmgTcpPortEdit, QStringLiteral("EMMG TCP Port"), 6);
  edit(casForm, kEmmgUdpPortEdit, QStringLiteral("EMMG UDP Port"), 6);
  auto* mode = new ListCombo(Names(E::kEmmgModes), this);
  RegisterControl(kEmmgModeCombo, mode);
  casForm->addRow(QStringLiteral("EMMG Mode"), mode);
  edit(casForm, kSuperCasIdEdit, QStringLiteral("Supper CAS ID 0x"), 9);
  auto* acTable = new QPushButton(QStringLiteral("AC Table"), this);
  RegisterControl(kAcTableButton, acTable);
  casForm->addRow(acTable);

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

  auto* buttons = new QHBoxLayout;
  for (const auto& [id, text] : {std::pair{kParseButton, "Parse"}, {kRefreshButton, "Refresh"}, {kSetButton, "Set"}}) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    RegisterControl(id, b);
    buttons->addWidget(b);
  }
  buttons->addStretch();

  auto* right = new QVBoxLayout;
  right->addWidget(casGroup);
  right->addWidget(basic);
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addWidget(tree_, 1);
  columns->addLayout(right);
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns);
  page->addLayout(buttons);

  connect(controlAs<QPushButton>(kParseButton), &QPushButton::clicked, this, &CScrambleView::OnParse);
  connect(controlAs<QPushButton>(kRefreshButton), &QPushButton::clicked, this, &CScrambleView::OnRefresh);
  connect(controlAs<QPushButton>(kSetButton), &QPushButton::clicked, this, &CScrambleView::OnSet);
  connect(acTable, &QPushButton::clicked, this, &CScrambleView::OnAcTable);
  connect(tabs_, &QTabBar::currentChanged, this, &CScrambleView::OnTabChanged);
  connect(tree_, &QTreeWidget::currentItemChanged, this, &CScrambleView::OnTreeSelection);
  connect(tree_, &QWidget::customContextMenuRequested, this, &CScrambleView::OnTreeMenu);
  connect(acIndex, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    const std::size_t k = SelectedProgram();
    if (k != 0 && index >= 0 && index <= 0xFF) E::SetAcIndex(data_.casEntry(std::size_t(cas_)), k, std::uint8_t(index));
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
  tree_->clear();
  root_ = tree_->AddItem(nullptr, QStringLiteral("Program"), -1);
  for (int id : {kProgramNameEdit, kEcmPidEdit, kEcmgIpEdit, kEcmgPortEdit, kEcmChannelIdEdit, kEmmPidEdit,
                 kEmmgTcpPortEdit, kEmmgUdpPortEdit, kSuperCasIdEdit, kEncryptPeriodEdit, kTotalBitrateEdit, kTsIdEdit})
    controlAs<QLineEdit>(id)->clear();
  controlAs<QLineEdit>(kTsIdEdit)->setEnabled(false);
  for (int id : {kEnableCheck, kSdtCheck, kFixCwCheck}) controlAs<QCheckBox>(id)->setChecked(false);
  controlAs<QCheckBox>(kFixCwCheck)->hide();
  controlAs<ListCombo>(kEmmgModeCombo)->clearWireValue();
  controlAs<ListCombo>(kAcIndexCombo)->setItems({});
  controlAs<ListCombo>(kAcIndexCombo)->clearWireValue();
  StatusIndicator::ShowBits(lamps_, 0);
}

void CScrambleView::OnInitialUpdate() {
  StartStatusPoll(kStatusTimer, kStatusPeriodMs);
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
  const std::uint32_t word = boundDevice()->versionWord.load();
  if (word == 0) return std::nullopt;
  return std::uint16_t(word >> 16);
}

bool CScrambleView::VersionAtLeast(std::uint16_t version) const {
  const auto v = SoftwareVersion();
  return v && *v >= version;
}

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
  Send(newCodes ? kNewParse : kParse, {1});
  BeginCommandWait(kParseWaitMs);
}

void CScrambleView::OnRefresh() {
  if (!boundDevice() || isBusy()) return;
  step_ = Step::kPrograms;
  readAll_ = true;
  programCommand_ = R::kReadCommand;
  counter_ = 1;
  Send(R::kReadCommand, {1, 1});
  BeginCommandWait(kWaitMs);
}

void CScrambleView::OnDeviceResponse(const ReplyView& reply) {
  const auto payload = reply.payload();
  const std::uint8_t command = reply.command();
  if (command == ScramblerStatus::kReadCommand) return ShowStatus(reply);
  switch (step_) {
    case Step::kParse:
      if (command == kParse) {
        step_ = Step::kIdle;
        EndCommandWait();
        OnRefresh();
      } else if (command == kNewParse) {
        // The newer analysis is followed by its own program read, without the CA record.
        step_ = Step::kPrograms;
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
      if (reply.segmentNumber() < reply.segmentCount()) return;
      step_ = Step::kCasBlocks;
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
      WriteBasic();
      return;
    case Step::kWriteBasic:
      if (command == ScramblerBasic::kWriteCommand) WriteControlWords();
      return;
    case Step::kWriteControlWords:
      if (command == ScramblerControlWords::kWriteCommand) WriteProgram(1);
      return;
    case Step::kWritePrograms:
      if (command == R::kWriteCommand) WriteProgram(counter_ + 1);
      return;
    case Step::kWriteCasBlocks:
      if (command == CasBlockWriteCommand()) WriteCasBlock(counter_ + 1);
      return;
    case Step::kCat:
      if (command != kReadCat) return;
      step_ = Step::kIdle;
      EndCommandWait();
      OpenPsiEditor(true, {payload.begin(), payload.end()}, {});
      return;
    case Step::kPmt:
      if (command != kReadPmt) return;
      step_ = Step::kIdle;
      EndCommandWait();
      if (payload.size() > kPmtHead)
        OpenPsiEditor(false, {payload.begin() + kPmtHead, payload.end()}, {payload[0], payload[1]});
      return;
    case Step::kWriteCat:
    case Step::kWritePmt:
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
  const std::size_t segments = std::min<std::size_t>(reply.segmentCount(), R::kMaxPrograms);
  if (segment != counter_) return;
  data_.TakeProgram(reply.payload());
  if (segment < segments) {
    ++counter_;
    Send(programCommand_, {1, std::uint8_t(counter_)});
    return;
  }
  MarkRead(kProgramsRead);
  if (readAll_) {
    step_ = Step::kCaRecord;
    Send(C::kReadCommand, {1});
    return;
  }
  BuildTree();
  step_ = Step::kBasic;
  Send(ScramblerBasic::kReadCommand, {});
  EndCommandWait();
  SendCommand(LinkFrame::kVersion);
}

void CScrambleView::HandleCasBlock(const ReplyView& reply) {
  data_.TakeCasBlock(reply.payload());
  if (++counter_ < ScrambleViewData::kBlocks) {
    const auto next = ScrambleViewData::BlockOrder(counter_);
    Send(kReadCasBlock, {next.cas, next.subBlock});
    return;
  }
  MarkRead(kCasBlocksRead);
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
  tsId->setText(QString::number(data_.tsId().value_or(0)));
  controlAs<QCheckBox>(kSdtCheck)->setChecked(data_.sdt());
  // The by-PID states come from the bitmap just read.
  if (data_.hasBitmapRead()) BuildTree();
  step_ = Step::kControlWords;
  Send(ScramblerControlWords::kReadCommand, {});
}

void CScrambleView::HandleControlWords(const ReplyView& reply) {
  step_ = Step::kIdle;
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
  if (!connections || !rate) return;
  StatusIndicator::ShowBits(lamps_, *connections);
  const std::uint32_t kbps = std::uint32_t(*rate) * 1504 / 1000;
  root_->setText(0, QStringLiteral("%1: %2 .%3Mbps").arg(QStringLiteral("Program")).arg(kbps / 1000).arg(
                        kbps % 1000, 3, 10, QLatin1Char('0')));
}

void CScrambleView::BuildTree() {
  const QString rootText = root_ ? root_->text(0) : QStringLiteral("Program");
  tree_->clear();
  root_ = tree_->AddItem(nullptr, rootText, -1);
  for (std::size_t k = 1; k <= data_.programCount(); ++k) {
    const auto record = data_.program(k);
    QString name = FromStd(LoadFieldText(record, 0, R::kName));
    if (name.isEmpty()) name = QStringLiteral("No Name");
    QTreeWidgetItem* program = tree_->AddMarkedItem(root_, name, CheckStateTree::kUnchecked, ProgramTag(k));
    tree_->AddItem(program, QStringLiteral("Service ID:%1").arg(LoadFieldValue(record, 0, R::kServiceId)), -1);
    tree_->AddItem(program, QStringLiteral("PMT PID:0x%1").arg(LoadFieldValue(record, 0, R::kPmtPid), 0, 16), -1);
    tree_->AddItem(program, QStringLiteral("PCR PID:0x%1").arg(LoadFieldValue(record, 0, R::kPcrPid), 0, 16), -1);
    const std::uint32_t mask = data_.Mask(k);
    std::vector<CheckStateTree::Mark> marks;
    for (std::size_t i = 0; i < data_.StreamCount(k); ++i) {
      const std::uint16_t pid = data_.StreamPid(k, i);
      const CheckStateTree::Mark mark = data_.PidInBitmap(pid)  ? CheckStateTree::kThird
                                        : (mask >> i & 1u) != 0 ? CheckStateTree::kChecked
                                                                : CheckStateTree::kUnchecked;
      tree_->AddMarkedItem(program,
                           QStringLiteral("%1 PID:0x%2").arg(FromStd(ScrambleTreeStreamName(data_.StreamType(k, i))))
                               .arg(pid, 0, 16),
                           mark, StreamTag(k, i));
      marks.push_back(mark);
    }
    tree_->SetMark(program, CheckStateTree::MarkFromChildren(marks));
  }
  root_->setExpanded(true);
}

std::size_t CScrambleView::SelectedProgram() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  while (item && item->parent() && item->parent() != root_) item = item->parent();
  if (!item || item == root_) return 0;
  const std::int64_t tag = CheckStateTree::ItemData(item);
  const std::size_t k = tag > 0 ? std::size_t(tag >> 8) : 0;
  return k >= 1 && k <= data_.programCount() && k <= C::kPrograms ? k : 0;
}

void CScrambleView::RefillAcIndex() {
  QStringList names;
  for (const std::string& n : data_.AcNames(std::size_t(cas_))) names << FromStd(AcNameText(n));
  controlAs<ListCombo>(kAcIndexCombo)->setItems(names);
  ShowProgramValues();
}

void CScrambleView::ShowProgramValues() {
  const std::size_t k = SelectedProgram();
  auto* name = controlAs<QLineEdit>(kProgramNameEdit);
  auto* ecm = controlAs<QLineEdit>(kEcmPidEdit);
  auto* ac = controlAs<ListCombo>(kAcIndexCombo);
  if (k == 0) {
    name->clear();
    ecm->clear();
    ac->clearWireValue();
    return;
  }
  name->setText(FromStd(LoadFieldText(data_.program(k), 0, R::kName)));
  const auto entry = data_.casEntry(std::size_t(cas_));
  ecm->setText(QString::number(E::EcmPid(entry, k), 16));
  ac->setWireValue(E::AcIndex(entry, k));
}

void CScrambleView::ShowCasTab() {
  if (!(readFlags() & kCaRead)) return;
  controlAs<QGroupBox>(kCasGroup)->setTitle(QStringLiteral("%1: %2").arg(QStringLiteral("CAS")).arg(cas_ + 1));
  const ScramblerCasForm form = ScramblerCasForm::FromEntry(data_.casEntry(std::size_t(cas_)));
  controlAs<QCheckBox>(kEnableCheck)->setChecked(form.enabled);
  controlAs<QLineEdit>(kEcmgIpEdit)->setText(FromStd(form.ecmgAddress));
  controlAs<QLineEdit>(kEcmgPortEdit)->setText(FromStd(form.ecmgPort));
  controlAs<QLineEdit>(kEcmChannelIdEdit)->setText(FromStd(form.ecmChannelId));
  controlAs<QLineEdit>(kEmmPidEdit)->setText(FromStd(form.emmPid));
  controlAs<QLineEdit>(kEmmgTcpPortEdit)->setText(FromStd(form.emmgTcpPort));
  controlAs<QLineEdit>(kEmmgUdpPortEdit)->setText(FromStd(form.emmgUdpPort));
  controlAs<ListCombo>(kEmmgModeCombo)->setWireValue(form.emmgMode.value_or(0));
  controlAs<QLineEdit>(kSuperCasIdEdit)->setText(FromStd(form.superCasId));
  const auto record = data_.caRecord();
  controlAs<QLineEdit>(kEncryptPeriodEdit)->setText(QString::number(LoadFieldValue(record, 0, C::kEncryptPeriod)));
  controlAs<QLineEdit>(kTotalBitrateEdit)->setText(Thousandths(LoadFieldValue(record, 0, C::kTotalBitrate)));
  RefillAcIndex();
}

bool CScrambleView::CollectCasTab() {
  if (!(readFlags() & kCaRead)) return true;
  ScramblerCasForm form;
  form.enabled = controlAs<QCheckBox>(kEnableCheck)->isChecked();
  form.ecmgAddress = controlAs<QLineEdit>(kEcmgIpEdit)->text().toStdString();
  form.ecmgPort = controlAs<QLineEdit>(kEcmgPortEdit)->text().toStdString();
  form.ecmChannelId = controlAs<QLineEdit>(kEcmChannelIdEdit)->text().toStdString();
  form.emmPid = controlAs<QLineEdit>(kEmmPidEdit)->text().toStdString();
  form.emmgTcpPort = controlAs<QLineEdit>(kEmmgTcpPortEdit)->text().toStdString();
  form.emmgUdpPort = controlAs<QLineEdit>(kEmmgUdpPortEdit)->text().toStdString();
  form.emmgMode = controlAs<ListCombo>(kEmmgModeCombo)->wireValue();
  form.superCasId = controlAs<QLineEdit>(kSuperCasIdEdit)->text().toStdString();
  const std::size_t k = SelectedProgram();
  if (k != 0) form.ecmPid = controlAs<QLineEdit>(kEcmPidEdit)->text().toStdString();
  if (const std::string refused = form.StoreInto(data_.casEntry(std::size_t(cas_))); !refused.empty()) {
    ShowMessage(FromStd(refused));
    return false;
  }
  if (k != 0) {
    std::uint16_t ecmPid = 0;
    CheckEcmPidText(*form.ecmPid, ecmPid);
    E::SetEcmPid(data_.casEntry(std::size_t(cas_)), k, ecmPid);
    if (const auto index = controlAs<ListCombo>(kAcIndexCombo)->wireValue(); index && *index <= 0xFF)
      E::SetAcIndex(data_.casEntry(std::size_t(cas_)), k, std::uint8_t(*index));
  }
  return CollectBasicInfo();
}

bool CScrambleView::CollectBasicInfo() {
  // Checked together, stored together: a refusal leaves the record as it was.
  std::vector<std::uint8_t> record(data_.caRecord().begin(), data_.caRecord().end());
  if (!StoreFieldText(record, 0, C::kEncryptPeriod, controlAs<QLineEdit>(kEncryptPeriodEdit)->text().trimmed().toStdString())) {
    ShowMessage(FromStd(RangeRefusalText(C::kEncryptPeriod)));
    return false;
  }
  // Mbps with up to three decimals, kept as kbit/s; past 32 bits it is refused, not cut.
  const auto kbps = TypedKbps(controlAs<QLineEdit>(kTotalBitrateEdit)->text().trimmed().toStdString());
  if (!kbps || *kbps > 0xFFFFFFFFull) {
    ShowMessage(CFormTemplateView::RangeText(QStringLiteral("Total Bitrate"), QStringLiteral("0"),
                                             Thousandths(0xFFFFFFFFu)));
    return false;
  }
  StoreFieldValue(record, 0, C::kTotalBitrate, *kbps);
  std::uint16_t tsId = data_.tsId().value_or(0);
  if (data_.hasBasic()) {
    std::uint32_t value = 0;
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

void CScrambleView::CollectMasks() {
  data_.ClearBitmap();
  for (int p = 0; p < root_->childCount(); ++p) {
    QTreeWidgetItem* program = root_->child(p);
    const std::size_t k = std::size_t(CheckStateTree::ItemData(program) >> 8);
    // The tree may outlive the programs of a read that ended early.
    if (k < 1 || k > data_.programCount()) continue;
    std::uint32_t mask = data_.Mask(k);
    for (int c = 0; c < program->childCount(); ++c) {
      QTreeWidgetItem* stream = program->child(c);
      if (!CheckStateTree::HasMark(stream)) continue;
      const std::size_t i = std::size_t((CheckStateTree::ItemData(stream) & 0xFF) - 1);
      if (i >= data_.StreamCount(k)) continue;
      const CheckStateTree::Mark mark = CheckStateTree::MarkOf(stream);
      if (mark == CheckStateTree::kChecked) mask |= 1u << i;
      else mask &= ~(1u << i);
      if (mark == CheckStateTree::kThird) data_.SetPidInBitmap(data_.StreamPid(k, i));
    }
    data_.SetMask(k, mask);
  }
}

bool CScrambleView::ZeroPortInAnyCas() const {
  for (std::size_t cas = 0; cas < ScrambleViewData::kCasCount; ++cas) {
    const auto entry = data_.casEntry(cas);
    for (const WireField* port : {&E::kEcmgPort, &E::kEmmgTcpPort, &E::kEmmgUdpPort})
      if (LoadFieldValue(entry, 0, *port) == 0) return true;
  }
  return false;
}

void CScrambleView::OnSet() {
  if (!boundDevice() || isBusy() || RefuseWithoutVersion() || !CheckReadBeforeWrite()) return;
  // What the operator typed on the visible tab counts in the zero-port check.
  if (!CollectCasTab()) return;
  if (ZeroPortInAnyCas()) {
    ShowMessage(QStringLiteral("Please press 'Get' to update config. before your seting(can not set '0')"));
    return;
  }
  CollectMasks();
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
  if (const auto words = data_.ControlWordsWrite(controlAs<QCheckBox>(kFixCwCheck)->isChecked())) {
    step_ = Step::kWriteControlWords;
    Send(ScramblerControlWords::kWriteCommand, *words);
    return;
  }
  WriteProgram(1);
}

void CScrambleView::WriteProgram(std::size_t index) {
  const std::size_t count = data_.programCount();
  if (index == 1 || index <= count) {
    step_ = Step::kWritePrograms;
    counter_ = index;
    Send(R::kWriteCommand, data_.ProgramWrite(index), std::uint8_t(index), std::uint8_t(std::max<std::size_t>(count, 1)));
    return;
  }
  WriteCasBlock(0);
}

void CScrambleView::WriteCasBlock(std::size_t n) {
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
  if (index == cas_ || index < 0) return;
  if (!CollectCasTab()) {
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(cas_);
    return;
  }
  cas_ = index;
  controlAs<QGroupBox>(kCasGroup)->setTitle(QStringLiteral("%1: %2").arg(QStringLiteral("CAS")).arg(cas_ + 1));
  ShowCasTab();
  if (!(readFlags() & kCaRead)) RefillAcIndex();
}

void CScrambleView::OnTreeSelection() { ShowProgramValues(); }

void CScrambleView::OnAcTable() {
  const auto cas = std::size_t(cas_);
  CACListDlg dialog(services().prompter(), cas_, data_.acTable(cas), data_.ecmTable(cas), this);
  if (runDialog_(dialog) != QDialog::Accepted) return;
  data_.acTable(cas) = dialog.table();
  data_.ecmTable(cas) = dialog.ecmTable();
  RefillAcIndex();
}

void CScrambleView::OnTreeMenu(const QPoint& at) {
  QTreeWidgetItem* item = tree_->itemAt(at);
  if (!item) return;
  tree_->setCurrentItem(item);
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
  if (!boundDevice() || isBusy()) return;
  const std::size_t k = SelectedProgram();
  if (command == kEditCat) {
    step_ = Step::kCat;
    Send(kReadCat, {});
    BeginCommandWait(kWaitMs);
  } else if (command == kEditPmt && k != 0) {
    step_ = Step::kPmt;
    Send(kReadPmt, {1, std::uint8_t(k)});
    BeginCommandWait(kWaitMs);
  } else if (command == kEditProgram && k != 0) {
    // The control word is offered only while fixed control words are on.
    const bool fixed = !controlAs<QCheckBox>(kFixCwCheck)->isHidden() && controlAs<QCheckBox>(kFixCwCheck)->isChecked();
    editScrambleProgram dialog(services().prompter(), data_.program(k), fixed ? data_.ControlWord(k) : std::nullopt,
                               VersionAtLeast(kEditablePidsVersion + 1), this);
    if (runDialog_(dialog) != QDialog::Accepted) return;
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
  if (!boundDevice() || isBusy()) return;
  CScrambleEditPsiDlg dialog(services().prompter(), cat ? CaDescriptorSection::Table::kCat : CaDescriptorSection::Table::kPmt,
                             section, this);
  if (runDialog_(dialog) != QDialog::Accepted) return;
  std::vector<std::uint8_t> payload = std::move(head);
  payload.insert(payload.end(), dialog.section().begin(), dialog.section().end());
  step_ = cat ? Step::kWriteCat : Step::kWritePmt;
  Send(cat ? kWriteCat : kWritePmt, payload);
  BeginCommandWait(kWaitMs);
}
