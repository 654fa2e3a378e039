/*
 * Checks the `psi dump`, `psi rebuild` and `psi edit` commands on PAT and SDT sections that the
 * fixture writes into a temp directory. Each section is built by hand with its CRC appended. The
 * CLI's text, JSON or written file is then compared with the expected labels, paths or bytes. An
 * SDT's services are shown, and can be edited, only as far as the PAT given with --pat lists
 * programs, which is why some tests pass the two-program PAT. Refused commands must exit nonzero
 * and leave no output file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "link/Crc32Mpeg2.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

CliResult Cli(const std::vector<std::string>& args) { return RunProgram(SOLMARAN_CLI, args); }

// PAT: transport stream 1, a network entry and program 1 on PID 0x100.
Bytes Pat() {
  Bytes s{0x00, 0xB0, 0x11, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x10, 0x00, 0x01, 0xE1, 0x00, 0, 0, 0, 0};
  // The last four bytes start as zeros, and AppendCrc32 fills them with the CRC of everything
  // before them.
  AppendCrc32(s.data(), s.size() - 4);
  return s;
}

// PAT of programs 1 and 2.
Bytes PatOfTwo() {
  Bytes s{0x00, 0xB0, 0x11, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01, 0xE1, 0x00, 0x00, 0x02, 0xE2, 0x00, 0, 0, 0, 0};
  AppendCrc32(s.data(), s.size() - 4);
  return s;
}

// SDT with services 1 and 2 named "One" and "Two".
Bytes Sdt() {
  Bytes s{0x42, 0xF0, 0x00, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01, 0xFF};
  for (std::uint8_t id : {1, 2}) {
    const char* name = id == 1 ? "One" : "Two";
    s.insert(s.end(), {0x00, id, 0xFD, 0x80, 9, 0x48, 7, 0x01, 1, 'P', 3});
    s.insert(s.end(), name, name + 3);
  }
  s.resize(s.size() + 4);
  // Four bytes are added for the CRC, then section_length is set to the bytes after the length
  // field: 11 header bytes plus two services of 14 bytes plus the 4 CRC bytes make 43, so byte 2
  // becomes 40.
  s[2] = std::uint8_t(s.size() - 3);
  AppendCrc32(s.data(), s.size() - 4);
  return s;
}

// Each test gets a fresh temp directory, and SetUp never writes out, so its absence after a
// refused command shows the CLI wrote nothing.
class PsiCli : public ::testing::Test {
 protected:
  TempDir dir;
  std::string pat = dir.File("pat.bin");
  std::string pat2 = dir.File("pat2.bin");
  std::string sdt = dir.File("sdt.bin");
  std::string out = dir.File("out.bin");
  void SetUp() override {
    WriteBytes(pat, Pat());
    WriteBytes(pat2, PatOfTwo());
    WriteBytes(sdt, Sdt());
  }
};

TEST_F(PsiCli, DumpPrintsTheLabelsWithPathsAndTags) {
  const auto r = Cli({"psi", "dump", pat, "--paths", "--tags"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Paths number the items by position under their parent, and each tag gives the bit width. Items
  // that the edit tests change carry an E, while table_id at 0.0 has none and is refused as not
  // editable.
  EXPECT_NE(r.out.find("PAT\n  0 table_info  [group]\n    0.0 table_id(8bits)0x:00  [8]\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  1 programs 2  [group]\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    1.1 program_number(16bits)0x:0001  [16 E]\n      1.1.0 reserved(3bits)0x:7  [3]\n"
                       "      1.1.1 pid(13bits)0x:0100  [13 E]\n"),
            std::string::npos)
      << r.out;
}

TEST_F(PsiCli, DumpJsonOfAnSdtBoundedByItsPat) {
  auto r = Cli({"psi", "dump", sdt, "--pat", pat, "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["table"], "SDT");
  // items[13] is the services group; with a one-program PAT it holds a single child, at path 13.0.
  const auto& services = j["items"][13];
  EXPECT_EQ(services["label"], "services ");
  ASSERT_EQ(services["children"].size(), 1u);  // the PAT has one program
  EXPECT_EQ(services["children"][0]["path"], "13.0");
  EXPECT_EQ(services["children"][0]["tag"], "16 E");
  // Without a PAT there are no services to show, and the tool says why.
  r = Cli({"psi", "dump", sdt});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("no --pat"), std::string::npos);
}

TEST_F(PsiCli, RebuildWritesTheSameBytes) {
  const auto r = Cli({"psi", "rebuild", pat, "--out", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadBytes(out), Pat());
  EXPECT_NE(r.out.find("identical"), std::string::npos);
}

TEST_F(PsiCli, EditOfANameRewritesTheLengthsAndTheCrc) {
  // pat2 lists both programs, so both services are shown. Replacing the three-letter "One" with
  // seven letters grows the section by 4 bytes, so byte 2 must grow by 4, and a CRC run over the
  // whole rewritten section must come out 0.
  const auto r = Cli({"psi", "edit", sdt, "--pat", pat2, "--set", "13.0.6.0.1.3=Channel", "--out", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Bytes built = ReadBytes(out);
  ASSERT_EQ(built.size(), Sdt().size() + 4);
  EXPECT_EQ(Crc32Mpeg2(built.data(), built.size()), 0u);
  EXPECT_EQ(built[2], Sdt()[2] + 4);
  const auto dumped = Cli({"psi", "dump", out, "--pat", pat2});
  EXPECT_NE(dumped.out.find("service_name(7bytes):Channel\n"), std::string::npos) << dumped.out;
}

TEST_F(PsiCli, EditPidPacksIntoTheEntry) {
  // The PID value takes exactly four hex digits; bytes 14 and 15 keep the three reserved bits
  // (0xE0) and pack PID 0x1FF across them as E1 FF.
  const auto r = Cli({"psi", "edit", pat, "--set", "1.1.1=01ff", "--out", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "1.1.1 pid(13bits)0x:01ff\nwrote 20 bytes to " + out + " (differs from " + pat + ")\n");
  const Bytes built = ReadBytes(out);
  ASSERT_EQ(built.size(), 20u);
  EXPECT_EQ(built[14], 0xE1);
  EXPECT_EQ(built[15], 0xFF);
}

TEST_F(PsiCli, RefusalsExitNonZeroAndWriteNothing) {
  const std::string junk = dir.File("junk.bin");
  WriteBytes(junk, {0x55, 0xB0, 0x05, 0, 0, 0, 0, 0});
  const std::string truncated = dir.File("truncated.bin");
  Bytes cut = Pat();
  cut.resize(12);
  WriteBytes(truncated, cut);
  // 1ff has only three digits, 2000 needs more than 13 bits, 01fz has a non-hex digit, and the
  // truncated file stops at 12 bytes, fewer than its section_length claims.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"psi", "edit", pat, "--set", "1.1.1=1ff", "--out", out}, "The value's length is invalid!"},
      {{"psi", "edit", pat, "--set", "1.1.1=2000", "--out", out}, "too large"},
      {{"psi", "edit", pat, "--set", "1.1.1=01fz", "--out", out}, "0-9,a-f or A-F"},
      {{"psi", "edit", pat, "--set", "0.0=01", "--out", out}, "is not editable"},
      {{"psi", "edit", pat, "--set", "9.9=01", "--out", out}, "no item at path 9.9"},
      {{"psi", "edit", pat, "--set", "1.1.1", "--out", out}, "PATH=VALUE"},
      {{"psi", "rebuild", junk, "--out", out}, "is not a PAT, CAT, PMT, NIT or SDT"},
      {{"psi", "rebuild", truncated, "--out", out}, "runs past the 12 received bytes"},
      {{"psi", "dump", dir.File("missing.bin")}, "missing.bin"},
      // One program in the PAT shows one of the two services: rebuilding would lose the other.
      {{"psi", "edit", sdt, "--pat", pat, "--set", "5=00ff", "--out", out}, "section_length says"},
  };
  for (const auto& [args, message] : cases) {
    std::string command;
    // The joined arguments label each failure so that the failing case can be told apart from the
    // others.
    for (const auto& a : args) command += a + " ";
    SCOPED_TRACE(command);
    const auto r = Cli(args);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
