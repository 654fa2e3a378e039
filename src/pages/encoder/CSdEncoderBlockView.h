#pragma once
#include <vector>

#include "pages/framework/CSingleRecordView.h"

class FormBuilder;
class QLineEdit;

// Base of the SD MPEG-2 encoder's "Video", "Audio" and "System" tabs: one
// block per channel, read and written whole. With the 4-channel encoder's
// parameter the "Encoding Channel:" selector names the channel, and the
// channel number goes before the block in every request, reply and write.
// Rows map one field each to a combo (list fields) or an edit (numbers, text).
class CSdEncoderBlockView : public CSingleRecordView {
  Q_OBJECT

 public:
  static constexpr int kChannelCombo = 1900;
  static constexpr int kGetButton = 1017;
  static constexpr int kSetButton = 1018;

  CSdEncoderBlockView(PageServices& services, int parameter, const WireLayout& layout, QWidget* parent);

  bool hasChannelSelector() const;
  // The channel the requests name (1-4).
  int selectedChannel() const;

 protected:
  struct Row {
    int controlId;
    const WireField* field;
  };
  // Adds a row for `field` (a combo for a list field, else an edit) with `caption`.
  void AddRow(FormBuilder& form, int controlId, const WireField& field, const QString& caption);
  // The channel selector, when the parameter has one.
  void AddChannelSelector(FormBuilder& form);
  const std::vector<Row>& rows() const { return rows_; }

  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;
  std::vector<std::uint8_t> ReadRequest() const override;

  // Rows checked by the page itself (its own messages) before the others.
  virtual FieldResult CheckOwnRows(WireRecord& record) {
    (void)record;
    return FieldResult::Ok();
  }
  // Rows the generic "Set" leaves alone (the page's own checks wrote them).
  virtual bool IsOwnRow(const WireField& field) const {
    (void)field;
    return false;
  }
  // The record as the generic rows will write it, before the write prefix.
  std::optional<WireRecord> CollectRows();
  // The write: the channel byte (when there is one), then the record.
  std::vector<std::uint8_t> WriteBytes(const WireRecord& record) const;
  QString RowText(int controlId) const;
  // A field's value as its edit shows it.
  static QString FieldText(const WireRecord& record, const WireField& field);

 private:
  std::vector<Row> rows_;
};
