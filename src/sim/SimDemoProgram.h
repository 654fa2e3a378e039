#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// A program the simulated scramblers carry, as their behaviour files list
// them: the name, identifiers and elementary streams (type, PID).
struct DemoStream {
  std::uint8_t type;
  std::uint16_t pid;
};
struct DemoProgram {
  std::string_view name;
  std::uint16_t serviceId, pmtPid, pcrPid;
  std::vector<DemoStream> streams;
};
