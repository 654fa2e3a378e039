#pragma once
#include <string_view>

#include "psi/PsiEditResult.h"
#include "psi/PsiItem.h"

// The system's texts for refused values.
inline constexpr const char* kValueLengthInvalid = "The value's length is invalid!";
inline constexpr const char* kValueNotHex = "The value should be 0-9,a-f or A-F!";

// Applies a typed value to an editable field item. Text values take the typed
// characters as bytes; variable hex data takes two digits per byte (an odd
// last digit is dropped); a fixed-width hex value needs exactly (width + 3) / 4
// digits that fit the field. A change of size rewrites the nearest preceding
// length field and the enclosing lengths. Items that are not editable field
// items are left alone (kNotEditable).
PsiEditResult ApplyFieldEdit(PsiItem& item, std::string_view typed);
