#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "psi/PsiItem.h"
#include "psi/PsiSectionParsers.h"

// Pieces the table parsers share.

// A received section bounded by its section_length: bytes [0, end) of which
// [crcOffset, end) is the CRC.
struct BoundedSection {
  const std::uint8_t* bytes = nullptr;
  std::size_t sectionLength = 0;
  std::size_t end = 0;
  std::size_t crcOffset = 0;
};

// Checks the table_id, the minimum length and that section_length (at least
// `minSectionLength`, the fixed fields plus the CRC) fits the received bytes.
// On refusal `result.diagnostic` says why.
std::optional<BoundedSection> BoundSection(const std::uint8_t* bytes, std::size_t length, std::uint8_t tableId,
                                           std::size_t minLength, std::size_t minSectionLength, const char* table,
                                           PsiParseResult& result);

void AddCrcItem(PsiItem& parent, const BoundedSection& section);

// table_id, section_syntax_indicator, the bit after it, the two reserved bits
// and section_length: the same in every table but for two labels (printf
// formats taking one unsigned value).
void AddLeadingFields(PsiItem& parent, const BoundedSection& section, const char* bit6Label,
                      const char* reservedLabel);
// version_number, current_next_indicator, section_number and last_section_number (bytes 5-7).
void AddVersionFields(PsiItem& parent, const BoundedSection& section);

// "<what> runs past <where>" diagnostics.
std::string Overrun(const char* table, const char* what);

// Replaces the node's children by the staged ones and expands the node.
void PublishTable(PsiItem& node, PsiItem& staging, PsiParseResult& result);
