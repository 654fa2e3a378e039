#pragma once
#include <span>
#include <string_view>

#include "wire/WireLayout.h"

// Every layout declared so far, for the command-line tool and the simulator.
// Page families add theirs to the table in WireLayoutTable.cpp.
std::span<const WireLayout* const> AllWireLayouts();
const WireLayout* FindWireLayout(std::string_view name);
