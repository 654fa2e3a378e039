/*
 * Builds one form for the QAM variants; for the QPSK parameter it hides the QAM-only controls and
 * shows a code-rate combo in their place. ApplyVariant picks the visible set and the record layout
 * from the page parameter. ShowExtension shows the TS ID and network ID rows only when the record
 * read has a tail. Reads go through QamFormFromRecord into the controls; writes go from ReadForm
 * through BuildQamSettingsPayload together with the last read record.
 */
#include "pages/modulator/CQamBaseView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"
#include "pages/modulator/QamModulatorBlock.h"
#include "pages/modulator/QamPagePayload.h"
#include "pages/framework/FormHelpers.h"

namespace {

// One width for every number edit and combo, so the columns line up.
constexpr int kNumberWidth = 110;

// The label of the row just added, under its own control id.
void RegisterLabel(CFormTemplateView* page, const FormBuilder& form, int labelId) {
  page->RegisterControl(labelId, form.lastLabel());
}

}  // namespace

CQamBaseView::CQamBaseView(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, QamPagePayload::LayoutForParameter(parameter), kWait20s, parent) {
  namespace B = QamModulatorBlock;
  FormBuilder form(this);
  form.Group(QStringLiteral("Modulator"));
  QWidget* modulatorGroup = form.currentGroup();
  form.Edit(kFrequencyEdit, QStringLiteral("Output Freq.:"), 32767, QStringLiteral("MHz"));
  RegisterLabel(this, form, kFrequencyLabel);
  form.Edit(kAttenuationEdit, QStringLiteral("ATT(Db):"), 32767, QStringLiteral("Db"));
  RegisterLabel(this, form, kAttenuationLabel);
  form.Edit(kSymbolRateEdit, QStringLiteral("Symbol:"), 32767, QStringLiteral("Mb/s"));
  RegisterLabel(this, form, kSymbolRateLabel);
  form.Combo(kConstellationCombo, QStringLiteral("Constellation:"), ListNames(B::kConstellations));
  RegisterLabel(this, form, kConstellationLabel);
  form.Combo(kInputInterfaceCombo, QStringLiteral("Input Interface:"), ListNames(B::kInputInterfaces));
  RegisterLabel(this, form, kInputInterfaceLabel);
  // The QPSK variant shows the code rate in the rows the hidden combos free.
  form.Combo(kCodeRateCombo, QStringLiteral("Convolution code:"), ListNames(B::kCodeRates));
  RegisterLabel(this, form, kCodeRateLabel);
  form.Combo(kInversionCombo, QStringLiteral("Inverse Freq."), ListNames(B::kNoYes));
  RegisterLabel(this, form, kInversionLabel);
  form.Combo(kCodingTypeCombo, QStringLiteral("Coding Type"), ListNames(B::kCodingTypes));
  RegisterLabel(this, form, kCodingTypeLabel);

  form.Group(QStringLiteral("Output"));
  outputGroup_ = form.currentGroup();
  form.Edit(kIpInsertEdit, QStringLiteral("IP Insert:"));
  RegisterLabel(this, form, kIpInsertLabel);
  form.Edit(kTsIdEdit, QStringLiteral("TS ID:"));
  RegisterLabel(this, form, kTsIdLabel);
  form.Edit(kNetworkIdEdit, QStringLiteral("NET. ID:"));
  RegisterLabel(this, form, kNetworkIdLabel);

  form.NextColumn().Group(QStringLiteral("Insert(Edit PSI)"));
  RegisterControl(kInsertGroup, form.currentGroup());
  form.Check(kInsertPatCheck, QStringLiteral("Insert PAT"));
  form.Check(kInsertPmtCheck, QStringLiteral("Insert PMT"));
  form.Check(kInsertSdtCheck, QStringLiteral("Insert SDT"));
  form.Check(kInsertNitCheck, QStringLiteral("Insert NIT"));
  form.Check(kInsertCatCheck, QStringLiteral("Insert CAT"));

  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();

  for (int id : {kFrequencyEdit, kAttenuationEdit, kSymbolRateEdit, kIpInsertEdit, kTsIdEdit, kNetworkIdEdit})
    control(id)->setFixedWidth(kNumberWidth);
  for (int id : {kConstellationCombo, kInputInterfaceCombo, kCodeRateCombo, kInversionCombo, kCodingTypeCombo})
    control(id)->setFixedWidth(kNumberWidth);

  // Aligns the label columns of both groups.
  AlignLabelColumns({modulatorGroup, outputGroup_});

  // ApplyVariant ends by showing the extension according to the fresh record; the call after it
  // hides those rows until a read says otherwise.
  ApplyVariant();
  ShowExtension(false);
}

bool CQamBaseView::isQpsk() const { return pageParameter() == QamPagePayload::kQpskParameter; }

void CQamBaseView::ApplyVariant() {
  const bool qpsk = isQpsk();
  // The hidden controls keep what was last read; the payload sends it back.
  for (int id : {kConstellationLabel, kConstellationCombo, kInputInterfaceLabel, kInputInterfaceCombo, kInsertGroup,
                 kInsertPatCheck, kInsertPmtCheck, kInsertSdtCheck, kInsertNitCheck, kInsertCatCheck, kIpInsertLabel,
                 kIpInsertEdit, kCodingTypeLabel, kCodingTypeCombo}) {
    // Hidden controls are also disabled, so the operator cannot change them.
    control(id)->setVisible(!qpsk);
    control(id)->setEnabled(!qpsk);
  }
  for (int id : {kCodeRateLabel, kCodeRateCombo}) {
    control(id)->setVisible(qpsk);
    control(id)->setEnabled(qpsk);
  }
  // The record is reset only when the parameter's layout differs from the one held, so an earlier
  // read in a matching layout survives.
  if (&lastRead().layout() != &QamPagePayload::LayoutForParameter(pageParameter()))
    ResetRecord(QamPagePayload::LayoutForParameter(pageParameter()));
  ShowExtension(lastRead().hasTail());
}

// Only visibility changes here; the extension edits stay enabled, and ReadForm reads them either
// way.
void CQamBaseView::ShowExtension(bool shown) {
  for (int id : {kTsIdLabel, kTsIdEdit, kNetworkIdLabel, kNetworkIdEdit}) control(id)->setVisible(shown);
  // An output group with nothing in it is not shown at all.
  outputGroup_->setVisible(shown || !isQpsk());
}

// After the base clears, no tail is known, so the extension rows are hidden.
void CQamBaseView::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  ShowExtension(false);
}

void CQamBaseView::OnInitialUpdate() {
  // The parameter is stored again on every showing of the type's pages.
  ApplyVariant();
  CSingleRecordView::OnInitialUpdate();
}

std::optional<std::vector<std::uint8_t>> CQamBaseView::BuildPayload() {
  // The settings rules and range checks live in BuildQamSettingsPayload; the last read supplies
  // the bytes that no visible control covers.
  PayloadOutcome outcome = BuildQamSettingsPayload(ReadForm(), lastRead());
  if (!outcome.result) {
    ShowMessage(QString::fromStdString(outcome.result.message));
    return std::nullopt;
  }
  return std::move(outcome.payload);
}

void CQamBaseView::ShowRecord(const WireRecord& record) {
  const QamSettingsForm form = QamFormFromRecord(record);
  controlAs<QLineEdit>(kFrequencyEdit)->setText(QString::fromStdString(form.frequency));
  controlAs<QLineEdit>(kAttenuationEdit)->setText(QString::fromStdString(form.attenuation));
  controlAs<QLineEdit>(kSymbolRateEdit)->setText(QString::fromStdString(form.symbolRate));
  // A value outside a list leaves its combo unselected; "Set" sends it back as read.
  namespace B = QamModulatorBlock;
  controlAs<ListCombo>(kConstellationCombo)->setWireValue(record.Get(B::kConstellation));
  // The input-interface field feeds the code-rate combo in QPSK and the input-interface combo
  // otherwise, matching ReadForm's byte10.
  controlAs<ListCombo>(isQpsk() ? kCodeRateCombo : kInputInterfaceCombo)->setWireValue(record.Get(B::kInputInterface));
  controlAs<ListCombo>(kInversionCombo)->setWireValue(record.Get(B::kInversion));
  controlAs<ListCombo>(kCodingTypeCombo)->setWireValue(record.Get(B::kCodingType));
  controlAs<QCheckBox>(kInsertPatCheck)->setChecked(form.insertPat);
  controlAs<QCheckBox>(kInsertSdtCheck)->setChecked(form.insertSdt);
  controlAs<QCheckBox>(kInsertNitCheck)->setChecked(form.insertNit);
  controlAs<QCheckBox>(kInsertPmtCheck)->setChecked(form.insertPmt);
  controlAs<QCheckBox>(kInsertCatCheck)->setChecked(form.insertCat);
  controlAs<QLineEdit>(kIpInsertEdit)->setText(QString::fromStdString(form.ipInsertPort));
  controlAs<QLineEdit>(kTsIdEdit)->setText(QString::fromStdString(form.tsId));
  controlAs<QLineEdit>(kNetworkIdEdit)->setText(QString::fromStdString(form.networkId));
  // The extension rows follow what QamFormFromRecord reports for this record.
  ShowExtension(form.extensionShown);
}

QamSettingsForm CQamBaseView::ReadForm() const {
  QamSettingsForm form;
  form.frequency = controlAs<QLineEdit>(kFrequencyEdit)->text().toStdString();
  form.attenuation = controlAs<QLineEdit>(kAttenuationEdit)->text().toStdString();
  form.symbolRate = controlAs<QLineEdit>(kSymbolRateEdit)->text().toStdString();
  // Combo indices, not wire values, go into the form; Qt gives -1 for a combo with no selection.
  form.constellation = controlAs<ListCombo>(kConstellationCombo)->currentIndex();
  form.byte10 = controlAs<ListCombo>(isQpsk() ? kCodeRateCombo : kInputInterfaceCombo)->currentIndex();
  form.inversion = controlAs<ListCombo>(kInversionCombo)->currentIndex();
  form.codingType = controlAs<ListCombo>(kCodingTypeCombo)->currentIndex();
  form.insertPat = controlAs<QCheckBox>(kInsertPatCheck)->isChecked();
  form.insertSdt = controlAs<QCheckBox>(kInsertSdtCheck)->isChecked();
  form.insertNit = controlAs<QCheckBox>(kInsertNitCheck)->isChecked();
  form.insertPmt = controlAs<QCheckBox>(kInsertPmtCheck)->isChecked();
  form.insertCat = controlAs<QCheckBox>(kInsertCatCheck)->isChecked();
  // Whether the extension is written follows the last read record, not whether the rows are
  // visible.
  form.extensionShown = lastRead().hasTail();
  // Typed numbers are checked, with the range message, when the payload is built.
  form.ipInsertPort = controlAs<QLineEdit>(kIpInsertEdit)->text().toStdString();
  form.tsId = controlAs<QLineEdit>(kTsIdEdit)->text().toStdString();
  form.networkId = controlAs<QLineEdit>(kNetworkIdEdit)->text().toStdString();
  return form;
}
