#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Local ".nit" files: the editor's whole 5120-byte buffer, the composed
// section followed by zeros.
struct NitFileRead {
  std::string error;                 // the operator's message; empty when read
  std::vector<std::uint8_t> buffer;  // 5120 bytes: the file, then zeros
};

inline constexpr const char* kNitFileTooLong = "File length more than 2K! please confirm the file is correct.";

// Writes exactly 5120 bytes: `section` (at most 5120 bytes) then zeros.
bool SaveNitFile(const std::string& path, std::span<const std::uint8_t> section, std::string* error);
// Takes a file of up to 5120 bytes into a cleared buffer; no CRC check.
NitFileRead LoadNitFile(const std::string& path);
