/*
 * Collects one NIT transport stream. Three radio buttons pick cable, satellite or terrestrial, and
 * ApplyDeliveryType refills the modulation names, the frequency unit and which fields are enabled.
 * The LCN and private descriptor lists live in lcns_ and privates_, and RefreshLists redraws both
 * tables after every change. When editing, FillFrom loads an existing stream into the controls.
 * accept gathers every control into a StreamInput, and NitDialogChecks::CheckStream either returns
 * an error, which keeps the dialog open, or the stream kept in stream_.
 */
#include "pages/mux/CMuxPsiInsertNitDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "pages/mux/CNetworkDescriptor.h"
#include "pages/mux/lcn.h"
#include "psi/LcnListFile.h"
#include "workspace/Prompter.h"

namespace {

// Each combo starts with no selection (-1), so nothing is picked until the operator chooses.
// accept passes -1 on for some fields and clamps it to 0 for others.
template <std::size_t N>
QComboBox* Combo(QWidget* parent, const std::array<const char*, N>& names) {
  auto* combo = new QComboBox(parent);
  for (const char* name : names) combo->addItem(QString::fromLatin1(name));
  combo->setCurrentIndex(-1);
  return combo;
}

// Keeps the text before the first '(' and drops the rest, for example "12(34)" becomes "12". Text
// without '(' is returned whole.
std::string Strip(std::string text) {
  if (const auto at = text.find('('); at != std::string::npos) text.resize(at);
  return text;
}

// Adds a push button to the given row layout and returns it so its click can be connected.
QPushButton* Button(QHBoxLayout* row, QWidget* parent, const char* text) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  row->addWidget(button);
  return button;
}

}  // namespace

CMuxPsiInsertNitDlg::CMuxPsiInsertNitDlg(Prompter& prompter, const NitTransportStream* editing,
                                         const NitDialogChecks::StreamDefaults& defaults, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
  namespace C = NitChoices;
  setWindowTitle(QStringLiteral("Insert Description"));
  auto* layout = new QVBoxLayout(this);
  auto* deliveryBox = new QGroupBox(QStringLiteral("Delivery System Descriptor"), this);
  auto* radioRow = new QHBoxLayout(deliveryBox);
  // Radio index 0 is cable, 1 satellite and 2 terrestrial, the order deliveryType reads them in.
  // The radios share deliveryBox, so a change fires toggled on the radio turned off and on the one
  // turned on, and ApplyDeliveryType runs for both.
  for (int i = 0; i < 3; ++i) {
    radios_[i] = new QRadioButton(QString::fromLatin1(C::kDeliverySystem[std::size_t(i)]), deliveryBox);
    radioRow->addWidget(radios_[i]);
    connect(radios_[i], &QRadioButton::toggled, this, [this] { ApplyDeliveryType(); });
  }
  layout->addWidget(deliveryBox);

  auto* form = new QGridLayout;
  tsId_ = new QLineEdit(this);
  // Four characters for the ID fields, which are typed as hex after the "0X" in their labels.
  tsId_->setMaxLength(4);
  networkId_ = new QLineEdit(this);
  networkId_->setMaxLength(4);
  frequency_ = new QLineEdit(this);
  frequencyUnit_ = new QLabel(QStringLiteral("MHz"), this);
  symbol_ = new QLineEdit(this);
  // modulation_ is left empty here; ApplyDeliveryType fills it with the names for the chosen
  // delivery system.
  modulation_ = new QComboBox(this);
  polarization_ = Combo(this, C::kPolarization);
  bandwidth_ = Combo(this, C::kBandwidth);
  transmissionMode_ = Combo(this, C::kTransmissionMode);
  guardInterval_ = Combo(this, C::kGuardInterval);
  fecRate_ = Combo(this, C::kFecRate);
  const std::pair<const char*, QWidget*> rows[] = {
      {"TS ID:0X", tsId_},           {"NET. ID:0X", networkId_},        {"RF Out Frequency", frequency_},
      {"Symbol:", symbol_},          {"Modulation Mode", modulation_},  {"Polarization:", polarization_},
      {"Bandwidth:", bandwidth_},    {"Transmission Mode:", transmissionMode_},
      {"Guard Interval:", guardInterval_}, {"FEC Rate:", fecRate_}};
  int row = 0;
  for (const auto& [label, widget] : rows) {
    form->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
    form->addWidget(widget, row, 1);
    ++row;
  }
  // Unit labels go in column 2 of rows 2 and 3, beside the frequency and symbol fields, because of
  // the order of the rows array above. frequencyUnit_ changes with the delivery type.
  form->addWidget(frequencyUnit_, 2, 2);
  form->addWidget(new QLabel(QStringLiteral("Mbps"), this), 3, 2);
  layout->addLayout(form);

  lcnBox_ = new QGroupBox(QStringLiteral("LCN"), this);
  // Whether the LCN box is checked is sent as lcnOn. A checkable Qt group box also disables its
  // children while unchecked.
  lcnBox_->setCheckable(true);
  lcnBox_->setChecked(false);
  auto* lcnLayout = new QVBoxLayout(lcnBox_);
  lcnList_ = new QTableWidget(0, 4, lcnBox_);
  lcnList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lcnList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lcnLayout->addWidget(lcnList_);
  auto* lcnButtons = new QHBoxLayout;
  auto* lcnAdd = Button(lcnButtons, lcnBox_, "Add");
  auto* lcnDel = Button(lcnButtons, lcnBox_, "Del");
  auto* lcnEdit = Button(lcnButtons, lcnBox_, "Edit");
  auto* lcnClear = Button(lcnButtons, lcnBox_, "Clear");
  auto* lcnLoad = Button(lcnButtons, lcnBox_, "Load");
  nordig87_ = new QCheckBox(QStringLiteral("NORDIG(0x87)"), lcnBox_);
  nordigV21_ = new QCheckBox(QStringLiteral("NORDIG Ver2.1"), lcnBox_);
  lcnButtons->addWidget(nordig87_);
  lcnButtons->addWidget(nordigV21_);
  lcnLayout->addLayout(lcnButtons);
  layout->addWidget(lcnBox_);
  // NORDIG(0x87) adds three columns to the LCN table, so toggling it redraws the lists. The Ver2.1
  // box changes no columns and redraws nothing.
  connect(nordig87_, &QCheckBox::toggled, this, [this] { RefreshLists(); });

  privateBox_ = new QGroupBox(QStringLiteral("Private Descriptor"), this);
  auto* privateLayout = new QVBoxLayout(privateBox_);
  privateList_ = new QTableWidget(0, 2, privateBox_);
  privateList_->setHorizontalHeaderLabels({QStringLiteral("Tag(0X)"), QStringLiteral("Data(0X)")});
  privateList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  privateList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  privateLayout->addWidget(privateList_);
  auto* privateButtons = new QHBoxLayout;
  auto* privateAdd = Button(privateButtons, privateBox_, "Add");
  auto* privateDel = Button(privateButtons, privateBox_, "Del");
  auto* privateEdit = Button(privateButtons, privateBox_, "Edit");
  auto* privateClear = Button(privateButtons, privateBox_, "Clear");
  privateLayout->addLayout(privateButtons);
  layout->addWidget(privateBox_);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &CMuxPsiInsertNitDlg::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);

  // Returns the first selected row, or -1 when nothing is selected; Edit and Del prompt on -1.
  const auto selectedRow = [](QTableWidget* list) {
    const auto rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  };
  // The lists are redrawn even when the dialog is cancelled.
  connect(lcnAdd, &QPushButton::clicked, this, [this] {
    lcn dialog(prompter_, nordig87_->isChecked(), nordigV21_->isChecked(), this);
    if (dialog.exec() == QDialog::Accepted) lcns_.push_back(dialog.entry());
    RefreshLists();
  });
  connect(lcnEdit, &QPushButton::clicked, this, [this, selectedRow] {
    const int at = selectedRow(lcnList_);
    if (at < 0) return prompter_.Message(this, QStringLiteral("Please Select List"));
    // The lcn dialog is given the selected entry so it opens prefilled. Its result replaces the
    // entry only on accept.
    lcn dialog(prompter_, nordig87_->isChecked(), nordigV21_->isChecked(), this, &lcns_[std::size_t(at)]);
    if (dialog.exec() == QDialog::Accepted) lcns_[std::size_t(at)] = dialog.entry();
    RefreshLists();
  });
  connect(lcnDel, &QPushButton::clicked, this, [this, selectedRow] {
    const int at = selectedRow(lcnList_);
    if (at < 0) return prompter_.Message(this, QStringLiteral("Please Select List"));
    lcns_.erase(lcns_.begin() + at);
    RefreshLists();
  });
  connect(lcnClear, &QPushButton::clicked, this, [this] {
    if (!prompter_.Confirm(this, QStringLiteral("Clear all LCN?"))) return;
    lcns_.clear();
    RefreshLists();
  });
  // A chosen file is appended to the list; an empty path from a cancelled file dialog does
  // nothing.
  connect(lcnLoad, &QPushButton::clicked, this, [this] {
    const QString path = prompter_.OpenFileName(this, QStringLiteral("Load"), QStringLiteral("*.txt (*.txt)"),
                                                QStringLiteral("txt"));
    if (!path.isEmpty()) LoadLcnList(path);
  });
  connect(privateAdd, &QPushButton::clicked, this, [this] {
    CNetworkDescriptor dialog(prompter_, this);
    if (dialog.exec() == QDialog::Accepted) privates_.push_back(dialog.descriptor());
    RefreshLists();
  });
  connect(privateEdit, &QPushButton::clicked, this, [this, selectedRow] {
    const int at = selectedRow(privateList_);
    if (at < 0) return prompter_.Message(this, QStringLiteral("Please Select List"));
    CNetworkDescriptor dialog(prompter_, this, &privates_[std::size_t(at)]);
    if (dialog.exec() == QDialog::Accepted) privates_[std::size_t(at)] = dialog.descriptor();
    RefreshLists();
  });
  connect(privateDel, &QPushButton::clicked, this, [this, selectedRow] {
    const int at = selectedRow(privateList_);
    if (at < 0) return prompter_.Message(this, QStringLiteral("Please Select List"));
    privates_.erase(privates_.begin() + at);
    RefreshLists();
  });
  connect(privateClear, &QPushButton::clicked, this, [this] {
    if (!prompter_.Confirm(this, QStringLiteral("Clear all Private Descriptor?"))) return;
    privates_.clear();
    RefreshLists();
  });

  // A new stream takes the default frequency and IDs and selects cable. ApplyDeliveryType then
  // runs again, so the modulation list and enabled fields match the selected radio in either case.
  if (editing) {
    FillFrom(*editing);
  } else {
    frequency_->setText(QString::fromStdString(defaults.frequency));
    networkId_->setText(QString::fromStdString(defaults.networkId));
    tsId_->setText(QString::fromStdString(defaults.tsId));
    radios_[0]->setChecked(true);
  }
  ApplyDeliveryType();
  RefreshLists();
}

// Falls back to cable when no radio is checked. accept checks the radios itself to tell that case
// apart.
NitDeliveryType CMuxPsiInsertNitDlg::deliveryType() const {
  return radios_[1]->isChecked() ? NitDeliveryType::kSatellite
         : radios_[2]->isChecked() ? NitDeliveryType::kTerrestrial
                                   : NitDeliveryType::kCable;
}

void CMuxPsiInsertNitDlg::ApplyDeliveryType() {
  namespace C = NitChoices;
  const NitDeliveryType type = deliveryType();
  // The old modulation name is looked up in the new list. If the new list has no such name,
  // findText gives -1 and nothing is selected.
  const QString kept = modulation_->currentText();
  modulation_->clear();
  const auto fill = [this](const auto& names) {
    for (const char* name : names) modulation_->addItem(QString::fromLatin1(name));
  };
  if (type == NitDeliveryType::kCable) fill(C::kCableModulation);
  if (type == NitDeliveryType::kSatellite) fill(C::kSatelliteModulation);
  if (type == NitDeliveryType::kTerrestrial) fill(C::kConstellation);
  modulation_->setCurrentIndex(modulation_->findText(kept));
  frequencyUnit_->setText(type == NitDeliveryType::kCable       ? QStringLiteral("MHz")
                          : type == NitDeliveryType::kSatellite ? QStringLiteral("GHz")
                                                                : QStringLiteral("Hz"));
  const bool terrestrial = type == NitDeliveryType::kTerrestrial;
  symbol_->setEnabled(!terrestrial);
  // Polarization is used only for satellite. Bandwidth, transmission mode, guard interval and FEC
  // rate are used only for terrestrial, which has no symbol rate.
  polarization_->setEnabled(type == NitDeliveryType::kSatellite);
  for (QComboBox* combo : {bandwidth_, transmissionMode_, guardInterval_, fecRate_}) combo->setEnabled(terrestrial);
  // A default symbol rate is filled only into an empty field: 6.875 for cable, 27.500 for
  // satellite. A typed value survives a switch of delivery system.
  if (symbol_->text().isEmpty() && !terrestrial)
    symbol_->setText(type == NitDeliveryType::kCable ? QStringLiteral("6.875") : QStringLiteral("27.500"));
}

void CMuxPsiInsertNitDlg::FillFrom(const NitTransportStream& stream) {
  // IDs are shown as four upper-case hex digits, for example 0x1A becomes "001A".
  tsId_->setText(QString::asprintf("%04X", stream.tsId));
  networkId_->setText(QString::asprintf("%04X", stream.originalNetworkId));
  const NitStreamColumns columns = DescribeDelivery(stream.descriptors);
  // The delivery system text selects the radio; any text other than "Satellite" or "Terrestrial"
  // selects cable.
  const int system = columns.deliverySystem == "Satellite" ? 1 : columns.deliverySystem == "Terrestrial" ? 2 : 0;
  radios_[system]->setChecked(true);
  // Called before the modulation is set so the combo already holds the names for this delivery
  // system when findText runs.
  ApplyDeliveryType();
  std::string frequency = Strip(columns.frequency);
  // The terrestrial frequency is read as an integer and printed back, which drops leading zeros,
  // for example "000123" becomes "123". The "0" in front lets an empty text become "0".
  if (system == 2) frequency = std::to_string(std::stoull("0" + frequency));
  frequency_->setText(QString::fromStdString(frequency));
  symbol_->setText(QString::fromStdString(columns.symbolRate));
  modulation_->setCurrentIndex(modulation_->findText(QString::fromStdString(columns.modulation)));
  const std::pair<QComboBox*, const std::string*> combos[] = {{polarization_, &columns.polarization},
                                                              {bandwidth_, &columns.bandwidth},
                                                              {transmissionMode_, &columns.transmissionMode},
                                                              {guardInterval_, &columns.guardInterval},
                                                              {fecRate_, &columns.fecRate}};
  for (const auto& [combo, text] : combos) combo->setCurrentIndex(combo->findText(QString::fromStdString(*text)));
  // SplitStream separates the LCN part from the private descriptors. The LCN box and NORDIG boxes
  // are set only when an LCN part is present, while privates_ is always replaced.
  const auto parts = NitDialogChecks::SplitStream(stream);
  if (parts.lcn) {
    lcnBox_->setChecked(true);
    nordig87_->setChecked(parts.lcn->nordig87);
    nordigV21_->setChecked(parts.lcn->nordigV21);
    lcns_ = parts.lcn->entries;
  }
  privates_ = parts.privates;
}

// Both tables are rebuilt from lcns_ and privates_. For example, an LCN of 0x2A is shown as "02A"
// and "42", and a service ID of 0x10 as "0010" and "16".
void CMuxPsiInsertNitDlg::RefreshLists() {
  const bool nordig = nordig87_->isChecked();
  QStringList headers{QStringLiteral("ServiceID(0X)"), QStringLiteral("DEC"), QStringLiteral("LCN(0X)"),
                      QStringLiteral("DEC")};
  if (nordig) headers << QStringLiteral("channel_list_id") << QStringLiteral("channel_list_name") << QStringLiteral("country_code");
  // Setting the column count also removes the three NORDIG columns when the box is unchecked.
  lcnList_->setColumnCount(int(headers.size()));
  lcnList_->setHorizontalHeaderLabels(headers);
  lcnList_->setRowCount(int(lcns_.size()));
  for (int r = 0; r < int(lcns_.size()); ++r) {
    const NitLcnEntry& e = lcns_[std::size_t(r)];
    QStringList cells{QString::asprintf("%04X", e.serviceId), QString::number(e.serviceId),
                      QString::asprintf("%03X", e.lcn), QString::number(e.lcn)};
    if (nordig) cells << QString::number(e.listId) << QString::fromStdString(e.listName) << QString::number(e.countryCode);
    for (int c = 0; c < int(cells.size()); ++c) lcnList_->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  privateList_->setRowCount(int(privates_.size()));
  for (int r = 0; r < int(privates_.size()); ++r) {
    privateList_->setItem(r, 0, new QTableWidgetItem(QString::asprintf("%X", privates_[std::size_t(r)].tag)));
    privateList_->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(privates_[std::size_t(r)].hexData)));
  }
}

// The largest accepted LCN depends on both NORDIG boxes. On an error nothing is added. Otherwise
// the entries are appended to the list, not put in its place, and the LCN box is checked so the
// loaded entries are sent.
bool CMuxPsiInsertNitDlg::LoadLcnList(const QString& path) {
  const unsigned maxLcn = MaxLcn(nordig87_->isChecked(), nordigV21_->isChecked());
  const LcnListRead read = LoadLcnListFile(path.toStdString(), maxLcn);
  if (!read.error.empty()) {
    prompter_.Message(this, QString::fromStdString(read.error));
    return false;
  }
  lcns_.insert(lcns_.end(), read.entries.begin(), read.entries.end());
  lcnBox_->setChecked(true);
  RefreshLists();
  // Skipped lines are reported only after the accepted entries are shown, with the count and the
  // first skipped line.
  if (read.skipped)
    prompter_.Message(this, QStringLiteral("%1 lines with values out of range were skipped, the first: %2")
                                .arg(read.skipped)
                                .arg(QString::fromStdString(read.firstSkipped)));
  return true;
}

void CMuxPsiInsertNitDlg::accept() {
  NitDialogChecks::StreamInput in;
  // With no radio checked, delivery is left unset rather than defaulting to cable, so CheckStream
  // sees that no delivery system was chosen.
  if (radios_[0]->isChecked() || radios_[1]->isChecked() || radios_[2]->isChecked()) in.delivery = deliveryType();
  in.tsId = tsId_->text().toStdString();
  in.networkId = networkId_->text().toStdString();
  in.deliveryInput.frequency = frequency_->text().toStdString();
  in.deliveryInput.symbolRate = symbol_->text().toStdString();
  in.deliveryInput.modulation = modulation_->currentIndex();
  in.deliveryInput.polarization = polarization_->currentIndex();
  // Bandwidth and transmission mode turn -1 into 0. The other combos pass -1 through to the
  // checks.
  in.deliveryInput.bandwidth = std::max(0, bandwidth_->currentIndex());
  in.deliveryInput.transmissionMode = std::max(0, transmissionMode_->currentIndex());
  in.deliveryInput.guardInterval = guardInterval_->currentIndex();
  in.deliveryInput.fecRate = fecRate_->currentIndex();
  in.lcnOn = lcnBox_->isChecked();
  in.nordig87 = nordig87_->isChecked();
  in.nordigV21 = nordigV21_->isChecked();
  in.lcns = lcns_;
  in.privates = privates_;
  auto result = NitDialogChecks::CheckStream(in);
  // On an error the dialog stays open with everything as typed, and stream_ is left unchanged.
  if (!result.error.empty()) {
    prompter_.Message(this, QString::fromStdString(result.error));
    return;
  }
  stream_ = std::move(result.stream);
  QDialog::accept();
}
