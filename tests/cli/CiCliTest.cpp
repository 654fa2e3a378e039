/*
 * Runs the ci verbs against two simulated CI receivers and checks each write by reading back
 * through the tool itself: the program list from ci programs --json, and the output parameters
 * from page get. Every test starts from the same list of three programs, Bypass, CI-1, Bypass, so
 * the refusal test can show nothing was written.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SimCliFixture.h"

namespace {

// ci programs|operate|service-id against simulated CI receivers: the
// single-channel one, and the multiplexing one whose program page writes the
// output parameters apart.
class CiCli : public SimCliFixture {
 protected:
  void SetUp() override { StartDevices({{"ci", 0x5106, 0x7F000E61}, {"cimux", 0x5176, 0x7F000E62}}); }

  // Puts the verb and --device in front, so callers pass only the verb's own options.
  CliResult Ci(const std::string& verb, const std::string& device, std::vector<std::string> args) {
    args.insert(args.begin(), {verb, "--device", device});
    return Run("ci", args);
  }
  // The programs of the DVB-S source as the analysis lists them.
  nlohmann::json Programs(const std::string& device) {
    const auto r = Ci("programs", device, {"--source", "DVB-S", "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // On failure an empty array is returned, so the callers' size checks fail instead of the JSON
    // parse throwing.
    return r.exitCode == 0 ? nlohmann::json::parse(r.out)["programs"] : nlohmann::json::array();
  }
  static std::vector<std::string> Statuses(const nlohmann::json& programs) {
    std::vector<std::string> out;
    for (const auto& p : programs) out.push_back(p["status"]);
    return out;
  }
  // The output parameters the device holds for DVB-S (source 2).
  nlohmann::json Output(const std::string& device) {
    const auto r = Run("page", {"get", "--device", device, "--layout", "CiOutputParameters", "--request", "source=2",
                                "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0 ? nlohmann::json::parse(r.out)["fields"] : nlohmann::json::object();
  }
};

TEST_F(CiCli, OperateWritesTheOperationAndOutputParametersThatReadBack) {
  // Both devices go through the same checks; SCOPED_TRACE names the one that failed.
  for (const std::string device : {"ci", "cimux"}) {
    SCOPED_TRACE(device);
    const auto before = Programs(device);
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(Statuses(before), (std::vector<std::string>{"Bypass", "CI-1", "Bypass"}));

    // Program numbers count from 1, so program 3 is the third entry of the list.
    auto r = Ci("operate", device, {"--program", "3", "--op", "CI-2", "tsId=00AB", "bitrate=41.5", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["status"], "CI-2");
    // The others go back as they were read.
    EXPECT_EQ(Statuses(Programs(device)), (std::vector<std::string>{"Bypass", "CI-1", "CI-2"}));
    const auto output = Output(device);
    // "00AB" reads back as 0xAB and 41.5 with three decimals.
    EXPECT_EQ(output["tsId"], "0xAB");
    EXPECT_EQ(output["bitrate"], "41.500");
    EXPECT_EQ(output["networkId"], "0x1");  // not named: as read

    // Delete changes only the program's status; the output parameters written above stay.
    r = Ci("operate", device, {"--program", "2", "--op", "Delete"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("set to Delete"), std::string::npos) << r.out;
    EXPECT_EQ(Statuses(Programs(device)), (std::vector<std::string>{"Bypass", "Delete", "CI-2"}));
    EXPECT_EQ(Output(device)["tsId"], "0xAB");
  }
}

TEST_F(CiCli, ServiceIdIsWrittenInTheProgramsRecordAndReadsBack) {
  auto r = Ci("service-id", "ci", {"--program", "1", "--sid", "1a2b"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto programs = Programs("ci");
  ASSERT_EQ(programs.size(), 3u);
  // The service ID is taken as hex, so "1a2b" reads back as 0x1A2B.
  EXPECT_EQ(programs[0]["serviceId"], 0x1A2B);
  EXPECT_EQ(programs[0]["name"], "News 24");  // the rest of the record as read
  EXPECT_EQ(programs[1]["serviceId"], 0x102);
}

// An empty message matches any error text, as find("") is 0, so those cases check only the
// non-zero exit.
TEST_F(CiCli, RefusalsExitNonZeroAndWriteNothing) {
  const struct {
    const char* verb;
    std::vector<std::string> args;
    const char* message;  // empty: the option parser's own
  } kRefused[] = {
      {"operate", {"--program", "1", "--op", "Pass"}, ""},
      {"operate", {"--program", "0", "--op", "CI-1"}, ""},
      {"operate", {"--program", "129", "--op", "CI-1"}, ""},
      {"operate", {"--program", "4", "--op", "CI-1"}, "--program 4: the source lists 3 programs"},
      {"operate", {"--program", "1", "--op", "CI-1", "bitrate=4x"}, "Total Bitrate must be between"},
      {"operate", {"--program", "1", "--op", "CI-1", "tsId=10000"}, "TS ID must be between"},
      {"operate", {"--program", "1", "--op", "CI-1", "pid=1"}, "\"pid\" is not an output parameter"},
      {"operate", {"--program", "1", "--op", "CI-1", "--source", "TS IP"}, "No this source2(TS IP)"},
      {"service-id", {"--program", "1", "--sid", "12G4"}, "Not HEX(0~9,A,B,C,D)"},
      {"service-id", {"--program", "1", "--sid", "10000"}, "Not HEX(0~9,A,B,C,D)"},
      {"service-id", {"--program", "1", "--sid", ""}, "Not HEX(0~9,A,B,C,D)"},
      {"service-id", {"--program", "9", "--sid", "12"}, "--program 9: the source lists 3 programs"},
  };
  for (const auto& c : kRefused) {
    const auto r = Ci(c.verb, "ci", c.args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // After every refusal the programs, service ID and output parameters still hold their starting
  // values.
  const auto programs = Programs("ci");
  EXPECT_EQ(Statuses(programs), (std::vector<std::string>{"Bypass", "CI-1", "Bypass"}));
  ASSERT_EQ(programs.size(), 3u);
  EXPECT_EQ(programs[0]["serviceId"], 0x101);
  EXPECT_EQ(Output("ci")["tsId"], "0x1");
}

}  // namespace
