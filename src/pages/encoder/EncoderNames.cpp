/*
 * Checks program and provider names against the device's 31-byte limit by converting each name to
 * GBK before counting, and returns the message for the first name that does not fit.
 */
#include "pages/encoder/EncoderNames.h"

#include "wire/GbkText.h"

namespace {
constexpr std::size_t kNameBytes = 31;

bool Fits(const QString& name) { return Utf8ToGbk(name.toStdString()).size() <= kNameBytes; }
}  // namespace

std::optional<QString> EncoderNameRefusal(const QString& programName, const QString& providerName) {
  // Counted in stored bytes: a character outside ASCII takes two.
  if (!Fits(programName)) return QStringLiteral("Program name can't be larger than 31 characters!");
  if (!Fits(providerName)) return QStringLiteral("Provider name can't be larger than 31 characters!");
  return std::nullopt;
}
