#pragma once
#include <QString>

// An output mask as the passthrough lists show it: "(1) (2) " for bits 0 and 1.
inline QString OutputMaskText(unsigned mask) {
  QString text;
  for (int bit = 0; bit < 4; ++bit)
    if (mask & (1u << bit)) text += QStringLiteral("(%1) ").arg(bit + 1);
  return text.trimmed();
}
