/*
 * A scrambler page that serves four device variants (per-input, multiplex, 16-channel and
 * encoder); the variant is chosen from the page parameter and, for one device type, from a probe
 * reply. Get runs a chain: the CA settings (0x24), then the AC-table halves (0x50), then the
 * programs (0x21) in the variant's own form. Each reply handler checks step_, stores the reply in
 * data_ and sends the next request, and FinishRead or FailChain ends the wait. Set first gathers
 * the selected program's values, the CAS tab and the tree marks into data_, then writes the CA
 * settings (0x25) and after that either each program (0x23) or the encoder AC record (0x22). Tree
 * items carry tags that SelectionOf and ProgramOf turn back into the program records held by
 * data_.
 */
#include "pages/scrambler/Cqam4_sas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "link/ReplyView.h"
#include "pages/framework/CheckStateTree.h"
#include "pages/framework/FormHelpers.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/scrambler/AcEntryForm.h"
#include "pages/scrambler/CasTabBoxes.h"
#include "pages/scrambler/Cqam4sas_ac.h"
#include "pages/scrambler/SasCasForm.h"
#include "pages/scrambler/SasScramblerLayouts.h"
#include "pages/scrambler/ScramblerCasForm.h"
#include "pages/scrambler/ScramblerStreamTypes.h"
#include "wire/FieldEntry.h"
#include "wire/WireFieldAccess.h"

namespace {

constexpr std::uint8_t kParse = 0x20;
constexpr std::uint8_t kReadProgram = 0x21;
constexpr std::uint8_t kWriteEncoderAc = 0x22;
constexpr std::uint8_t kWriteProgram = 0x23;
constexpr std::uint8_t kReadCa = 0x24;
constexpr std::uint8_t kWriteCa = 0x25;
constexpr std::uint8_t kStatus = 0x26;
constexpr std::uint8_t kReadAc = 0x50;
constexpr std::uint8_t kWriteAc = 0x51;
constexpr std::size_t kEncoderReport = 8;  // probe reply byte 0 of a 0x4208 working as an encoder

// The initialisation is positional, so these ids must follow the field order of CasTabIds.
constexpr CasTabIds kCasTabIds{Cqam4_sas::kEnableCheck,     Cqam4_sas::kEcmgIpEdit,       Cqam4_sas::kEcmgPortEdit,
                               Cqam4_sas::kEcmChannelIdEdit, Cqam4_sas::kEmmPidEdit,       Cqam4_sas::kEmmgTcpPortEdit,
                               Cqam4_sas::kEmmgUdpPortEdit,  Cqam4_sas::kEmmgModeCombo,    Cqam4_sas::kSuperCasIdEdit};

QString FromStd(const std::string& s) { return QString::fromStdString(s); }
QString TypeName(std::uint8_t type) {
  const auto name = ScramblerStreamTypeName(type);
  return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// Device stream state 1 maps to checked and 2 to the third state; any other value reads as
// unchecked and is therefore written back as 0 by StateOfMark.
CheckStateTree::Mark MarkOfState(unsigned state) {
  return state == 1 ? CheckStateTree::kChecked : state == 2 ? CheckStateTree::kThird : CheckStateTree::kUnchecked;
}
unsigned StateOfMark(CheckStateTree::Mark mark) {
  return mark == CheckStateTree::kChecked ? 1u : mark == CheckStateTree::kThird ? 2u : 0u;
}

// Per-input programs: checked when any stream is, else unchecked when any
// stream is, else the third state.
CheckStateTree::Mark PerInputProgramMark(const std::vector<CheckStateTree::Mark>& streams) {
  // Examples: {third, checked} gives checked; {third, unchecked} gives unchecked; {third, third}
  // gives third; an empty list gives unchecked.
  if (std::find(streams.begin(), streams.end(), CheckStateTree::kChecked) != streams.end())
    return CheckStateTree::kChecked;
  if (streams.empty() || std::find(streams.begin(), streams.end(), CheckStateTree::kUnchecked) != streams.end())
    return CheckStateTree::kUnchecked;
  return CheckStateTree::kThird;
}
// Multiplex and 16-channel programs: checked when any stream is.
CheckStateTree::Mark AnyCheckedMark(const std::vector<CheckStateTree::Mark>& streams) {
  return std::find(streams.begin(), streams.end(), CheckStateTree::kChecked) != streams.end()
             ? CheckStateTree::kChecked
             : CheckStateTree::kUnchecked;
}

const char* const kChannelRoots[] = {"Channel A", "Channel B", "Channel C", "Channel D"};
// Bit 16 of the first little-endian word of a 16-channel record marks the program as scrambled.
// The lower bits select output channels, one bit for each channel.
constexpr std::uint32_t kQam16Scrambled = 1u << 16;

// The record needs at least four bytes.
std::uint32_t Qam16Word(const std::vector<std::uint8_t>& record) {
  return LoadU32(record.data(), ByteOrder::kLittle);
}
void SetQam16Word(std::vector<std::uint8_t>& record, std::uint32_t word) {
  StoreU32(record.data(), word, ByteOrder::kLittle);
}

}  // namespace

Cqam4_sas::Cqam4_sas(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent), data_(SasVariantOf(parameter)) {
  // Declares the three read flags that this page's Get chain sets through MarkRead.
  DeclareWriteNeeds(kCaRead | kAcRead | kProgramsRead);

  tree_ = new CheckStateTree(this);
  tree_->setHeaderHidden(true);
  tree_->setMinimumWidth(260);
  RegisterControl(kTree, tree_);

  // Creates a length-limited line edit, registers it under its id and adds it as a labelled form
  // row.
  const auto edit = [this](QFormLayout* form, int id, const QString& label, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(maxLength);
    RegisterControl(id, e);
    form->addRow(label, e);
    return e;
  };

  // The title starts at CAS 1; ShowCasTab retitles it for each tab.
  auto* casGroup = new QGroupBox(QStringLiteral("%1: %2").arg(QStringLiteral("CAS")).arg(1), this);
  RegisterControl(kCasGroup, casGroup);
  auto* programForm = new QFormLayout(casGroup);
  edit(programForm, kProgramNameEdit, QStringLiteral("Program Name:"), 64);
  edit(programForm, kProgramNumberEdit, QStringLiteral("Program NO.:"), 5);
  auto* ecmRow = new QHBoxLayout;
  auto* ecmPid = new QLineEdit(this);
  ecmPid->setMaxLength(8);
  RegisterControl(kEcmPidEdit, ecmPid);
  auto* programSet = new QPushButton(QStringLiteral("Set"), this);
  RegisterControl(kProgramSetButton, programSet);
  ecmRow->addWidget(ecmPid);
  ecmRow->addWidget(programSet);
  auto* ecmLabel = new QLabel(QStringLiteral("ECM PID:0X"), this);
  RegisterControl(kEcmPidLabel, ecmLabel);
  programForm->addRow(ecmLabel, ecmRow);
  // The list stays empty until RefillAcIndex loads the AC names that were read.
  auto* acIndex = new ListCombo({}, this);
  RegisterControl(kAcIndexCombo, acIndex);
  programForm->addRow(QStringLiteral("AC Index"), acIndex);
  auto* period = edit(programForm, kEncryptPeriodEdit, QStringLiteral("Encrypt Period:"), 5);
  period->setToolTip(QStringLiteral("Seconds"));
  auto* outputMode = new ListCombo(ListNames(SasCaBlock::kOutputModes), this);
  RegisterControl(kOutputModeCombo, outputMode);
  programForm->addRow(QStringLiteral("Output Mode:"), outputMode);
  auto* groups = new ListCombo({}, this);
  RegisterControl(kModuleGroupCombo, groups);
  programForm->addRow(QStringLiteral("Output Channel Infor.:"), groups);

  auto* status = new QGroupBox(QStringLiteral("CA Connect Status"), this);
  auto* statusGrid = new QGridLayout(status);
  for (std::size_t i = 0; i < lamps_.size(); ++i) {
    // Lamps 0 to 3 are ECMG1 to ECMG4 in the first column, and lamps 4 to 7 are EMMG1 to EMMG4 in
    // the second; ShowBits lights them from one status byte.
    lamps_[i] = new StatusIndicator(QStringLiteral("%1%2").arg(i < 4 ? "ECMG" : "EMMG").arg(i % 4 + 1), status);
    statusGrid->addWidget(lamps_[i], int(i % 4), int(i / 4));
  }

  auto* casBox = new QWidget(this);
  auto* casLayout = new QVBoxLayout(casBox);
  tabs_ = new QTabBar(casBox);
  // The tab index, 0 to 3, is the CAS index kept in cas_.
  for (int i = 1; i <= 4; ++i) tabs_->addTab(QStringLiteral("CAS %1").arg(i));
  RegisterControl(kCasTabs, tabs_);
  casLayout->addWidget(tabs_);
  auto* casForm = new QFormLayout;
  casLayout->addLayout(casForm);
  auto* enable = new QCheckBox(QStringLiteral("Enable Channel"), this);
  RegisterControl(kEnableCheck, enable);
  casForm->addRow(enable);
  auto* ecmgIp = new Ipv4AddressEdit(this);
  RegisterControl(kEcmgIpEdit, ecmgIp);
  casForm->addRow(QStringLiteral("ECMG IP:"), ecmgIp);
  edit(casForm, kEcmgPortEdit, QStringLiteral("ECMG Port:"), 5);
  edit(casForm, kEcmChannelIdEdit, QStringLiteral("ECM ID:"), 5);
  edit(casForm, kEmmgTcpPortEdit, QStringLiteral("EMMG TCP Port:"), 5);
  edit(casForm, kEmmgUdpPortEdit, QStringLiteral("EMMG UDP Port:"), 5);
  edit(casForm, kEmmPidEdit, QStringLiteral("EMM PID:0x"), 4);
  auto* mode = new ListCombo(ListNames(SasCasEntry::kEmmgModes), this);
  RegisterControl(kEmmgModeCombo, mode);
  casForm->addRow(QStringLiteral("EMMG Mode:"), mode);
  edit(casForm, kSuperCasIdEdit, QStringLiteral("Supper CAS ID(0X):"), 8);
  auto* acTable = new QPushButton(QStringLiteral("AC Table"), this);
  RegisterControl(kAcTableButton, acTable);
  casForm->addRow(acTable);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (const auto& [id, text] : {std::pair{kParseButton, "Parse"}, {kGetButton, "Get"}, {kSetButton, "Set"}}) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    RegisterControl(id, b);
    buttons->addWidget(b);
  }

  auto* top = new QHBoxLayout;
  top->addWidget(casGroup, 1);
  top->addWidget(status);
  auto* right = new QVBoxLayout;
  right->addLayout(top);
  right->addWidget(casBox);
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addWidget(tree_, 1);
  columns->addLayout(right, 1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns);
  page->addLayout(buttons);

  connect(controlAs<QPushButton>(kParseButton), &QPushButton::clicked, this, &Cqam4_sas::OnParse);
  connect(controlAs<QPushButton>(kGetButton), &QPushButton::clicked, this, &Cqam4_sas::OnGet);
  connect(controlAs<QPushButton>(kSetButton), &QPushButton::clicked, this, &Cqam4_sas::OnSet);
  connect(programSet, &QPushButton::clicked, this, &Cqam4_sas::OnProgramSet);
  connect(acTable, &QPushButton::clicked, this, &Cqam4_sas::OnAcTable);
  connect(tabs_, &QTabBar::currentChanged, this, &Cqam4_sas::OnTabChanged);
  connect(tree_, &QTreeWidget::currentItemChanged, this, &Cqam4_sas::OnTreeSelection);
  connect(tree_, &CheckStateTree::markClicked, this, &Cqam4_sas::OnMarkClicked);
  connect(acIndex, qOverload<int>(&QComboBox::activated), this, &Cqam4_sas::OnAcIndexChosen);
  // Picking another module group rereads everything, because the 16-channel program requests carry
  // the group.
  connect(groups, qOverload<int>(&QComboBox::activated), this, [this](int) { OnGet(); });

  // Runs last so that every control it clears already exists.
  ClearDeviceData();
}

std::vector<std::uint8_t> Cqam4_sas::HandledReplyCodes() const {
  return {kParse, kReadProgram, kWriteEncoderAc, kWriteProgram, kReadCa, kWriteCa, kStatus, kReadAc, kWriteAc};
}

// ---- binding and set-up

void Cqam4_sas::ClearDeviceData() {
  // What a 0x4208 reported belongs to that binding only.
  data_.Reset(SasVariantOf(pageParameter()));
  // With probed_ false, the next OnInitialUpdate probes the device type again.
  probed_ = false;
  // HandleCa clears this for an encoder with a short CA reply, which stops status polling and Set.
  supported_ = true;
  step_ = Step::kIdle;
  counter_ = channel_ = index_ = 0;
  selected_ = {};
  for (int id : {kProgramNameEdit, kProgramNumberEdit, kEcmPidEdit, kEncryptPeriodEdit, kEcmgIpEdit, kEcmgPortEdit,
                 kEcmChannelIdEdit, kEmmgTcpPortEdit, kEmmgUdpPortEdit, kEmmPidEdit, kSuperCasIdEdit})
    controlAs<QLineEdit>(id)->clear();
  controlAs<QCheckBox>(kEnableCheck)->setChecked(false);
  for (int id : {kEmmgModeCombo, kOutputModeCombo, kAcIndexCombo}) controlAs<ListCombo>(id)->clearWireValue();
  controlAs<ListCombo>(kAcIndexCombo)->setItems({});
  // Every lamp goes off until the next status reply.
  StatusIndicator::ShowBits(lamps_, 0);
  SetUp();
}

void Cqam4_sas::SetUp() {
  const SasVariant v = data_.variant();
  const bool perInput = v == SasVariant::kPerInput;
  const bool probedType = boundDevice() && boundDevice()->typeCode == kProbedType;
  // The ECM PID row is shown for per-input, and for multiplex only on the probed device type;
  // StoreEcmAndAc reads the box only while it is visible.
  const bool ecmShown = perInput || (v == SasVariant::kMultiplex && probedType);
  ShowControl(control(kParseButton), perInput);
  for (int id : {kEcmPidLabel, kEcmPidEdit, kProgramSetButton}) ShowControl(control(id), ecmShown);
  // Only per-input lets the operator edit the name and number, and OnProgramSet stores them only
  // for that variant.
  controlAs<QLineEdit>(kProgramNameEdit)->setReadOnly(!perInput);
  controlAs<QLineEdit>(kProgramNumberEdit)->setReadOnly(!perInput);
  // The output mode row is shown only for page parameter 35 in the multiplex variant, the same
  // case in which CollectCasTab writes the mode back.
  ShowFormRow(control(kOutputModeCombo), pageParameter() == 35 && v == SasVariant::kMultiplex);
  ShowFormRow(control(kModuleGroupCombo), v == SasVariant::kQam16);
  // These rules decide how a program's mark follows its streams; they must be in place before
  // BuildTree adds items.
  if (v == SasVariant::kPerInput) tree_->setParentMarkRule(PerInputProgramMark);
  else tree_->setParentMarkRule(AnyCheckedMark);
  // The 16-channel boxes toggle between scrambled and clear.
  if (v == SasVariant::kQam16)
    tree_->setNextMarkRule([](const QTreeWidgetItem*, CheckStateTree::Mark m) {
      return m == CheckStateTree::kChecked ? CheckStateTree::kUnchecked : CheckStateTree::kChecked;
    });
  else
    tree_->setNextMarkRule({});
  BuildTree();
}

void Cqam4_sas::OnInitialUpdate() {
  // Polling starts even without a bound device.
  StartStatusPoll(kStatusTimer, kStatusPeriodMs);
  if (!boundDevice()) return;
  // The probe is sent once per binding, before the first Get. Its reply may switch the variant,
  // reruns SetUp and then starts Get.
  if (boundDevice()->typeCode == kProbedType && !probed_) {
    // Asks in the 16-channel form whether this device works as an encoder.
    std::vector<std::uint8_t> probe = SasScramblerData::Qam16Request(1, 0xFF);
    // Step kProbe routes the next 0x21 reply to the probe branch of HandleProgram.
    step_ = Step::kProbe;
    Send(kReadProgram, probe);
    BeginCommandWait(kWaitMs);
    return;
  }
  OnGet();
}

void Cqam4_sas::OnShownAgain() {
  // A probed-type device that is not probed yet is left to the Get that the probe reply starts.
  if (probed_ || boundDevice()->typeCode != kProbedType) OnGet();
}

void Cqam4_sas::OnStatusPoll() {
  // Polling stays silent once the device has been found unsupported.
  if (supported_) SendCommand(kStatus);
}

void Cqam4_sas::Send(std::uint8_t command, const std::vector<std::uint8_t>& payload) {
  SendCommand(command, payload.data(), payload.size());
}

// ---- read chain

void Cqam4_sas::OnGet() {
  if (!boundDevice()) return;
  // Programs are dropped before the read, and the ECM PID box shows 0 until a program is selected
  // again.
  data_.ClearPrograms();
  controlAs<QLineEdit>(kEcmPidEdit)->setText(QStringLiteral("0"));
  cas_ = tabs_->currentIndex();
  // A full read walks every channel and rebuilds the whole tree; Parse clears this flag to reread
  // only one channel.
  fullRead_ = true;
  step_ = Step::kCa;
  Send(kReadCa, data_.CaRequest());
  BeginCommandWait(kWaitMs);
}

void Cqam4_sas::OnDeviceResponse(const ReplyView& reply) {
  const auto payload = reply.payload();
  // Each reply is taken only in the step that expects it, so replies that come at another time are
  // ignored. 0x21 is routed without a check because the probe also uses it.
  switch (reply.command()) {
    case kStatus:
      if (!payload.empty()) StatusIndicator::ShowBits(lamps_, payload[0]);
      return;
    case kReadCa:
      if (step_ == Step::kCa) HandleCa(reply);
      return;
    case kReadAc:
      if (step_ == Step::kAcHalves) HandleAcHalf(reply);
      return;
    case kReadProgram:
      HandleProgram(reply);
      return;
    case kParse:
      // A parse reply needs at least five bytes and must name the channel asked for in byte 0;
      // byte 3 holds its program count.
      if (step_ != Step::kParse || payload.size() < 5 || payload[0] != channel_) return;
      data_.SetChannelCount(channel_, payload[3]);
      // When the channel has programs, they are read one by one, starting at index 0.
      if (!data_.channel(channel_).empty()) {
        step_ = Step::kPrograms;
        index_ = 0;
        AskChannelProgram();
        return;
      }
      // A clear bit for this channel in byte 4 brings the unlock message.
      if (!(payload[4] >> channel_ & 1u)) ShowMessage(QStringLiteral("Input is Unlock!"));
      FinishRead();
      return;
    case kWriteCa:
      if (step_ == Step::kWriteCa) HandleWriteCa(reply);
      return;
    case kWriteProgram:
      if (step_ == Step::kWritePrograms) HandleWriteProgram(reply);
      return;
    case kWriteEncoderAc:
      // The encoder AC write ends the chain without looking at the reply's bytes.
      if (step_ == Step::kWriteEncoderAc) EndWrite();
      return;
    case kWriteAc:
      if (step_ == Step::kWriteAcTable) HandleWriteAcHalf(reply);
      return;
    default:
      return;
  }
}

void Cqam4_sas::HandleCa(const ReplyView& reply) {
  const auto payload = reply.payload();
  const SasVariant v = data_.variant();
  // An encoder whose reply cannot hold the CA block is marked unsupported, which also stops
  // polling and Set.
  if (v == SasVariant::kEncoder && payload.size() < SasCaBlock::kReplyOffset + SasCaBlock::kSize) {
    supported_ = false;
    FailChain(QStringLiteral("Don't support Scrambler !"));
    return;
  }
  if (v == SasVariant::kQam16) {
    // A missing module count reads as 0 and fails the chain, as does a count above kMaxModules.
    const std::size_t modules = payload.size() > SasCaSettings::kModuleCountOffset
                                    ? payload[SasCaSettings::kModuleCountOffset] : 0;
    if (modules == 0 || modules > SasCaSettings::kMaxModules) {
      FailChain(QStringLiteral("Module Error"));
      return;
    }
  }
  if (!data_.TakeCaReply(payload)) {
    FailChain(QStringLiteral("The CA settings reply is too short (%1 bytes).").arg(payload.size()));
    return;
  }
  MarkRead(kCaRead);
  if (v == SasVariant::kQam16) {
    // One group entry per module; the selection survives a reread.
    auto* groups = controlAs<ListCombo>(kModuleGroupCombo);
    // The chosen group survives the reread and is clamped to the new count; for example, group
    // index 3 with two modules becomes 1.
    const int selected = std::max(groups->currentIndex(), 0);
    QStringList names;
    // Module m covers channels 4m+1 to 4m+4, so m = 1 gives the entry 05-08.
    for (std::size_t m = 0; m < data_.modules(); ++m) names << QStringLiteral("%1-%2").arg(4 * m + 1, 2, 10, QLatin1Char('0')).arg(4 * m + 4, 2, 10, QLatin1Char('0'));
    groups->setItems(names);
    groups->setWireValue(std::uint32_t(std::min(selected, int(names.size()) - 1)));
  }
  // The AC read starts with CAS 0, half 0; ReadOrder gives the order of the remaining requests.
  step_ = Step::kAcHalves;
  counter_ = 0;
  Send(kReadAc, {0, 0});
}

void Cqam4_sas::HandleAcHalf(const ReplyView& reply) {
  data_.TakeAcHalf(reply.payload());
  // counter_ counts the halves received; after kHalves of them the AC tables are complete.
  if (++counter_ < SasScramblerData::kHalves) {
    const auto next = SasScramblerData::ReadOrder(counter_);
    Send(kReadAc, {next.cas, next.half});
    return;
  }
  MarkRead(kAcRead);
  StartProgramRead();
}

void Cqam4_sas::StartProgramRead() {
  step_ = Step::kPrograms;
  channel_ = index_ = 0;
  // The encoder asks once for all its programs; 16-channel asks for program 0 of the selected
  // group; the other variants start at channel 0, program 0.
  switch (data_.variant()) {
    case SasVariant::kEncoder:
      Send(kReadProgram, SasScramblerData::EncoderRequest());
      return;
    case SasVariant::kQam16:
      Send(kReadProgram, SasScramblerData::Qam16Request(0, SelectedGroup()));
      return;
    default:
      AskChannelProgram();
      return;
  }
}

void Cqam4_sas::AskChannelProgram() { Send(kReadProgram, SasScramblerData::ProgramRequest(channel_, index_)); }

void Cqam4_sas::HandleProgram(const ReplyView& reply) {
  const auto payload = reply.payload();
  if (step_ == Step::kProbe) {
    probed_ = true;
    // Only a reply whose byte 0 equals kEncoderReport switches to the encoder variant; any other
    // reply keeps the variant taken from the parameter.
    if (!payload.empty() && payload[0] == kEncoderReport) data_.Reset(SasVariant::kEncoder);
    step_ = Step::kIdle;
    EndCommandWait();
    SetUp();
    OnGet();
    return;
  }
  if (step_ != Step::kPrograms) return;
  switch (data_.variant()) {
    case SasVariant::kEncoder:
      data_.TakeEncoderPrograms(payload);
      FinishRead();
      return;
    case SasVariant::kQam16:
      HandleQam16Program(reply);
      return;
    default:
      HandleChannelProgram(reply);
      return;
  }
}

void Cqam4_sas::HandleChannelProgram(const ReplyView& reply) {
  // The reply's program count is taken on full reads and always for multiplex; a per-input parse
  // already stored the count from the parse reply.
  const bool takeCount = fullRead_ || data_.variant() == SasVariant::kMultiplex;
  const auto taken = data_.TakeChannelProgram(reply.payload(), channel_, index_, takeCount);
  if (!taken) return;  // not the program asked for
  // With a count of 3, indices 0, 1 and 2 are asked for before the chain moves on.
  if (index_ + 1 < taken->count) {
    ++index_;
    AskChannelProgram();
    return;
  }
  // A per-input parse stays on channel_, while full reads and multiplex go on through every
  // channel.
  if ((fullRead_ || data_.variant() == SasVariant::kMultiplex) && channel_ + 1 < SasScramblerData::kChannels) {
    ++channel_;
    index_ = 0;
    AskChannelProgram();
    return;
  }
  FinishRead();
}

void Cqam4_sas::HandleQam16Program(const ReplyView& reply) {
  using R = SasScramblerData::Qam16Reply;
  // kIgnored keeps waiting for the program that was asked for; kEnd and kShort end the read with
  // what has been stored.
  switch (data_.TakeQam16Program(reply.payload(), index_)) {
    case R::kIgnored:
      return;
    case R::kEnd:
    case R::kShort:
      FinishRead();
      return;
    case R::kStored:
      break;
  }
  // Once the index reaches kMaxPrograms, the chain stops asking and reports it.
  if (index_ + 1 > SasQam16ScramblerProgram::kMaxPrograms) {
    ShowMessage(QStringLiteral("The device lists more than %1 programs; only the first %1 are shown and written.")
                    .arg(SasQam16ScramblerProgram::kMaxPrograms));
    FinishRead();
    return;
  }
  ++index_;
  Send(kReadProgram, SasScramblerData::Qam16Request(index_, SelectedGroup()));
}

void Cqam4_sas::FinishRead() {
  step_ = Step::kIdle;
  // Marks the programs as read, whatever ended the chain.
  MarkRead(kProgramsRead);
  RefillAcIndex();
  ShowCasTab();
  // After a parse only the parsed channel's root is rebuilt, so the other roots keep their items
  // and marks.
  if (fullRead_) BuildTree();
  else BuildChannel(channel_);
  EndCommandWait();
}

void Cqam4_sas::FailChain(const QString& message) {
  // Clears the step, so later replies of the failed chain are ignored.
  step_ = Step::kIdle;
  EndCommandWait();
  ShowMessage(message);
}

// ---- parse

void Cqam4_sas::OnParse() {
  if (!boundDevice() || data_.variant() != SasVariant::kPerInput) return;
  const QTreeWidgetItem* item = tree_->currentItem();
  const std::int64_t tag = item ? CheckStateTree::ItemData(item) : 0;
  // Only a root item, whose tag is negative, names a channel.
  if (!item || item->parent() || tag >= 0) {
    ShowMessage(QStringLiteral("Please Select a Channel !"));
    return;
  }
  // A root tag is -1-c; for example, tag -3 gives channel 2.
  channel_ = std::size_t(-1 - tag);
  // The channel's old programs are removed from the tree before the parse reply comes.
  qDeleteAll(Root(channel_)->takeChildren());
  selected_ = {};
  fullRead_ = false;
  step_ = Step::kParse;
  Send(kParse, {std::uint8_t(channel_), 0, 0});
  BeginCommandWait(kParseWaitMs);
}

// ---- tree

std::size_t Cqam4_sas::RootCount() const {
  // 16-channel gives four roots for each module and at least four; the encoder and page parameters
  // 98 and 19 give one root; the rest give kChannels.
  if (data_.variant() == SasVariant::kQam16) return 4 * std::max<std::size_t>(data_.modules(), 1);
  if (data_.variant() == SasVariant::kEncoder || pageParameter() == 98) return 1;
  if (pageParameter() == 19) return 1;
  return SasScramblerData::kChannels;
}

std::uint8_t Cqam4_sas::SelectedGroup() const {
  // With nothing chosen, group 0 is used.
  const auto group = controlAs<ListCombo>(kModuleGroupCombo)->wireValue();
  return std::uint8_t(group.value_or(0));
}

QTreeWidgetItem* Cqam4_sas::Root(std::size_t channel) const { return tree_->topLevelItem(int(channel)); }

void Cqam4_sas::BuildTree() {
  // While rebuilding_ is set, OnTreeSelection ignores the item changes, so stored values and
  // selected_ are left alone; selected_ is cleared here because its items are gone.
  rebuilding_ = true;
  tree_->clear();
  selected_ = {};
  const SasVariant v = data_.variant();
  if (v == SasVariant::kQam16) {
    BuildQam16Tree();
  } else if (v == SasVariant::kEncoder) {
    BuildEncoderTree();
  } else {
    for (std::size_t c = 0; c < RootCount(); ++c) {
      const QString name = pageParameter() == 19 ? QStringLiteral("Output-program") : QString::fromLatin1(kChannelRoots[c]);
      // Roots are tagged -1-c so that OnParse and SelectionOf can tell them apart from programs.
      tree_->AddItem(nullptr, name, -1 - std::int64_t(c));
    }
    for (std::size_t c = 0; c < RootCount(); ++c) BuildChannel(c);
  }
  rebuilding_ = false;
}

void Cqam4_sas::BuildChannel(std::size_t c) {
  QTreeWidgetItem* root = Root(c);
  if (!root) return;
  // Saving the flag keeps it set when this runs inside BuildTree.
  const bool wasRebuilding = rebuilding_;
  rebuilding_ = true;
  qDeleteAll(root->takeChildren());
  const bool perInput = data_.variant() == SasVariant::kPerInput;
  // A multiplex program is listed under every root whose output carries it,
  // whichever channel's table it came in.
  for (std::size_t src = 0; src < SasScramblerData::kChannels; ++src) {
    if (perInput && src != c) continue;
    auto& programs = data_.channel(src);
    for (std::size_t k = 0; k < programs.size(); ++k) {
      auto& program = programs[k];
      if (program.record.empty()) continue;
      // For the other variants, bit c of record byte 0 says whether the program goes out on root
      // c. For example, 0x13 lists the program under roots 0 and 1, and bit 4 is the scrambled
      // bit.
      if (!perInput && !(program.record[0] >> c & 1u)) continue;
      const SasProgramView view = data_.View(program);
      QString name = FromStd(view.OutputName());
      // Per-input falls back to "No Name" when the input name is empty; the other variants do so
      // when the output name is empty.
      if (perInput ? view.InputName().empty() : name.isEmpty()) name = QStringLiteral("No Name");
      QTreeWidgetItem* item = tree_->AddMarkedItem(root, name, CheckStateTree::kUnchecked, ProgramTag(src, k));
      // The info rows carry tag 0 and no mark, so SelectionOf climbs past them to their program.
      tree_->AddItem(item, QStringLiteral("%1%2").arg(QStringLiteral("Service ID:")).arg(view.ServiceId()), 0);
      tree_->AddItem(item, QStringLiteral("PMT PID:0x%1").arg(view.PmtPid(), 0, 16), 0);
      tree_->AddItem(item, QStringLiteral("PCR PID:0x%1").arg(view.PcrPid(), 0, 16), 0);
      std::vector<CheckStateTree::Mark> marks;
      for (std::size_t i = 0; i < view.StreamCount(); ++i) {
        const CheckStateTree::Mark mark = MarkOfState(view.StreamState(i));
        QTreeWidgetItem* s = tree_->AddMarkedItem(item, TypeName(view.StreamType(i)), mark, StreamTag(src, k, i));
        tree_->AddItem(s, QStringLiteral("PID:0x%1").arg(view.StreamPid(i), 0, 16), 0);
        marks.push_back(mark);
      }
      // The program's mark is worked out from its streams' marks by the same rule SetUp installed.
      tree_->SetMark(item, perInput ? PerInputProgramMark(marks) : AnyCheckedMark(marks));
    }
  }
  root->setExpanded(true);
  rebuilding_ = wasRebuilding;
}

void Cqam4_sas::BuildQam16Tree() {
  const std::size_t group = SelectedGroup();
  for (std::size_t i = 0; i < 4; ++i) {
    // The roots are tagged by position i while their programs are filtered by channel; for
    // example, group 1, i = 2 gives channel 6, which is bit 6 of the record word.
    const std::size_t channel = 4 * group + i;
    QTreeWidgetItem* root = tree_->AddItem(nullptr, QStringLiteral("%1 %2").arg(QStringLiteral("Output Channel")).arg(channel + 1),
                                           -1 - std::int64_t(i));
    // Channels beyond the module count get empty roots.
    if (channel >= 4 * data_.modules()) continue;
    int running = 0;
    auto& programs = data_.qam16Programs();
    for (std::size_t k = 0; k < programs.size(); ++k) {
      auto& program = programs[k];
      if (program.record.empty() || !(Qam16Word(program.record) >> channel & 1u)) continue;
      const SasProgramView view = data_.View(program);
      const bool scrambled = Qam16Word(program.record) & kQam16Scrambled;
      QTreeWidgetItem* item = tree_->AddMarkedItem(
          root, QStringLiteral("%1:%2").arg(++running).arg(QStringLiteral("%1(%2)").arg(FromStd(view.OutputName())).arg(view.ServiceId())),
          CheckStateTree::kUnchecked, ProgramTag(0, k));
      tree_->AddItem(item, QStringLiteral("PMT PID:0x%1").arg(view.PmtPid(), 0, 16), 0);
      tree_->AddItem(item, QStringLiteral("PCR PID:0x%1").arg(view.PcrPid(), 0, 16), 0);
      CheckStateTree::Mark last = CheckStateTree::kUnchecked;
      for (std::size_t s = 0; s < view.StreamCount(); ++s) {
        // A stream is checked only when the program is scrambled and the stream's state bit 0 is
        // set.
        last = scrambled && (view.StreamState(s) & 1u) ? CheckStateTree::kChecked : CheckStateTree::kUnchecked;
        tree_->AddMarkedItem(item, QStringLiteral("%1:0x%2").arg(TypeName(view.StreamType(s))).arg(view.StreamPid(s), 0, 16),
                             last, StreamTag(0, k, s));
      }
      // The program takes the mark of its last stream, or unchecked when it has no streams.
      tree_->SetMark(item, last);
    }
    root->setExpanded(true);
  }
}

void Cqam4_sas::BuildEncoderTree() {
  QTreeWidgetItem* root = tree_->AddItem(nullptr, QString::fromLatin1(kChannelRoots[0]), -1);
  for (std::size_t p = 0; p < data_.encoderPrograms(); ++p)
    tree_->AddItem(root, QStringLiteral("Program-%1").arg(p + 1, 2, 10, QLatin1Char('0')), ProgramTag(0, p));
  root->setExpanded(true);
}

Cqam4_sas::Selection Cqam4_sas::SelectionOf(const QTreeWidgetItem* item) const {
  while (item && item->parent() && item->parent()->parent()) item = item->parent();
  // Root items and null give an invalid selection; any deeper item has already climbed to its
  // program item.
  if (!item || !item->parent()) return {};
  const std::int64_t tag = CheckStateTree::ItemData(item);
  if (tag < 0) return {};
  // The source channel sits at bit 24 and up, and the program index in bits 8 to 23.
  return {std::size_t(tag >> 24), std::size_t(tag >> 8 & 0xFFFF), true};
}

SasScramblerData::Program* Cqam4_sas::ProgramOf(const Selection& s) {
  if (!s.valid) return nullptr;
  std::vector<SasScramblerData::Program>* list = nullptr;
  switch (data_.variant()) {
    // The encoder has no per-program records, so nothing is returned for it.
    case SasVariant::kEncoder: return nullptr;
    case SasVariant::kQam16: list = &data_.qam16Programs(); break;
    default:
      if (s.channel >= SasScramblerData::kChannels) return nullptr;
      list = &data_.channel(s.channel);
  }
  // An empty record marks a slot that holds no program and is treated like no selection.
  if (s.index >= list->size() || (*list)[s.index].record.empty()) return nullptr;
  return &(*list)[s.index];
}

void Cqam4_sas::OnTreeSelection(QTreeWidgetItem* current, QTreeWidgetItem*) {
  if (rebuilding_) return;
  const Selection next = SelectionOf(current);
  // Before leaving a per-input program, its ECM PID and AC index are taken from the boxes into its
  // record.
  if (data_.variant() == SasVariant::kPerInput && selected_.valid &&
      (next.channel != selected_.channel || next.index != selected_.index || !next.valid))
    StoreEcmAndAc(selected_);
  selected_ = next;
  ShowProgramValues();
}

void Cqam4_sas::ShowProgramValues() {
  auto* name = controlAs<QLineEdit>(kProgramNameEdit);
  auto* number = controlAs<QLineEdit>(kProgramNumberEdit);
  auto* ecm = controlAs<QLineEdit>(kEcmPidEdit);
  auto* ac = controlAs<ListCombo>(kAcIndexCombo);
  // The ECM PID and AC index shown belong to the CAS tab currently selected.
  const auto cas = std::size_t(cas_);
  if (data_.variant() == SasVariant::kEncoder) {
    if (selected_.valid && selected_.index < data_.encoderPrograms()) {
      name->setText(QStringLiteral("Program-%1").arg(selected_.index + 1, 2, 10, QLatin1Char('0')));
      ac->setWireValue(data_.EncoderAcIndex(selected_.index, cas));
    }
    return;
  }
  SasScramblerData::Program* p = ProgramOf(selected_);
  if (!p) {
    name->clear();
    number->clear();
    ac->clearWireValue();
    return;
  }
  const SasProgramView view = data_.View(*p);
  name->setText(FromStd(view.OutputName()));
  number->setText(QString::number(view.ServiceId()));
  ecm->setText(QString::number(view.EcmPid(cas), 16));
  ac->setWireValue(view.AcIndex(cas));
}

bool Cqam4_sas::StoreEcmAndAc(const Selection& s) {
  SasScramblerData::Program* p = ProgramOf(s);
  if (!p) return true;
  SasProgramView view = data_.View(*p);
  const auto cas = std::size_t(cas_);
  // A hidden ECM PID box is not read, so the record keeps its ECM PID.
  if (!control(kEcmPidEdit)->isHidden()) {
    std::uint16_t pid = 0;
    // A refused ECM PID is told and not stored.
    if (const std::string refused = CheckEcmPidText(controlAs<QLineEdit>(kEcmPidEdit)->text().toStdString(), pid);
        !refused.empty()) {
      ShowMessage(FromStd(refused));
      return false;
    }
    view.SetEcmPid(cas, pid);
  }
  // Only a chosen entry of 255 or less is stored.
  if (const auto index = controlAs<ListCombo>(kAcIndexCombo)->wireValue(); index && *index <= 0xFF)
    view.SetAcIndex(cas, std::uint8_t(*index));
  return true;
}

// The encoder, multiplex and 16-channel variants store the choice at once, while per-input waits
// for a selection change, Program Set or Set.
void Cqam4_sas::OnAcIndexChosen(int index) {
  if (index < 0 || index > 0xFF) return;
  const auto cas = std::size_t(cas_);
  if (data_.variant() == SasVariant::kEncoder) {
    if (selected_.valid && selected_.index < data_.encoderPrograms())
      data_.SetEncoderAcIndex(selected_.index, cas, std::uint8_t(index));
    return;
  }
  // The per-input variant stores it with the program's other values.
  if (data_.variant() == SasVariant::kPerInput) return;
  if (SasScramblerData::Program* p = ProgramOf(selected_)) data_.View(*p).SetAcIndex(cas, std::uint8_t(index));
}

void Cqam4_sas::OnProgramSet() {
  SasScramblerData::Program* p = ProgramOf(selected_);
  if (!p) return;
  SasProgramView view = data_.View(*p);
  // The copy allows a rollback, so a refused value leaves the record as it was.
  std::vector<std::uint8_t> before = p->record;
  if (data_.variant() == SasVariant::kPerInput) {
    // The initializer list calls both setters before either result is checked, so one refusal
    // rolls back both.
    for (const std::string& refused :
         {view.SetOutputName(controlAs<QLineEdit>(kProgramNameEdit)->text().toStdString()),
          view.SetServiceId(controlAs<QLineEdit>(kProgramNumberEdit)->text().trimmed().toStdString())}) {
      if (!refused.empty()) {
        p->record = before;
        ShowMessage(FromStd(refused));
        return;
      }
    }
  }
  if (!StoreEcmAndAc(selected_)) {
    p->record = before;
    return;
  }
  const Selection keep = selected_;
  if (data_.variant() != SasVariant::kPerInput) return;  // only the name and number change the tree
  // The rebuild replaces the program's items. The item is then found again by its tag and selected
  // with rebuilding_ set, so OnTreeSelection does not store the values a second time.
  BuildChannel(keep.channel);
  if (QTreeWidgetItem* item = tree_->FindByData(ProgramTag(keep.channel, keep.index))) {
    rebuilding_ = true;
    tree_->setCurrentItem(item);
    rebuilding_ = false;
  }
  selected_ = keep;
}

void Cqam4_sas::OnMarkClicked(QTreeWidgetItem* item) {
  if (data_.variant() != SasVariant::kQam16 || !item) return;
  // 16-channel records change at once: the program's scramble bit and its streams' states.
  const Selection s = SelectionOf(item);
  SasScramblerData::Program* p = ProgramOf(s);
  if (!p) return;
  SasProgramView view = data_.View(*p);
  // A stream item sits two levels below a root; the program item sits one level below.
  QTreeWidgetItem* program = item->parent() && item->parent()->parent() ? item->parent() : item;
  std::uint32_t word = Qam16Word(p->record);
  if (program == item) {
    const bool on = CheckStateTree::MarkOf(item) == CheckStateTree::kChecked;
    // Clicking the program sets every stream and the scrambled bit to match it.
    for (std::size_t i = 0; i < view.StreamCount(); ++i) view.SetStreamState(i, on ? 1 : 0);
    word = on ? word | kQam16Scrambled : word & ~kQam16Scrambled;
  } else {
    // The stream index is the low byte of the tag minus 1.
    const std::size_t i = std::size_t((CheckStateTree::ItemData(item) & 0xFF) - 1);
    const bool on = CheckStateTree::MarkOf(item) == CheckStateTree::kChecked;
    view.SetStreamState(i, on ? 1 : 0);
    bool any = false;
    for (std::size_t k = 0; k < view.StreamCount(); ++k) any = any || view.StreamState(k) == 1;
    // After a stream click the program stays scrambled while any stream is in state 1.
    word = any ? word | kQam16Scrambled : word & ~kQam16Scrambled;
  }
  SetQam16Word(p->record, word);
}

// ---- CAS tab

void Cqam4_sas::RefillAcIndex() {
  QStringList names;
  // The AC names of the current CAS fill the list; ShowProgramValues then selects the program's
  // entry again.
  for (const std::string& n : data_.AcNames(std::size_t(cas_))) names << FromStd(AcNameText(n));
  controlAs<ListCombo>(kAcIndexCombo)->setItems(names);
  ShowProgramValues();
}

void Cqam4_sas::ShowCasTab() {
  controlAs<QGroupBox>(kCasGroup)->setTitle(QStringLiteral("%1: %2").arg(QStringLiteral("CAS")).arg(cas_ + 1));
  RefillAcIndex();
  // Until the CA settings are read, the tab boxes keep whatever they show.
  if (!(readFlags() & kCaRead)) return;
  const SasCasForm form = SasCasForm::FromEntry(data_.casEntry(std::size_t(cas_)));
  ShowCasBoxes(*this, kCasTabIds, form);
  const auto block = data_.caBlock();
  // The encrypt period and output mode sit in the shared block at offset 0, the same for every CAS
  // tab.
  controlAs<QLineEdit>(kEncryptPeriodEdit)->setText(QString::number(LoadFieldValue(block, 0, SasCaBlock::kEncryptPeriod)));
  controlAs<ListCombo>(kOutputModeCombo)->setWireValue(LoadFieldValue(block, 0, SasCaBlock::kOutputMode));
}

bool Cqam4_sas::CollectCasTab() {
  // With nothing read there is nothing to collect, and the caller goes on.
  if (!(readFlags() & kCaRead)) return true;
  // Works on a copy, so a refusal leaves data_ unchanged.
  std::vector<std::uint8_t> block(data_.caBlock().begin(), data_.caBlock().end());
  const QString period = controlAs<QLineEdit>(kEncryptPeriodEdit)->text().trimmed();
  if (!StoreFieldText(block, 0, SasCaBlock::kEncryptPeriod, period.toStdString())) {
    ShowMessage(FromStd(RangeRefusalText(SasCaBlock::kEncryptPeriod)));
    return false;
  }
  // An output mode outside the list goes back as it was read.
  if (pageParameter() == 35)
    if (const auto mode = controlAs<ListCombo>(kOutputModeCombo)->wireValue())
      block[SasCaBlock::kOutputMode.offset] = std::uint8_t(*mode);
  SasCasForm form;
  ReadCasBoxes(*this, kCasTabIds, form);
  const std::span<std::uint8_t> entry =
      std::span(block).subspan(std::size_t(cas_) * SasCasEntry::kSize, SasCasEntry::kSize);
  if (const std::string refused = form.StoreInto(entry); !refused.empty()) {
    ShowMessage(FromStd(refused));
    return false;
  }
  std::copy(block.begin(), block.end(), data_.caBlock().begin());
  return true;
}

void Cqam4_sas::OnTabChanged(int index) {
  if (index == cas_ || index < 0) return;
  // A refused tab reverts the bar without signalling, so the boxes keep the operator's text.
  if (!CollectCasTab()) {
    const QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(cas_);
    return;
  }
  cas_ = index;
  ShowCasTab();
}

// ---- writing

void Cqam4_sas::WriteMarks() {
  // Turns the tree's marks into record states just before Set writes them.
  const bool perInput = data_.variant() == SasVariant::kPerInput;
  for (std::size_t c = 0; c < RootCount(); ++c) {
    QTreeWidgetItem* root = Root(c);
    for (int n = 0; root && n < root->childCount(); ++n) {
      QTreeWidgetItem* item = root->child(n);
      const Selection s = SelectionOf(item);
      SasScramblerData::Program* p = ProgramOf(s);
      // Programs at or beyond kMaxPerChannel are left out.
      if (!p || s.index >= SasScramblerData::kMaxPerChannel) continue;
      SasProgramView view = data_.View(*p);
      const CheckStateTree::Mark mark = CheckStateTree::MarkOf(item);
      // The third state puts every stream in state 2; per-input sets byte 0 to 2, and multiplex
      // keeps the low five bits.
      if (mark == CheckStateTree::kThird) {
        for (std::size_t i = 0; i < view.StreamCount(); ++i) view.SetStreamState(i, 2);
        p->record[0] = perInput ? 2 : std::uint8_t(p->record[0] & 0x1F);
        continue;
      }
      for (int k = 0; k < item->childCount(); ++k) {
        QTreeWidgetItem* stream = item->child(k);
        if (!CheckStateTree::HasMark(stream)) continue;
        const std::size_t i = std::size_t((CheckStateTree::ItemData(stream) & 0xFF) - 1);
        // Only items with a mark are streams, and their tags give the stream index.
        if (i < view.StreamCount()) view.SetStreamState(i, StateOfMark(CheckStateTree::MarkOf(stream)));
      }
      // Example, multiplex root 1 with byte 0x05, checked: (0x05 & 0x0F) | 0x02 | 0x10 = 0x17.
      const bool checked = mark == CheckStateTree::kChecked;
      // Unchecking clears the scrambled bit (bit 4) with the rest of the old state.
      p->record[0] = perInput ? std::uint8_t(checked ? 1 : 0)
                              : std::uint8_t((p->record[0] & 0x0F) | (1u << c) |
                                             (checked ? 0x10 : 0));
    }
  }
}

void Cqam4_sas::OnSet() {
  if (!boundDevice() || !CheckReadBeforeWrite()) return;
  if (data_.variant() == SasVariant::kEncoder && !supported_) return;
  // The order matters: the selected program's boxes, then the CAS tab, then the marks all reach
  // data_ before CaWrite builds its payload.
  if (data_.variant() == SasVariant::kPerInput && selected_.valid && !StoreEcmAndAc(selected_)) return;
  if (!CollectCasTab()) return;
  if (data_.variant() == SasVariant::kPerInput || data_.variant() == SasVariant::kMultiplex) WriteMarks();
  step_ = Step::kWriteCa;
  Send(kWriteCa, data_.CaWrite());
  BeginCommandWait(kWaitMs);
}

void Cqam4_sas::HandleWriteCa(const ReplyView& reply) {
  // A missing byte 0 or a nonzero byte 0 fails the chain and is logged.
  const auto status = reply.u8(0);
  if (!status || *status != 0) {
    const QString text = data_.variant() == SasVariant::kQam16 ? QStringLiteral("Eorror:CA_RUN_QAM16")
                                                               : QStringLiteral("Eorror:CA_RUN_QAM4");
    LogEvent(text);
    FailChain(text);
    return;
  }
  switch (data_.variant()) {
    case SasVariant::kEncoder:
      step_ = Step::kWriteEncoderAc;
      Send(kWriteEncoderAc, data_.EncoderAcWrite());
      return;
    default:
      step_ = Step::kWritePrograms;
      channel_ = index_ = 0;
      // With no stored program to write, the write ends after the CA settings.
      if (!NextWrittenProgram(true)) {
        EndWrite();
        return;
      }
      SendProgramWrite();
      return;
  }
}

bool Cqam4_sas::NextWrittenProgram(bool start) {
  if (data_.variant() == SasVariant::kQam16) {
    // 16-channel writes at most kMaxPrograms programs.
    const std::size_t count = std::min(data_.qam16Programs().size(), SasQam16ScramblerProgram::kMaxPrograms);
    std::size_t k = start ? 0 : index_ + 1;
    while (k < count && data_.qam16Programs()[k].record.empty()) ++k;
    index_ = k;
    return k < count;
  }
  std::size_t c = start ? 0 : channel_;
  std::size_t k = start ? 0 : index_ + 1;
  // Empty records are skipped, and k starts over at each next channel; channel_ and index_ change
  // only when a program is found.
  for (; c < SasScramblerData::kChannels; ++c, k = 0) {
    const auto& programs = data_.channel(c);
    while (k < programs.size() && programs[k].record.empty()) ++k;
    if (k < programs.size()) {
      channel_ = c;
      index_ = k;
      return true;
    }
  }
  return false;
}

void Cqam4_sas::SendProgramWrite() {
  switch (data_.variant()) {
    case SasVariant::kPerInput:
      Send(kWriteProgram, data_.InputProgramWrite(channel_, index_));
      return;
    case SasVariant::kQam16:
      Send(kWriteProgram, data_.Qam16Write(index_, SelectedGroup()));
      return;
    default: {
      const std::size_t c = channel_, k = index_;
      // A multiplex write must say whether it is the last, so the next program is looked up and
      // the position is then restored.
      const bool last = !NextWrittenProgram(false);
      channel_ = c;
      index_ = k;
      Send(kWriteProgram, data_.MuxProgramWrite(c, k, last));
      return;
    }
  }
}

void Cqam4_sas::HandleWriteProgram(const ReplyView& reply) {
  const auto payload = reply.payload();
  if (data_.variant() == SasVariant::kQam16 &&
      (payload.size() <= SasQam16ScramblerProgram::kFormOffset ||
       payload[SasQam16ScramblerProgram::kFormOffset] != SasQam16ScramblerProgram::kScramblerForm))
    return;  // the modulator page's own program write
  // A per-input reply needs status byte 2 equal to 0.
  if (data_.variant() == SasVariant::kPerInput && (payload.size() < 3 || payload[2] != 0)) {
    const QString text = QStringLiteral("The device refused program %1 of %2 (status %3).")
                             .arg(index_ + 1)
                             .arg(QString::fromLatin1(kChannelRoots[channel_]))
                             .arg(payload.size() < 3 ? QStringLiteral("missing") : QString::number(payload[2]));
    LogEvent(text);
    FailChain(text);
    return;
  }
  if (!NextWrittenProgram(false)) {
    EndWrite();
    return;
  }
  SendProgramWrite();
}

void Cqam4_sas::EndWrite() {
  step_ = Step::kIdle;
  EndCommandWait();
  ReportSettingsWritten();
}

// ---- AC tables

void Cqam4_sas::OnAcTable() {
  const auto cas = std::size_t(cas_);
  // The dialog edits its own table, and only an accepted table replaces this CAS's table.
  Cqam4sas_ac dialog(services().prompter(), cas_, data_.acTable(cas), this);
  if (dialog.exec() != QDialog::Accepted) return;
  data_.acTable(cas) = dialog.table();
  // The names are refreshed even without a device, so the combo matches the edited table.
  RefillAcIndex();
  if (!boundDevice()) return;
  step_ = Step::kWriteAcTable;
  // channel_ holds the CAS number while its two halves are written.
  channel_ = cas;
  Send(kWriteAc, data_.AcHalfWrite(cas, 0));
  BeginCommandWait(kWaitMs);
}

void Cqam4_sas::HandleWriteAcHalf(const ReplyView& reply) {
  const auto payload = reply.payload();
  // The reply must echo the CAS in byte 0 and carry status 0 in byte 2; byte 1 tells which half
  // was taken, and half 0 leads on to half 1.
  const bool ok = payload.size() >= 3 && payload[0] == channel_ && payload[2] == 0;
  if (ok && payload[1] == 0) {
    Send(kWriteAc, data_.AcHalfWrite(channel_, 1));
    return;
  }
  if (ok && payload[1] == 1) {
    EndWrite();
    return;
  }
  const QString text = QStringLiteral("The device refused the AC table of CAS %1.").arg(channel_ + 1);
  LogEvent(text);
  FailChain(text);
}
