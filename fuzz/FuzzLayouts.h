#pragma once
#include <vector>

#include "wire/WireLayoutRegistry.h"

// No declared layout has a record array yet; this one exercises them (a
// count field, records with a zeroed byte) and a copied field, as family
// layouts will.
namespace fuzz_layouts {
inline constexpr NamedValue kModes[] = {{0, "off"}, {1, "on"}};
inline constexpr WireField kArrayLayoutFields[] = {
    {.name = "count", .offset = 0, .width = 1},
    {.name = "mode", .offset = 1, .width = 1, .format = FieldFormat::kList, .values = kModes},
    {.name = "mode_copy", .offset = 2, .width = 1, .copyOf = "mode"},
    {.name = "spare", .offset = 3, .width = 1, .role = FieldRole::kZeroed},
};
inline constexpr WireField kRecordFields[] = {
    {.name = "pid", .offset = 0, .width = 2, .format = FieldFormat::kHex, .order = ByteOrder::kBig, .maximum = 0x1FFF},
    {.name = "flags", .offset = 2, .width = 1},
    {.name = "pad", .offset = 3, .width = 1, .role = FieldRole::kZeroed},
};
inline constexpr WireRecordArray kArrays[] = {
    {.name = "records", .offset = 4, .stride = 4, .maxCount = 8, .countField = "count", .fields = kRecordFields},
};
inline const WireLayout kArrayLayout{.name = "fuzz_counted_records",
                              .size = 4 + 8 * 4,
                              .minimumLength = 4,
                              .fields = kArrayLayoutFields,
                              .arrays = kArrays};

}  // namespace fuzz_layouts

// The layouts the layout target picks from: the one above first (so seeds
// that name it keep their selector), then every declared layout.
inline std::vector<const WireLayout*> FuzzLayouts() {
  const auto declared = AllWireLayouts();
  std::vector<const WireLayout*> all{&fuzz_layouts::kArrayLayout};
  all.insert(all.end(), declared.begin(), declared.end());
  return all;
}

