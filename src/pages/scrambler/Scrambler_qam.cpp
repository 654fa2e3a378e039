/*
 * Builds the scrambler page and drives the device through two chains tracked by step_ and
 * counter_. The read chain fetches the programs one by one, then the CA record, the PID bitmap and
 * each AC half. The write chain sends the CA record, each program, the bitmap and each AC half
 * back. A data reply is dropped unless step_ names the stage that asked for it, and each handled
 * reply sends the next request, so a chain has one request outstanding at a time. Replies are
 * parsed into data_, which the tree, the CAS tab and the basic-info boxes show, and Set collects
 * the boxes back into data_ before writing. A status command is polled on a timer and drives the
 * ten lamps.
 */
#include "pages/scrambler/Scrambler_qam.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "pages/framework/CheckStateTree.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/scrambler/AcEntryForm.h"
#include "pages/scrambler/CACListDlg.h"
#include "pages/scrambler/CasTabBoxes.h"
#include "pages/scrambler/ScramblerCasForm.h"
#include "pages/scrambler/ScramblerStreamTypes.h"
#include "wire/FieldEntry.h"
#include "wire/WireFieldAccess.h"

namespace {

namespace E = ScramblerCasEntry;
namespace C = QamScramblerCaRecord;
namespace R = QamScramblerProgramRecord;

// These are the command codes the device echoes in its replies. HandledReplyCodes lists every one
// except kVersionRequest, which is only sent and never handled here.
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

// These are the control ids the shared CAS box helpers fill and read, in the order CasTabIds takes
// them.
constexpr CasTabIds kCasTabIds{Scrambler_qam::kEnableCheck,      Scrambler_qam::kEcmgIpEdit,
                               Scrambler_qam::kEcmgPortEdit,     Scrambler_qam::kEcmChannelIdEdit,
                               Scrambler_qam::kEmmPidEdit,       Scrambler_qam::kEmmgTcpPortEdit,
                               Scrambler_qam::kEmmgUdpPortEdit,  Scrambler_qam::kEmmgModeCombo,
                               Scrambler_qam::kSuperCasIdEdit};

QString FromStd(const std::string& s) { return QString::fromStdString(s); }

// Returns the display names of a NamedValue table in table order, so a combo row's index follows
// the table's order.
QStringList Names(std::span<const NamedValue> values) {
  QStringList out;
  for (const NamedValue& v : values) out << QString::fromUtf8(v.name.data(), qsizetype(v.name.size()));
  return out;
}

}  // namespace

Scrambler_qam::Scrambler_qam(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent) {
  // The four flags are the ones MarkRead sets as each stage of the read chain finishes.
  DeclareWriteNeeds(kProgramsRead | kCaRead | kBitmapRead | kAcRead);

  tree_ = new CheckStateTree(this);
  tree_->setHeaderHidden(true);
  tree_->setMinimumWidth(240);
  RegisterControl(kTree, tree_);

  // Each line edit is registered under its id so controlAs can find it later. maxLength caps what
  // can be typed, for example 4 for the PID boxes labelled 0x.
  const auto edit = [this](QFormLayout* form, int id, const QString& label, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(maxLength);
    RegisterControl(id, e);
    form->addRow(label, e);
    return e;
  };

  auto* casGroup = new QGroupBox(QStringLiteral("%1 1").arg(QStringLiteral("CAS")), this);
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
  edit(casForm, kEcmPidEdit, QStringLiteral("ECM PID:0X"), 4);
  auto* enable = new QCheckBox(QStringLiteral("Enable Channel"), this);
  RegisterControl(kEnableCheck, enable);
  casForm->addRow(enable);
  auto* ecmgIp = new Ipv4AddressEdit(this);
  RegisterControl(kEcmgIpEdit, ecmgIp);
  casForm->addRow(QStringLiteral("ECMG IP:"), ecmgIp);
  edit(casForm, kEcmgPortEdit, QStringLiteral("ECMG Port:"), 5);
  edit(casForm, kEcmChannelIdEdit, QStringLiteral("ECM Channel ID"), 5);
  edit(casForm, kEmmPidEdit, QStringLiteral("EMM PID:0x"), 4);
  edit(casForm, kEmmgTcpPortEdit, QStringLiteral("EMMG TCP Port"), 5);
  edit(casForm, kEmmgUdpPortEdit, QStringLiteral("EMMG UDP Port"), 5);
  auto* mode = new ListCombo(Names(E::kEmmgModes), this);
  RegisterControl(kEmmgModeCombo, mode);
  casForm->addRow(QStringLiteral("EMMG Mode"), mode);
  edit(casForm, kSuperCasIdEdit, QStringLiteral("Supper CAS ID 0x"), 8);
  auto* acTable = new QPushButton(QStringLiteral("AC Table"), this);
  RegisterControl(kAcTableButton, acTable);
  casForm->addRow(acTable);

  auto* basic = new QGroupBox(QStringLiteral("Basic Info"), this);
  auto* basicForm = new QFormLayout(basic);
  edit(basicForm, kEncryptPeriodEdit, QStringLiteral("Encrypt Period:"), 5)->setToolTip(QStringLiteral("Seconds"));
  edit(basicForm, kIpInsertEdit, QStringLiteral("IP Insert:"), 5);
  edit(basicForm, kTsIdEdit, QStringLiteral("TS ID:"), 5);

  auto* status = new QGroupBox(QStringLiteral("CAS Connect Status"), this);
  auto* statusGrid = new QGridLayout(status);
  const char* captions[] = {"ECMG1", "ECMG2", "ECMG3", "ECMG4", "EMMG1", "EMMG2", "EMMG3", "EMMG4", "ASI-1", "ASI-2"};
  // Lamps are laid out four to a row: lamp i goes to row i / 4 and column i % 4, so lamp 9 (ASI-2)
  // lands at row 2, column 1.
  for (std::size_t i = 0; i < lamps_.size(); ++i) {
    lamps_[i] = new StatusIndicator(QString::fromLatin1(captions[i]), status);
    statusGrid->addWidget(lamps_[i], int(i / 4), int(i % 4));
  }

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
  right->addWidget(status);
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addWidget(tree_, 1);
  columns->addLayout(right);
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns);
  page->addLayout(buttons);

  connect(controlAs<QPushButton>(kParseButton), &QPushButton::clicked, this, &Scrambler_qam::OnParse);
  connect(controlAs<QPushButton>(kRefreshButton), &QPushButton::clicked, this, &Scrambler_qam::OnRefresh);
  connect(controlAs<QPushButton>(kSetButton), &QPushButton::clicked, this, &Scrambler_qam::OnSet);
  connect(acTable, &QPushButton::clicked, this, &Scrambler_qam::OnAcTable);
  connect(tabs_, &QTabBar::currentChanged, this, &Scrambler_qam::OnTabChanged);
  connect(tree_, &QTreeWidget::currentItemChanged, this, &Scrambler_qam::OnTreeSelection);
  connect(controlAs<QLineEdit>(kEcmPidEdit), &QLineEdit::textEdited, this, &Scrambler_qam::OnEcmPidEdited);
  connect(acIndex, qOverload<int>(&QComboBox::activated), this, &Scrambler_qam::OnAcIndexChosen);

  // Starts from the empty state, which also creates the root item that ShowStatus writes the rate
  // into.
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
  // Clearing the tree deletes the root item, so it is made again; without this root_ would dangle
  // for ShowStatus and BuildTree's siblings.
  tree_->clear();
  root_ = tree_->AddItem(nullptr, QStringLiteral("Program"), -1);
  for (int id : {kProgramNameEdit, kEcmPidEdit, kEcmgIpEdit, kEcmgPortEdit, kEcmChannelIdEdit, kEmmPidEdit,
                 kEmmgTcpPortEdit, kEmmgUdpPortEdit, kSuperCasIdEdit, kEncryptPeriodEdit, kIpInsertEdit, kTsIdEdit})
    controlAs<QLineEdit>(id)->clear();
  controlAs<QCheckBox>(kEnableCheck)->setChecked(false);
  controlAs<ListCombo>(kEmmgModeCombo)->clearWireValue();
  controlAs<ListCombo>(kAcIndexCombo)->setItems({});
  controlAs<ListCombo>(kAcIndexCombo)->clearWireValue();
  // A zero bit pattern turns all ten lamps off.
  StatusIndicator::ShowBits(lamps_, 0);
}

void Scrambler_qam::OnInitialUpdate() {
  StartStatusPoll(kStatusTimer, kStatusPeriodMs);
  // The first read starts at once only when a device is bound.
  if (boundDevice()) OnRefresh();
}

void Scrambler_qam::OnStatusPoll() { SendCommand(kStatus); }

// Lets a payload be given as a brace list; segment and count default to 1 of 1 for single-part
// commands.
void Scrambler_qam::Send(std::uint8_t command, const std::vector<std::uint8_t>& payload, std::uint8_t segment,
                         std::uint8_t count) {
  SendCommand(command, payload.data(), payload.size(), segment, count);
}

void Scrambler_qam::OnParse() {
  if (!boundDevice()) return;
  // Parse's reply starts a Refresh, so the read chain picks up the device's new analysis.
  step_ = Step::kParse;
  Send(kParse, {1});
  BeginCommandWait(kParseWaitMs);
}

void Scrambler_qam::OnRefresh() {
  if (!boundDevice()) return;
  step_ = Step::kPrograms;
  // counter_ holds the program number the chain expects next, starting at 1. The first request
  // carries 1,1 and later ones carry only the number.
  counter_ = 1;
  Send(kReadProgram, {1, 1});
  BeginCommandWait(kWaitMs);
}

void Scrambler_qam::OnDeviceResponse(const ReplyView& reply) {
  const auto payload = reply.payload();
  // Status replies are shown whatever the step. Every other reply moves a chain only when step_ is
  // the stage that asked for it, so a late or unrequested reply changes nothing.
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
      // A CA record that TakeCaRecord rejects is not marked read, but the chain still moves on to
      // the bitmap; the same holds for the bitmap below.
      if (data_.TakeCaRecord(payload)) MarkRead(kCaRead);
      step_ = Step::kBitmap;
      Send(kReadBitmap, {});
      return;
    case kReadBitmap:
      if (step_ != Step::kBitmap) return;
      if (data_.TakeBitmap(payload)) MarkRead(kBitmapRead);
      step_ = Step::kAcHalves;
      // AC halves are fetched in the order ReadOrder gives, with counter_ counting halves from 0
      // to kHalves - 1. Each request names a CAS and a half.
      counter_ = 0;
      Send(kReadAc, {data_.ReadOrder(0).cas, data_.ReadOrder(0).half});
      return;
    case kReadAc: {
      if (step_ != Step::kAcHalves) return;
      // The reply's segment number tells TakeAcHalf which half it holds.
      data_.TakeAcHalf(payload, reply.segmentNumber());
      if (++counter_ < QamScramblerData::kHalves) {
        const auto next = QamScramblerData::ReadOrder(counter_);
        Send(kReadAc, {next.cas, next.half});
        return;
      }
      MarkRead(kAcRead);
      // After the last half, FinishRead rebuilds the page from data_.
      FinishRead();
      return;
    }
    case kWriteCa:
      if (step_ != Step::kWriteCa) return;
      step_ = Step::kWritePrograms;
      counter_ = 1;
      // Programs go out as segments 1..N of N. With no programs, program 1 still goes out as
      // segment 1 of 1; its reply then finds 2 > 0 and moves straight on to the bitmap.
      Send(kWriteProgram, data_.ProgramWrite(1), 1, std::uint8_t(std::max<std::size_t>(data_.programCount(), 1)));
      return;
    case kWriteProgram:
      if (step_ != Step::kWritePrograms) return;
      // counter_ is the program just acknowledged. For example, with 3 programs the replies raise
      // it to 2 and 3 and send those, and the third reply makes it 4, which ends the loop.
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
      // AC halves go out as segments 1..kHalves, with counter_ holding the zero-based half.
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

// TakeProgram yields the index and count the device reports, or nothing. A reply it rejects skips
// both checks below and ends the program loop as if the last program had come.
void Scrambler_qam::HandleProgram(const ReplyView& reply) {
  const auto taken = data_.TakeProgram(reply.payload());
  if (taken && taken->index != counter_) {
    // A repeated or stale reply: the chain waits for the program it asked for.
    return;
  }
  // More programs remain while index < count; for example, index 2 of 5 asks for program 3 next.
  if (taken && taken->index < taken->count) {
    ++counter_;
    Send(kReadProgram, {std::uint8_t(counter_)});
    return;
  }
  MarkRead(kProgramsRead);
  step_ = Step::kCaRecord;
  Send(kReadCa, {1});
}

// The tree is built before the AC combo and CAS tab are filled, because ShowProgramValues works
// from the tree's selection. The version request goes out after the wait ends.
void Scrambler_qam::FinishRead() {
  step_ = Step::kIdle;
  BuildTree();
  RefillAcIndex();
  ShowCasTab();
  EndCommandWait();
  SendCommand(kVersionRequest);
}

void Scrambler_qam::ShowStatus(const ReplyView& reply) {
  // Byte 0 holds one bit per CAS connection lamp and bytes 1-2 a big-endian rate. A reply where
  // either cannot be read is ignored.
  const auto connections = reply.u8(0);
  const auto rate = reply.u16(1, ByteOrder::kBig);
  if (!connections || !rate) return;
  StatusIndicator::ShowBits(std::span(lamps_).first(8), *connections);
  // The rate is scaled by 1504/1000 and shown with three zero-padded decimals; for example, 1000
  // becomes 1504 and the text "Program: 1 .504Mbps".
  const std::uint32_t kbps = std::uint32_t(*rate) * 1504 / 1000;
  root_->setText(0, QStringLiteral("%1: %2 .%3Mbps").arg(QStringLiteral("Program")).arg(kbps / 1000).arg(
                        kbps % 1000, 3, 10, QLatin1Char('0')));
  // The inputs come only with the full reply; a clear bit is a connected input.
  if (const auto asi = reply.u32(3)) StatusIndicator::ShowBits(std::span(lamps_).subspan(8), *asi, false);
}

// Rebuilds the tree from data_. Each program gets a marked item tagged ProgramTag(k), three
// unmarked info rows, and one marked item per stream tagged StreamTag(k, i). The program's own
// mark is derived from its streams' marks.
void Scrambler_qam::BuildTree() {
  tree_->clear();
  root_ = tree_->AddItem(nullptr, QStringLiteral("Program"), -1);
  for (std::size_t k = 1; k <= data_.programCount(); ++k) {
    const auto record = data_.program(k);
    QString name = FromStd(LoadFieldText(record, 0, R::kName));
    if (name.isEmpty()) name = QStringLiteral("No Name");
    const std::uint32_t mask = data_.Mask(k);
    QTreeWidgetItem* program = tree_->AddMarkedItem(root_, name, CheckStateTree::kUnchecked, ProgramTag(k));
    tree_->AddItem(program, QStringLiteral("Service ID:%1").arg(LoadFieldValue(record, 0, R::kServiceId)), -1);
    tree_->AddItem(program, QStringLiteral("PMT PID:0x%1").arg(LoadFieldValue(record, 0, R::kPmtPid), 0, 16), -1);
    tree_->AddItem(program, QStringLiteral("PCR PID:0x%1").arg(LoadFieldValue(record, 0, R::kPcrPid), 0, 16), -1);
    std::vector<CheckStateTree::Mark> marks;
    for (std::size_t i = 0; i < data_.StreamCount(k); ++i) {
      const std::uint16_t pid = data_.StreamPid(k, i);
      const auto type = ScramblerStreamTypeName(data_.StreamType(k, i));
      // A PID in the bitmap takes the third state ahead of the program's mask. Otherwise bit i of
      // the mask checks stream i, so mask 0b101 checks streams 0 and 2.
      const CheckStateTree::Mark mark = data_.PidInBitmap(pid)         ? CheckStateTree::kThird
                                        : (mask >> i & 1u) != 0 ? CheckStateTree::kChecked
                                                                : CheckStateTree::kUnchecked;
      tree_->AddMarkedItem(program,
                           QStringLiteral("%1 PID:0x%2").arg(QString::fromUtf8(type.data(), qsizetype(type.size())))
                               .arg(pid, 0, 16),
                           mark, StreamTag(k, i));
      marks.push_back(mark);
    }
    tree_->SetMark(program, CheckStateTree::MarkFromChildren(marks));
  }
  root_->setExpanded(true);
}

// Climbs from the current item to a child of the root, then reads the program number from the
// tag's bits above the low byte, so 0x0305 gives 3. The result is 0 for no selection, for the
// root, or for a number outside 1..programCount or above C::kPrograms.
std::size_t Scrambler_qam::SelectedProgram() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  while (item && item->parent() && item->parent() != root_) item = item->parent();
  if (!item || item == root_) return 0;
  const std::int64_t tag = CheckStateTree::ItemData(item);
  const std::size_t k = tag > 0 ? std::size_t(tag >> 8) : 0;
  return k >= 1 && k <= data_.programCount() && k <= C::kPrograms ? k : 0;
}

void Scrambler_qam::RefillAcIndex() {
  QStringList names;
  // The combo rows are the current CAS's AC names in order, so a row number is the AC index
  // OnAcIndexChosen stores.
  for (const std::string& n : data_.AcNames(std::size_t(cas_))) names << FromStd(AcNameText(n));
  controlAs<ListCombo>(kAcIndexCombo)->setItems(names);
  // The selected program's ECM PID and AC index are then shown again against the new rows.
  ShowProgramValues();
}

// With no program selected, all three boxes are cleared. Otherwise the name comes from the program
// record, and the ECM PID (in hex) and the AC index come from the current CAS entry.
void Scrambler_qam::ShowProgramValues() {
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

void Scrambler_qam::ShowCasTab() {
  // Until the CA record has been read, the boxes are left as they are.
  if (!(readFlags() & kCaRead)) return;
  // showingTab_ is raised only while the boxes are being filled.
  showingTab_ = true;
  controlAs<QGroupBox>(kCasGroup)->setTitle(QStringLiteral("%1: %2").arg(QStringLiteral("CAS")).arg(cas_ + 1));
  const ScramblerCasForm form = ScramblerCasForm::FromEntry(data_.casEntry(std::size_t(cas_)));
  ShowCasBoxes(*this, kCasTabIds, form);
  const auto record = data_.caRecord();
  controlAs<QLineEdit>(kEncryptPeriodEdit)->setText(QString::number(LoadFieldValue(record, 0, C::kEncryptPeriod)));
  controlAs<QLineEdit>(kIpInsertEdit)->setText(QString::number(LoadFieldValue(record, 0, C::kIpInsertPort)));
  controlAs<QLineEdit>(kTsIdEdit)->setText(QString::number(LoadFieldValue(record, 0, C::kTsId)));
  RefillAcIndex();
  showingTab_ = false;
}

bool Scrambler_qam::CollectCasTab() {
  // Without a read CA record there is nothing to store into, so collecting counts as success.
  if (!(readFlags() & kCaRead)) return true;
  ScramblerCasForm form;
  ReadCasBoxes(*this, kCasTabIds, form);
  const std::size_t k = SelectedProgram();
  // The ECM PID box belongs to the selected program; without a selected program it is left out of
  // the form.
  if (k != 0) form.ecmPid = controlAs<QLineEdit>(kEcmPidEdit)->text().toStdString();
  if (const std::string refused = form.StoreInto(data_.casEntry(std::size_t(cas_))); !refused.empty()) {
    ShowMessage(FromStd(refused));
    return false;
  }
  if (k != 0) {
    std::uint16_t ecmPid = 0;
    // The PID text is parsed again here to get its number for the selected program's slot.
    CheckEcmPidText(*form.ecmPid, ecmPid);
    E::SetEcmPid(data_.casEntry(std::size_t(cas_)), k, ecmPid);
    // An AC index is stored only when the combo has a value that fits in a byte.
    if (const auto index = controlAs<ListCombo>(kAcIndexCombo)->wireValue(); index && *index <= 0xFF)
      E::SetAcIndex(data_.casEntry(std::size_t(cas_)), k, std::uint8_t(*index));
  }
  return true;
}

bool Scrambler_qam::CollectBasicInfo() {
  // Checked together, stored together: a refusal leaves the record as it was.
  std::vector<std::uint8_t> record = data_.caRecord();
  // Fields are checked in this order, so the first refused field in this order is the one
  // reported.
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

// Rebuilds each program's mask and the PID bitmap from the tree's marks. The bitmap is cleared
// first, so afterwards it holds only streams now in the third state.
void Scrambler_qam::CollectMasks() {
  data_.ClearBitmap();
  for (int p = 0; p < root_->childCount(); ++p) {
    QTreeWidgetItem* program = root_->child(p);
    // Items whose tag yields a program number outside 1..programCount are skipped below.
    const std::size_t k = std::size_t(CheckStateTree::ItemData(program) >> 8);
    // The tree may outlive the programs of a read that ended early.
    if (k < 1 || k > data_.programCount()) continue;
    std::uint32_t mask = data_.Mask(k);
    for (int c = 0; c < program->childCount(); ++c) {
      QTreeWidgetItem* stream = program->child(c);
      if (!CheckStateTree::HasMark(stream)) continue;
      // The stream index is the tag's low byte minus one. A low byte of 0 wraps to a huge value,
      // which the 32-bit check skips, as it does any index past bit 31.
      const std::size_t i = std::size_t((CheckStateTree::ItemData(stream) & 0xFF) - 1);
      if (i >= 32) continue;
      const CheckStateTree::Mark mark = CheckStateTree::MarkOf(stream);
      // A checked stream sets its bit, while unchecked and third-state streams clear it. Bits of
      // streams without a tree item keep their old value.
      if (mark == CheckStateTree::kChecked) mask |= 1u << i;
      else mask &= ~(1u << i);
      if (mark == CheckStateTree::kThird) data_.SetPidInBitmap(data_.StreamPid(k, i));
    }
    data_.SetMask(k, mask);
  }
}

void Scrambler_qam::OnSet() {
  // Both collections must pass before anything is sent, and masks are collected only after that,
  // so a refusal sends nothing and leaves the masks as they were.
  if (!boundDevice() || !CheckReadBeforeWrite()) return;
  if (!CollectCasTab() || !CollectBasicInfo()) return;
  CollectMasks();
  step_ = Step::kWriteCa;
  Send(kWriteCa, data_.caRecord());
  BeginCommandWait(kWaitMs);
}

void Scrambler_qam::OnTabChanged(int index) {
  // Reselecting the shown tab, or an index of -1 for no tab, does nothing.
  if (index == cas_ || index < 0) return;
  if (!CollectCasTab()) {
    // The signal is blocked so that putting the old tab back does not call this handler again.
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(cas_);
    return;
  }
  cas_ = index;
  ShowCasTab();
  // ShowCasTab returns early before the CA record is read, so the AC combo is refilled here for
  // the new CAS.
  if (!(readFlags() & kCaRead)) RefillAcIndex();
}

void Scrambler_qam::OnTreeSelection() { ShowProgramValues(); }

// Stores each valid edit at once into the current CAS entry for the selected program. With no
// program selected it only shows a message.
void Scrambler_qam::OnEcmPidEdited(const QString& text) {
  const std::size_t k = SelectedProgram();
  if (k == 0) {
    ShowMessage(QStringLiteral("Fail3:set ECM PID."));
    return;
  }
  std::uint16_t pid = 0;
  // Half-typed text is checked, with its message, when the tab is collected.
  if (CheckEcmPidText(text.toStdString(), pid).empty()) E::SetEcmPid(data_.casEntry(std::size_t(cas_)), k, pid);
}

void Scrambler_qam::OnAcIndexChosen(int index) {
  const std::size_t k = SelectedProgram();
  // The chosen row is stored as the selected program's AC index in the current CAS, if it fits in
  // a byte.
  if (k != 0 && index >= 0 && index <= 0xFF) E::SetAcIndex(data_.casEntry(std::size_t(cas_)), k, std::uint8_t(index));
}

void Scrambler_qam::OnAcTable() {
  const auto cas = std::size_t(cas_);
  // The dialog works on the current CAS's AC and ECM tables. Both are replaced only on OK, and the
  // AC combo is then refilled because the names it lists may have changed.
  CACListDlg dialog(services().prompter(), cas_, data_.acTable(cas), data_.ecmTable(cas), this);
  if (dialog.exec() != QDialog::Accepted) return;
  data_.acTable(cas) = dialog.table();
  data_.ecmTable(cas) = dialog.ecmTable();
  RefillAcIndex();
}
