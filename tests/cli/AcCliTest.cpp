/*
 * Drives the command-line tool's ac command against simulated devices the fixture starts. One test
 * pulls a table from the SAS scrambler, pushes it to another CAS slot and pulls it back, is
 * refused when pushing to the ASI scrambler, and reads and converts the older file form. The other
 * feeds refusing inputs and checks each exit code and reason.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "SimCliFixture.h"
#include "TestSupport.h"

namespace {

// ac list|check|convert on list files and pull|push against a simulated SAS
// scrambler and an ASI scrambler.
class AcCli : public SimCliFixture {
 protected:
  // The names "sas" and "asi" are what --device selects in the tests below.
  void SetUp() override { StartDevices({{"sas", 0x4144, 0x7F000E61}, {"asi", 0x3101, 0x7F000E62}}); }
  static void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
};

TEST_F(AcCli, PushedTableReadsBackAndBothFileFormsRead) {
  const std::string pulled = dir.File("cas1.ac");
  auto r = Run("ac", {"pull", "--device", "sas", "--cas", "1", "--out", pulled});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto standard = ReadBytes(pulled);
  // 3072 bytes is the standard file form the tool writes on pull.
  ASSERT_EQ(standard.size(), 3072u);

  r = Run("ac", {"push", "--device", "sas", "--cas", "2", "--in", pulled});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string back = dir.File("cas2.ac");
  r = Run("ac", {"pull", "--device", "sas", "--cas", "2", "--out", back});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadBytes(back), standard);
  r = Run("ac", {"push", "--device", "asi", "--cas", "1", "--in", pulled});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("ac push serves the SAS scrambler devices."), std::string::npos) << r.err;

  // The older 3071-byte form keeps the ECM part one byte early.
  std::vector<std::uint8_t> older(standard.begin(), standard.begin() + 2047);
  older.insert(older.end(), standard.begin() + 2048, standard.end());
  const std::string olderFile = dir.File("older.ac");
  Write(olderFile, older);
  r = RunProgram(SOLMARAN_CLI, {"ac", "list", olderFile});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("2 entries"), std::string::npos) << r.out;
  const std::string converted = dir.File("converted.ac");
  r = RunProgram(SOLMARAN_CLI, {"ac", "convert", olderFile, "--out", converted});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Conversion has to give back the pulled file byte for byte.
  EXPECT_EQ(ReadBytes(converted), standard);
}

TEST_F(AcCli, RefusalsExitNonZeroWithTheirReason) {
  const std::string shortFile = dir.File("short.ac");
  Write(shortFile, std::vector<std::uint8_t>(100, 0));
  // A named pipe would block a plain read for ever.
  const std::string pipe = dir.File("pipe.ac");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } kCases[] = {
      {{"ac", "list", shortFile}, "100"},
      {{"ac", "check", shortFile}, "100"},
      {{"ac", "list", pipe}, "a named pipe"},
      {{"ac", "check", dir.File("")}, "a folder"},
      {{"ac", "pull", "--inventory", file, "--device", "sas", "--cas", "5", "--out", dir.File("x.ac")},
       "--cas must be between 1 and 4."},
  };
  // Each case must fail, and its reason is searched in output and error together.
  for (const auto& c : kCases) {
    const auto r = RunProgram(SOLMARAN_CLI, c.args);
    EXPECT_NE(r.exitCode, 0) << c.args[1];
    // check lists each fault on its output, then fails.
    EXPECT_NE((r.out + r.err).find(c.reason), std::string::npos) << c.args[1] << ": " << r.out << r.err;
  }
}

}  // namespace
