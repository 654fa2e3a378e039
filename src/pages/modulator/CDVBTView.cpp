/*
 * Builds one form whose combos, edits and table checks serve every single-carrier standard, then
 * relabels, refills, shows or hides them per standard from the kForms tables. LayOut picks the
 * standard's form and resets the held record when its layout differs. On a read, LayoutForReply
 * picks the layout from the page parameter and the reply's segment; ShowRecord switches the
 * standard if the record's layout belongs to another form, then fills the controls. On a write,
 * BuildPayload copies the last read and Collect overwrites it from the controls. satStandard_ and
 * satConstellation_ remember which DVB-S/S2 FEC list the FEC combo currently holds.
 */
#include "pages/modulator/CDVBTView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"
#include "pages/modulator/ModulatorEntryText.h"
#include "pages/framework/FormHelpers.h"
#include "pages/modulator/SingleCarrierSettings.h"
#include "wire/DecimalText.h"
#include "wire/FieldEntry.h"

namespace {

namespace S = SingleCarrierSettings;
using Standard = CDVBTView::Standard;
using V = CDVBTView;

// One width for every number edit and every combo, so the value columns line up.
constexpr int kNumberWidth = 150;
// Page parameters that pick the variant; InitialStandard and LayoutForReply treat any other
// parameter as DTMB.
constexpr int kDtmbInputParameter = 25;
constexpr int kDvbtParameter = 24;
constexpr int kDvbsParameter = 97;
// Combo indices as OnSatChoice compares them: index 0 of the standard combo is DVB-S and index 0
// of the constellation combo is QPSK.
constexpr std::uint8_t kDvbsStandard = 0;
constexpr std::uint8_t kQpsk = 0;

// Which record byte a combo edits in a standard, under which caption.
struct ComboRole {
  int id;
  const char* label;
  // Read in ShowRecord and written in Collect; LayOut fills the combo's items from this field's
  // value list.
  const WireField* field;
};

// Each standard maps the same combo ids to its own fields, so one control edits different bytes
// under different captions. LayOut hides any id missing from the current standard's table.
constexpr ComboRole kDtmbCombos[] = {
    {V::kEnableCombo, "Modulate Enable", &S::Terrestrial::kEnable},
    {V::kConstellationCombo, "Constellation:", &S::Dtmb::kConstellation},
    {V::kFrameModeCombo, "Frame Mode:", &S::Dtmb::kFrameMode},
    {V::kTestModeCombo, "Test Mode:", &S::Dtmb::kTestMode},
    {V::kInterleavingCombo, "Interleav:", &S::Dtmb::kInterleaving},
    {V::kCarrierModeCombo, "Carrier Mode:", &S::Dtmb::kCarrierMode},
    {V::kNetworkCombo, "Single Freq.:", &S::Dtmb::kNetwork},
    {V::kInversionCombo, "Inverse:", &S::Dtmb::kInversion},
    {V::kPilotCombo, "Single-Carrier Pilot:", &S::Dtmb::kPilot},
};
// DVB-T uses seven combos, so the inversion, pilot, FFT and L1 Post combos are hidden for it.
constexpr ComboRole kDvbtCombos[] = {
    {V::kEnableCombo, "Modulate Enable", &S::Terrestrial::kEnable},
    {V::kConstellationCombo, "Constellation:", &S::Dvbt::kConstellation},
    {V::kFrameModeCombo, "Guard Interval:", &S::Dvbt::kGuardInterval},
    {V::kTestModeCombo, "Test Mode:", &S::Dvbt::kTestMode},
    {V::kInterleavingCombo, "Transmode:", &S::Dvbt::kTransmissionMode},
    {V::kCarrierModeCombo, "Bandwith:", &S::Dvbt::kBandwidth},
    {V::kNetworkCombo, "FEC:", &S::Dvbt::kFecRate},
};
// DVB-T2 uses all eleven combos of kAllCombos.
constexpr ComboRole kDvbt2Combos[] = {
    {V::kEnableCombo, "Channel", &S::T2::kChannel},
    {V::kConstellationCombo, "Input Mode", &S::T2::kInputMode},
    {V::kFrameModeCombo, "Modulation Mode", &S::T2::kModulation},
    {V::kTestModeCombo, "Guard Interval", &S::T2::kGuardInterval},
    {V::kInterleavingCombo, "Star Rotation:", &S::T2::kRotation},
    {V::kCarrierModeCombo, "FEC Rate:", &S::T2::kFrameLength},
    {V::kNetworkCombo, "Code Rate:", &S::T2::kCodeRate},
    {V::kInversionCombo, "Pilot Mode", &S::T2::kPilot},
    {V::kPilotCombo, "Bandwith:", &S::T2::kBandwidth},
    {V::kFftCombo, "FFT Mode", &S::T2::kFftMode},
    {V::kL1PostCombo, "L1 Post", &S::T2::kL1Post},
};
// The input interface combo is hidden here: byte 8 goes back as read.
constexpr ComboRole kDvbsCombos[] = {
    {V::kConstellationCombo, "Constellation:", &S::Sat::kConstellation},
    {V::kFrameModeCombo, "Modulation Mode", &S::Sat::kStandard},
    {V::kTestModeCombo, "Modulator:", &S::Sat::kSwitch},
    {V::kInterleavingCombo, "Pilot Insert", &S::Sat::kPilot},
    {V::kCarrierModeCombo, "FEC Rate:", &S::Sat::kFecRate},
    {V::kNetworkCombo, "Inverse Freq.", &S::Sat::kInversion},
    {V::kPilotCombo, "Roll:", &S::Sat::kRollOff},
};

// Everything that differs between standards: the record layout, the combo roles, and where the
// output fields sit. symbolRate says whether the symbol-rate row is shown and written.
struct StandardForm {
  Standard standard;
  // A function returning the layout by reference; LayOut and ShowRecord compare these references
  // by address, not by content.
  const WireLayout& (*layout)();
  std::span<const ComboRole> combos;
  const WireField* tables;  // null: no table insertion shown
  const WireField* port;
  const WireField* tsId;
  const WireField* networkId;
  bool symbolRate;
};

// DVB-S has no tables field, so its insert group is hidden and Collect leaves the table byte as
// read.
const StandardForm kForms[] = {
    {Standard::kDtmb, S::DtmbLayout, kDtmbCombos, &S::Terrestrial::kTables, &S::Terrestrial::kIpInsertPort,
     &S::Terrestrial::kTsId, &S::Terrestrial::kNetworkId, false},
    {Standard::kDvbt, S::DvbtLayout, kDvbtCombos, &S::Terrestrial::kTables, &S::Terrestrial::kIpInsertPort,
     &S::Terrestrial::kTsId, &S::Terrestrial::kNetworkId, false},
    {Standard::kDvbt2, S::Dvbt2Layout, kDvbt2Combos, &S::T2::kTables, &S::T2::kIpInsertPort, &S::T2::kTsId,
     &S::T2::kNetworkId, true},
    {Standard::kDvbs, S::DvbsLayout, kDvbsCombos, nullptr, &S::Sat::kIpInsertPort, &S::Sat::kTsId,
     &S::Sat::kNetworkId, true},
};

// Returns the first entry whose standard matches. A standard with no entry falls back to the first
// entry, DTMB.
const StandardForm& FormOf(Standard standard) {
  for (const StandardForm& f : kForms)
    if (f.standard == standard) return f;
  return kForms[0];
}

// Every combo the constructor builds, in build order; LayOut walks this list to decide which ones
// the current standard shows.
constexpr int kAllCombos[] = {V::kEnableCombo,      V::kConstellationCombo, V::kFrameModeCombo, V::kTestModeCombo,
                              V::kInterleavingCombo, V::kCarrierModeCombo,  V::kNetworkCombo,   V::kInversionCombo,
                              V::kPilotCombo,        V::kFftCombo,          V::kL1PostCombo};

// A check box and the bit it owns in the tables byte; the same bits serve every standard that has
// a tables field.
struct TableCheck {
  int id;
  std::uint8_t bit;
};
constexpr TableCheck kTableChecks[] = {{V::kInsertPatCheck, kInsertPatBit},
                                       {V::kInsertPmtCheck, kInsertPmtBit},
                                       {V::kInsertSdtCheck, kInsertSdtBit},
                                       {V::kInsertNitCheck, kInsertNitBit},
                                       {V::kInsertCatCheck, kInsertCatBit}};

// Names of the FEC rates valid for one DVB-S/S2 standard and constellation pair; LayOut starts
// with the pair (0, 0) before anything is read.
QStringList SatFecNames(std::uint32_t standard, std::uint32_t constellation) {
  return ListNames(S::FecListFor(standard, constellation).rates);
}

}  // namespace

// Builds every control once, for all standards, and then lets LayOut decide which of them show.
// The base starts with the DTMB layout whatever the parameter; the final LayOut replaces it when
// the parameter's standard uses another layout.
CDVBTView::CDVBTView(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, S::DtmbLayout(), kWait20s, parent) {
  FormBuilder form(this);
  form.Group(QStringLiteral("Modulator"));
  QWidget* modulatorGroup = form.currentGroup();
  form.Edit(kFrequencyEdit, QStringLiteral("Output Freq.:"), 32767, QStringLiteral("MHz"));
  // Registered under its own id so LayOut can rename it for DVB-T2.
  RegisterControl(kFrequencyEdit + kLabelOffset, form.lastLabel());
  form.Edit(kInputFrequencyEdit, QStringLiteral("Input Frequency:"), 32767, QStringLiteral("MHz"));
  form.Edit(kSymbolRateEdit, QStringLiteral("Symbol:"), 32767, QStringLiteral("MS/s"));
  form.Edit(kPowerEdit, QStringLiteral("Power:"), 32767, QStringLiteral("db(80-110)"));
  for (int id : kAllCombos) {
    // Combos start with no caption and no items; LayOut fills both per standard.
    form.Combo(id, QString(), {});
    // Captions change with the standard; each combo gets its own label.
    auto* label = new QLabel(form.currentGroup());
    RegisterControl(id + kLabelOffset, label);
    // Puts the label in column 0 of the combo's grid row. If the group's layout is not a grid, the
    // label stays outside any layout.
    if (auto* grid = qobject_cast<QGridLayout*>(form.currentGroup()->layout())) {
      int row = 0, column = 0, rs = 0, cs = 0;
      grid->getItemPosition(grid->indexOf(control(id)), &row, &column, &rs, &cs);
      grid->addWidget(label, row, 0);
    }
    control(id)->setFixedWidth(kNumberWidth);
  }
  form.NextColumn().Group(QStringLiteral("Output"));
  QWidget* outputGroup = form.currentGroup();
  form.Edit(kTsIdEdit, QStringLiteral("TS ID:"));
  form.Edit(kNetworkIdEdit, QStringLiteral("NET. ID:"));
  form.Edit(kIpInsertEdit, QStringLiteral("IP Insert:"));
  form.Group(QStringLiteral("Insert(Edit PSI)"));
  RegisterControl(kInsertGroup, form.currentGroup());
  form.Check(kInsertPatCheck, QStringLiteral("Insert PAT"));
  form.Check(kInsertPmtCheck, QStringLiteral("Insert PMT"));
  form.Check(kInsertSdtCheck, QStringLiteral("Insert SDT"));
  form.Check(kInsertNitCheck, QStringLiteral("Insert NIT"));
  form.Check(kInsertCatCheck, QStringLiteral("Insert CAT"));
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
  for (int id : {kFrequencyEdit, kInputFrequencyEdit, kSymbolRateEdit, kPowerEdit, kTsIdEdit, kNetworkIdEdit,
                 kIpInsertEdit})
    control(id)->setFixedWidth(kNumberWidth);
  // Aligns the label columns of both groups, so the two columns of rows line up.
  AlignLabelColumns({modulatorGroup, outputGroup});
  // Only the DVB-S standard and constellation choices affect the FEC list. activated fires on
  // operator choices only, so setCurrentIndex calls in ShowRecord and OnSatChoice do not re-enter
  // this handler.
  for (int id : {kFrameModeCombo, kConstellationCombo})
    connect(controlAs<ListCombo>(id), &QComboBox::activated, this, [this, id] { OnSatChoice(id); });
  LayOut(InitialStandard());
  RequestVersionAfterRead(true);
}

// DVB-T2 is never the initial standard; the page reaches it only through a read reply's segment.
Standard CDVBTView::InitialStandard() const {
  switch (pageParameter()) {
    case kDvbtParameter: return Standard::kDvbt;
    case kDvbsParameter: return Standard::kDvbs;
    default: return Standard::kDtmb;
  }
}

// When the new standard's layout differs from the held record's, the page starts over with nothing
// read in that layout. Combos take their captions and items from the standard's roles, and unused
// combos are hidden.
void CDVBTView::LayOut(Standard standard) {
  standard_ = standard;
  const StandardForm& form = FormOf(standard);
  if (&lastRead().layout() != &form.layout()) ResetRecord(form.layout());
  // Hidden controls are also disabled.
  const auto show = [this](int id, bool shown) {
    control(id)->setVisible(shown);
    control(id)->setEnabled(shown);
  };
  for (int id : kAllCombos) {
    const ComboRole* role = nullptr;
    // Keeps the last match; each table lists an id at most once.
    for (const ComboRole& r : form.combos)
      if (r.id == id) role = &r;
    show(id, role);
    control(id + kLabelOffset)->setVisible(role);
    if (!role) continue;
    controlAs<QLabel>(id + kLabelOffset)->setText(QString::fromLatin1(role->label));
    auto* combo = controlAs<ListCombo>(id);
    combo->clearWireValue();
    // The DVB-S/S2 FEC list follows the standard and constellation shown.
    combo->setItems(role->field == &S::Sat::kFecRate ? SatFecNames(0, 0) : ListNames(role->field->values));
  }
  controlAs<QLabel>(kFrequencyEdit + kLabelOffset)
      ->setText(standard == Standard::kDvbt2 ? QStringLiteral("Frequency:") : QStringLiteral("Output Freq.:"));
  ShowFormRow(control(kSymbolRateEdit), form.symbolRate);
  // The input-frequency row depends only on parameter 25, not on the standard.
  ShowFormRow(control(kInputFrequencyEdit), pageParameter() == kDtmbInputParameter);
  // Without a tables field (DVB-S), the insert group and all five checks are hidden and disabled.
  show(kInsertGroup, form.tables != nullptr);
  for (const TableCheck& check : kTableChecks) show(check.id, form.tables != nullptr);
}

void CDVBTView::OnInitialUpdate() {
  // Every binding starts from the parameter's own standard.
  LayOut(InitialStandard());
  CSingleRecordView::OnInitialUpdate();
}

// After the base clears its data, the page goes back to the parameter's own standard, so a DVB-T2
// layout from an earlier reply is not kept.
void CDVBTView::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  LayOut(InitialStandard());
}

// Example: with parameter 24, a reply in S::kT2Segment decodes as DVB-T2 and any other as DVB-T.
// Parameter 97 decodes as DVB-S, and every other parameter decodes as DTMB.
const WireLayout* CDVBTView::LayoutForReply(const ReplyView& reply) const {
  if (pageParameter() == kDvbsParameter) return &S::DvbsLayout();
  if (pageParameter() != kDvbtParameter) return &S::DtmbLayout();
  return reply.segmentNumber() == S::kT2Segment ? &S::Dvbt2Layout() : &S::DvbtLayout();
}

// A record in another standard's layout switches the page to that standard before any control is
// filled, so the combos already hold that standard's items.
void CDVBTView::ShowRecord(const WireRecord& record) {
  for (const StandardForm& f : kForms)
    if (&f.layout() == &record.layout() && f.standard != standard_) LayOut(f.standard);
  const StandardForm& form = FormOf(standard_);
  const auto setText = [this](int id, const std::string& text) {
    controlAs<QLineEdit>(id)->setText(QString::fromStdString(text));
  };
  // All four numeric edits are filled, hidden rows included, so a row that reappears later shows
  // the read value.
  setText(kFrequencyEdit, FormatThousandths(record.Get(S::kFrequency)));
  setText(kPowerEdit, FormatTenths(record.Get(S::kPower)));
  setText(kSymbolRateEdit, FormatThousandths(record.Get(S::kSymbolRate)));
  setText(kInputFrequencyEdit, FormatThousandths(record.Get(S::Terrestrial::kInputFrequency)));
  // The FEC list must match the read standard and constellation before the FEC combo's value is
  // set below; otherwise the read value may not be among its items.
  if (standard_ == Standard::kDvbs) {
    satStandard_ = record.Get(S::Sat::kStandard);
    satConstellation_ = record.Get(S::Sat::kConstellation);
    controlAs<ListCombo>(kCarrierModeCombo)->setItems(SatFecNames(satStandard_, satConstellation_));
  }
  for (const ComboRole& role : form.combos) controlAs<ListCombo>(role.id)->setWireValue(record.Get(*role.field));
  setText(kTsIdEdit, std::to_string(record.Get(*form.tsId)));
  setText(kNetworkIdEdit, std::to_string(record.Get(*form.networkId)));
  setText(kIpInsertEdit, std::to_string(record.Get(*form.port)));
  // Without a tables field, every check is cleared.
  const std::uint32_t tables = form.tables ? record.Get(*form.tables) : 0;
  for (const TableCheck& check : kTableChecks) controlAs<QCheckBox>(check.id)->setChecked(tables & check.bit);
}

// Keeps the given index when the new list has it, and otherwise selects the list's fallback.
// Example: index 5 against a four-rate list, or index -1, selects the fallback.
void CDVBTView::RefillSatFec(std::uint32_t standard, std::uint32_t constellation, int index) {
  const auto list = S::FecListFor(standard, constellation);
  auto* fec = controlAs<ListCombo>(kCarrierModeCombo);
  fec->setItems(ListNames(list.rates));
  fec->setCurrentIndex(index >= 0 && index < int(list.rates.size()) ? index : list.fallback);
  // Remembers the pair the list was built for, so OnSatChoice can skip rebuilding it when nothing
  // changed.
  satStandard_ = standard;
  satConstellation_ = constellation;
}

// Only DVB-S reacts. With DVB-S chosen, the constellation is forced to QPSK, and the warning
// appears only when the operator changed the constellation rather than the standard. The FEC list
// is then rebuilt only if the pair differs from the one the list was built for.
void CDVBTView::OnSatChoice(int changedId) {
  if (standard_ != Standard::kDvbs) return;
  auto* standardCombo = controlAs<ListCombo>(kFrameModeCombo);
  auto* constellationCombo = controlAs<ListCombo>(kConstellationCombo);
  const bool dvbs = standardCombo->currentIndex() == kDvbsStandard;
  if (dvbs && constellationCombo->currentIndex() != kQpsk) {
    if (changedId == kConstellationCombo) ShowMessage(QStringLiteral("1 DVB-S only support QPSK mode !"));
    constellationCombo->setCurrentIndex(kQpsk);
  }
  const int standard = standardCombo->currentIndex(), constellation = constellationCombo->currentIndex();
  // An index of -1 means a combo has no selection, and nothing is refilled then.
  if (standard < 0 || constellation < 0) return;
  if (std::uint32_t(standard) == satStandard_ && std::uint32_t(constellation) == satConstellation_) return;
  // The current FEC wire value is offered as the index to keep; with no value, -1 makes
  // RefillSatFec take the fallback.
  const auto old = controlAs<ListCombo>(kCarrierModeCombo)->wireValue();
  RefillSatFec(std::uint32_t(standard), std::uint32_t(constellation), old ? int(*old) : -1);
}

// Works on a copy of the last read, so bytes that no control covers go back as read. A refusal
// shows its message, sends nothing and leaves the held record untouched.
std::optional<std::vector<std::uint8_t>> CDVBTView::BuildPayload() {
  WireRecord record = lastRead();
  if (const QString refusal = Collect(record); !refusal.isEmpty()) {
    ShowMessage(refusal);
    return std::nullopt;
  }
  return record.Encode();
}

// Writes the controls into the record in a fixed order and returns the first refusal message, or
// an empty string. Fields already written before a refusal stay changed in the caller's copy,
// which BuildPayload then drops.
QString CDVBTView::Collect(WireRecord& record) const {
  const StandardForm& form = FormOf(standard_);
  const auto text = [this](int id) { return controlAs<QLineEdit>(id)->text().toStdString(); };
  for (const ComboRole& role : form.combos)
    if (const auto value = controlAs<ListCombo>(role.id)->wireValue()) record.Set(*role.field, *value);
  // Only rows the page shows are written: the frequency always, the input frequency for parameter
  // 25, the symbol rate where the form has it, then the power.
  std::vector<std::pair<const WireField*, int>> numbers = {{&S::kFrequency, kFrequencyEdit}};
  if (pageParameter() == kDtmbInputParameter) numbers.push_back({&S::Terrestrial::kInputFrequency, kInputFrequencyEdit});
  if (form.symbolRate) numbers.push_back({&S::kSymbolRate, kSymbolRateEdit});
  numbers.push_back({&S::kPower, kPowerEdit});
  for (const auto& [field, id] : numbers)
    if (auto r = ApplyFrequencyText(record, *field, text(id)); !r) return QString::fromStdString(r.message);
  if (form.tables) {
    std::uint32_t tables = record.Get(*form.tables);
    for (const TableCheck& check : kTableChecks)
      tables = controlAs<QCheckBox>(check.id)->isChecked() ? tables | check.bit : tables & ~std::uint32_t(check.bit);
    record.Set(*form.tables, tables);
  }
  // The IP insert port, TS ID and network ID are checked in this order, and the first bad entry's
  // message is returned.
  for (const auto& [field, id] :
       {std::pair{form.port, kIpInsertEdit}, std::pair{form.tsId, kTsIdEdit}, std::pair{form.networkId, kNetworkIdEdit}})
    if (auto r = ApplyFieldEntry(record, *field, text(id)); !r) return QString::fromStdString(r.message);
  return {};
}
