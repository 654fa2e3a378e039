#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the parsers learn about the programs while they fill the tree: the PAT
// gives the programs in order, each PMT its PCR PID and streams, the SDT the
// service names, the CAT up to four CA systems.
struct ProgramStream {
  std::uint8_t streamType = 0;
  std::uint16_t elementaryPid = 0;
};

struct ProgramSummaryEntry {
  std::uint16_t programNumber = 0;
  std::uint16_t pmtPid = 0;
  std::uint16_t pcrPid = 0;
  std::vector<ProgramStream> streams;
  std::string serviceName;  // at most kMaxServiceName bytes, as received
};

struct CaSystemRecord {
  std::uint16_t caSystemId = 0;
  std::uint16_t caPid = 0;
};

struct ProgramSummary {
  static constexpr std::size_t kMaxServiceName = 31;
  static constexpr std::size_t kMaxCaSystems = 4;

  std::vector<ProgramSummaryEntry> programs;  // PAT order, program_number not 0
  std::vector<CaSystemRecord> caSystems;

  int programCount() const { return int(programs.size()); }
  ProgramSummaryEntry* FindProgram(std::uint16_t programNumber) {
    for (auto& program : programs)
      if (program.programNumber == programNumber) return &program;
    return nullptr;
  }
};
