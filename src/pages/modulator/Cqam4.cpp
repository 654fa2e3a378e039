/*
 * Builds and drives the multi-output modulator page: the constructor lays out the shared modulator
 * settings, the lock lamps and four output columns, and ApplyVariant hides what the page
 * parameter's device lacks. A read reply goes through ShowRecord into working_, and ShowBlock
 * fills the controls from it. A tab change or a write runs Collect over a copy of working_, so a
 * refused copy is dropped while accepted edits of a module left by tab stay in working_. Status
 * replies go to ShowStatus, which feeds one MinMaxTracker per output; the Get button and tab
 * changes restart them.
 */
#include "pages/modulator/Cqam4.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/modulator/ModulatorEntryText.h"
#include "pages/framework/FormHelpers.h"
#include "pages/modulator/MultiDvbtSettings.h"
#include "pages/modulator/MultiQamSettings.h"
#include "pages/modulator/MultiQamStatus.h"
#include "pages/modulator/Qam16ModulatorSettings.h"
#include "pages/modulator/Qam16Status.h"
#include "wire/DecimalText.h"
#include "wire/ElementField.h"
#include "wire/FieldEntry.h"

namespace {

namespace Q = MultiQamSettings;
namespace T = MultiDvbtSettings;
namespace X = Qam16ModulatorSettings;

// Width, in pixels, given to every number edit so the columns line up.
constexpr int kNumberWidth = 90;
// DVB-T variant: selects the T layout, the DVB-T combos and three shown outputs.
constexpr int kDvbtParameter = 38;
// Bitrate variant: one shown output, no frequency span check, and its frequency label reads "Total
// Bitrate:".
constexpr int kBitrateParameter = 19;
// The only variant that shows and writes the scrambler and MUX switches.
constexpr int kSwitchParameter = 17;
// Shows only the NIT box of each output.
constexpr int kNitOnlyParameter = 34;
// Shows no table boxes; CollectOutputs then skips them all, so every table bit goes back as read.
constexpr int kNoTablesParameter = 0;
// 16-channel variant: uses the X layout, the module tab bar and per-module blocks.
constexpr int kSixteenParameter = 102;

// The table boxes in the order the page lays them out, with their bits.
struct TableBox {
  // Control id of output 0's box; output k's box is base + k.
  int base;
  const char* text;
  // Mask set in or cleared from the output's tables field when the box is enabled.
  std::uint8_t bit;
};
constexpr TableBox kTableBoxes[] = {{Cqam4::kPatCheck, "PAT", kInsertPatBit},
                                    {Cqam4::kSdtCheck, "SDT", kInsertSdtBit},
                                    {Cqam4::kPmtCheck, "PMT", kInsertPmtBit},
                                    {Cqam4::kCatCheck, "CAT", kInsertCatBit},
                                    {Cqam4::kNitCheck, "NIT", kInsertNitBit}};

// The constructor passes this layout both to the base view and to working_, so both hold the same
// record shape; any parameter other than 38 or 102 uses the multi-QAM layout.
const WireLayout& LayoutFor(int parameter) {
  return parameter == kDvbtParameter ? T::Layout() : parameter == kSixteenParameter ? X::Layout() : Q::Layout();
}

// The module count of a 16-channel read reply, or 0 when it is not 1..4.
int ModuleCountOf(const ReplyView& reply) {
  // A reply too short to hold the count byte counts as 0, the same as an out-of-range count.
  const int count = reply.hasAtLeast(X::kModuleCount.end()) ? reply.payload()[X::kModuleCount.offset] : 0;
  return count >= 1 && count <= int(X::kModules) ? count : 0;
}

// Values the page's own rules correct on display (and so write back corrected).
ListCombo::OutOfListMapping MapTo(int entry) {
  // The mapping ignores both the unlisted value and its index and always returns the fixed entry.
  return [entry](std::uint32_t, int) { return entry; };
}

// Turns a field refusal's std::string into the text Collect returns and BuildPayload shows.
QString FieldMessage(const FieldResult& r) { return QString::fromStdString(r.message); }

}  // namespace

Cqam4::Cqam4(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, LayoutFor(parameter), kWait15s, parent), working_(LayoutFor(parameter)) {
  FormBuilder form(this);
  form.Group(QString());
  // The tab row's group gets its own id so ApplyVariant hides it together with the bar.
  RegisterControl(kModuleTabs + 1, form.currentGroup());
  tabs_ = new QTabBar(form.currentGroup());
  RegisterControl(kModuleTabs, tabs_);
  // The bar goes straight into the group's grid rather than a FormBuilder row.
  qobject_cast<QGridLayout*>(form.currentGroup()->layout())->addWidget(tabs_, 0, 0);
  // Tab changes go through OnTabChanged, which first collects the module being left.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
  form.Group(QStringLiteral("Modulator"));
  QWidget* modulatorGroup = form.currentGroup();
  form.Edit(kSymbolRateEdit, QStringLiteral("Symbol:"), 32767, QStringLiteral("Mbps"));
  // The 16-channel and other non-DVB-T variants share the QAM constellation list.
  form.Combo(kConstellationCombo, QStringLiteral("Constellation:"),
             ListNames(parameter == kDvbtParameter ? std::span<const NamedValue>(T::kConstellations)
                                                   : std::span<const NamedValue>(Q::kConstellations)));
  form.Edit(kPowerEdit, QStringLiteral("Power:"), 32767, QStringLiteral("db(80-110)"));
  form.Edit(kIntervalEdit, QStringLiteral("Interval Freq."), 32767, QStringLiteral("MHz"));
  form.Combo(kGuardIntervalCombo, QStringLiteral("Guard Interval:"), ListNames(T::kGuardIntervals));
  form.Combo(kFecRateCombo, QStringLiteral("FEC Rate:"), ListNames(T::kFecRates));
  form.Combo(kTransmodeCombo, QStringLiteral("Transmode:"), ListNames(T::kTransmissionModes));
  form.Combo(kBandwidthCombo, QStringLiteral("Bandwidth:"), ListNames(T::kBandwidths));
  form.Combo(kScramblerCombo, QStringLiteral("Scrambler"), ListNames(Q::kCloseEnable));
  form.Combo(kMuxCombo, QStringLiteral("MUX"), ListNames(Q::kCloseEnable));
  for (int id : {kSymbolRateEdit, kPowerEdit, kIntervalEdit}) control(id)->setFixedWidth(kNumberWidth);

  form.Group(QStringLiteral(" Lock Status"));
  RegisterControl(kLockGroup, form.currentGroup());
  auto* lockGrid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
  // Every lamp is built; ApplyVariant shows only lockCount of them. Lamp i sits at row i / 4,
  // column i % 4, so CH-6 (i = 5) is at row 1, column 1.
  for (int i = 0; i < kLocks; ++i) {
    locks_[std::size_t(i)] = new StatusIndicator(QStringLiteral("CH-%1").arg(i + 1), form.currentGroup());
    RegisterControl(kLockIndicator + i, locks_[std::size_t(i)]);
    lockGrid->addWidget(locks_[std::size_t(i)], i / 4, i % 4);
  }

  // All four columns are built for every variant; ApplyVariant hides those at or beyond
  // shownOutputs.
  for (int k = 0; k < kOutputs; ++k) {
    form.NextColumn().Group(QString());
    RegisterControl(kOutputGroup + k, form.currentGroup());
    form.Check(kOutputCheck + k, QStringLiteral("RF-%1").arg(k + 1));
    form.Edit(kFrequencyEdit + k, QStringLiteral("Frequency(MHz):"));
    // kFrequencyLabel (output 0's label) is renamed by ApplyVariant for the bitrate variant.
    RegisterControl(kFrequencyLabel + k, form.lastLabel());
    form.Edit(kAttenuationEdit + k, QStringLiteral("ATT(Db):"));
    RegisterControl(kAttenuationLabel + k, form.lastLabel());
    form.Edit(kRealTimeEdit + k, QStringLiteral("RealTime Bitrate"));
    form.Edit(kMaxEdit + k, QStringLiteral("MAX BitRate:"));
    form.Edit(kMinEdit + k, QStringLiteral("MIN BitRate:"));
    // These three are filled only by ShowStatus.
    for (int id : {kRealTimeEdit, kMaxEdit, kMinEdit}) controlAs<QLineEdit>(id + k)->setReadOnly(true);
    form.Edit(kTsIdEdit + k, QStringLiteral("TS ID:"));
    RegisterControl(kTsIdLabel + k, form.lastLabel());
    form.Edit(kNetworkIdEdit + k, QStringLiteral("NET. ID:"));
    RegisterControl(kNetworkIdLabel + k, form.lastLabel());
    for (const TableBox& box : kTableBoxes) form.Check(box.base + k, QString::fromLatin1(box.text));
    for (int id : {kFrequencyEdit, kAttenuationEdit, kRealTimeEdit, kMaxEdit, kMinEdit, kTsIdEdit, kNetworkIdEdit})
      control(id + k)->setFixedWidth(kNumberWidth);
    // Typing the first frequency fills the others.
    if (k == 0)
      connect(controlAs<QLineEdit>(kFrequencyEdit), &QLineEdit::textEdited, this, [this] { FillFrequencies(); });
  }
  AddGetSetButtons(form, kGetButton, kSetButton);
  // MIN and MAX start over from the next status frames after each Get.
  connect(controlAs<QPushButton>(kGetButton), &QPushButton::clicked, this, [this] { RestartTrackers(); });
  form.Finish();
  AlignLabelColumns({modulatorGroup});
  for (int k = 0; k < kOutputs; ++k) RestartOnBinding(trackers_[std::size_t(k)]);

  // Corrections the DVB-T page makes on purpose; variant 17's switches show
  // (and store) anything above 1 as "Enable".
  controlAs<ListCombo>(kConstellationCombo)->setOutOfListMapping(isDvbt() ? MapTo(2) : ListCombo::OutOfListMapping());
  controlAs<ListCombo>(kTransmodeCombo)->setOutOfListMapping(MapTo(1));
  controlAs<ListCombo>(kBandwidthCombo)->setOutOfListMapping(MapTo(0));
  controlAs<ListCombo>(kFecRateCombo)->setOutOfListMapping(MapTo(3));
  controlAs<ListCombo>(kScramblerCombo)->setOutOfListMapping(MapTo(1));
  controlAs<ListCombo>(kMuxCombo)->setOutOfListMapping(MapTo(1));
  ApplyVariant();
  RequestVersionAfterRead(true);
}

bool Cqam4::isDvbt() const { return pageParameter() == kDvbtParameter; }
bool Cqam4::isSixteenChannel() const { return pageParameter() == kSixteenParameter; }
bool Cqam4::isBitrateOutput() const { return pageParameter() == kBitrateParameter; }
// For example parameter 19 gives 1 output, 38 gives 3, and 102 or any other gives 4.
int Cqam4::shownOutputs() const { return isBitrateOutput() ? 1 : isDvbt() ? 3 : kOutputs; }

bool Cqam4::showsIdentifiers() const {
  switch (pageParameter()) {
    case 17: case 18: case 19: case 35: case kDvbtParameter: case kSixteenParameter: return true;
    default: return false;
  }
}

// Parameter 16 shows 5 lamps, 18 and 19 show 8, 34 shows 4; any other shows none, and ApplyVariant
// then hides the lock group.
int Cqam4::lockCount() const {
  switch (pageParameter()) {
    case 16: return 5;
    case 18: case 19: return 8;
    case 34: return 4;
    default: return 0;
  }
}

// In the 16-channel variant the field is taken inside element tab_ of the module blocks; otherwise
// it is used as given.
WireField Cqam4::BlockField(const WireField& field) const {
  return isSixteenChannel() ? ElementField(X::kModuleBlocks, std::size_t(tab_), field) : field;
}

// Channel element = tab_ * kChannelsPerModule + output; with four per module, tab 2 and output 1
// give element 9.
WireField Cqam4::RfField(int output, const WireField& field) const {
  if (isSixteenChannel())
    return ElementField(X::kChannels, std::size_t(tab_) * X::kChannelsPerModule + std::size_t(output), field);
  return ElementField(isDvbt() ? T::kRf : Q::kRf, std::size_t(output), field);
}

// The read request is the layout's initial request bytes, copied into a new vector.
std::vector<std::uint8_t> Cqam4::ReadRequest() const {
  const auto request = lastRead().layout().request.initial;
  return {request.begin(), request.end()};
}

// Returning null drops the reply, so the shown record and working_ stay as they were.
const WireLayout* Cqam4::LayoutForReply(const ReplyView& reply) const {
  // A module count outside 1..4 keeps the old data.
  if (isSixteenChannel() && ModuleCountOf(reply) == 0) return nullptr;
  return &lastRead().layout();
}

// working_ is reset to the cleared record so no edits of earlier modules survive, and the tab bar
// goes back to the full module count.
void Cqam4::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  working_ = lastRead();
  SetModuleCount(int(X::kModules));
}

void Cqam4::SetModuleCount(int count) {
  {
    // The blocker keeps removeTab, addTab and setCurrentIndex from emitting currentChanged, which
    // would run OnTabChanged mid-rebuild.
    const QSignalBlocker quiet(tabs_);
    while (tabs_->count() > count) tabs_->removeTab(tabs_->count() - 1);
    // Labels come from the current count: the tab added when two exist reads "Channel 9-12".
    while (tabs_->count() < count)
      tabs_->addTab(QStringLiteral("Channel %1-%2").arg(4 * tabs_->count() + 1).arg(4 * tabs_->count() + 4));
    // Fewer modules than the tab shown: back to the first.
    if (tab_ >= count) tab_ = 0;
    tabs_->setCurrentIndex(tab_);
  }
  // In the 16-channel variant boxes are numbered across modules, e.g. tab 1, output 2 reads
  // "RF-7".
  for (int k = 0; k < kOutputs; ++k)
    controlAs<QCheckBox>(kOutputCheck + k)
        ->setText(QStringLiteral("RF-%1").arg(isSixteenChannel() ? 4 * tab_ + k + 1 : k + 1));
}

void Cqam4::OnTabChanged(int tab) {
  // QTabBar reports -1 when no tab is current.
  if (tab < 0 || tab == tab_) return;
  // The module left keeps its block whole when its controls are refused; the tab changes anyway.
  WireRecord edited = working_;
  // The controls still show the module being left here, since tab_ changes only afterwards.
  if (const QString refusal = Collect(edited); !refusal.isEmpty())
    ShowMessage(refusal);
  else
    working_ = edited;
  tab_ = tab;
  // Called with the current count, this only relabels the RF boxes for the new tab.
  SetModuleCount(tabs_->count());
  ShowBlock(working_);
  // The bitrates now come from another module's channels, so the trackers restart and MIN and MAX
  // read 0 until the next frame.
  RestartTrackers();
  for (int k = 0; k < kOutputs; ++k)
    for (int id : {kMaxEdit, kMinEdit}) controlAs<QLineEdit>(id + k)->setText(QStringLiteral("0"));
}

std::vector<std::uint8_t> Cqam4::HandledReplyCodes() const {
  auto codes = CSingleRecordView::HandledReplyCodes();
  // Adds the status reply so it reaches OnDeviceResponse.
  codes.push_back(MultiQamStatus::kReadCommand);
  return codes;
}

void Cqam4::ApplyVariant() {
  const bool dvbt = isDvbt(), bitrate = isBitrateOutput();
  // Hidden controls are also disabled; CollectOutputs uses the disabled state to keep a hidden
  // table box's bit as read.
  const auto show = [this](int id, bool shown) {
    control(id)->setVisible(shown);
    control(id)->setEnabled(shown);
  };
  const auto showRow = [this](int id, bool shown) { ShowFormRow(control(id), shown); };
  showRow(kSymbolRateEdit, !dvbt && !bitrate);
  showRow(kConstellationCombo, !bitrate);
  // The 16-channel variant hides the power row, and Collect then leaves the power as read.
  showRow(kPowerEdit, !dvbt && !bitrate && !isSixteenChannel());
  show(kModuleTabs, isSixteenChannel());
  show(kModuleTabs + 1, isSixteenChannel());
  showRow(kIntervalEdit, !dvbt && !bitrate);
  for (int id : {kGuardIntervalCombo, kFecRateCombo, kTransmodeCombo, kBandwidthCombo}) showRow(id, dvbt);
  for (int id : {kScramblerCombo, kMuxCombo}) showRow(id, pageParameter() == kSwitchParameter);
  show(kLockGroup, lockCount() > 0);
  for (int i = 0; i < kLocks; ++i) show(kLockIndicator + i, i < lockCount());
  for (int k = 0; k < kOutputs; ++k) {
    // Collect and CollectOutputs loop only below shownOutputs, so a hidden column's fields go back
    // as read.
    show(kOutputGroup + k, k < shownOutputs());
    show(kOutputCheck + k, !bitrate);
    showRow(kAttenuationEdit + k, !bitrate);
    showRow(kTsIdEdit + k, showsIdentifiers());
    showRow(kNetworkIdEdit + k, showsIdentifiers());
    // Parameter 34 shows only NIT, 0 shows none, every other parameter all five boxes.
    for (const TableBox& box : kTableBoxes) {
      const bool shown = pageParameter() == kNitOnlyParameter ? box.bit == kInsertNitBit
                                                              : pageParameter() != kNoTablesParameter;
      show(box.base + k, shown);
    }
  }
  // Only output 0's label changes; the bitrate variant shows only that output.
  controlAs<QLabel>(kFrequencyLabel)->setText(bitrate ? QStringLiteral("Total Bitrate:")
                                                      : QStringLiteral("Frequency(MHz):"));
}

// The lamps start off and the trackers empty; the status poll then runs every kStatusPeriodMs
// before the base view's own first update.
void Cqam4::OnInitialUpdate() {
  ApplyVariant();
  for (StatusIndicator* lamp : locks_) lamp->setOn(false);
  RestartTrackers();
  StartStatusPoll(kStatusTimer, kStatusPeriodMs);
  CSingleRecordView::OnInitialUpdate();
}

void Cqam4::RestartTrackers() {
  for (MinMaxTracker& tracker : trackers_) tracker.Restart();
}

void Cqam4::OnStatusPoll() { SendCommand(MultiQamStatus::kReadCommand); }

void Cqam4::OnDeviceResponse(const ReplyView& reply) {
  // Status replies end here and never reach the base view.
  if (reply.command() == MultiQamStatus::kReadCommand) {
    ShowStatus(reply);
    return;
  }
  // Only a full-length 16-channel read with a bad count shows the message; the base view still
  // gets the reply, and LayoutForReply then keeps the old data.
  if (isSixteenChannel() && reply.command() == X::Layout().readCommand &&
      reply.hasAtLeast(X::Layout().MinimumReplyLength()) && ModuleCountOf(reply) == 0)
    ShowMessage(QStringLiteral("Module Error"));
  CSingleRecordView::OnDeviceResponse(reply);
}

void Cqam4::ShowStatus(const ReplyView& reply) {
  // Only a whole status frame is read; the 16-channel form shows the selected module's four.
  const auto status = WireRecord::Decode(isSixteenChannel() ? Qam16Status::Layout() : MultiQamStatus::Layout(), reply);
  if (!status) return;
  StatusIndicator::ShowBits(locks_, status->Get(MultiQamStatus::kLocked));
  for (int k = 0; k < shownOutputs(); ++k) {
    // The 16-channel status holds all channels; tab 3, output 0 reads channel 12.
    const std::uint32_t b =
        isSixteenChannel()
            ? status->GetElement(Qam16Status::kChannels, std::size_t(4 * tab_ + k), MultiQamStatus::kBitrate)
            : status->GetElement(MultiQamStatus::kOutputs, std::size_t(k), MultiQamStatus::kBitrate);
    MinMaxTracker& tracker = trackers_[std::size_t(k)];
    // Each sample is added before MIN and MAX are shown, so they include it.
    tracker.Add(b);
    controlAs<QLineEdit>(kRealTimeEdit + k)->setText(QString::fromStdString(FormatThousandths(b)));
    controlAs<QLineEdit>(kMaxEdit + k)->setText(QString::fromStdString(FormatThousandths(std::uint64_t(*tracker.maximum()))));
    controlAs<QLineEdit>(kMinEdit + k)->setText(QString::fromStdString(FormatThousandths(std::uint64_t(*tracker.minimum()))));
  }
}

// Output k gets first + k * step; with the first at 474 and a step of 8, RF-2 and RF-3 get 482 and
// 490.
void Cqam4::FillFrequencies() {
  const auto first = LeadingNumber(controlAs<QLineEdit>(kFrequencyEdit)->text().toStdString());
  std::int64_t step = 0;
  if (isDvbt()) {
    const int bandwidth = controlAs<ListCombo>(kBandwidthCombo)->currentIndex();
    // Bandwidth entry 1 steps by 7, entry 2 by 6, any other by 8.
    step = bandwidth == 1 ? 7 : bandwidth == 2 ? 6 : 8;
  } else {
    step = LeadingNumber(controlAs<QLineEdit>(kIntervalEdit)->text().toStdString());
  }
  // Hidden outputs keep what was read.
  for (int k = 1; k < shownOutputs(); ++k)
    controlAs<QLineEdit>(kFrequencyEdit + k)->setText(QString::number(first + k * step));
}

// A new read replaces working_, so edits of other modules not yet written are dropped; the tab
// count is set before ShowBlock so tab_ is in range.
void Cqam4::ShowRecord(const WireRecord& record) {
  working_ = record;
  if (isSixteenChannel()) SetModuleCount(int(record.Get(X::kModuleCount)));
  ShowBlock(record);
}

void Cqam4::ShowBlock(const WireRecord& record) {
  const auto setText = [this](int id, const std::string& text) {
    controlAs<QLineEdit>(id)->setText(QString::fromStdString(text));
  };
  const auto setCombo = [this, &record](int id, const WireField& field) {
    controlAs<ListCombo>(id)->setWireValue(record.Get(BlockField(field)));
  };
  // Bit k of this mask enables RF-(k+1); DVB-T reads it without BlockField since it is never the
  // 16-channel variant.
  std::uint32_t outputs = 0;
  if (isDvbt()) {
    outputs = record.Get(T::kOutputs);
    setCombo(kConstellationCombo, T::kConstellation);
    setCombo(kGuardIntervalCombo, T::kGuardInterval);
    setCombo(kTransmodeCombo, T::kTransmissionMode);
    setCombo(kBandwidthCombo, T::kBandwidth);
    setCombo(kFecRateCombo, T::kFecRate);
    // DVB-T's power is set here although ApplyVariant hides that row for DVB-T.
    setText(kPowerEdit, std::to_string(record.Get(T::kPower)));
  } else {
    outputs = record.Get(BlockField(Q::kOutputs));
    setText(kSymbolRateEdit, FormatThousandths(record.Get(BlockField(Q::kSymbolRate))));
    setCombo(kConstellationCombo, Q::kConstellation);
    setText(kPowerEdit, std::to_string(record.Get(BlockField(Q::kPower))));
    setText(kIntervalEdit, std::to_string(record.Get(BlockField(Q::kInterval))));
    if (pageParameter() == kSwitchParameter) {
      setCombo(kMuxCombo, Q::kMuxSwitch);
      setCombo(kScramblerCombo, Q::kScramblerSwitch);
    }
  }
  // All four outputs are filled, hidden ones too; DVB-T uses the T::kRf elements with the same
  // Q::Rf subfields.
  for (int k = 0; k < kOutputs; ++k) {
    const auto at = [&](const WireField& f) { return record.Get(RfField(k, f)); };
    controlAs<QCheckBox>(kOutputCheck + k)->setChecked(outputs & (1u << k));
    setText(kFrequencyEdit + k, FormatThousandths(at(Q::Rf::kFrequency)));
    setText(kAttenuationEdit + k, FormatTenths(at(Q::Rf::kAttenuation)));
    setText(kTsIdEdit + k, std::to_string(at(Q::Rf::kTsId)));
    setText(kNetworkIdEdit + k, std::to_string(at(Q::Rf::kNetworkId)));
    const std::uint32_t tables = at(Q::Rf::kTables);
    // Tables holding only the PAT bit check PAT and clear the other four boxes.
    for (const TableBox& box : kTableBoxes) controlAs<QCheckBox>(box.base + k)->setChecked(tables & box.bit);
  }
}

// The edits go into a copy; on a refusal the message is shown and nothing is written, and working_
// itself is not updated by a write.
std::optional<std::vector<std::uint8_t>> Cqam4::BuildPayload() {
  WireRecord record = working_;
  if (const QString refusal = Collect(record); !refusal.isEmpty()) {
    ShowMessage(refusal);
    return std::nullopt;
  }
  return record.Encode();
}

// Steps run in order: frequency span, frequencies, modulation settings, outputs, switches; the
// first refusal returns at once, leaving the record partly updated.
QString Cqam4::Collect(WireRecord& record) const {
  const auto text = [this](int id) { return controlAs<QLineEdit>(id)->text().toStdString(); };
  const auto combo = [this, &record](int id, const WireField& field) {
    if (const auto value = controlAs<ListCombo>(id)->wireValue()) record.Set(field, *value);
  };
  const int shown = shownOutputs();
  // The span of the shown carriers; the bitrate variant has no frequency.
  if (!isDvbt() && !isBitrateOutput()) {
    // Frequencies 474, 482, 490 and 562 span 562 - 474 = 88 MHz, above 80, so the set is refused.
    std::int64_t low = 0, high = 0;
    for (int k = 0; k < shown; ++k) {
      const std::int64_t mhz = LeadingNumber(text(kFrequencyEdit + k));
      // The first shown output seeds both low and high.
      low = k == 0 ? mhz : std::min(low, mhz);
      high = k == 0 ? mhz : std::max(high, mhz);
    }
    if (high - low > kSpanLimitMhz)
      return QStringLiteral("Error:%1-%2=%3 > %4;Can not set !!!").arg(high).arg(low).arg(high - low).arg(kSpanLimitMhz);
  }
  for (int k = 0; k < shown; ++k)
    if (auto r = ApplyFrequencyText(record, RfField(k, Q::Rf::kFrequency), text(kFrequencyEdit + k)); !r)
      return FieldMessage(r);
  if (isDvbt()) {
    combo(kGuardIntervalCombo, T::kGuardInterval);
    combo(kConstellationCombo, T::kConstellation);
    combo(kTransmodeCombo, T::kTransmissionMode);
    combo(kBandwidthCombo, T::kBandwidth);
    combo(kFecRateCombo, T::kFecRate);
  } else if (!isBitrateOutput()) {
    if (auto r = ApplySymbolRateText(record, BlockField(Q::kSymbolRate), text(kSymbolRateEdit)); !r)
      return FieldMessage(r);
    combo(kConstellationCombo, BlockField(Q::kConstellation));
    // The 16-channel modulator hides the power: it goes back as read.
    if (!isSixteenChannel())
      if (auto r = ApplyFieldEntry(record, Q::kPower, text(kPowerEdit)); !r) return FieldMessage(r);
    if (auto r = ApplyFieldEntry(record, BlockField(Q::kInterval), text(kIntervalEdit)); !r) return FieldMessage(r);
  }
  if (QString refusal = CollectOutputs(record); !refusal.isEmpty()) return refusal;
  if (pageParameter() == kSwitchParameter) {
    combo(kScramblerCombo, Q::kScramblerSwitch);
    combo(kMuxCombo, Q::kMuxSwitch);
  }
  return {};
}

// The mask starts from the record, so bits of outputs the loop skips stay as read.
QString Cqam4::CollectOutputs(WireRecord& record) const {
  const WireField outputsField = isDvbt() ? T::kOutputs : BlockField(Q::kOutputs);
  std::uint32_t outputs = record.Get(outputsField);
  for (int k = 0; k < shownOutputs(); ++k) {
    const auto field = [&](const WireField& f) { return RfField(k, f); };
    // The bitrate variant has no attenuation or enable box, so its bit and attenuation stay as
    // read.
    if (!isBitrateOutput()) {
      if (auto r = ApplyAttenuationText(record, field(Q::Rf::kAttenuation),
                                        controlAs<QLineEdit>(kAttenuationEdit + k)->text().toStdString());
          !r)
        return FieldMessage(r);
      const std::uint32_t bit = 1u << k;
      // With outputs 0b0101 and RF-2 checked, the mask becomes 0b0111.
      outputs = controlAs<QCheckBox>(kOutputCheck + k)->isChecked() ? outputs | bit : outputs & ~bit;
    }
    std::uint32_t tables = record.Get(field(Q::Rf::kTables));
    for (const TableBox& box : kTableBoxes) {
      auto* check = controlAs<QCheckBox>(box.base + k);
      if (!check->isEnabled()) continue;  // a hidden box keeps its bit as read
      tables = check->isChecked() ? tables | box.bit : tables & ~std::uint32_t(box.bit);
    }
    record.Set(field(Q::Rf::kTables), tables);
    if (showsIdentifiers()) {
      if (auto r = ApplyFieldEntry(record, field(Q::Rf::kTsId), controlAs<QLineEdit>(kTsIdEdit + k)->text().toStdString());
          !r)
        return FieldMessage(r);
      if (auto r = ApplyFieldEntry(record, field(Q::Rf::kNetworkId),
                                   controlAs<QLineEdit>(kNetworkIdEdit + k)->text().toStdString());
          !r)
        return FieldMessage(r);
    }
  }
  // The mask is written only once every output has passed, so a refusal leaves it unchanged.
  record.Set(outputsField, outputs);
  return {};
}
