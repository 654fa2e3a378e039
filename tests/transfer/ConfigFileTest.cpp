/*
 * Checks that ConfigFile::Read decides on a file's size before loading it and reports unreadable
 * paths by name, and that ConfigFile::Header turns a device name that is not UTF-8 into UTF-8. It
 * also checks that Header reads the type code from two bytes, high byte first, which Validate then
 * accepts for the matching device.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "transfer/ConfigFile.h"

namespace {

TEST(ConfigFileRead, SizeIsCheckedBeforeTheFileIsRead) {
  TempDir dir;
  const std::string good = dir.File("good.qam");
  std::vector<std::uint8_t> bytes(ConfigFile::kMinimumSize, 0x5A);
  WriteBytes(good, bytes);
  const auto read = ConfigFile::Read(good);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.bytes, bytes);

  // A sparse file of 4 GB: refused at once, never read into memory.
  const std::string huge = dir.File("huge.qam");
  WriteBytes(huge, {});
  // resize_file on an empty file gives it 4 GiB (4 << 30) of length with no data written. Only a
  // size check made before reading can refuse it within the one-second limit below.
  std::filesystem::resize_file(huge, std::uintmax_t(4) << 30);
  const auto start = std::chrono::steady_clock::now();
  const auto refused = ConfigFile::Read(huge);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, ConfigFile::kWrongSizeMessage);

  // One byte over the largest configuration is refused the same way.
  WriteBytes(huge, std::vector<std::uint8_t>(ConfigFile::kMaximumSize + 1, 0));
  EXPECT_EQ(ConfigFile::Read(huge).message, ConfigFile::kWrongSizeMessage);

  std::filesystem::create_directory(dir.File("folder.qam"));
  // A directory, a character device with no end and an absent file must each fail. Each message
  // must carry the fixed prefix and the path that could not be read.
  for (const std::string& path : {dir.File("folder.qam"), std::string("/dev/zero"), dir.File("missing.qam")}) {
    const auto r = ConfigFile::Read(path);
    EXPECT_FALSE(r.ok) << path;
    EXPECT_NE(r.message.find("Cannot read the config file: "), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(path), std::string::npos) << r.message;
  }
}

TEST(ConfigFileRead, HeaderNamesThatAreNotUtf8AreReadAsCodePage936) {
  std::vector<std::uint8_t> file(ConfigFile::kMinimumSize, 0);
  const std::string gbk = "\xD6\xD0\xCE\xC4";  // U+4E2D U+6587
  std::copy(gbk.begin(), gbk.end(), file.begin() + 48);
  // Bytes 96 and 97 hold the type code high byte first, so 0x01, 0x41 reads as 0x4101. Validate
  // then accepts the file for a device of that type.
  file[96] = 0x01;
  file[97] = 0x41;
  const DeviceRecord header = ConfigFile::Header(file);
  EXPECT_EQ(header.deviceName, "\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(header.typeCode, 0x4101);
  EXPECT_TRUE(ConfigFile::Validate(file, 0x4101).ok);
}

}  // namespace
