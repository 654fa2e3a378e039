/*
 * Builds the page shared by the PID filter and passthrough lists: an optional channel combo, a
 * table whose first column is a running "Index", and six buttons. Add, Delete, Edit and Empty
 * change only the local rows_. Get and Set run one single-frame exchange, tracked by step_ and
 * key_. On the two-output multiplexer, output 1 is read or written first, and the request for
 * output 2 is sent from output 1's reply. reading_ gathers rows across both reads, and rows_ is
 * replaced only once every read has decoded.
 */
#include "pages/mux/CMuxPidListView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "workspace/Prompter.h"

namespace {
// Number of entries in the channel combo. "Channel 1" to "Channel 4" sit at indexes 0 to 3, and
// that index is the key byte sent.
constexpr unsigned kChannelCount = 4;
}

CMuxPidListView::CMuxPidListView(PageServices& services, int parameter, QStringList columns, bool channelList,
                                 QWidget* parent)
    : CFormTemplateView(services, parameter, parent) {
  auto* layout = new QVBoxLayout(this);
  // Without a channel list channels_ stays null, so ChosenChannel answers 0 and keyed() then
  // depends only on twoOutputs().
  if (channelList) {
    channels_ = new QComboBox(this);
    for (unsigned ch = 1; ch <= kChannelCount; ++ch) channels_->addItem(QStringLiteral("Channel %1").arg(ch));
    channels_->setCurrentIndex(0);  // the first channel until the operator picks another
    RegisterControl(kChannelList, channels_);
    layout->addWidget(channels_);
  }
  // "Index" is put first so the subclass columns start at column 1; ShowRows prepends the row
  // number to each row's texts to match.
  columns.prepend(QStringLiteral("Index"));
  list_ = new QTableWidget(0, int(columns.size()), this);
  list_->setHorizontalHeaderLabels(columns);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->verticalHeader()->hide();
  list_->setColumnWidth(0, 50);
  for (int c = 1; c < columns.size(); ++c) list_->setColumnWidth(c, 80);
  RegisterControl(kList, list_);
  layout->addWidget(list_);

  auto* buttons = new QHBoxLayout;
  const std::pair<int, QString> kButtons[] = {{kAddButton, QStringLiteral("Add PID")}, {kDeleteButton, QStringLiteral("Delete")},
                                              {kEditButton, QStringLiteral("Edit")},   {kEmptyButton, QStringLiteral("Empty")},
                                              {kGetButton, QStringLiteral("Get")},     {kSetButton, QStringLiteral("Set")}};
  for (const auto& [id, text] : kButtons) {
    auto* b = new QPushButton(text, this);
    RegisterControl(id, b);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(controlAs<QPushButton>(kAddButton), &QPushButton::clicked, this, [this] { Add(); });
  connect(controlAs<QPushButton>(kDeleteButton), &QPushButton::clicked, this, [this] { Delete(); });
  connect(controlAs<QPushButton>(kEditButton), &QPushButton::clicked, this, [this] { Edit(); });
  connect(controlAs<QPushButton>(kEmptyButton), &QPushButton::clicked, this, [this] { Empty(); });
  // Clicks are ignored while offline or while a command wait runs, so a second exchange cannot
  // start over one in progress.
  connect(controlAs<QPushButton>(kGetButton), &QPushButton::clicked, this, [this] {
    if (Online() && !isBusy()) Get();
  });
  connect(controlAs<QPushButton>(kSetButton), &QPushButton::clicked, this, [this] {
    if (Online() && !isBusy()) Set();
  });
}

void CMuxPidListView::OnInitialUpdate() {
  // A page with a channel list reads once a channel is chosen, without a message on showing.
  if (Online() && (!channels_ || channels_->currentIndex() >= 0)) Get();
}

// Setting step_ back to idle makes any late reply fail the step checks in OnDeviceResponse.
void CMuxPidListView::ClearDeviceData() {
  step_ = Step::kIdle;
  reading_.clear();
  rows_.clear();
  ShowRows();
}

void CMuxPidListView::EndExchange() {
  step_ = Step::kIdle;
  EndCommandWait();
}

// reading_ is emptied so rows left from an abandoned exchange are not merged in. On the two-output
// device the read always starts at output 1, whatever channel is chosen.
void CMuxPidListView::Get() {
  const auto channel = ChosenChannel();
  if (!channel) return;
  reading_.clear();
  Read(twoOutputs() ? 1 : *channel);
}

// key_ is kept so the reply's key byte can be checked and so the reply shows whether output 2 must
// follow. The key is cut to one byte. A send that does not return 1 ends the exchange without
// waiting.
void CMuxPidListView::Read(unsigned key) {
  key_ = key;
  const std::uint8_t request = std::uint8_t(key);
  if (SendCommand(ReadCommand(), &request, 1) != 1) return EndExchange();
  step_ = Step::kRead;
  BeginCommandWait(WaitMs());
}

void CMuxPidListView::Set() {
  const auto channel = ChosenChannel();
  if (!channel) return;
  Write(twoOutputs() ? 1 : *channel);
}

// On the two-output device only the rows whose out equals the key go into this frame. For example,
// rows with out 1, 2, 1 give key 1 a frame of two rows and key 2 a frame of one. MaxRows is
// therefore checked per frame.
void CMuxPidListView::Write(unsigned key) {
  key_ = key;
  std::vector<PidRow> rows;
  for (const PidRow& row : rows_)
    if (!twoOutputs() || row.out == key) rows.push_back(row);
  if (rows.size() > MaxRows()) {
    ShowMessage(FullText());
    return EndExchange();
  }
  std::vector<std::uint8_t> payload;
  // The key byte precedes the encoded table only on keyed variants.
  if (keyed()) payload.push_back(std::uint8_t(key));
  const auto table = EncodeTable(rows);
  payload.insert(payload.end(), table.begin(), table.end());
  if (SendCommand(WriteCommand(), payload.data(), payload.size()) != 1) return EndExchange();
  step_ = Step::kWrite;
  BeginCommandWait(WaitMs());
}

// A reply counts only while a wait runs and its code matches the step in progress. Output 2's
// write is chained from output 1's write reply.
void CMuxPidListView::OnDeviceResponse(const ReplyView& reply) {
  if (!isBusy()) return;
  if (step_ == Step::kWrite && reply.command() == WriteCommand()) {
    if (twoOutputs() && key_ == 1) return Write(2);
    return EndExchange();
  }
  if (step_ != Step::kRead || reply.command() != ReadCommand()) return;
  // The key must be the one asked for; a table cut short is not taken.
  const std::size_t head = keyed() ? 1 : 0;
  // A reply too short for its key byte, or carrying another key, ends the exchange and leaves
  // rows_ untouched. Rows already gathered for output 1 stay in reading_ until the next Get clears
  // them.
  if (reply.size() < head || (keyed() && reply.payload()[0] != key_)) return EndExchange();
  // On the two-output device the decoded rows are tagged with the output just read; otherwise
  // every row gets out 1.
  const auto rows = DecodeTable(reply.payload().subspan(head), twoOutputs() ? key_ : 1);
  if (!rows) return EndExchange();
  reading_.insert(reading_.end(), rows->begin(), rows->end());
  if (twoOutputs() && key_ == 1) return Read(2);
  // rows_ is replaced only after every output has been read, and only then is the read marked
  // done.
  SetRows(std::move(reading_));
  reading_.clear();
  MarkRead(1);
  EndExchange();
}

void CMuxPidListView::SetRows(std::vector<PidRow> rows) {
  rows_ = std::move(rows);
  ShowRows();
}

void CMuxPidListView::AppendRows(const std::vector<PidRow>& rows) {
  rows_.insert(rows_.end(), rows.begin(), rows.end());
  ShowRows();
}

// setRowCount drops surplus table rows, and every cell gets a new item. Texts beyond the column
// count are not shown.
void CMuxPidListView::ShowRows() {
  list_->setRowCount(int(rows_.size()));
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    QStringList texts = RowTexts(rows_[r]);
    texts.prepend(QString::number(r + 1));
    for (int c = 0; c < texts.size() && c < list_->columnCount(); ++c)
      list_->setItem(int(r), c, new QTableWidgetItem(texts[c]));
  }
}

// Without a channel list the key is 0. With one, a missing selection shows the prompt and stops
// Get or Set.
std::optional<unsigned> CMuxPidListView::ChosenChannel() {
  if (!channels_) return 0u;
  if (channels_->currentIndex() < 0) {
    ShowMessage(QStringLiteral("Please select Channel !"));
    return std::nullopt;
  }
  return unsigned(channels_->currentIndex());
}

// Add is refused once rows_ already holds MaxRows rows. An editor set through setRowEditor takes
// the place of the page's EditRow.
void CMuxPidListView::Add() {
  if (rows_.size() >= MaxRows()) {
    ShowMessage(FullText());
    return;
  }
  PidRow row;
  if (!(editor_ ? editor_(row, true) : EditRow(row, true))) return;
  rows_.push_back(row);
  ShowRows();
}

void CMuxPidListView::Delete() {
  const int r = list_->currentRow();
  if (r < 0 || std::size_t(r) >= rows_.size()) return;
  rows_.erase(rows_.begin() + r);
  ShowRows();  // "Index" renumbers from 1
}

void CMuxPidListView::Edit() {
  const int r = list_->currentRow();
  if (r < 0 || std::size_t(r) >= rows_.size()) return;
  // The edit works on a copy, so a cancelled dialog leaves the row as it was.
  PidRow row = rows_[std::size_t(r)];
  if (!(editor_ ? editor_(row, false) : EditRow(row, false))) return;
  rows_[std::size_t(r)] = row;
  ShowRows();
}

// Only the local list is emptied; the device keeps its table until Set sends the empty one.
void CMuxPidListView::Empty() {
  if (!services().prompter().Confirm(this, QStringLiteral("Are you sure to empty all PID ?"))) return;
  rows_.clear();
  ShowRows();
}
