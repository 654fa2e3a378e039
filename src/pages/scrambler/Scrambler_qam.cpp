#include "pages/scrambler/Scrambler_qam.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/scrambler/CACListDlg.h"
#include "pages/scrambler/ScramblerCasForm.h"
#include "pages/scrambler/ScramblerCasPanel.h"
#include "pages/scrambler/ScramblerProgramTree.h"
#include "pages/scrambler/ScramblerStreamTypes.h"
#include "wire/FieldEntry.h"
#include "wire/WireFieldAccess.h"

namespace {

namespace E = ScramblerCasEntry;
namespace C = QamScramblerCaRecord;
namespace R = QamScramblerProgramRecord;

constexpr std::uint8_t kParse = 0x20;
constexpr std::uint8_t kReadProgram = 0x21;
constexpr std::uint8_t kWriteProgram = 0x23;
constexpr std::uint8_t kReadCa = 0x24;
constexpr std::uint8_t kWriteCa = 0x25;
constexpr std::uint8_t kStatus = 0x26;
constexpr std::uint8_t kReadBitmap = 0x37;
constexpr std::uint8_t kWriteBitmap = 0x38;
constexpr std::uint8_t kReadAc = 0x50;
constexpr std::uint8_t kWriteAc = 0x51;
constexpr std::uint8_t kVersionRequest = 0x02;

QString FromStd(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

Scrambler_qam::Scrambler_qam(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent) {
  DeclareWriteNeeds(kProgramsRead | kCaRead | kBitmapRead | kAcRead);

  tree_ = new ScramblerProgramTree(this);
  RegisterControl(kTree, tree_);

  const auto edit = [this](QFormLayout* form, int id, const QString& label, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(maxLength);
    RegisterControl(id, e);
    form->addRow(label, e);
    return e;
  };

  cas_ = new ScramblerCasPanel(*this);

  auto* basic = new QGroupBox(QStringLiteral("Basic Info"), this);
  auto* basicForm = new QFormLayout(basic);
  edit(basicForm, kEncryptPeriodEdit, QStringLiteral("Encrypt Period:"), 5)->setToolTip(QStringLiteral("Seconds"));
  edit(basicForm, kIpInsertEdit, QStringLiteral("IP Insert:"), 5);
  edit(basicForm, kTsIdEdit, QStringLiteral("TS ID:"), 5);

  auto* status = StatusGroup(this, lamps_, {"ASI-1", "ASI-2"});

  LayOut(*this, tree_, {cas_, basic, status});

  connect(controlAs<QPushButton>(kParseButton), &QPushButton::clicked, this, &Scrambler_qam::OnParse);
  connect(controlAs<QPushButton>(kRefreshButton), &QPushButton::clicked, this, &Scrambler_qam::OnRefresh);
  connect(controlAs<QPushButton>(kSetButton), &QPushButton::clicked, this, &Scrambler_qam::OnSet);
  connect(controlAs<QPushButton>(kAcTableButton), &QPushButton::clicked, this, &Scrambler_qam::OnAcTable);
  connect(cas_->tabs(), &QTabBar::currentChanged, this, &Scrambler_qam::OnTabChanged);
  connect(tree_, &QTreeWidget::currentItemChanged, this, &Scrambler_qam::OnTreeSelection);
  connect(controlAs<QLineEdit>(kEcmPidEdit), &QLineEdit::textEdited, this, &Scrambler_qam::OnEcmPidEdited);
  connect(controlAs<ListCombo>(kAcIndexCombo), qOverload<int>(&QComboBox::activated), this,
          &Scrambler_qam::OnAcIndexChosen);

  ClearDeviceData();
}

std::vector<std::uint8_t> Scrambler_qam::HandledReplyCodes() const {
  return {kParse, kReadProgram, kWriteProgram, kReadCa, kWriteCa, kStatus, kReadBitmap, kWriteBitmap, kReadAc,
          kWriteAc};
}

void Scrambler_qam::ClearDeviceData() {
  data_.Clear();
  step_ = Step::kIdle;
  counter_ = 0;
  tree_->Reset();
  cas_->Clear();
  for (int id : {kEncryptPeriodEdit, kIpInsertEdit, kTsIdEdit}) controlAs<QLineEdit>(id)->clear();
  StatusIndicator::ShowBits(lamps_, 0);
}

void Scrambler_qam::OnInitialUpdate() {
  StartStatusPoll(kStatusTimer, kStatusPeriodMs);
  if (boundDevice()) OnRefresh();
}

void Scrambler_qam::OnStatusPoll() { SendCommand(kStatus); }

void Scrambler_qam::Send(std::uint8_t command, const std::vector<std::uint8_t>& payload, std::uint8_t segment,
                         std::uint8_t count) {
  SendCommand(command, payload.data(), payload.size(), segment, count);
}

void Scrambler_qam::OnParse() {
  if (!boundDevice()) return;
  step_ = Step::kParse;
  Send(kParse, {1});
  BeginCommandWait(kParseWaitMs);
}

void Scrambler_qam::OnRefresh() {
  if (!boundDevice()) return;
  step_ = Step::kPrograms;
  counter_ = 1;
  Send(kReadProgram, {1, 1});
  BeginCommandWait(kWaitMs);
}

void Scrambler_qam::OnDeviceResponse(const ReplyView& reply) {
  const auto payload = reply.payload();
  switch (reply.command()) {
    case kStatus:
      ShowStatus(reply);
      return;
    case kParse:
      if (step_ != Step::kParse) return;
      OnRefresh();
      return;
    case kReadProgram:
      if (step_ == Step::kPrograms) HandleProgram(reply);
      return;
    case kReadCa:
      if (step_ != Step::kCaRecord) return;
      if (data_.TakeCaRecord(payload)) MarkRead(kCaRead);
      step_ = Step::kBitmap;
      Send(kReadBitmap, {});
      return;
    case kReadBitmap:
      if (step_ != Step::kBitmap) return;
      if (data_.TakeBitmap(payload)) MarkRead(kBitmapRead);
      step_ = Step::kAcHalves;
      counter_ = 0;
      Send(kReadAc, {data_.ReadOrder(0).cas, data_.ReadOrder(0).half});
      return;
    case kReadAc: {
      if (step_ != Step::kAcHalves) return;
      data_.TakeAcHalf(payload, reply.segmentNumber());
      if (++counter_ < QamScramblerData::kHalves) {
        const auto next = QamScramblerData::ReadOrder(counter_);
        Send(kReadAc, {next.cas, next.half});
        return;
      }
      MarkRead(kAcRead);
      FinishRead();
      return;
    }
    case kWriteCa:
      if (step_ != Step::kWriteCa) return;
      step_ = Step::kWritePrograms;
      counter_ = 1;
      Send(kWriteProgram, data_.ProgramWrite(1), 1, std::uint8_t(std::max<std::size_t>(data_.programCount(), 1)));
      return;
    case kWriteProgram:
      if (step_ != Step::kWritePrograms) return;
      if (++counter_ <= data_.programCount()) {
        Send(kWriteProgram, data_.ProgramWrite(counter_), std::uint8_t(counter_), std::uint8_t(data_.programCount()));
        return;
      }
      step_ = Step::kWriteBitmap;
      Send(kWriteBitmap, data_.bitmap());
      return;
    case kWriteBitmap:
      if (step_ != Step::kWriteBitmap) return;
      step_ = Step::kWriteAc;
      counter_ = 0;
      Send(kWriteAc, data_.AcHalfWrite(0), 1, QamScramblerData::kHalves);
      return;
    case kWriteAc:
      if (step_ != Step::kWriteAc) return;
      if (++counter_ < QamScramblerData::kHalves) {
        Send(kWriteAc, data_.AcHalfWrite(counter_), std::uint8_t(counter_ + 1), QamScramblerData::kHalves);
        return;
      }
      // Told once the device took the last half, not when it was sent.
      step_ = Step::kIdle;
      EndCommandWait();
      LogEvent(QStringLiteral("Commit AC info succeed"));
      return;
    default:
      return;
  }
}

void Scrambler_qam::HandleProgram(const ReplyView& reply) {
  const auto taken = data_.TakeProgram(reply.payload());
  if (taken && taken->index != counter_) {
    // A repeated or stale reply: the chain waits for the program it asked for.
    return;
  }
  if (taken && taken->index < taken->count) {
    ++counter_;
    Send(kReadProgram, {std::uint8_t(counter_)});
    return;
  }
  MarkRead(kProgramsRead);
  step_ = Step::kCaRecord;
  Send(kReadCa, {1});
}

void Scrambler_qam::FinishRead() {
  step_ = Step::kIdle;
  BuildTree();
  RefillAcIndex();
  ShowCasTab();
  EndCommandWait();
  SendCommand(kVersionRequest);
}

void Scrambler_qam::ShowStatus(const ReplyView& reply) {
  const auto connections = reply.u8(0);
  const auto rate = reply.u16(1, ByteOrder::kBig);
  if (!connections || !rate) return;
  StatusIndicator::ShowBits(std::span(lamps_).first(8), *connections);
  tree_->ShowRate(*rate);
  // The inputs come only with the full reply; a clear bit is a connected input.
  if (const auto asi = reply.u32(3)) StatusIndicator::ShowBits(std::span(lamps_).subspan(8), *asi, false);
}

void Scrambler_qam::BuildTree() {
  tree_->Build(data_, {R::kName, R::kServiceId, R::kPmtPid, R::kPcrPid},
               [](std::uint8_t type) { return ScramblerStreamTypeName(type); });
}

std::size_t Scrambler_qam::SelectedProgram() const {
  return tree_->SelectedProgram(std::min<std::size_t>(data_.programCount(), C::kPrograms));
}

void Scrambler_qam::RefillAcIndex() {
  cas_->SetAcNames(data_.AcNames(std::size_t(casIndex_)));
  ShowProgramValues();
}

void Scrambler_qam::ShowProgramValues() {
  const std::size_t k = SelectedProgram();
  cas_->ShowProgram(data_.casEntry(std::size_t(casIndex_)), k,
                    k ? FromStd(LoadFieldText(data_.program(k), 0, R::kName)) : QString());
}

void Scrambler_qam::ShowCasTab() {
  if (!(readFlags() & kCaRead)) return;
  cas_->ShowTitle(casIndex_);
  cas_->ShowEntry(data_.casEntry(std::size_t(casIndex_)));
  const auto record = data_.caRecord();
  controlAs<QLineEdit>(kEncryptPeriodEdit)->setText(QString::number(LoadFieldValue(record, 0, C::kEncryptPeriod)));
  controlAs<QLineEdit>(kIpInsertEdit)->setText(QString::number(LoadFieldValue(record, 0, C::kIpInsertPort)));
  controlAs<QLineEdit>(kTsIdEdit)->setText(QString::number(LoadFieldValue(record, 0, C::kTsId)));
  RefillAcIndex();
}

bool Scrambler_qam::CollectCasTab() {
  if (!(readFlags() & kCaRead)) return true;
  if (const std::string refused = cas_->StoreInto(data_.casEntry(std::size_t(casIndex_)), SelectedProgram());
      !refused.empty()) {
    ShowMessage(FromStd(refused));
    return false;
  }
  return true;
}

bool Scrambler_qam::CollectBasicInfo() {
  // Checked together, stored together: a refusal leaves the record as it was.
  std::vector<std::uint8_t> record = data_.caRecord();
  for (const auto& [field, id] : {std::pair{&C::kEncryptPeriod, kEncryptPeriodEdit}, {&C::kTsId, kTsIdEdit},
                                  {&C::kIpInsertPort, kIpInsertEdit}}) {
    if (!StoreFieldText(record, 0, *field, controlAs<QLineEdit>(id)->text().trimmed().toStdString())) {
      ShowMessage(FromStd(RangeRefusalText(*field)));
      return false;
    }
  }
  std::copy(record.begin(), record.end(), data_.caRecordBytes().begin());
  return true;
}

void Scrambler_qam::OnSet() {
  if (!boundDevice() || !CheckReadBeforeWrite()) return;
  if (!CollectCasTab() || !CollectBasicInfo()) return;
  tree_->CollectMasks(data_);
  step_ = Step::kWriteCa;
  Send(kWriteCa, data_.caRecord());
  BeginCommandWait(kWaitMs);
}

void Scrambler_qam::OnTabChanged(int index) {
  if (index == casIndex_ || index < 0) return;
  if (!CollectCasTab()) {
    const QSignalBlocker block(cas_->tabs());
    cas_->tabs()->setCurrentIndex(casIndex_);
    return;
  }
  casIndex_ = index;
  ShowCasTab();
  if (!(readFlags() & kCaRead)) RefillAcIndex();
}

void Scrambler_qam::OnTreeSelection() { ShowProgramValues(); }

void Scrambler_qam::OnEcmPidEdited(const QString& text) {
  const std::size_t k = SelectedProgram();
  if (k == 0) {
    ShowMessage(QStringLiteral("Fail3:set ECM PID."));
    return;
  }
  std::uint16_t pid = 0;
  // Half-typed text is checked, with its message, when the tab is collected.
  if (CheckEcmPidText(text.toStdString(), pid).empty()) E::SetEcmPid(data_.casEntry(std::size_t(casIndex_)), k, pid);
}

void Scrambler_qam::OnAcIndexChosen(int index) {
  const std::size_t k = SelectedProgram();
  if (k != 0 && index >= 0 && index <= 0xFF) E::SetAcIndex(data_.casEntry(std::size_t(casIndex_)), k, std::uint8_t(index));
}

void Scrambler_qam::OnAcTable() {
  const auto cas = std::size_t(casIndex_);
  CACListDlg dialog(services().prompter(), casIndex_, data_.acTable(cas), data_.ecmTable(cas), this);
  if (dialog.exec() != QDialog::Accepted) return;
  data_.acTable(cas) = dialog.table();
  data_.ecmTable(cas) = dialog.ecmTable();
  RefillAcIndex();
}
