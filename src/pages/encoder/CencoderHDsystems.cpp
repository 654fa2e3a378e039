/*
 * Builds the HD encoder's system form on the one-channel system block, and the base view shows and
 * collects most of its rows. Fields in hex format are claimed as own rows and checked here. Each
 * must hold non-empty hex text before ApplyFieldEntry stores it, and the SDT check box maps to 1
 * or 0 in the insert-SDT field. ShowRecord lets the base fill the rows first, then checks the box
 * only when that field equals 1.
 */
#include "pages/encoder/CencoderHDsystems.h"

#include <QCheckBox>
#include <QLineEdit>

#include "pages/encoder/HdEncoderOneChannel.h"
#include "pages/framework/FormBuilder.h"
#include "wire/FieldEntry.h"
#include "wire/HexText.h"

namespace {

namespace H = HdEncoderOneChannel;

}  // namespace

CencoderHDsystems::CencoderHDsystems(PageServices& services, int parameter, QWidget* parent)
    : CSdEncoderBlockView(services, parameter, H::SystemLayout(), parent) {
  FormBuilder form(this);
  form.Group(QStringLiteral("System"));
  AddRow(form, kTotalBitrateEdit, H::kTotalBitrate, QStringLiteral("Total Bitrate:"));
  AddRow(form, kProgramNumberEdit, H::kProgramNumber, QStringLiteral("Program NO.:"));
  AddRow(form, kPmtPidEdit, H::kPmtPid, QStringLiteral("PMT PID:0X"));
  AddRow(form, kVideoPidEdit, H::kVideoPid, QStringLiteral("Video PID:0X"));
  AddRow(form, kAudioPidEdit, H::kAudioPid, QStringLiteral("Audio PID:0X"));
  AddRow(form, kPcrPidEdit, H::kPcrPid, QStringLiteral("PCR PID:0X"));
  form.Check(kInsertSdtCheck, QStringLiteral("Insert SDT description"));
  AddRow(form, kProviderNameEdit, H::kProviderName, QStringLiteral("Provider Name:"));
  AddRow(form, kProgramNameEdit, H::kProgramName, QStringLiteral("Program Name:"));
  form.Group(QStringLiteral("Output"));
  AddRow(form, kTsIdEdit, H::kTsId, QStringLiteral("TS ID:0X"));
  AddRow(form, kNetworkIdEdit, H::kNetworkId, QStringLiteral("NET. ID:0X"));
  AddRow(form, kIpInsertEdit, H::kIpInsertPort, QStringLiteral("IP Insert:"));
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
}

void CencoderHDsystems::ShowRecord(const WireRecord& record) {
  CSdEncoderBlockView::ShowRecord(record);
  controlAs<QCheckBox>(kInsertSdtCheck)->setChecked(record.Get(H::kInsertSdt) == 1);
}

bool CencoderHDsystems::IsOwnRow(const WireField& field) const {
  // Hex fields are skipped by the base's generic check and handled in CheckOwnRows instead.
  return field.format == FieldFormat::kHex;  // PIDs and identities, checked with their own messages
}

FieldResult CencoderHDsystems::CheckOwnRows(WireRecord& record) {
  struct Own {
    int id;
    const WireField* field;
    const char* refusal;
  };
  // Rows are checked in this order and the first refusal ends the check, so earlier fields may
  // already be written into the record when a later one is refused.
  static const Own kOwn[] = {
      {kVideoPidEdit, &H::kVideoPid, "Video PID should be 0-9,a-f or A-F,Range:0x12~0x1ffd"},
      {kPmtPidEdit, &H::kPmtPid, "PMT PID should be 0-9,a-f or A-F,Range:0x12~0x1ffd"},
      {kPcrPidEdit, &H::kPcrPid, "PCR PID should be 0-9,a-f or A-F,Range:0x12~0x1ffd"},
      {kAudioPidEdit, &H::kAudioPid, "Audio PID should be 0-9,a-f or A-F,Range:0x12~0x1ffd"},
      {kTsIdEdit, &H::kTsId, "TS ID should be 0-9,a-f or A-F!"},
      {kNetworkIdEdit, &H::kNetworkId, "Original Network ID should be 0-9,a-f or A-F!"},
  };
  for (const Own& own : kOwn) {
    const std::string text = RowText(own.id).trimmed().toStdString();
    // Empty or non-hex text is refused with the row's own message before anything is written for
    // that row.
    if (text.empty() || !IsHexText(text)) return FieldResult::Refused(own.refusal);
    // Digits beyond the field (an ID above FFFF) are refused with the field's range.
    if (auto r = ApplyFieldEntry(record, *own.field, text); !r)
      return own.field->maximum == 0x1FFD ? FieldResult::Refused(own.refusal) : r;
  }
  // An unchecked box writes 0.
  record.Set(H::kInsertSdt, controlAs<QCheckBox>(kInsertSdtCheck)->isChecked() ? 1 : 0);
  return FieldResult::Ok();
}
