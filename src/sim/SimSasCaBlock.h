#pragma once
#include <cstdint>
#include <vector>

#include "sim/SimRecord.h"

struct SimDeviceState;

// The SAS CA block a device keeps, framed as `layout` reads and writes it
// (the per-input and multiplex form, the encoders' or the 16-channel
// devices'): CAS 1 on, connected to an ECMG and an EMMG, until written. The
// scrambler tab writes it; the multiplex tabs read the same block.
SimRecord SimSasCaRecord(const WireLayout& layout);
// The block the device holds now (202 bytes).
std::vector<std::uint8_t> SimSasCaBlock(const SimDeviceState& state, const WireLayout& layout);
