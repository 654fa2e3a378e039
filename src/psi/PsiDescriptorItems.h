#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "psi/PsiItem.h"

// A descriptor in the generic form: an editable "descriptor_tag" item with a
// "descriptor_length" length item and a "descriptor_data(hex)" item.
PsiItem& AddGenericDescriptor(PsiItem& parent, std::uint8_t tag, std::string_view hexData);

// Adds the descriptors of a loop in the generic form. False (with nothing
// promised about what was added) when a descriptor runs past the loop.
bool AddGenericDescriptorLoop(PsiItem& parent, std::span<const std::uint8_t> loop);
