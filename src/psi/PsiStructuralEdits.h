#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "psi/PsiEditResult.h"
#include "psi/PsiItem.h"

// Edits that add or remove whole elements, each keeping the enclosing length
// fields right. A refused edit changes nothing. The delete edits remove the
// item they are given: references to it are invalid afterwards.

inline constexpr std::size_t kMaxDescriptorData = 255;

// Appends a stream to a "components" group; `descriptors` are whole
// descriptors (tag, length, data) for its es_descriptors.
PsiEditResult InsertStream(PsiItem& components, std::uint8_t streamType, std::uint16_t elementaryPid,
                           std::span<const std::uint8_t> descriptors);
// Appends a descriptor to "program_info_descriptors", "descriptors" or a
// transport stream item; `hexData` holds two hex digits per byte.
PsiEditResult InsertDescriptor(PsiItem& target, std::uint8_t tag, std::string_view hexData);
PsiEditResult DeleteStream(PsiItem& stream);
PsiEditResult DeleteDescriptor(PsiItem& descriptorTag);
PsiEditResult DeleteService(PsiItem& service);
// A PAT entry (the PAT's section_length loses 4) or a PMT program node so labelled.
PsiEditResult DeletePatEntry(PsiItem& entry);
