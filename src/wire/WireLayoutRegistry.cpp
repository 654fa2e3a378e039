/*
 * Looks a layout up by exact name in the table of all layouts, returning the first match or null.
 */
#include "wire/WireLayoutRegistry.h"

const WireLayout* FindWireLayout(std::string_view name) {
  for (const WireLayout* layout : AllWireLayouts())
    if (layout->name == name) return layout;
  return nullptr;
}
