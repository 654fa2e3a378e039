#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/DeviceRecord.h"

// A device configuration file: the device's 114-byte inventory record at the
// time of export, then the raw configuration blocks.
namespace ConfigFile {

constexpr std::size_t kHeaderSize = 114;
constexpr std::size_t kBlockSize = 1024;
constexpr std::size_t kMinimumSize = kHeaderSize + 200 * kBlockSize;  // 204914
constexpr std::size_t kMaximumSize = kHeaderSize + 500 * kBlockSize;  // 512114

inline constexpr std::string_view kWrongSizeMessage = "Invalid config file2!";
inline constexpr std::string_view kWrongTypeMessage = "Invalid config file!";

// Default extension by device type ("qam", "mux", ...; "config" for others).
std::string_view Extension(std::uint16_t typeCode);

// A file name for a device's export: its name with the type's extension.
// Characters that would lead out of the folder are replaced.
std::string DefaultFileName(std::string_view deviceName, std::uint16_t typeCode);

struct Check {
  bool ok = false;
  std::string message;         // the refusal, as the operator sees it
  std::size_t blockCount = 0;  // whole 1024-byte blocks after the header
};
// The device record a file starts with (names as RecordName.h reads them).
// The file must hold at least the header.
DeviceRecord Header(std::span<const std::uint8_t> file);

// Size first ("Invalid config file2!"), then the type code in header bytes
// 96-97 ("Invalid config file!:type:4101=4125": file's type, device's type).
Check Validate(std::span<const std::uint8_t> file, std::uint16_t deviceTypeCode);

struct Contents {
  bool ok = false;
  std::vector<std::uint8_t> bytes;
  std::string message;  // why the file was refused, as the operator sees it
};
// Reads a file offered for import. Its size is checked before a byte is
// read: a file larger than any configuration gets "Invalid config file2!"
// without being read; a folder, a pipe or a device, or a read that fails
// part-way, is refused with the reason. Type and lower bound are Validate's.
Contents Read(const std::string& path);

}  // namespace ConfigFile
