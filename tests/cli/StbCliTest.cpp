/*
 * Drives the stb verbs of the command-line program against one simulated device: reading a key map
 * into a file, checking map files, writing an edited map back, and sending a key. check is run
 * through RunProgram with only a file path, without --inventory.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "SimCliFixture.h"
#include "TestSupport.h"

namespace {

// stb read|write|check|key against a simulated STB IR controller.
class StbCli : public SimCliFixture {
 protected:
  void SetUp() override { StartDevices({{"stb", 0x7201, 0x7F000E51}}); }
  CliResult Stb(const std::string& verb, std::vector<std::string> args) {
    // Every call names the device "stb" registered in SetUp, so tests pass only the verb's own
    // options.
    args.insert(args.begin(), {verb, "--device", "stb"});
    return Run("stb", args);
  }
  static std::string Text(const std::string& path) {
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
  }
};

TEST_F(StbCli, ReadCheckWriteAndReadBack) {
  const std::string map = dir.File("map.ir");
  auto r = Stb("read", {"--out", map});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string text = Text(map);
  EXPECT_NE(text.find("KeyDelay=500\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Separate]\nSTB1=1,0,Ok\nSTB40=4,0,Ok\n"), std::string::npos) << text;
  r = RunProgram(SOLMARAN_CLI, {"stb", "check", map});
  EXPECT_EQ(r.exitCode, 0) << r.err;

  // 12 is the length of "KeyDelay=500"; the rest of the map stays byte for byte, so the read-back
  // can be compared whole.
  text.replace(text.find("KeyDelay=500"), 12, "KeyDelay=800");
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // write reads it.
  std::ofstream(map, std::ios::binary | std::ios::trunc) << text;
  r = Stb("write", {"--in", map});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string back = dir.File("back.ir");
  r = Stb("read", {"--out", back});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A read after the write must reproduce the edited file exactly, so the new delay reached the
  // device and nothing else changed.
  EXPECT_EQ(Text(back), text);
}

TEST_F(StbCli, FaultsAndOneBoxControl) {
  const struct {
    const char* file;
    const char* fault;
  } kFaults[] = {
      {"[Separate]\nSTB3=Up,Power\n", "STB3: \"Power\" is not a key."},
      {"[Separate]\nSTB65=Up\n", "[Separate]: \"STB65\" is not STB1 to STB64."},
      {"[KeyMap]\nKeyDelay=30000\n", "KeyDelay must be between 0 and 25599."},
      {"[KeyMap]\nOk=12G456\n", "Key code of Ok must be 6 hexadecimal digits."},
  };
  const std::string bad = dir.File("bad.ir");
  CliResult r;
  // Each bad file overwrites the same path; check must exit nonzero and name that fault on stderr.
  for (const auto& c : kFaults) {
    std::ofstream(bad, std::ios::binary | std::ios::trunc) << c.file;
    r = RunProgram(SOLMARAN_CLI, {"stb", "check", bad});
    EXPECT_NE(r.exitCode, 0) << c.file;
    EXPECT_NE(r.err.find(c.fault), std::string::npos) << c.file << r.err;
  }

  // 65 is one past the highest STB number accepted.
  r = Stb("key", {"--stb", "65", "setone"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("--stb must be between 1 and 64."), std::string::npos) << r.err;
  // 40 is in range and is listed in the map read above.
  r = Stb("key", {"--stb", "40", "vol+"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
