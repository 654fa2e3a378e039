/*
 * Drives the inventory subcommands of the command-line program on files the tests build byte by
 * byte, then checks the file's bytes or the JSON output. Each test gets its own temporary
 * directory. Records are made with Record and joined with Concat before being written, so a test
 * can place odd records, such as an unterminated name or a trailing partial block, between
 * ordinary ones.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "InventoryRecordBytes.h"
#include "model/DeviceRecord.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the binary whose path SOLMARAN_CLI holds and captures its exit code, standard output and
// standard error.
CliResult Cli(const std::vector<std::string>& args) { return RunProgram(SOLMARAN_CLI, args); }

class CliInventoryFile : public ::testing::Test {
 protected:
  TempDir dir;
  // This is only a path. Nothing creates the file, so each test writes it first or, as the
  // name-length test does, lets the add command create it.
  std::string file = dir.File("devinfo.db");
};

TEST_F(CliInventoryFile, EditOfOneDeviceLeavesEveryOtherByteAlone) {
  Bytes nodeOnly = Record("Spare", "", 0, 0, 0);
  Bytes wide = Record("N", "", 0x1101, 0x0A000002, 2009);
  std::fill(wide.begin() + 48, wide.begin() + 96, 'w');  // a 48-byte name without its zero
  const Bytes unknown = Record("N", "newer", 0xBEEF, 0x0A000003, 2009);
  const Bytes edited = Record("N", "target", 0x1101, 0x0A000004, 2009);
  // These 30 bytes are a tail that both the edit and the removal must carry through untouched.
  const Bytes trailing(30, 0x77);
  WriteBytes(file, Concat({nodeOnly, wide, unknown, edited, trailing}));

  const auto r = Cli({"inventory", "edit", file, "--device", "target", "--port", "2010"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Only the last value of the edited record changes, from 2009 to 2010, and every other byte must
  // come back as written.
  EXPECT_EQ(ReadBytes(file), Concat({nodeOnly, wide, unknown, Record("N", "target", 0x1101, 0x0A000004, 2010), trailing}));

  // A 47-character name finds the record whose 48 name bytes have no terminating zero, so such a
  // name is matched by its first 47 bytes.
  const auto removed = Cli({"inventory", "remove", file, "--device", std::string(47, 'w')});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  EXPECT_EQ(ReadBytes(file), Concat({nodeOnly, unknown, Record("N", "target", 0x1101, 0x0A000004, 2010), trailing}));
}

TEST_F(CliInventoryFile, JsonListShowsCodePage936NamesAsUtf8) {
  Bytes record = Record("", "", 0x1101, 0x0A000001, 2009);
  const std::string gbk = "\xD6\xD0\xCE\xC4";  // U+4E2D U+6587
  std::copy(gbk.begin(), gbk.end(), record.begin());
  std::copy(gbk.begin(), gbk.end(), record.begin() + 48);
  // Byte 52 follows the four converted bytes directly, so it is read as part of the name.
  record[48 + 4] = 0xFF;  // and a byte that is neither code page 936 nor UTF-8
  WriteBytes(file, record);
  const auto r = Cli({"inventory", "list", file, "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["nodes"][0]["node"], "\xE4\xB8\xAD\xE6\x96\x87");
  // The byte that neither encoding accepts comes out as a question mark after the two converted
  // characters.
  EXPECT_EQ(j["nodes"][0]["devices"][0]["name"], "\xE4\xB8\xAD\xE6\x96\x87?");
}

TEST_F(CliInventoryFile, NamesOfCharactersInCodePage936FitByTheirStoredSize) {
  std::string twentyThree;  // 23 characters: 69 bytes in UTF-8, 46 in code page 936
  for (int i = 0; i < 23; ++i) twentyThree += "\xE4\xB8\xAD";
  const auto r = Cli({"inventory", "add", file, "--node", "N", "--name", twentyThree, "--type", "0x1101", "--ip",
                      "10.0.0.1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The name field begins at offset 48, so byte 93 is the 46th and last stored byte: all 23
  // characters fit.
  EXPECT_EQ(ReadBytes(file)[48 + 45], 0xD0);
  const auto tooLong = Cli({"inventory", "add", file, "--node", "N", "--name", twentyThree + "\xE4\xB8\xAD",
                            "--type", "0x1101", "--ip", "10.0.0.2"});
  // One more character makes 48 bytes in code page 936, one past the limit, so the add is refused.
  EXPECT_NE(tooLong.exitCode, 0);
  EXPECT_NE(tooLong.err.find("longer than 47"), std::string::npos) << tooLong.err;
}

TEST_F(CliInventoryFile, WhatIsNoInventoryFileIsRefusedAndLeftAlone) {
  std::filesystem::create_directory(dir.File("folder.db"));
  const std::string huge = dir.File("huge.db");
  WriteBytes(huge, {});
  // One byte past 64 MiB, made by resizing an empty file, so no data is written.
  std::filesystem::resize_file(huge, (std::uintmax_t(64) << 20) + 1);  // sparse
  for (const std::string& bad : {dir.File("folder.db"), huge, std::string("/dev/zero")}) {
    for (const auto& command : {"list", "add"}) {
      std::vector<std::string> args{"inventory", command, bad};
      if (std::string(command) == "add")
        args.insert(args.end(), {"--node", "N", "--name", "d", "--type", "0x1101", "--ip", "10.0.0.1"});
      const auto r = Cli(args);
      EXPECT_NE(r.exitCode, 0) << command << " " << bad;
      EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.db")));
  EXPECT_EQ(std::filesystem::file_size(huge), (std::uintmax_t(64) << 20) + 1);
}

}  // namespace
