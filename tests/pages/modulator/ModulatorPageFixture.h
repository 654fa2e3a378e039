#pragma once
#include "../framework/PageFixture.h"

// A modulator page bound to one online four-carrier QAM modulator.
class ModulatorPageFixture : public PageFixture {
 protected:
  ModulatorPageFixture() : PageFixture(0x4104, "modulator") {}
};
