/*
 * Looks up an elementary stream type in a fixed table of names and falls back to a hex label for
 * any type the table lacks.
 */
#include "pages/mux/MuxStreamTypeText.h"

namespace {

struct TypeName {
  std::uint8_t type;
  const char* name;
};
constexpr TypeName kNames[] = {{1, "Mpeg1 Video"},      {2, "Mpeg2 Video"},        {3, "Mpeg1 Audio"},
                               {4, "Mpeg2 Audio"},      {5, "Private Section"},    {6, "A52 Audio(aka AC3)"},
                               {15, "HE-AAC Audio"},    {27, "MPEG-4/H.264 Video"}, {0x81, "AC3 Audio"}};

}  // namespace

QString StreamTypeText(std::uint8_t type) {
  for (const TypeName& n : kNames)
    if (n.type == type) return QString::fromLatin1(n.name);
  // The fallback is upper-case hex with no padding, so type 0x24 shows as "User Define:24".
  return QStringLiteral("User Define:") + QString::number(type, 16).toUpper();
}
