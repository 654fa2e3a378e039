#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "psi/PsiItem.h"

// Tree labels hold a name's raw bytes (so that a rebuild reproduces them);
// these turn them into UTF-8 for people and back.

// A name's bytes as text: a leading 0x10 or 0x11 selects 16-bit big-endian
// characters (code page 936 codes, at most 64, ending at a zero character);
// other bytes are read as code page 936. Control bytes and bytes that are not
// valid there are written as \xNN.
std::string PsiNameForDisplay(std::string_view raw);
// The inverse for typed names: \xNN escapes become those bytes, the rest is
// written in code page 936. Nothing when a character has no code there.
std::optional<std::string> PsiNameFromDisplay(std::string_view text);

// The label of an item as shown: text values through PsiNameForDisplay.
std::string PsiLabelForDisplay(const PsiItem& item);
