/*
 * Output-settings page for the multiplexer. The page parameter chooses the record layout and a
 * list of block places: the A/B layout with two records, a multi-output variant, or the basic
 * layout. Each place gets a group of edits, and a multi-output variant may add IP output rows and
 * input bitrate labels. Get reads one record per output and Set writes the edited records in the
 * same order, both advancing stepRecord_ one reply at a time through SendStep and
 * OnDeviceResponse. ShowRecords copies received records into the controls, and EditedRecords does
 * the reverse on a copy.
 */
#include "pages/mux/CMuxMiscView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "pages/mux/MuxOutputEntry.h"
#include "pages/mux/MuxOutputSettings.h"
#include "pages/mux/MuxOutputSettingsAB.h"
#include "pages/mux/MuxOutputSettingsMulti.h"
#include "wire/DecimalText.h"
#include "wire/FieldEntry.h"

namespace {

namespace S = MuxOutputSettings;
namespace M = MuxOutputSettingsMulti;

// The page parameter that selects the A/B layout, which has two records.
constexpr int kTwoOutputParameter = 1;
constexpr int kNumberWidth = 110;
// Check t stands for bit t of the tables field, so these five names own the low five bits in
// kTableMask.
const char* const kTableNames[] = {"PAT", "SDT", "NIT", "PMT", "CAT"};
constexpr std::uint32_t kTableMask = 0x1F;

}  // namespace

CMuxMiscView::CMuxMiscView(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent), layout_(&S::Layout()) {
  // A place holds its record index, its base offset in that record, and whether it has table
  // checks. A/B gives two blocks at the same base in records 0 and 1, without tables. A
  // multi-output variant places each output in record 0 at its array position, with tables. The
  // basic layout has one block at 0, with tables.
  if (parameter == kTwoOutputParameter) {
    layout_ = &MuxOutputSettingsAB::Layout();
    places_ = {{0, MuxOutputSettingsAB::kBlockOffset, false}, {1, MuxOutputSettingsAB::kBlockOffset, false}};
  } else if (const M::Variant* variant = M::VariantFor(parameter)) {
    layout_ = &M::LayoutFor(*variant);
    for (std::size_t k = 0; k < variant->outputs; ++k) places_.push_back({0, M::OutputsOf(*layout_).PositionOf(k), true});
    ipRows_ = variant->ipRows;
    inputBitrates_ = variant->inputBitrates;
  } else {
    places_ = {{0, 0, true}};
  }
  // Every layout has one record except A/B, which has two. All start as blank records of the
  // layout.
  records_.assign(twoOutputs() ? 2 : 1, WireRecord(*layout_));

  FormBuilder form(this);
  for (int k = 0; k < blockCount(); ++k) {
    // The third block onward starts a new column. With more than one block, titles run "Channel
    // A", "Channel B", and so on from k.
    if (k == 2) form.NextColumn();
    const QString title = blockCount() == 1 ? QStringLiteral("Basic Parameters")
                                            : QStringLiteral("Channel %1").arg(QChar(char16_t(u'A' + k)));
    form.Group(title);
    form.Edit(BlockControl(k, kBitrateOffset), QStringLiteral("Total Bitrate:"), 32767, QStringLiteral("Mbps"));
    form.Edit(BlockControl(k, kTsIdOffset), QStringLiteral("TS ID:0X"), 8);
    form.Edit(BlockControl(k, kNetworkIdOffset), QStringLiteral("NET. ID:0X"), 8);
    form.Edit(BlockControl(k, kIpInsertOffset), QStringLiteral("IP Insert:"));
    // Sizes the four number edits, relying on their offsets running consecutively from bitrate to
    // IP insert.
    for (int offset = kBitrateOffset; offset <= kIpInsertOffset; ++offset)
      control(BlockControl(k, offset))->setFixedWidth(kNumberWidth);
    if (places_[std::size_t(k)].tables)
      for (int t = 0; t < 5; ++t) form.Check(BlockControl(k, kTableCheckOffset + t), QString::fromLatin1(kTableNames[t]));
  }
  if (ipRows_ > 0) {
    form.NextColumn().Group(QStringLiteral("IP Output"));
    ipGroup_ = form.currentGroup();
    RegisterControl(kIpGroup, ipGroup_);
    // One line per row: enable, address, port.
    auto* grid = qobject_cast<QGridLayout*>(ipGroup_->layout());
    for (int r = 0; r < int(ipRows_); ++r) {
      auto* enable = new QCheckBox(QStringLiteral("Enable"), ipGroup_);
      auto* address = new Ipv4AddressEdit(ipGroup_);
      auto* port = new QLineEdit(ipGroup_);
      port->setFixedWidth(70);
      RegisterControl(IpRowControl(r, kIpEnableOffset), enable);
      RegisterControl(IpRowControl(r, kIpAddressOffset), address);
      RegisterControl(IpRowControl(r, kIpPortOffset), port);
      grid->addWidget(enable, r, 0);
      grid->addWidget(new QLabel(QStringLiteral("IPAddress"), ipGroup_), r, 1);
      grid->addWidget(address, r, 2);
      grid->addWidget(new QLabel(QStringLiteral("Port:"), ipGroup_), r, 3);
      grid->addWidget(port, r, 4);
    }
    // Stays hidden until a read reply marks the IP rows as shown.
    ipGroup_->setVisible(false);
  }
  if (inputBitrates_ > 0) {
    form.NextColumn().Group(QStringLiteral("Input Bitrate"));
    RegisterControl(kInputBitrateGroup, form.currentGroup());
    for (int i = 0; i < int(inputBitrates_); ++i)
      form.Text(kInputBitrateBase + i, QStringLiteral("CH%1:").arg(i + 1));
  }
  connect(form.Button(kGetButton, QStringLiteral("Get")), &QPushButton::clicked, this, [this] { Get(); });
  connect(form.Button(kSetButton, QStringLiteral("Set")), &QPushButton::clicked, this, [this] { Set(); });
  form.Finish();
  // One read must happen before Set is allowed.
  DeclareWriteNeeds(1);
}

bool CMuxMiscView::twoOutputs() const { return layout_ == &MuxOutputSettingsAB::Layout(); }

std::vector<std::uint8_t> CMuxMiscView::HandledReplyCodes() const { return {S::kReadCommand, S::kWriteCommand}; }

// On A/B, record 0 asks for kOutputA and record 1 for the code after it. Every other layout sends
// a single 0.
std::vector<std::uint8_t> CMuxMiscView::ReadRequest(std::size_t record) const {
  if (twoOutputs()) return {std::uint8_t(MuxOutputSettingsAB::kOutputA + record)};
  return {0};
}

// Drops any running sequence, pending writes and received data. The controls keep their text.
void CMuxMiscView::ClearDeviceData() {
  step_ = Step::kIdle;
  writes_.clear();
  for (WireRecord& r : records_) r = WireRecord(*layout_);
  if (ipGroup_) ipGroup_->setVisible(false);
}

void CMuxMiscView::OnInitialUpdate() {
  if (boundDevice()) Get();
}

// Every showing reads again.
void CMuxMiscView::OnShownAgain() { Get(); }

void CMuxMiscView::Get() {
  // Reads only when a device is bound, online, and this page is showing.
  if (!boundDevice() || !boundDevice()->isOnline() || !isShownPage()) return;
  step_ = Step::kRead;
  stepRecord_ = 0;
  SendStep();
}

void CMuxMiscView::Set() {
  // Nothing is sent if no read has happened or an entry is refused. All payloads are encoded
  // before the first send.
  if (!boundDevice() || !boundDevice()->isOnline() || !CheckReadBeforeWrite()) return;
  auto edited = EditedRecords();
  if (!edited) return;
  writes_.clear();
  for (const WireRecord& r : *edited) writes_.push_back(r.EncodeWrite());
  step_ = Step::kWrite;
  stepRecord_ = 0;
  SendStep();
}

// Each step renews the wait; the sequence ends with it. The reply that ends
// a step is taken only while that step waits.
void CMuxMiscView::SendStep() {
  // Any result other than 1, including an idle step that sends nothing, ends the sequence and the
  // wait.
  int result = -3;
  if (step_ == Step::kRead) {
    const auto request = ReadRequest(stepRecord_);
    result = SendCommand(S::kReadCommand, request.data(), request.size());
  } else if (step_ == Step::kWrite) {
    const auto& payload = writes_[stepRecord_];
    result = SendCommand(S::kWriteCommand, payload.data(), payload.size());
  }
  if (result == 1) {
    BeginCommandWait(kWaitMs);
  } else {
    step_ = Step::kIdle;
    EndCommandWait();
  }
}

void CMuxMiscView::OnDeviceResponse(const ReplyView& reply) {
  if (!isBusy() || step_ == Step::kIdle) return;  // late: changes and sends nothing
  if (step_ == Step::kRead && reply.command() == S::kReadCommand) {
    // A reply that fails to decode keeps the old record and ends the sequence.
    auto record = WireRecord::Decode(*layout_, reply);
    // Another output's reply (a repeated A while B is asked for) is not this step's.
    if (record && twoOutputs() && record->Get(MuxOutputSettingsAB::kOutput) != ReadRequest(stepRecord_)[0]) return;
    if (record) records_[stepRecord_] = *record;
    if (record && stepRecord_ + 1 < records_.size()) {
      ++stepRecord_;
      SendStep();
      return;
    }
    step_ = Step::kIdle;
    // Marked as read only when every record holds received data. A partial read is still shown.
    bool all = true;
    for (const WireRecord& r : records_) all = all && r.receivedLength() > 0;
    if (all) MarkRead(1);
    ShowRecords();
    EndCommandWait();
    return;
  }
  if (step_ == Step::kWrite && reply.command() == S::kWriteCommand) {
    // Write replies are not inspected; each one only moves on to the next payload.
    if (stepRecord_ + 1 < writes_.size()) {
      ++stepRecord_;
      SendStep();
      return;
    }
    step_ = Step::kIdle;
    EndCommandWait();
  }
}

void CMuxMiscView::ShowRecords() {
  for (int k = 0; k < blockCount(); ++k) {
    const BlockPlace& place = places_[std::size_t(k)];
    const WireRecord& record = records_[place.record];
    // Blocks whose record holds no data are skipped, so their controls keep whatever text they
    // had.
    if (record.receivedLength() == 0) continue;
    const OutputBlockTexts texts = OutputBlockFromRecord(record, place.base);
    controlAs<QLineEdit>(BlockControl(k, kBitrateOffset))->setText(QString::fromStdString(texts.bitrate));
    controlAs<QLineEdit>(BlockControl(k, kTsIdOffset))->setText(QString::fromStdString(texts.tsId));
    controlAs<QLineEdit>(BlockControl(k, kNetworkIdOffset))->setText(QString::fromStdString(texts.networkId));
    controlAs<QLineEdit>(BlockControl(k, kIpInsertOffset))->setText(QString::fromStdString(texts.ipInsert));
    if (place.tables) {
      const std::uint32_t tables = record.Get(ShiftField(S::kTables, place.base));
      for (int t = 0; t < 5; ++t)
        controlAs<QCheckBox>(BlockControl(k, kTableCheckOffset + t))->setChecked(tables & (1u << t));
    }
  }
  // IP rows and input bitrates are taken from record 0 only.
  const WireRecord& record = records_[0];
  if (const WireRecordArray* rows = M::IpRowsOf(*layout_); rows && ipGroup_) {
    // The rows are shown only when the record has its tail and the shown flag is 1. At most as
    // many rows are filled as both the record holds and the page built.
    const bool shown = record.hasTail() && record.Get(M::kIpRowsShown) == 1;
    ipGroup_->setVisible(shown);
    for (std::size_t r = 0; shown && r < record.ElementCount(*rows) && r < ipRows_; ++r) {
      const int row = int(r);
      controlAs<QCheckBox>(IpRowControl(row, kIpEnableOffset))->setChecked(record.GetElement(*rows, r, M::kIpRowFields[0]) == 1);
      controlAs<Ipv4AddressEdit>(IpRowControl(row, kIpAddressOffset))->setAddress(record.GetElement(*rows, r, M::kIpRowFields[1]));
      controlAs<QLineEdit>(IpRowControl(row, kIpPortOffset))->setText(QString::number(record.GetElement(*rows, r, M::kIpRowFields[2])));
    }
  }
  if (const WireRecordArray* rates = M::InputBitratesOf(*layout_)) {
    const std::size_t present = record.ElementCount(*rates);
    // Labels past the elements the reply carried are cleared instead of keeping stale values.
    for (std::size_t i = 0; i < inputBitrates_; ++i) {
      const QString text = i < present ? QString::fromStdString(FormatThousandths(record.GetElement(*rates, i, M::kInputBitrateFields[0])))
                                       : QString();
      controlAs<QLabel>(kInputBitrateBase + int(i))->setText(text);
    }
  }
}

std::optional<std::vector<WireRecord>> CMuxMiscView::EditedRecords() {
  // Works on a copy, so a refused entry leaves records_ exactly as it was read.
  std::vector<WireRecord> edited = records_;
  for (int k = 0; k < blockCount(); ++k) {
    const BlockPlace& place = places_[std::size_t(k)];
    WireRecord& record = edited[place.record];
    OutputBlockTexts texts;
    texts.bitrate = controlAs<QLineEdit>(BlockControl(k, kBitrateOffset))->text().trimmed().toStdString();
    texts.tsId = controlAs<QLineEdit>(BlockControl(k, kTsIdOffset))->text().trimmed().toStdString();
    texts.networkId = controlAs<QLineEdit>(BlockControl(k, kNetworkIdOffset))->text().trimmed().toStdString();
    texts.ipInsert = controlAs<QLineEdit>(BlockControl(k, kIpInsertOffset))->text().trimmed().toStdString();
    if (auto r = ApplyOutputBlock(record, place.base, texts); !r) {
      ShowMessage(QString::fromStdString(r.message));
      return std::nullopt;
    }
    if (place.tables) {
      const WireField tablesField = ShiftField(S::kTables, place.base);
      // Example: tables read as 0x2A with PAT and PMT checked keeps 0x20, then adds bits 0 and 3,
      // giving 0x29.
      std::uint32_t tables = record.Get(tablesField) & ~kTableMask;  // bits the page does not show stay as read
      for (int t = 0; t < 5; ++t)
        if (controlAs<QCheckBox>(BlockControl(k, kTableCheckOffset + t))->isChecked()) tables |= 1u << t;
      record.Set(tablesField, tables);
    }
  }
  const WireRecordArray* rows = M::IpRowsOf(*layout_);
  // IP rows are written only while their group is visible, which means the last read showed them.
  if (rows && ipGroup_ && !ipGroup_->isHidden()) {
    WireRecord& record = edited[0];
    for (std::size_t r = 0; r < record.ElementCount(*rows) && r < ipRows_; ++r) {
      const int row = int(r);
      const auto address = controlAs<Ipv4AddressEdit>(IpRowControl(row, kIpAddressOffset))->address();
      if (!address)
        return RefuseRange(QStringLiteral("IPAddress"), Ipv4AddressEdit::MinimumText(), Ipv4AddressEdit::MaximumText()),
               std::nullopt;
      std::uint32_t port = 0;
      const std::string portText = controlAs<QLineEdit>(IpRowControl(row, kIpPortOffset))->text().trimmed().toStdString();
      // The port is parsed by the port field's own rules, so its range check and message come from
      // the field.
      if (auto result = ParseFieldEntry(M::kIpRowFields[2], portText, port); !result) {
        ShowMessage(QString::fromStdString(result.message));
        return std::nullopt;
      }
      const bool enabled = controlAs<QCheckBox>(IpRowControl(row, kIpEnableOffset))->isChecked();
      record.SetElement(*rows, r, M::kIpRowFields[0], enabled ? 1 : 0);
      record.SetElement(*rows, r, M::kIpRowFields[1], *address);
      record.SetElement(*rows, r, M::kIpRowFields[2], port);
    }
  }
  return edited;
}
