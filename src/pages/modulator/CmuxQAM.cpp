/*
 * Builds the modulator page's form, fills it from a read record and turns the operator's edits
 * back into a settings payload. The constructor lays out the frequency, symbol rate, constellation
 * and attenuation edits and the output IDs in a left column, the two radio pairs in a second
 * column, and the Get/Set buttons. ShowRecord converts the record with MuxQamFormFromRecord.
 * BuildPayload collects the controls with ReadForm and passes them, with lastRead(), to
 * BuildMuxQamSettingsPayload.
 */
#include "pages/modulator/CmuxQAM.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"
#include "pages/modulator/MuxQamPayload.h"
#include "pages/modulator/QamModulatorBlock.h"
#include "pages/framework/FormHelpers.h"

namespace {

constexpr int kNumberWidth = 110;

// Index 0 checks `first`, 1 `second`; a value outside the pair checks neither.
void CheckPair(QRadioButton* first, QRadioButton* second, int index) {
  // A checked auto-exclusive radio button ignores setChecked(false), so exclusivity is switched
  // off while both buttons are cleared. Otherwise an index of -1 would leave the old choice shown.
  for (QRadioButton* radio : {first, second}) {
    radio->setAutoExclusive(false);
    radio->setChecked(false);
  }
  if (index == 0) first->setChecked(true);
  if (index == 1) second->setChecked(true);
  // Exclusivity comes back so the operator's clicks still switch between the two buttons.
  for (QRadioButton* radio : {first, second}) radio->setAutoExclusive(true);
}

// Gives -1 when neither button is checked, which is the state CheckPair leaves for a value outside
// 0 and 1. That -1 reaches the payload builder as it is.
int CheckedOfPair(const QRadioButton* first, const QRadioButton* second) {
  return first->isChecked() ? 0 : second->isChecked() ? 1 : -1;
}

}  // namespace

CmuxQAM::CmuxQAM(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, MuxQamPayload::Layout(), kWait20s, parent) {
  FormBuilder form(this);
  form.Group(QStringLiteral("Modulator Setting"));
  QWidget* modulatorGroup = form.currentGroup();
  form.Edit(kFrequencyEdit, QStringLiteral("Output Freq.:"), 32767, QStringLiteral("MHz"));
  form.Edit(kSymbolRateEdit, QStringLiteral("Symbol:"), 32767, QStringLiteral("Mb/s"));
  form.Combo(kConstellationCombo, QStringLiteral("Constellation:"), ListNames(QamModulatorBlock::kConstellations));
  form.Edit(kAttenuationEdit, QStringLiteral("ATT:"), 32767, QStringLiteral("Db"));
  form.Group(QStringLiteral("Output"));
  QWidget* outputGroup = form.currentGroup();
  form.Edit(kTsIdEdit, QStringLiteral("TS ID:0X"), 8);
  form.Edit(kNetworkIdEdit, QStringLiteral("NET. ID:0X"), 8);
  form.Edit(kIpInsertEdit, QStringLiteral("IP Insert:"));
  form.NextColumn().Group(QStringLiteral("Inverse Freq."));
  form.Radio(kInversionNoRadio, QStringLiteral("No"));
  form.Radio(kInversionYesRadio, QStringLiteral("Yes"));
  form.Group(QStringLiteral("Coding Type"));
  form.Radio(kAnnexARadio, QStringLiteral("AnnexA"));
  form.Radio(kAnnexBRadio, QStringLiteral("AnnexB"));
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
  // Only the edits and the combo get the fixed width, so the columns of the two left groups line
  // up. The radio buttons keep their natural size.
  for (int id : {kFrequencyEdit, kSymbolRateEdit, kConstellationCombo, kAttenuationEdit, kTsIdEdit, kNetworkIdEdit,
                 kIpInsertEdit})
    control(id)->setFixedWidth(kNumberWidth);
  AlignLabelColumns({modulatorGroup, outputGroup});
}

std::optional<std::vector<std::uint8_t>> CmuxQAM::BuildPayload() {
  // lastRead() gives the builder the record the device last sent, from which the fields this form
  // does not show are carried over.
  PayloadOutcome outcome = BuildMuxQamSettingsPayload(ReadForm(), lastRead());
  // A refused form shows the builder's message and returns nullopt, so nothing is sent.
  if (!outcome.result) {
    ShowMessage(QString::fromStdString(outcome.result.message));
    return std::nullopt;
  }
  return std::move(outcome.payload);
}

void CmuxQAM::ShowRecord(const WireRecord& record) {
  const MuxQamSettingsForm form = MuxQamFormFromRecord(record);
  controlAs<QLineEdit>(kFrequencyEdit)->setText(QString::fromStdString(form.frequency));
  controlAs<QLineEdit>(kSymbolRateEdit)->setText(QString::fromStdString(form.symbolRate));
  controlAs<QLineEdit>(kAttenuationEdit)->setText(QString::fromStdString(form.attenuation));
  // The constellation is set from the record's raw wire value rather than from the converted form,
  // while ReadForm reads it back as the combo's current index.
  controlAs<ListCombo>(kConstellationCombo)->setWireValue(record.Get(QamModulatorBlock::kConstellation));
  // inversion and codingType index the radio pairs: 0 checks the first button, 1 the second, and
  // any other value clears both.
  CheckPair(controlAs<QRadioButton>(kInversionNoRadio), controlAs<QRadioButton>(kInversionYesRadio), form.inversion);
  CheckPair(controlAs<QRadioButton>(kAnnexARadio), controlAs<QRadioButton>(kAnnexBRadio), form.codingType);
  controlAs<QLineEdit>(kTsIdEdit)->setText(QString::fromStdString(form.tsId));
  controlAs<QLineEdit>(kNetworkIdEdit)->setText(QString::fromStdString(form.networkId));
  controlAs<QLineEdit>(kIpInsertEdit)->setText(QString::fromStdString(form.ipInsertPort));
}

MuxQamSettingsForm CmuxQAM::ReadForm() const {
  MuxQamSettingsForm form;
  form.frequency = controlAs<QLineEdit>(kFrequencyEdit)->text().toStdString();
  form.symbolRate = controlAs<QLineEdit>(kSymbolRateEdit)->text().toStdString();
  form.attenuation = controlAs<QLineEdit>(kAttenuationEdit)->text().toStdString();
  form.constellation = controlAs<ListCombo>(kConstellationCombo)->currentIndex();
  form.inversion = CheckedOfPair(controlAs<QRadioButton>(kInversionNoRadio), controlAs<QRadioButton>(kInversionYesRadio));
  form.codingType = CheckedOfPair(controlAs<QRadioButton>(kAnnexARadio), controlAs<QRadioButton>(kAnnexBRadio));
  // Only the two hexadecimal IDs are trimmed; the other texts go to the builder exactly as typed.
  form.tsId = controlAs<QLineEdit>(kTsIdEdit)->text().trimmed().toStdString();
  form.networkId = controlAs<QLineEdit>(kNetworkIdEdit)->text().trimmed().toStdString();
  form.ipInsertPort = controlAs<QLineEdit>(kIpInsertEdit)->text().toStdString();
  return form;
}
