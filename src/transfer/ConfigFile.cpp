/*
 * Names, checks and loads device configuration files. Extension looks up a type code in a fixed
 * table, and DefaultFileName joins that extension to a device name made fit for a single folder
 * entry. Read loads an import candidate and enforces only the upper size bound. Validate then
 * applies both size bounds and compares the header's type code with the device's; the size check
 * runs first, so Header always has a full header to parse.
 */
#include "transfer/ConfigFile.h"

#include <cstdio>

#include "model/ReadRegularFile.h"

namespace ConfigFile {

namespace {

struct ExtensionRow {
  std::uint16_t typeCode;
  std::string_view extension;
};

// Searched front to back by exact type code; a code not listed here gets the "config" fallback.
constexpr ExtensionRow kExtensions[] = {
    {0x1101, "encoder"},  {0x1102, "4encoder"},   {0x1105, "hd"},        {0x1115, "4hd"},
    {0x2101, "mux"},      {0x2102, "2mux"},       {0x2103, "7ird"},      {0x2105, "ird8mpts"},
    {0x2115, "ird8spts"}, {0x3101, "sas"},        {0x3102, "sas_qam"},   {0x4101, "qam"},
    {0x4102, "qpsk"},     {0x4104, "asi4qam"},    {0x4107, "DTMB"},      {0x4111, "mux_qam"},
    {0x4114, "ird4_4qam"}, {0x4124, "ird6_4qam"}, {0x4131, "ird6sasqam"}, {0x4144, "sas4qam"},
    {0x5101, "ds3"},      {0x5103, "4ird"},       {0x5104, "ip_asi"},    {0x5106, "ird"},
    {0x5109, "4e1"},      {0x5124, "asi8_ip"},    {0x5176, "mux_ird"},   {0x5217, "ci4ird"},
};

}  // namespace

std::string_view Extension(std::uint16_t typeCode) {
  for (const auto& row : kExtensions)
    if (row.typeCode == typeCode) return row.extension;
  return "config";
}

std::string DefaultFileName(std::string_view deviceName, std::uint16_t typeCode) {
  std::string name;
  // Each separator or NUL becomes an underscore, so "a/b" with type 0x4101 gives "a_b.qam".
  for (char c : deviceName) name += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
  // Checked after the replacement, so a name that is empty or would still mean this folder or its
  // parent falls back to "device".
  if (name.empty() || name == "." || name == "..") name = "device";
  return name + "." + std::string(Extension(typeCode));
}

Check Validate(std::span<const std::uint8_t> file, std::uint16_t deviceTypeCode) {
  Check check;
  if (file.size() < kMinimumSize || file.size() > kMaximumSize) {
    check.message = kWrongSizeMessage;
    return check;
  }
  const std::uint16_t fileType = Header(file).typeCode;
  if (fileType != deviceTypeCode) {
    char text[64];
    std::snprintf(text, sizeof text, "%s:type:%x=%x", kWrongTypeMessage.data(), fileType, deviceTypeCode);
    check.message = text;
    return check;
  }
  check.ok = true;
  // Only whole blocks are counted: a 204914-byte file gives (204914 - 114) / 1024 = 200.
  check.blockCount = (file.size() - kHeaderSize) / kBlockSize;
  return check;
}

DeviceRecord Header(std::span<const std::uint8_t> file) { return DeviceRecord::Parse(file.data()); }

Contents Read(const std::string& path) {
  Contents contents;
  FileContents file = ReadRegularFile(path, kMaximumSize);
  if (!file.ok()) {
    contents.message = file.failure == FileReadFailure::kTooLarge ? std::string(kWrongSizeMessage)
                                                                   : "Cannot read the config file: " + file.error;
    return contents;
  }
  contents.ok = true;
  contents.bytes.assign(file.bytes.begin(), file.bytes.end());
  return contents;
}

}  // namespace ConfigFile
