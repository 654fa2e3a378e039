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
#include "pages/modulator/ModulatorPageWidgets.h"

namespace {

constexpr int kNumberWidth = 110;

// The label of the row just added, under its own control id.
void RegisterLabel(CFormTemplateView* page, const FormBuilder& form, int labelId) {
  page->RegisterControl(labelId, form.lastLabel());
}

}  // namespace

CQamBaseView::CQamBaseView(PageServices& services, int parameter, QWidget* parent)
    : CModulatorSettingsView(services, parameter, QamPagePayload::LayoutForParameter(parameter), parent) {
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

  connect(form.Button(kGetButton, QStringLiteral("Get")), &QPushButton::clicked, this, [this] { Get(); });
  connect(form.Button(kSetButton, QStringLiteral("Set")), &QPushButton::clicked, this, [this] { Set(); });
  form.Finish();

  for (int id : {kFrequencyEdit, kAttenuationEdit, kSymbolRateEdit, kIpInsertEdit, kTsIdEdit, kNetworkIdEdit})
    control(id)->setFixedWidth(kNumberWidth);
  for (int id : {kConstellationCombo, kInputInterfaceCombo, kCodeRateCombo, kInversionCombo, kCodingTypeCombo})
    control(id)->setFixedWidth(kNumberWidth);

  AlignLabelColumns({modulatorGroup, outputGroup_});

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
    control(id)->setVisible(!qpsk);
    control(id)->setEnabled(!qpsk);
  }
  for (int id : {kCodeRateLabel, kCodeRateCombo}) {
    control(id)->setVisible(qpsk);
    control(id)->setEnabled(qpsk);
  }
  if (&lastRead().layout() != &QamPagePayload::LayoutForParameter(pageParameter()))
    ResetRecord(QamPagePayload::LayoutForParameter(pageParameter()));
  ShowExtension(lastRead().hasTail());
}

void CQamBaseView::ShowExtension(bool shown) {
  for (int id : {kTsIdLabel, kTsIdEdit, kNetworkIdLabel, kNetworkIdEdit}) control(id)->setVisible(shown);
  // An output group with nothing in it is not shown at all.
  outputGroup_->setVisible(shown || !isQpsk());
}

void CQamBaseView::ClearDeviceData() {
  CModulatorSettingsView::ClearDeviceData();
  ShowExtension(false);
}

void CQamBaseView::OnInitialUpdate() {
  // The parameter is stored again on every showing of the type's pages.
  ApplyVariant();
  CModulatorSettingsView::OnInitialUpdate();
}

std::optional<std::vector<std::uint8_t>> CQamBaseView::BuildPayload() {
  const auto form = ReadForm();
  if (!form) return std::nullopt;
  PayloadOutcome outcome = BuildQamSettingsPayload(*form, lastRead());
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
  controlAs<ListCombo>(kConstellationCombo)->setCurrentIndex(form.constellation);
  controlAs<ListCombo>(isQpsk() ? kCodeRateCombo : kInputInterfaceCombo)->setCurrentIndex(form.byte10);
  controlAs<ListCombo>(kInversionCombo)->setCurrentIndex(form.inversion);
  controlAs<ListCombo>(kCodingTypeCombo)->setCurrentIndex(form.codingType);
  controlAs<QCheckBox>(kInsertPatCheck)->setChecked(form.insertPat);
  controlAs<QCheckBox>(kInsertSdtCheck)->setChecked(form.insertSdt);
  controlAs<QCheckBox>(kInsertNitCheck)->setChecked(form.insertNit);
  controlAs<QCheckBox>(kInsertPmtCheck)->setChecked(form.insertPmt);
  controlAs<QCheckBox>(kInsertCatCheck)->setChecked(form.insertCat);
  controlAs<QLineEdit>(kIpInsertEdit)->setText(QString::number(form.ipInsertPort));
  // Without the extension the identifiers are zero and go back as zero.
  controlAs<QLineEdit>(kTsIdEdit)->setText(QString::number(form.tsId));
  controlAs<QLineEdit>(kNetworkIdEdit)->setText(QString::number(form.networkId));
  ShowExtension(form.extensionShown);
}

std::optional<QamSettingsForm> CQamBaseView::ReadForm() {
  QamSettingsForm form;
  form.frequency = controlAs<QLineEdit>(kFrequencyEdit)->text().toStdString();
  form.attenuation = controlAs<QLineEdit>(kAttenuationEdit)->text().toStdString();
  form.symbolRate = controlAs<QLineEdit>(kSymbolRateEdit)->text().toStdString();
  form.constellation = controlAs<ListCombo>(kConstellationCombo)->currentIndex();
  form.byte10 = controlAs<ListCombo>(isQpsk() ? kCodeRateCombo : kInputInterfaceCombo)->currentIndex();
  form.inversion = controlAs<ListCombo>(kInversionCombo)->currentIndex();
  form.codingType = controlAs<ListCombo>(kCodingTypeCombo)->currentIndex();
  form.insertPat = controlAs<QCheckBox>(kInsertPatCheck)->isChecked();
  form.insertSdt = controlAs<QCheckBox>(kInsertSdtCheck)->isChecked();
  form.insertNit = controlAs<QCheckBox>(kInsertNitCheck)->isChecked();
  form.insertPmt = controlAs<QCheckBox>(kInsertPmtCheck)->isChecked();
  form.insertCat = controlAs<QCheckBox>(kInsertCatCheck)->isChecked();
  form.extensionShown = lastRead().hasTail();
  struct Numeric {
    int id;
    const char* field;
    std::uint64_t* value;
    bool used;
  };
  const Numeric numerics[] = {{kIpInsertEdit, "IP Insert", &form.ipInsertPort, !isQpsk()},
                              {kTsIdEdit, "TS ID", &form.tsId, form.extensionShown},
                              {kNetworkIdEdit, "NET. ID", &form.networkId, form.extensionShown}};
  for (const Numeric& n : numerics) {
    if (!n.used) continue;  // hidden: what was last read goes back (below)
    const auto value = UnsignedEditValue(*controlAs<QLineEdit>(n.id));
    if (!value) {
      RefuseRange(QString::fromLatin1(n.field), QStringLiteral("0"), QStringLiteral("65535"));
      return std::nullopt;
    }
    *n.value = *value;
  }
  if (isQpsk()) form.ipInsertPort = lastRead().Get(QamPagePayload::kIpInsertPort);
  if (!form.extensionShown) {
    form.tsId = lastRead().Get(QamPagePayload::kTsId);
    form.networkId = lastRead().Get(QamPagePayload::kNetworkId);
  }
  return form;
}
