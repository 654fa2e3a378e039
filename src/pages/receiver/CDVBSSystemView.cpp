/*
 * Builds the tuner input page: eight grid rows that act as a window onto rows_, which holds the
 * editable text of every tuner in the layout, plus an IP output group shown only when the read
 * record has the extension. Edits stay in the widgets until TakeShownRows copies them into rows_,
 * which must happen before a tab change or a payload build. ShowRows copies the other way and then
 * ApplyColumns hides the rows and columns the parameter does not use. The parameter picks the
 * record layout, and for parameter 0 the reply's segment decides whether the tone and DiSEqC
 * columns appear.
 */
#include "pages/receiver/CDVBSSystemView.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "pages/framework/ListCombo.h"
#include "pages/receiver/TunerInputs.h"
#include "pages/receiver/TunerRowGrid.h"
#include "wire/MacText.h"

namespace {

namespace R = TunerInputRecord;

constexpr int kSixteenTuners = 39;
constexpr int kWithSwitch = 35;
constexpr int kWithoutLnb = 36;

// Maps the parameter to a record layout: 0 gives four tuners, 36 six, 39 sixteen and any other
// value eight.
const WireLayout& LayoutForParameter(int parameter) {
  switch (parameter) {
    case 0: return TunerInputs::Layout4();
    case kWithoutLnb: return TunerInputs::Layout6();
    case kSixteenTuners: return TunerInputs::Layout16();
    default: return TunerInputs::Layout8();
  }
}

// Makes one empty row per tuner in the layout, so the size of rows_ matches the record's tuner
// count.
std::vector<TunerRowText> EmptyRows(const WireLayout& layout) {
  return std::vector<TunerRowText>(TunerInputs::TunerCount(layout));
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CDVBSSystemView::CDVBSSystemView(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, LayoutForParameter(parameter), kWait15s, parent),
      rows_(EmptyRows(LayoutForParameter(parameter))) {
  RequestVersionAfterRead(true);
  FormBuilder form(this);
  form.Group(QStringLiteral("Input Parameter"));
  auto* grid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
  // A tab switch first saves the eight visible rows into rows_ and only then moves the window;
  // otherwise edits made on the old tab would be lost. Selecting the tab that is already shown
  // does nothing.
  tabs_ = TunerRowGrid::AddChannelTabs(this, grid, kChannelTabs, 8, [this](int tab) {
    if (tab == shownTab_) return;
    TakeShownRows();
    shownTab_ = tab;
    ShowRows();
  });
  const QStringList headers = {QString(), QStringLiteral("Frequency:"), QStringLiteral("LNB Frequency:"),
                               QStringLiteral("Symbol:"), QStringLiteral("Polarization:"), QStringLiteral("22KHz"),
                               QStringLiteral("DiSEqC"), QStringLiteral("Disable")};
  for (int column = 0; column < headers.size(); ++column) {
    auto* header = new QLabel(headers[column], this);
    grid->addWidget(header, 1, column);
    // Only the optional column headers are registered, so that ApplyColumns can hide them. The
    // frequency, symbol and polarisation headers always show.
    if (column >= 2 && column != 3 && column != 4) {
      const int id = column == 2 ? kLnbHeader : column == 5 ? kToneHeader : column == 6 ? kDiseqcHeader : kDisableHeader;
      RegisterControl(id, header);
    }
  }
  for (int row = 0; row < kRows; ++row) {
    // Tuner rows start at grid row 2, below the header row at row 1.
    const int at = row + 2;
    auto* number = new QLabel(QString::number(row + 1), this);
    RegisterControl(kRowLabel + row, number);
    grid->addWidget(number, at, 0);
    TunerRowGrid::AddRow(this, grid, row, at, 1, {kFrequencyEdit, kLnbEdit, kSymbolEdit},
                         {{kPolarisationCombo, R::kPolarisations},
                          {kToneCombo, R::kTones},
                          {kDiseqcCombo, R::kDiseqcPorts},
                          {kDisableCombo, R::kSwitches}});
  }

  form.Group(QStringLiteral("IP Output"));
  RegisterControl(kIpGroup, form.currentGroup());
  auto* address = new Ipv4AddressEdit(this);
  RegisterControl(kIpAddressEdit, address);
  auto* ipGrid = qobject_cast<QGridLayout*>(form.currentGroup()->layout());
  ipGrid->addWidget(new QLabel(QStringLiteral("IP Address"), this), 0, 0);
  ipGrid->addWidget(address, 0, 1);
  form.Edit(kPortEdit, QStringLiteral("Port:"), 5);
  form.Edit(kMacEdit, QStringLiteral("MAC Adress:"), 17);
  connect(form.Button(kGenerateMacButton, QStringLiteral("Generate MAC")), &QPushButton::clicked, this,
          [this] { controlAs<QLineEdit>(kMacEdit)->setText(Text(GenerateMacText())); });
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
  ApplyColumns();
  ShowRows();
  // The IP group stays hidden until a record with the extension is shown.
  ShowExtension(false);
}

int CDVBSSystemView::shownTab() const { return shownTab_; }

void CDVBSSystemView::ShowTab(int tab) { tabs_->setCurrentIndex(tab); }

TunerColumns CDVBSSystemView::Columns() const {
  TunerColumns columns;
  const int p = pageParameter();
  columns.lnb = p != kWithoutLnb;
  // Tone and DiSEqC columns show for parameters 35, 37 and 39, and for 0 unless the last
  // four-tuner read came in segment 1. The switch column shows only for 35, and the LNB column for
  // every parameter except 36.
  columns.toneAndDiseqc = p == kWithSwitch || p == 37 || p == kSixteenTuners || (p == 0 && !replyHidesToneColumns_);
  columns.disable = p == kWithSwitch;
  return columns;
}

// Tab 0 starts at tuner 0 and tab 1 at tuner 8.
std::size_t CDVBSSystemView::FirstShownTuner() const { return std::size_t(shownTab_) * kRows; }

void CDVBSSystemView::ApplyColumns() {
  const TunerColumns columns = Columns();
  control(kLnbHeader)->setVisible(columns.lnb);
  control(kToneHeader)->setVisible(columns.toneAndDiseqc);
  control(kDiseqcHeader)->setVisible(columns.toneAndDiseqc);
  control(kDisableHeader)->setVisible(columns.disable);
  tabs_->setVisible(pageParameter() == kSixteenTuners);
  for (int row = 0; row < kRows; ++row) {
    // Rows past the tuner count are hidden; with six tuners, rows 7 and 8 disappear.
    const bool shown = FirstShownTuner() + std::size_t(row) < rows_.size();
    for (int id : {kRowLabel, kFrequencyEdit, kSymbolEdit, kPolarisationCombo}) control(id + row)->setVisible(shown);
    control(kLnbEdit + row)->setVisible(shown && columns.lnb);
    control(kToneCombo + row)->setVisible(shown && columns.toneAndDiseqc);
    control(kDiseqcCombo + row)->setVisible(shown && columns.toneAndDiseqc);
    control(kDisableCombo + row)->setVisible(shown && columns.disable);
  }
}

void CDVBSSystemView::TakeShownRows() {
  for (int row = 0; row < kRows; ++row) {
    const std::size_t tuner = FirstShownTuner() + std::size_t(row);
    // Rows past the layout have no slot in rows_, so copying stops there.
    if (tuner >= rows_.size()) break;
    TunerRowText& r = rows_[tuner];
    r.frequency = controlAs<QLineEdit>(kFrequencyEdit + row)->text().toStdString();
    r.lnbFrequency = controlAs<QLineEdit>(kLnbEdit + row)->text().toStdString();
    r.symbolRate = controlAs<QLineEdit>(kSymbolEdit + row)->text().toStdString();
    r.polarisation = controlAs<ListCombo>(kPolarisationCombo + row)->wireValue();
    r.tone = controlAs<ListCombo>(kToneCombo + row)->wireValue();
    r.diseqc = controlAs<ListCombo>(kDiseqcCombo + row)->wireValue();
    r.disable = controlAs<ListCombo>(kDisableCombo + row)->wireValue();
  }
}

void CDVBSSystemView::ShowRows() {
  const auto setCombo = [this](int id, const std::optional<std::uint32_t>& value) {
    auto* combo = controlAs<ListCombo>(id);
    if (value) combo->setWireValue(*value);
    else combo->clearWireValue();
  };
  for (int row = 0; row < kRows; ++row) {
    const std::size_t tuner = FirstShownTuner() + std::size_t(row);
    controlAs<QLabel>(kRowLabel + row)->setText(QString::number(tuner + 1));
    // Rows past the tuner count get blank text and cleared combos.
    const TunerRowText r = tuner < rows_.size() ? rows_[tuner] : TunerRowText{};
    controlAs<QLineEdit>(kFrequencyEdit + row)->setText(Text(r.frequency));
    controlAs<QLineEdit>(kLnbEdit + row)->setText(Text(r.lnbFrequency));
    controlAs<QLineEdit>(kSymbolEdit + row)->setText(Text(r.symbolRate));
    setCombo(kPolarisationCombo + row, r.polarisation);
    setCombo(kToneCombo + row, r.tone);
    setCombo(kDiseqcCombo + row, r.diseqc);
    setCombo(kDisableCombo + row, r.disable);
  }
  // Column visibility is applied again after each refill, because which rows are shown depends on
  // the current tab.
  ApplyColumns();
}

void CDVBSSystemView::ShowExtension(bool shown) { control(kIpGroup)->setVisible(shown); }

void CDVBSSystemView::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  ResetRecord(LayoutForParameter(pageParameter()));
  // rows_ is rebuilt from the reset record's layout, so its size follows the parameter again.
  rows_ = EmptyRows(lastRead().layout());
  replyHidesToneColumns_ = false;
  shownTab_ = 0;
  tabs_->setCurrentIndex(0);
  ShowRows();
  ShowExtension(false);
}

void CDVBSSystemView::OnInitialUpdate() {
  ApplyColumns();
  CSingleRecordView::OnInitialUpdate();
}

const WireLayout* CDVBSSystemView::LayoutForReply(const ReplyView& reply) const {
  // The reply's shape picks the layout used to decode it; a payload that fits no shape gives null.
  const auto shape = TunerInputs::ShapeOfReply(pageParameter(), reply.payload());
  return shape ? shape->layout : nullptr;
}

void CDVBSSystemView::OnDeviceResponse(const ReplyView& reply) {
  // The flag is set before the base sees the reply, so any Columns() call made while handling it
  // reflects this reply's segment.
  if (reply.command() == TunerInputs::kReadCommand && pageParameter() == 0 &&
      TunerInputs::ShapeOfReply(0, reply.payload()))
    replyHidesToneColumns_ = reply.segmentNumber() == 1;
  CSingleRecordView::OnDeviceResponse(reply);
}

void CDVBSSystemView::ShowRecord(const WireRecord& record) {
  // rows_ is replaced by the record's tuners, and the window is redrawn on the current tab.
  const TunerInputForm form = TunerFormFromRecord(record, Columns());
  rows_ = form.rows;
  ShowRows();
  const bool extension = TunerInputs::HasExtension(record);
  ShowExtension(extension);
  if (extension) {
    controlAs<Ipv4AddressEdit>(kIpAddressEdit)->setNetworkBytes(*form.ipAddress);
    controlAs<QLineEdit>(kPortEdit)->setText(Text(form.port));
    controlAs<QLineEdit>(kMacEdit)->setText(Text(form.mac));
  }
}

std::optional<std::vector<std::uint8_t>> CDVBSSystemView::BuildPayload() {
  // Visible edits are saved first, because only rows_ goes into the form.
  TakeShownRows();
  TunerInputForm form;
  form.rows = rows_;
  form.columns = Columns();
  form.sixteenTuners = pageParameter() == kSixteenTuners;
  form.ipAddress = controlAs<Ipv4AddressEdit>(kIpAddressEdit)->networkBytes();
  form.port = controlAs<QLineEdit>(kPortEdit)->text().toStdString();
  form.mac = controlAs<QLineEdit>(kMacEdit)->text().toStdString();
  // The write is built over the last read record. If a check fails, its message is shown and no
  // payload is returned.
  TunerWriteOutcome outcome = BuildTunerWrite(form, lastRead());
  if (!outcome.result) {
    ShowMessage(Text(outcome.result.message));
    return std::nullopt;
  }
  return std::move(outcome.payload);
}
