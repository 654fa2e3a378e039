#pragma once
#include <QLineEdit>
#include <cstdint>
#include <optional>

#include "pages/framework/DecimalText.h"

// The number an unsigned numeric edit holds, or nothing when its text is not
// one (empty, a sign, a stray character, more digits than any field takes).
// Nothing is cut to fit: the caller range-checks against its field.
inline std::optional<std::uint64_t> UnsignedEditValue(const QLineEdit& edit) {
  const std::string text = edit.text().trimmed().toStdString();
  if (text.empty() || text.size() > 10 || !IsDecimalText(text)) return std::nullopt;
  return std::stoull(text);
}

#include <QStringList>
#include <span>

#include "pages/framework/WireField.h"

// A combo's entries from a field's value list (list position = wire value).
inline QStringList ListNames(std::span<const NamedValue> values) {
  QStringList names;
  for (const auto& v : values) names << QString::fromUtf8(v.name.data(), qsizetype(v.name.size()));
  return names;
}
