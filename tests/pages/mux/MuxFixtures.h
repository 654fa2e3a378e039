#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pages/mux/ProgramRecord.h"

// A program record as a multiplexer sends it: name, service id 0x0102, PMT
// 0x100, PCR 0x101, `streams` streams (type 2, PIDs 0x101 + k), one CA entry
// (0x0B00, PID 0x1F01), IP index `ipIndex`, every other byte 0xA5 so a lost
// byte shows.
inline std::vector<std::uint8_t> ProgramRecordBytes(const std::string& name = "News", unsigned streams = 2,
                                                    unsigned ipIndex = 0, std::size_t size = ProgramRecord::kSize) {
  std::vector<std::uint8_t> r(size, 0xA5);
  r[0] = 1;
  std::fill(r.begin() + 1, r.begin() + 65, 0);
  std::copy(name.begin(), name.end(), r.begin() + 1);
  auto u16 = [&](std::size_t at, unsigned v) {
    r[at] = std::uint8_t(v);
    r[at + 1] = std::uint8_t(v >> 8);
  };
  u16(65, 0x0102);
  u16(67, 0x0102);
  u16(69, 0x100);
  u16(71, 0x100);
  u16(73, 0x101);
  u16(75, 0x101);
  r[77] = std::uint8_t(streams);
  for (unsigned k = 0; k < 31; ++k) {
    r[78 + 5 * k] = 2;
    u16(79 + 5 * k, 0x101 + k);
    u16(81 + 5 * k, 0x101 + k);
  }
  r[233] = std::uint8_t(ipIndex);
  r[238] = 1;
  u16(239, 0x0B00);
  u16(247, 0x1F01);
  u16(255, 0x1F01);
  return r;
}

// [channel, program, count] then the record.
inline std::vector<std::uint8_t> ProgramReply(unsigned channel, unsigned program, unsigned count,
                                              const std::vector<std::uint8_t>& record) {
  std::vector<std::uint8_t> r{std::uint8_t(channel), std::uint8_t(program), std::uint8_t(count)};
  r.insert(r.end(), record.begin(), record.end());
  return r;
}
