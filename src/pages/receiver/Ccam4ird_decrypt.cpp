/*
 * Shows one CI receiver channel's programs at a time under channel tabs and sends that channel's
 * edited list. ShowRecord stores every list that arrives in channels_; for the shown tab it also
 * copies the list into working_, fills the table and asks for the channel's source, which
 * ShowSource puts in the label. Selecting a row loads its operation, IP index and casting into the
 * editors; the combo and the check box write straight into working_ and redraw the row.
 * BuildPayload checks a copy of working_ against channels_ and keeps it in sending_ until
 * OnDeviceResponse sees the write answered, when it becomes that channel's stored list.
 */
#include "pages/receiver/Ccam4ird_decrypt.h"

#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/FormHelpers.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/ReportList.h"
#include "pages/receiver/ChannelTabs.h"
#include "pages/receiver/CiChannelPrograms.h"
#include "pages/receiver/CiSource.h"
#include "wire/ElementField.h"
#include "wire/FieldEntry.h"
#include "wire/GbkText.h"

namespace {

namespace P = CiChannelPrograms;

// Any operation value missing from kOperations is shown as "Bypass".
QString OperationName(std::uint32_t value) {
  for (const auto& op : CiProgramRecord::kOperations)
    if (op.value == value) return QString::fromLatin1(op.name.data(), qsizetype(op.name.size()));
  return QStringLiteral("Bypass");
}

}  // namespace

Ccam4ird_decrypt::Ccam4ird_decrypt(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, P::Layout(), kWait20s, parent), working_(P::Layout()) {
  FormBuilder form(this);
  // Tab index 0 stands for channel 1; shownChannel adds the 1.
  tabs_ = AddChannelTabs(form, *this, kChannelTabs, int(ReceiverChannel::kCount));
  auto* source = new QLabel(this);
  RegisterControl(kSourceText, source);
  // The source label and the list go into whichever group the form has current after the tabs are
  // added.
  form.currentGroup()->layout()->addWidget(source);
  auto* list = new ReportList(this);
  // The Status and IP Index columns are given no width.
  list->SetColumns({{QStringLiteral("NO."), 40},
                    {QStringLiteral("Program Name"), 180},
                    {QStringLiteral("Program NO.:"), 90},
                    {QStringLiteral("Elem."), 50},
                    {QStringLiteral("Status")},
                    {QStringLiteral("IP Index")},
                    {QStringLiteral("Unicast/Multicast"), 110}});
  RegisterControl(kProgramList, list);
  form.currentGroup()->layout()->addWidget(list);
  form.Group(QStringLiteral("Program"));
  form.Combo(kOperateCombo, QStringLiteral("Operate:"), ListNames(CiProgramRecord::kOperations));
  form.Edit(kIpIndexEdit, QStringLiteral("IP Index:"), 2);
  form.Check(kMulticastCheck, QStringLiteral("Multicast"));
  form.Button(kReadButton, QStringLiteral("Read"));
  form.Button(kSendButton, QStringLiteral("Send"));
  form.Finish();
  connect(list, &QTableWidget::itemSelectionChanged, this, [this] { ShowSelected(); });
  connect(controlAs<ListCombo>(kOperateCombo), &QComboBox::activated, this, [this] { OperationChosen(); });
  connect(controlAs<QCheckBox>(kMulticastCheck), &QCheckBox::clicked, this, [this] { CastingChosen(); });
  connect(controlAs<QPushButton>(kReadButton), &QPushButton::clicked, this, [this] { Get(); });
  connect(controlAs<QPushButton>(kSendButton), &QPushButton::clicked, this, [this] { Set(); });
}

std::vector<std::uint8_t> Ccam4ird_decrypt::HandledReplyCodes() const {
  auto codes = CSingleRecordView::HandledReplyCodes();
  // Adds the source read command so the answers to the request sent from ShowRecord reach
  // OnDeviceResponse.
  codes.push_back(CiSource::kReadCommand);
  return codes;
}

std::uint8_t Ccam4ird_decrypt::shownChannel() const { return std::uint8_t(tabs_->currentIndex() + 1); }

// The read request is a single byte holding the shown channel number.
std::vector<std::uint8_t> Ccam4ird_decrypt::ReadRequest() const { return {shownChannel()}; }

void Ccam4ird_decrypt::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  // Emptying channels_ keeps CheckSend from comparing against lists read before the device data
  // was cleared.
  working_ = WireRecord(P::Layout());
  channels_.clear();
  sending_.reset();
  controlAs<ReportList>(kProgramList)->ClearRows();
  controlAs<QLineEdit>(kIpIndexEdit)->clear();
  controlAs<QLabel>(kSourceText)->clear();
}

void Ccam4ird_decrypt::OnDeviceResponse(const ReplyView& reply) {
  // Source answers are handled entirely here and never passed to the base view.
  if (reply.command() == CiSource::kReadCommand) return ShowSource(reply);
  // The list sent is the channel's list from now on.
  if (reply.command() == P::kWriteCommand && isBusy() && sending_) {
    // Only while busy with a send of this page: the sent list replaces whatever was stored for the
    // channel named in it.
    channels_.insert_or_assign(sending_->Get(P::kChannel), *sending_);
    sending_.reset();
  }
  CSingleRecordView::OnDeviceResponse(reply);
}

void Ccam4ird_decrypt::ShowRecord(const WireRecord& record) {
  const std::uint32_t channel = record.Get(P::kChannel);
  // Every arriving list is stored, including a late one for a tab no longer shown, so the send
  // checks see it.
  channels_.insert_or_assign(channel, record);
  // Another channel's list (a late answer after a tab change) is kept for the checks only.
  if (channel != std::uint32_t(tabs_->currentIndex() + 1)) return;
  working_ = record;
  // The channel's source goes with its list; the answer ends no wait.
  const std::uint8_t number = shownChannel();
  // The request carries the one-byte channel number, read with the same channel byte as
  // ReadRequest.
  SendCommand(CiSource::kReadCommand, &number, 1);
  auto* list = controlAs<ReportList>(kProgramList);
  list->ClearRows();
  // Rows follow the element order, and row k keeps k as its data.
  for (std::size_t k = 0; k < record.ElementCount(P::Programs()); ++k) {
    list->AddRow({}, std::int64_t(k));
    ShowRow(int(k));
  }
  // The list was just rebuilt, so the IP index shown for any previously selected row no longer
  // applies.
  controlAs<QLineEdit>(kIpIndexEdit)->clear();
}

void Ccam4ird_decrypt::ShowSource(const ReplyView& reply) {
  const auto status = CiSource::ReadChannelStatus(reply.payload());
  const auto record = WireRecord::Decode(CiSource::ChannelLayout(), reply);
  // Another channel's source (a late answer after a tab change) is not this tab's.
  if (!status || !record || record->Get(CiSource::kChannel) != shownChannel()) return;
  controlAs<QLabel>(kSourceText)->setText(
      QStringLiteral("Input: ") + QString::fromStdString(CiSource::ChannelSourceText(*record, status->locked)));
}

void Ccam4ird_decrypt::ShowRow(int row) {
  const auto& a = P::Programs();
  const auto k = std::size_t(row);
  const auto name = working_.GetBytes(ElementField(a, k, P::kName));
  // The name field is cut at its first zero byte (the whole field if there is none) before
  // converting from GBK.
  const std::string raw(name.begin(), std::find(name.begin(), name.end(), std::uint8_t(0)));
  auto* list = controlAs<ReportList>(kProgramList);
  list->SetCell(row, kNumberColumn, QString::number(row + 1));
  list->SetCell(row, kNameColumn, QString::fromStdString(GbkToUtf8(raw)));
  list->SetCell(row, kProgramColumn, QString::number(working_.GetElement(a, k, P::kProgramNumber)));
  list->SetCell(row, kStreamsColumn, QString::number(working_.GetElement(a, k, P::kStreams)));
  list->SetCell(row, kStatusColumn, OperationName(working_.GetElement(a, k, P::kOperation)));
  list->SetCell(row, kIpColumn, QString::number(working_.GetElement(a, k, P::kIpIndex)));
  // A casting value of 1 is multicast; any other value shows as unicast.
  list->SetCell(row, kCastColumn, working_.GetElement(a, k, P::kCasting) == 1 ? QStringLiteral("Multicast")
                                                                            : QStringLiteral("Unicast"));
}

int Ccam4ird_decrypt::SelectedProgram() const {
  const int row = controlAs<ReportList>(kProgramList)->selectedRow();
  // Gives -1 when nothing is selected or when the selected row lies beyond working_'s element
  // count.
  return row >= 0 && std::size_t(row) < working_.ElementCount(P::Programs()) ? row : -1;
}

void Ccam4ird_decrypt::ShowSelected() {
  const int row = SelectedProgram();
  if (row < 0) return;
  const auto& a = P::Programs();
  const auto k = std::size_t(row);
  controlAs<ListCombo>(kOperateCombo)->setWireValue(working_.GetElement(a, k, P::kOperation));
  controlAs<QLineEdit>(kIpIndexEdit)->setText(QString::number(working_.GetElement(a, k, P::kIpIndex)));
  controlAs<QCheckBox>(kMulticastCheck)->setChecked(working_.GetElement(a, k, P::kCasting) == 1);
}

void Ccam4ird_decrypt::OperationChosen() {
  const int row = SelectedProgram();
  const auto value = controlAs<ListCombo>(kOperateCombo)->wireValue();
  // A combo with no wire value changes nothing.
  if (row < 0 || !value) return;
  // The choice lives only in working_ until "Send".
  working_.SetElement(P::Programs(), std::size_t(row), P::kOperation, *value);
  ShowRow(row);
}

void Ccam4ird_decrypt::CastingChosen() {
  const int row = SelectedProgram();
  if (row < 0) return;
  working_.SetElement(P::Programs(), std::size_t(row), P::kCasting,
                      controlAs<QCheckBox>(kMulticastCheck)->isChecked() ? 1 : 0);
  ShowRow(row);
}

std::optional<std::vector<std::uint8_t>> Ccam4ird_decrypt::BuildPayload() {
  // Works on a copy so a refused send leaves working_ as it was.
  WireRecord list = working_;
  // The IP index typed for the selected program counts with the rest.
  if (const int row = SelectedProgram(); row >= 0) {
    const WireField field = ElementField(P::Programs(), std::size_t(row), P::kIpIndex);
    // The typed IP index is only taken at send time; a refused entry shows the message from
    // ApplyFieldEntry and sends nothing.
    if (auto result = ApplyFieldEntry(list, field, controlAs<QLineEdit>(kIpIndexEdit)->text().toStdString()); !result) {
      ShowMessage(QString::fromStdString(result.message));
      return std::nullopt;
    }
  }
  // The checks run against the other channels' lists as last read or sent, held in channels_.
  if (const std::string refusal = P::CheckSend(list, channels_); !refusal.empty()) {
    ShowMessage(QString::fromStdString(refusal));
    return std::nullopt;
  }
  // working_ takes the accepted list so the typed index now shows in its row.
  working_ = list;
  if (const int row = SelectedProgram(); row >= 0) ShowRow(row);
  // Held until the device answers the write, when OnDeviceResponse stores it as this channel's
  // list.
  sending_ = list;
  return list.Encode();
}
