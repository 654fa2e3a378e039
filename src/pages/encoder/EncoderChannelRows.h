#pragma once
#include <QString>
#include <span>
#include <vector>

#include "wire/FieldResult.h"
#include "wire/WireLayout.h"
#include "wire/WireRecord.h"

class CFormTemplateView;
class FormBuilder;

// The controls of one channel record of a frame that carries several
// ("channels[i]"): each row ties a control to a field of the record. Lists
// show their entries by code (the entry whose value the byte holds); a code
// outside the list selects nothing and goes back as read, unless the row
// names the entry such a code stands for. On/off fields are check boxes,
// which write only when the operator changed them.
class EncoderChannelRows {
 public:
  explicit EncoderChannelRows(CFormTemplateView& page) : page_(page) {}

  // A combo of `items` (the field's own list when empty); `fallback` is the
  // entry a code outside the list selects (-1: none).
  void AddCombo(FormBuilder& form, int controlId, const WireField& field, const QString& caption,
                std::span<const NamedValue> items = {}, int fallback = -1);
  void AddEdit(FormBuilder& form, int controlId, const WireField& field, const QString& caption,
               const QString& unit = {});
  void AddCheck(FormBuilder& form, int controlId, const WireField& field, const QString& caption);
  // A check box for one bit of a flags field; the other bits stay as read.
  void AddBitCheck(FormBuilder& form, int controlId, const WireField& field, std::uint32_t bit,
                   const QString& caption);
  // Replaces a combo's entries (the selection follows the code).
  void SetItems(int controlId, std::span<const NamedValue> items);

  void Show(const WireRecord& record, const WireRecordArray& array, std::size_t index) const;
  // Writes every control into record `index`; the first refusal stops it.
  FieldResult Collect(WireRecord& record, const WireRecordArray& array, std::size_t index) const;
  // The same for rows whose fields are the record's own.
  void Show(const WireRecord& record) const { ShowAt(record, 0, {}); }
  FieldResult Collect(WireRecord& record) const { return CollectAt(record, 0, {}); }

 private:
  enum class Kind { kCombo, kEdit, kCheck, kBit };
  struct Row {
    int controlId;
    const WireField* field;
    Kind kind;
    std::span<const NamedValue> items;
    int fallback = -1;
    std::uint32_t bit = 0;
  };
  Row* FindRow(int controlId);
  // `shift`: where the record starts in the layout; `path`: its prefix in text paths ("channels[1].").
  void ShowAt(const WireRecord& record, std::size_t shift, const std::string& path) const;
  FieldResult CollectAt(WireRecord& record, std::size_t shift, const std::string& path) const;

  CFormTemplateView& page_;
  std::vector<Row> rows_;
};
