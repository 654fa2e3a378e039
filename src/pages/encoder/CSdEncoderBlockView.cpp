/*
 * Supplies the row machinery the encoder tabs share. AddRow records control-field pairs in rows_,
 * ShowRecord fills them from a read record, and CollectRows copies them back onto the last read
 * record. WriteBytes then puts the channel byte in front. Subclasses hook in through CheckOwnRows,
 * which runs first, and IsOwnRow, which makes the generic loop skip the fields they wrote
 * themselves. A channel selector exists only when the layout has request bytes.
 */
#include "pages/encoder/CSdEncoderBlockView.h"

#include <QLineEdit>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/FormHelpers.h"
#include "pages/encoder/SdEncoderBlocks.h"
#include "wire/FieldEntry.h"
#include "wire/WireFrameRecord.h"

CSdEncoderBlockView::CSdEncoderBlockView(PageServices& services, int parameter, const WireLayout& layout,
                                         QWidget* parent)
    : CSingleRecordView(services, parameter, layout, kWait20s, parent) {}

bool CSdEncoderBlockView::hasChannelSelector() const { return !lastRead().layout().request.empty(); }

int CSdEncoderBlockView::selectedChannel() const {
  const auto* combo = controlAs<ListCombo>(kChannelCombo);
  // Combo index 0-3 maps to channel 1-4; with no combo, or nothing selected, the channel is 1.
  return combo && combo->currentIndex() >= 0 ? combo->currentIndex() + 1 : 1;
}

void CSdEncoderBlockView::AddChannelSelector(FormBuilder& form) {
  if (!hasChannelSelector()) return;
  auto* combo = form.Combo(kChannelCombo, QStringLiteral("Encoding Channel:"),
                           {QStringLiteral("Channel 1"), QStringLiteral("Channel 2"), QStringLiteral("Channel 3"),
                            QStringLiteral("Channel 4")});
  combo->setCurrentIndex(0);
  // A new channel reads that channel's block.
  connect(combo, qOverload<int>(&ListCombo::activated), this, [this] { Get(); });
}

void CSdEncoderBlockView::AddRow(FormBuilder& form, int controlId, const WireField& field, const QString& caption) {
  if (field.format == FieldFormat::kList)
    form.Combo(controlId, caption, ListNames(field.values));
  else
    form.Edit(controlId, caption);
  // Rows are kept in the order added, which is the order ShowRecord fills them and CollectRows
  // checks them, so the first failing row's message is the one shown.
  rows_.push_back({controlId, &field});
}

QString CSdEncoderBlockView::FieldText(const WireRecord& record, const WireField& field) {
  // The pages show hexadecimal without a prefix, as the operator types it.
  if (field.format == FieldFormat::kHex) return QString::number(record.Get(field), 16);
  std::string text;
  record.GetText(field.name, text);
  return QString::fromStdString(text);
}

QString CSdEncoderBlockView::RowText(int controlId) const { return controlAs<QLineEdit>(controlId)->text(); }

std::vector<std::uint8_t> CSdEncoderBlockView::ReadRequest() const {
  if (!hasChannelSelector()) return {};
  // Channel 3 gives the one-byte request {3}; without a selector the request is empty.
  return {std::uint8_t(selectedChannel())};
}

void CSdEncoderBlockView::ShowRecord(const WireRecord& record) {
  for (const Row& row : rows_) {
    // The control's type picks the branch: a ListCombo takes the wire value, and anything else is
    // treated as an edit.
    if (auto* combo = controlAs<ListCombo>(row.controlId)) {
      // A value outside the list stays unselected and goes back as read.
      combo->setWireValue(record.Get(*row.field));
      continue;
    }
    controlAs<QLineEdit>(row.controlId)->setText(FieldText(record, *row.field));
  }
}

std::optional<WireRecord> CSdEncoderBlockView::CollectRows() {
  // Starting from the last read record means bytes without a row keep the device's values.
  WireRecord record = lastRead();
  if (auto r = CheckOwnRows(record); !r) {
    ShowMessage(QString::fromStdString(r.message));
    return std::nullopt;
  }
  for (const Row& row : rows_) {
    // Disabled controls are skipped too, so their bytes go back as read.
    if (IsOwnRow(*row.field) || !control(row.controlId)->isEnabled()) continue;
    FieldResult result;
    if (auto* combo = controlAs<ListCombo>(row.controlId)) {
      // Nothing selected: the byte goes back as read.
      if (combo->currentIndex() >= 0) result = SetFieldEntry(record, *row.field, std::uint64_t(combo->currentIndex()));
    } else if (row.field->isNumber()) {
      // Number fields are trimmed before ApplyFieldEntry; text fields below are written untrimmed.
      result = ApplyFieldEntry(record, *row.field, RowText(row.controlId).trimmed().toStdString());
    } else {
      result = record.SetText(row.field->name, RowText(row.controlId).toStdString());
    }
    if (!result) {
      ShowMessage(QString::fromStdString(result.message));
      return std::nullopt;
    }
  }
  return record;
}

std::vector<std::uint8_t> CSdEncoderBlockView::WriteBytes(const WireRecord& record) const {
  if (!hasChannelSelector()) return record.EncodeWrite();
  WireFrameRecord prefix(record.layout().writePrefix);
  // The channel number goes in the first field of the write prefix.
  prefix.Set(record.layout().writePrefix.fields[0], std::uint64_t(selectedChannel()));
  return record.EncodeWrite(&prefix);
}

std::optional<std::vector<std::uint8_t>> CSdEncoderBlockView::BuildPayload() {
  auto record = CollectRows();
  if (!record) return std::nullopt;
  return WriteBytes(*record);
}
