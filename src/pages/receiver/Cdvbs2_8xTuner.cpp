/*
 * Shows up to eight tuners at a time as a grid of rows and pages through the device's full tuner
 * list with channel tabs. `rows_` holds every tuner read from the record. `shownTab_` picks which
 * block of `kRows` tuners is bound to the row widgets, so tuner index = `shownTab_ * kRows + row`.
 * Edits live only in the widgets until `TakeShownRows` copies them back, which must happen before
 * the tab changes and before a payload is built. `ShowRows` loads a block into the widgets, and
 * `ApplyStandard` then hides the fields the row's standard does not use.
 */
#include "pages/receiver/Cdvbs2_8xTuner.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/FormHelpers.h"
#include "pages/receiver/MultiStandardTuners.h"
#include "pages/receiver/TunerRowGrid.h"

namespace {

namespace M = MultiStandardTuners;
namespace R = TunerInputRecord;

QString Text(const std::string& text) { return QString::fromStdString(text); }

void SetCombo(ListCombo* combo, const std::optional<std::uint32_t>& value) {
  if (value) combo->setWireValue(*value);
  else combo->clearWireValue();
}

}  // namespace

Cdvbs2_8xTuner::Cdvbs2_8xTuner(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, M::Layout(), kWait15s, parent) {
  FormBuilder form(this);
  form.Group(QStringLiteral("Input Parameter"));
  auto* grid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
  // Copying the widgets back must come before `shownTab_` changes, because `TakeShownRows` indexes
  // `rows_` by `shownTab_`; in the other order the old tab's edits would be written over the new
  // tab's tuners.
  tabs_ = TunerRowGrid::AddChannelTabs(this, grid, kChannelTabs, 8, [this](int tab) {
    if (tab == shownTab_) return;
    TakeShownRows();
    shownTab_ = tab;
    ShowRows();
  });
  int column = 0;
  // Column 0 has an empty header because it holds the tuner number labels.
  for (const char* header : {"", "Standard", "Frequency:", "LNB Frequency:", "Symbol:", "Polarization:",
                             "Modulation Mode", "Bandwidth:"})
    grid->addWidget(new QLabel(QString::fromLatin1(header), this), 1, column++);
  for (int row = 0; row < kRows; ++row) {
    // Grid rows start at 2, below the header labels placed in grid row 1.
    const int at = row + 2;
    auto* number = new QLabel(this);
    // Each control id is its base plus the row, e.g. row 3's standard combo is 1603; every later
    // lookup relies on this scheme.
    RegisterControl(kRowLabel + row, number);
    grid->addWidget(number, at, 0);
    auto* standard = new ListCombo(ListNames(M::kStandards), this);
    RegisterControl(kStandardCombo + row, standard);
    grid->addWidget(standard, at, 1);
    // Changing a row's standard immediately re-hides and re-shows that row's fields.
    connect(standard, &QComboBox::currentIndexChanged, this, [this, row] { ApplyStandard(row); });
    TunerRowGrid::AddRow(this, grid, row, at, 2, {kFrequencyEdit, kLnbEdit, kSymbolEdit},
                         {{kPolarisationCombo, R::kPolarisations},
                          {kModulationCombo, M::kModulations},
                          {kBandwidthCombo, M::kBandwidths}});
  }
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
  // With `rows_` still empty, this hides the tab bar and every row's controls until a record
  // arrives.
  ShowRows();
}

void Cdvbs2_8xTuner::ShowTab(int tab) { tabs_->setCurrentIndex(tab); }

void Cdvbs2_8xTuner::ApplyStandard(int row) {
  // For example, tab 1, row 3 is tuner 11; rows past the end of `rows_` are kept but hidden.
  const std::size_t tuner = std::size_t(shownTab_ * kRows + row);
  const bool shown = tuner < rows_.size();
  // A row with no standard set is laid out as satellite.
  const auto standard = controlAs<ListCombo>(kStandardCombo + row)->wireValue().value_or(M::kSatellite);
  const bool satellite = standard == M::kSatellite;
  const bool cable = standard == M::kCable;
  // Satellite shows LNB, symbol rate and polarisation; cable shows symbol rate and modulation; any
  // other standard shows bandwidth only. A row with no tuner behind it hides every field.
  for (int id : {kRowLabel, kStandardCombo, kFrequencyEdit}) control(id + row)->setVisible(shown);
  control(kLnbEdit + row)->setVisible(shown && satellite);
  control(kSymbolEdit + row)->setVisible(shown && (satellite || cable));
  control(kPolarisationCombo + row)->setVisible(shown && satellite);
  control(kModulationCombo + row)->setVisible(shown && cable);
  control(kBandwidthCombo + row)->setVisible(shown && !satellite && !cable);
}

void Cdvbs2_8xTuner::TakeShownRows() {
  for (int row = 0; row < kRows; ++row) {
    const std::size_t tuner = std::size_t(shownTab_ * kRows + row);
    // Once one row is past the end of `rows_`, so are all later rows, so the loop stops.
    if (tuner >= rows_.size()) break;
    MultiTunerRow& r = rows_[tuner];
    r.standard = controlAs<ListCombo>(kStandardCombo + row)->wireValue();
    r.tuner.frequency = controlAs<QLineEdit>(kFrequencyEdit + row)->text().toStdString();
    r.tuner.lnbFrequency = controlAs<QLineEdit>(kLnbEdit + row)->text().toStdString();
    r.tuner.symbolRate = controlAs<QLineEdit>(kSymbolEdit + row)->text().toStdString();
    r.tuner.polarisation = controlAs<ListCombo>(kPolarisationCombo + row)->wireValue();
    r.modulation = controlAs<ListCombo>(kModulationCombo + row)->wireValue();
    r.bandwidth = controlAs<ListCombo>(kBandwidthCombo + row)->wireValue();
  }
}

void Cdvbs2_8xTuner::ShowRows() {
  // The tab bar appears only when there are more than eight tuners.
  tabs_->setVisible(rows_.size() > std::size_t(kRows));
  for (int row = 0; row < kRows; ++row) {
    const std::size_t tuner = std::size_t(shownTab_ * kRows + row);
    // Rows with no tuner get a default row, so their edits are emptied and their combos cleared
    // rather than keeping the previous tab's values.
    const MultiTunerRow r = tuner < rows_.size() ? rows_[tuner] : MultiTunerRow{};
    controlAs<QLabel>(kRowLabel + row)->setText(QString::number(tuner + 1));
    controlAs<QLineEdit>(kFrequencyEdit + row)->setText(Text(r.tuner.frequency));
    controlAs<QLineEdit>(kLnbEdit + row)->setText(Text(r.tuner.lnbFrequency));
    controlAs<QLineEdit>(kSymbolEdit + row)->setText(Text(r.tuner.symbolRate));
    SetCombo(controlAs<ListCombo>(kPolarisationCombo + row), r.tuner.polarisation);
    SetCombo(controlAs<ListCombo>(kModulationCombo + row), r.modulation);
    SetCombo(controlAs<ListCombo>(kBandwidthCombo + row), r.bandwidth);
    // The standard is set last and `ApplyStandard` is called explicitly, so visibility follows
    // even when setting the combo raises no index-change signal.
    SetCombo(controlAs<ListCombo>(kStandardCombo + row), r.standard);
    ApplyStandard(row);
  }
}

void Cdvbs2_8xTuner::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  rows_.clear();
  // `rows_` is emptied and `shownTab_` reset before the tab bar moves. A tab-change callback then
  // finds either the same tab or no rows to copy back.
  shownTab_ = 0;
  tabs_->setCurrentIndex(0);
  ShowRows();
}

void Cdvbs2_8xTuner::ShowRecord(const WireRecord& record) {
  rows_ = MultiTunerRowsFromRecord(record);
  // If the new record has no tuners on the shown tab, fall back to tab 0; e.g. tab 1 with 8 tuners
  // gives 8 >= 8. `shownTab_` is set before the tab bar, so a tab-change callback returns at its
  // same-tab check instead of copying stale widgets over the fresh rows.
  if (std::size_t(shownTab_ * kRows) >= rows_.size() && shownTab_ != 0) {
    shownTab_ = 0;
    tabs_->setCurrentIndex(0);
  }
  ShowRows();
}

std::optional<std::vector<std::uint8_t>> Cdvbs2_8xTuner::BuildPayload() {
  // The visible tab's edits are copied back first, so they reach the write.
  TakeShownRows();
  TunerWriteOutcome outcome = BuildMultiTunerWrite(rows_, lastRead());
  // On a refusal, its message is shown to the operator and no payload is sent.
  if (!outcome.result) {
    ShowMessage(Text(outcome.result.message));
    return std::nullopt;
  }
  return std::move(outcome.payload);
}
