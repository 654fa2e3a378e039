/*
 * Maps each format to the lower-case name used in listings and as the "k" kind in the generated
 * dissector.
 */
#include "cli/FieldFormatName.h"

std::string_view FieldFormatName(FieldFormat format) {
  switch (format) {
    case FieldFormat::kDecimal: return "decimal";
    case FieldFormat::kHex: return "hex";
    case FieldFormat::kScaled: return "scaled";
    case FieldFormat::kList: return "list";
    case FieldFormat::kBytes: return "bytes";
    case FieldFormat::kFlags: return "flags";
    case FieldFormat::kIpv4: return "ipv4";
    case FieldFormat::kMac: return "mac";
    case FieldFormat::kText: return "text";
  }
  // Reached only for a value matching no enumerator, such as a cast integer.
  return "decimal";
}
