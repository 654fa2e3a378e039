/*
 * Builds and drives one group of tuner controls for a CI source. Build registers every control by
 * id, ShowType shows the rows an input type uses, and Fill and Read move a CiSourceForm's tuner
 * fields into and out of those controls. Build must run first, because the other three look
 * controls up by the ids it registers. The form's single mode and option fields stand for
 * different combos per type, so Fill and Read both pick the combo from the type, and Read needs
 * the same type that Fill and ShowType got.
 */
#include "pages/receiver/CiTunerGroup.h"

#include <utility>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/FormHelpers.h"
#include "pages/framework/ListCombo.h"
#include "pages/receiver/CiSource.h"
#include "pages/receiver/CiSourceForm.h"

namespace CiTunerGroup {

namespace {

namespace C = CiSource;

// An empty value clears the combo, so a choice from the last fill does not stay on show.
void SetCombo(ListCombo* combo, const std::optional<std::uint32_t>& value) {
  if (value) combo->setWireValue(*value);
  else combo->clearWireValue();
}

// Picks the combo that carries the form's mode field: satellite gives polarisation, cable gives
// constellation, and any other type, a non-tuner one included, falls to the terrestrial standard.
int ModeCombo(std::uint32_t type) {
  return type == C::kSatellite ? kPolarisationCombo : type == C::kCable ? kQamCombo : kStandardCombo;
}

}  // namespace

void Build(FormBuilder& form, CFormTemplateView& page, const QString& title, const QString& standardCaption) {
  form.Group(title);
  // The group box gets its own id so that ShowType can hide the whole group for a non-tuner type.
  page.RegisterControl(kGroup, form.currentGroup());
  form.Text(kTypeText, QStringLiteral("Source:"));
  form.Edit(kFrequencyEdit, QStringLiteral("Frequency:"), 32767, QStringLiteral("MHz"));
  form.Edit(kLnbEdit, QStringLiteral("LNB Frequency:"), 32767, QStringLiteral("MHz"));
  form.Edit(kSymbolEdit, QStringLiteral("Symbol:"), 32767, QStringLiteral("MS/s"));
  form.Combo(kPolarisationCombo, QStringLiteral("Polarization:"), ListNames(C::kPolarisations));
  form.Combo(kToneCombo, QStringLiteral("22KHz:"), ListNames(C::kOnOff));
  form.Combo(kDiseqcCombo, QStringLiteral("DiSEqC:"), ListNames(C::kDiseqcPorts));
  form.Combo(kQamCombo, QStringLiteral("Constellation:"), ListNames(C::kQamModes));
  form.Combo(kStandardCombo, standardCaption, ListNames(C::kStandards));
  form.Combo(kBandwidthCombo, QStringLiteral("Bandwidth:"), ListNames(C::kBandwidths));
}

bool ShowType(CFormTemplateView& page, std::uint32_t type) {
  const bool satellite = type == C::kSatellite, cable = type == C::kCable, terrestrial = type == C::kTerrestrial;
  const bool tuner = C::IsTunerType(type);
  page.control(kGroup)->setVisible(tuner);
  // Row visibility per type: cable, for example, shows symbol rate and constellation and hides
  // LNB, polarisation, 22 kHz, DiSEqC, standard and bandwidth. Frequency and the type text are not
  // in this table and stay visible.
  const std::pair<int, bool> shown[] = {{kLnbEdit, satellite},          {kSymbolEdit, satellite || cable},
                                        {kPolarisationCombo, satellite}, {kToneCombo, satellite},
                                        {kDiseqcCombo, satellite},       {kQamCombo, cable},
                                        {kStandardCombo, terrestrial},   {kBandwidthCombo, terrestrial}};
  for (const auto& [id, visible] : shown) page.control(id)->setVisible(visible);
  // The type's name comes from the input type list; a type missing from the list leaves the
  // label's earlier text.
  for (const auto& v : C::kInputTypes)
    if (v.value == type)
      page.controlAs<QLabel>(kTypeText)->setText(QString::fromLatin1(v.name.data(), qsizetype(v.name.size())));
  return tuner;
}

void Fill(CFormTemplateView& page, std::uint32_t type, const CiSourceForm& form) {
  page.controlAs<QLineEdit>(kFrequencyEdit)->setText(QString::fromStdString(form.frequency));
  page.controlAs<QLineEdit>(kLnbEdit)->setText(QString::fromStdString(form.lnbFrequency));
  page.controlAs<QLineEdit>(kSymbolEdit)->setText(QString::fromStdString(form.symbolRate));
  // Only the mode combo of a tuner type gets the value. For cable, say, the constellation combo
  // shows form.mode while polarisation and standard are cleared.
  for (int id : {kPolarisationCombo, kQamCombo, kStandardCombo})
    SetCombo(page.controlAs<ListCombo>(id), id == ModeCombo(type) && C::IsTunerType(type) ? form.mode : std::nullopt);
  // The option field is the 22 kHz tone for satellite and the bandwidth for terrestrial; the combo
  // of any other type is cleared.
  SetCombo(page.controlAs<ListCombo>(kToneCombo), type == C::kSatellite ? form.option : std::nullopt);
  SetCombo(page.controlAs<ListCombo>(kBandwidthCombo), type == C::kTerrestrial ? form.option : std::nullopt);
  // DiSEqC is filled for every type, whether its row is shown or not.
  SetCombo(page.controlAs<ListCombo>(kDiseqcCombo), form.diseqc);
}

void Read(const CFormTemplateView& page, std::uint32_t type, CiSourceForm& form) {
  form.frequency = page.controlAs<QLineEdit>(kFrequencyEdit)->text().toStdString();
  form.lnbFrequency = page.controlAs<QLineEdit>(kLnbEdit)->text().toStdString();
  form.symbolRate = page.controlAs<QLineEdit>(kSymbolEdit)->text().toStdString();
  // For a non-tuner type the mode comes from the standard combo, because that is the combo
  // ModeCombo picks.
  form.mode = page.controlAs<ListCombo>(ModeCombo(type))->wireValue();
  // Every type except satellite, cable included, reads the option from the bandwidth combo, which
  // Fill left empty for cable.
  form.option = page.controlAs<ListCombo>(type == C::kSatellite ? kToneCombo : kBandwidthCombo)->wireValue();
  form.diseqc = page.controlAs<ListCombo>(kDiseqcCombo)->wireValue();
}

}  // namespace CiTunerGroup
