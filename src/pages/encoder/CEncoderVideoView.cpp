/*
 * Shows and writes the video tab's block through the generic rows, with two additions. The
 * coding-kind value decides whether the H.264 profile and level combos or the GOP and compress
 * combos are visible. The hue byte is shown and checked as a signed number outside the generic
 * rows.
 */
#include "pages/encoder/CEncoderVideoView.h"

#include <QLineEdit>

#include "pages/encoder/SdEncoderBlocks.h"
#include "pages/framework/FormBuilder.h"
#include "wire/DecimalText.h"

namespace {
namespace B = SdEncoderBlocks;
// When the coding-kind value equals this, ShowRecord shows the profile and level combos.
constexpr std::uint8_t kH264 = 1;
}  // namespace

CEncoderVideoView::CEncoderVideoView(PageServices& services, int parameter, QWidget* parent)
    : CSdEncoderBlockView(services, parameter, B::VideoLayout(parameter), parent) {
  FormBuilder form(this);
  form.Group(QStringLiteral("Video"));
  AddChannelSelector(form);
  AddRow(form, kVideoInputCombo, B::kVideoInput, QStringLiteral("Video Input"));
  AddRow(form, kVideoModeCombo, B::kVideoMode, QStringLiteral("Video Mode"));
  AddRow(form, kContentCombo, B::kContent, QStringLiteral("AV or Audio"));
  AddRow(form, kGopCombo, B::kGop, QStringLiteral("GOP"));
  AddRow(form, kPictureSizeCombo, B::kPictureSize, QStringLiteral("Compress"));
  AddRow(form, kProfileCombo, B::kProfile, QStringLiteral("Video Profile:"));
  AddRow(form, kLevelCombo, B::kLevel, QStringLiteral("Video Level:"));
  form.NextColumn().Group(QStringLiteral("Picture"));
  AddRow(form, kBrightnessEdit, B::kBrightness, QStringLiteral("Brightness"));
  AddRow(form, kContrastEdit, B::kContrast, QStringLiteral("Contrast"));
  AddRow(form, kSaturationEdit, B::kSaturation, QStringLiteral("Saturaton"));
  AddRow(form, kHueEdit, B::kHue, QStringLiteral("Hue"));
  AddRow(form, kPbSaturationEdit, B::kPbSaturation, QStringLiteral("Pb Saturation"));
  AddRow(form, kPrSaturationEdit, B::kPrSaturation, QStringLiteral("Pr Saturation"));
  AddRow(form, kHeftBrightnessEdit, B::kHeftBrightness, QStringLiteral("Heft Brightness"));
  AddRow(form, kHeftContrastEdit, B::kHeftContrast, QStringLiteral("Heft Contrast"));
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
  // Until a record is shown, the GOP and compress combos are the visible pair.
  ShowCodingKind(false);
}

void CEncoderVideoView::ShowCodingKind(bool h264) {
  for (int id : {kProfileCombo, kLevelCombo}) control(id)->setVisible(h264);
  for (int id : {kGopCombo, kPictureSizeCombo}) control(id)->setVisible(!h264);
}

void CEncoderVideoView::ShowRecord(const WireRecord& record) {
  CSdEncoderBlockView::ShowRecord(record);
  // The hue byte is signed.
  controlAs<QLineEdit>(kHueEdit)->setText(QString::number(std::int8_t(record.Get(B::kHue))));
  ShowCodingKind(record.Get(B::kCodingKind) == kH264);
}

// Only the hue row matches, by its offset, so the generic loop leaves that byte to CheckOwnRows.
bool CEncoderVideoView::IsOwnRow(const WireField& field) const { return field.offset == B::kHue.offset; }

FieldResult CEncoderVideoView::CheckOwnRows(WireRecord& record) {
  const std::string text = controlAs<QLineEdit>(kHueEdit)->text().trimmed().toStdString();
  // A single leading minus is removed before the digit check: "-128" gives digits "128" and value
  // -128, stored as byte 0x80; "200" and "-" are refused with the range message.
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  const std::int64_t value = negative ? -LeadingNumber(digits) : LeadingNumber(digits);
  if (digits.empty() || !IsDecimalText(digits) || value < -128 || value > 127)
    return FieldResult::Refused(RangeText(QStringLiteral("Hue"), QStringLiteral("-128"), QStringLiteral("127")).toStdString());
  record.Set(B::kHue, std::uint8_t(std::int8_t(value)));
  return FieldResult::Ok();
}
