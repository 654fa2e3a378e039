#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "psi/ProgramSummary.h"

// One program the multiplex page has selected into an output, with the
// values it goes out with (output service id and PIDs).
struct MuxOutputProgram {
  unsigned channel = 0;             // output channel, 1-16
  unsigned programIndex = 0;        // 1-based within the channel
  std::uint16_t programNumber = 0;  // output service id
  std::uint16_t pmtPid = 0;
  std::uint16_t pcrPid = 0;
  std::string serviceName;  // UTF-8 as shown: the output name, or the input name when that is empty
  std::vector<ProgramStream> streams;  // stream type and output elementary PID
};

// The output programs of a device's multiplex page, in the order of its
// output tree (channel by channel, then by program index). The PSI editor of
// the same device walks them to list its PMTs: each becomes a program node
// tagged channel x 256 + program index.
class MuxProgramSource {
 public:
  virtual ~MuxProgramSource() = default;

  virtual std::size_t OutputProgramCount() const = 0;
  // Program `index` (0 to OutputProgramCount() - 1) in output tree order.
  virtual MuxOutputProgram OutputProgram(std::size_t index) const = 0;
};
