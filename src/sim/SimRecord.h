#pragma once
#include <cstdint>
#include <vector>

// A settings record a device type keeps. It is read with `readCode`, the read
// carrying `request` (the bytes that name the record, such as a channel;
// empty when a plain read names it), and written with `writeCode`, the write
// carrying `writePrefix` before the record. Reads answer the last write or,
// before any write and after a factory reset, `defaults`.
struct SimRecord {
  std::uint8_t readCode = 0;
  std::uint8_t writeCode = 0;
  std::vector<std::uint8_t> request;
  std::vector<std::uint8_t> writePrefix;
  std::vector<std::uint8_t> defaults;
};
