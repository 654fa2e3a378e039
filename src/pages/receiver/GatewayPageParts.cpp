/*
 * Helpers that the gateway and adapter pages share for moving values between WireRecord fields and
 * controls. Binary addresses pass straight through the box's network bytes, and addresses kept as
 * text go through DottedTextField. Ports go through the field's own entry rules, and check boxes
 * map to 0/1 bytes.
 */
#include "pages/receiver/GatewayPageParts.h"

#include <QCheckBox>
#include <QLineEdit>

#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/DottedTextField.h"
#include "wire/DecimalText.h"
#include "wire/FieldEntry.h"
#include "wire/WireRecord.h"

namespace GatewayPageParts {

QString Mbps(std::uint32_t kbps) { return QString::fromStdString(FormatThousandths(kbps)); }

void ShowLock(StatusIndicator* lamp, const QString& direction, bool locked) {
  lamp->setOn(locked);
  lamp->setCaption(direction + (locked ? QStringLiteral(" Lock ") : QStringLiteral(" Unlock ")));
}

std::optional<std::uint32_t> TypedPort(const QLineEdit* edit, const WireField& field) {
  std::uint32_t value = 0;
  // Blanks around the text are dropped before the field's entry parser judges it; if the parser
  // refuses, the result is nothing.
  if (!ParseFieldEntry(field, edit->text().trimmed().toStdString(), value)) return std::nullopt;
  return value;
}

void ShowAddress(const WireRecord& record, const WireField& field, Ipv4AddressEdit* edit) {
  const auto bytes = record.GetBytes(field);
  // Only the first four bytes of the field are shown, in the record's byte order.
  edit->setNetworkBytes({bytes[0], bytes[1], bytes[2], bytes[3]});
}

bool TakeAddress(const Ipv4AddressEdit* edit, const WireField& field, WireRecord& record) {
  const auto bytes = edit->networkBytes();
  if (!bytes) return false;
  record.SetBytes(field, *bytes);
  return true;
}

void ShowAddressText(const WireRecord& record, const WireField& field, Ipv4AddressEdit* edit) {
  if (const auto address = DottedTextField::Read(record, field)) {
    edit->setAddress(*address);
  } else {
    edit->clear();
  }
}

bool TakeAddressText(const Ipv4AddressEdit* edit, const WireField& field, WireRecord& record) {
  // An empty box over stored text that is no address succeeds without touching the record, so the
  // unreadable text goes back as read. An empty box over a readable address falls through to the
  // parse below.
  if (edit->text().trimmed().isEmpty() && !DottedTextField::Read(record, field)) return true;
  const auto address = edit->address();
  if (!address) return false;
  DottedTextField::Write(record, field, *address);
  return true;
}

QString AddressRefusal(const WireField& field) {
  return CFormTemplateView::RangeText(QString::fromLatin1(field.label.data(), qsizetype(field.label.size())),
                                      Ipv4AddressEdit::MinimumText(), Ipv4AddressEdit::MaximumText());
}

void TakeCheck(const QCheckBox* box, const WireField& field, WireRecord& record) {
  // Writes only when the state changes: a stored byte of 2 with the box left unchecked is "not 1",
  // matches the box, and stays 2.
  if ((record.Get(field) == 1) != box->isChecked()) record.Set(field, box->isChecked() ? 1 : 0);
}

}  // namespace GatewayPageParts
