/*
 * Runs the command-line tool with no devices: the catalogue as JSON and as a table, building and
 * accepting single frames, and adding, listing, editing and removing inventory records in a
 * devinfo.db file. Frame refusals exit with code 3. Each CliInventory test gets a fresh temporary
 * folder whose devinfo.db does not exist until the first add, which lets the refusal test check
 * that nothing was written.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"

namespace {

CliResult Cli(const std::vector<std::string>& args) { return RunProgram(SOLMARAN_CLI, args); }

TEST(CliCatalogue, JsonListsEveryTypeWithItsPages) {
  const auto r = Cli({"catalogue", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto types = nlohmann::json::parse(r.out);
  // 62 types in catalogue order; the tests below address types by that position.
  ASSERT_EQ(types.size(), 62u);
  EXPECT_EQ(types[15]["code"], "0x4125");
  EXPECT_EQ(types[15]["pages"][0]["class"], "Cqam4");
  EXPECT_EQ(types[15]["pages"][0]["parameter"], 35);
  EXPECT_EQ(types[61]["pages"][0]["title"], "STB IR Controler");
  // Position 14 (ASI QAM Modulator(Multiplexer)): "Multiplex" and "Modulator" are built, as is
  // the STB IR controller's page.
  EXPECT_EQ(types[14]["pages"][1]["class"], "CmuxQAM");
  EXPECT_EQ(types[14]["pages"][1]["built"], true);
  EXPECT_EQ(types[14]["pages"][0]["built"], true);
  EXPECT_EQ(types[61]["pages"][0]["built"], true);
  // Every page of every type must carry a boolean built flag.
  for (const auto& type : types)
    for (const auto& page : type["pages"]) EXPECT_TRUE(page["built"].is_boolean()) << page.dump();
}

// The first page the JSON marks unbuilt must show in the table with "(not built)"; when every page
// is built only the fixed lines below are checked.
TEST(CliCatalogue, TableMarksPagesThatAreNotBuilt) {
  const auto r = Cli({"catalogue"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Whichever page this build still lacks is marked so in the table.
  const auto json = Cli({"catalogue", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  std::string unbuilt;
  for (const auto& type : nlohmann::json::parse(json.out))
    for (const auto& page : type["pages"])
      if (!page["built"].get<bool>() && unbuilt.empty())
        unbuilt = "\"" + page["title"].get<std::string>() + "\" " + page["class"].get<std::string>() + " " +
                  std::to_string(page["parameter"].get<int>()) + " (not built)";
  if (!unbuilt.empty()) {
    EXPECT_NE(r.out.find(unbuilt), std::string::npos) << unbuilt << "\n" << r.out;
  }
  // A table line is the quoted title, the class and the parameter, ended by ";" for a built page
  // or "(not built)" otherwise.
  EXPECT_EQ(r.out.find("CStbKeyCtrl 0 (not built)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"Multiplex\" CMuxChannelView 3;"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"Modulator\" CmuxQAM 0;"), std::string::npos) << r.out;
}

TEST(CliFrame, BuildsTheWorkedPollFrameAndAcceptsIt) {
  const auto built = Cli({"frame", "build", "--type", "0x1101", "--cmd", "1"});
  ASSERT_EQ(built.exitCode, 0) << built.err;
  // Build prints upper-case hex bytes separated by spaces; accept reads the same bytes with a
  // space in the middle, so spaces inside the hex are skipped.
  EXPECT_EQ(built.out, "11 01 01 01 01 00 00 A7 B1 0A 5E\n");
  const auto accepted = Cli({"frame", "accept", "110101010100 00A7B10A5E", "--json"});
  ASSERT_EQ(accepted.exitCode, 0) << accepted.err;
  const auto j = nlohmann::json::parse(accepted.out);
  EXPECT_EQ(j["accepted"], true);
  EXPECT_EQ(j["length"], 7);
  EXPECT_EQ(j["typeCode"], 0x1101);
}

TEST(CliFrame, RefusalsExitNonZero) {
  // Exit code 3 marks a datagram that accept refuses.
  EXPECT_EQ(Cli({"frame", "accept", "1101010101000000000000"}).exitCode, 3);
  // 5 and 3 header bytes followed by their own CRC: no header, so no frame.
  for (const char* shortDatagram : {"110101010186a23846", "1101017deec59c"}) {
    const auto r = Cli({"frame", "accept", shortDatagram});
    EXPECT_EQ(r.exitCode, 3) << shortDatagram;
    EXPECT_NE(r.out.find("shorter than a 7-byte header and its CRC"), std::string::npos) << r.out;
  }
  // A type code over 16 bits, a command over 255 and a payload that is not whole hex bytes are all
  // refused.
  EXPECT_NE(Cli({"frame", "build", "--type", "0x10000", "--cmd", "1"}).exitCode, 0);
  EXPECT_NE(Cli({"frame", "build", "--type", "0x1101", "--cmd", "256"}).exitCode, 0);
  EXPECT_NE(Cli({"frame", "build", "--type", "0x1101", "--cmd", "1", "--payload", "abc"}).exitCode, 0);
}

class CliInventory : public ::testing::Test {
 protected:
  TempDir dir;
  // dir is declared before file, so the folder exists when file's path is formed.
  std::string file = dir.File("devinfo.db");
  CliResult Add(const std::string& node, const std::string& name, const std::string& type, const std::string& ip,
                const std::string& port = "2009") {
    return Cli({"inventory", "add", file, "--node", node, "--name", name, "--type", type, "--ip", ip, "--port", port});
  }
};

TEST_F(CliInventory, AddListEditRemoveRoundTrip) {
  ASSERT_EQ(Add("North", "qam-1", "ASI QAM Modulator", "127.0.0.5").exitCode, 0);
  ASSERT_EQ(Add("North", "enc-1", "0x1101", "127.0.0.6", "3000").exitCode, 0);
  ASSERT_EQ(Add("South", "mux", "ASI Multiplexer(8ASI)", "127.0.0.7").exitCode, 0);
  // Each add appends one fixed-size 114-byte record.
  EXPECT_EQ(ReadBytes(file).size(), 3u * 114u);

  auto list = Cli({"inventory", "list", file, "--json"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  auto j = nlohmann::json::parse(list.out);
  ASSERT_EQ(j["nodes"].size(), 2u);
  // Devices keep the order they were added within their node, and a type given by name is stored
  // as its code.
  EXPECT_EQ(j["nodes"][0]["devices"][1]["name"], "enc-1");
  EXPECT_EQ(j["nodes"][0]["devices"][1]["port"], 3000);
  EXPECT_EQ(j["nodes"][0]["devices"][0]["code"], "0x4101");

  // --device takes either ip:port or a device name.
  ASSERT_EQ(Cli({"inventory", "edit", file, "--device", "127.0.0.6:3000", "--name", "enc-2", "--port", "3001"}).exitCode, 0);
  ASSERT_EQ(Cli({"inventory", "remove", file, "--device", "qam-1"}).exitCode, 0);
  j = nlohmann::json::parse(Cli({"inventory", "list", file, "--json"}).out);
  ASSERT_EQ(j["nodes"][0]["devices"].size(), 1u);
  EXPECT_EQ(j["nodes"][0]["devices"][0]["name"], "enc-2");
  EXPECT_EQ(j["nodes"][0]["devices"][0]["port"], 3001);
}

struct Refusal {
  std::vector<std::string> extra;  // replaces the defaults of the add command
  std::string message;
};

TEST_F(CliInventory, AddRefusesBadInputWithTheDialogTextsAndWritesNothing) {
  const Refusal cases[] = {
      {{"--name", ""}, "Device Name should not be empty!"},
      {{"--type", ""}, "Please select device type!"},
      {{"--type", "No Such Type"}, "Please select device type!"},
      {{"--port", "0"}, "Port range should be between 0-65535!"},
      {{"--port", "65536"}, "Port range should be between 0-65535!"},
      {{"--port", "20x"}, "Port range should be between 0-65535!"},
      {{"--ip", "10.0.0"}, "is not a dotted IPv4 address"},
      {{"--ip", "10.0.0.256"}, "is not a dotted IPv4 address"},
      {{"--name", std::string(48, 'n')}, "longer than 47"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"inventory", "add", file, "--node", "N", "--name", "d",
                                  "--type", "0x1101", "--ip", "1.2.3.4", "--port", "2009"};
    // The arguments after the file come in option and value pairs from index 3; each option named
    // in extra has its value replaced.
    for (std::size_t i = 0; i < c.extra.size(); i += 2)
      for (std::size_t k = 3; k < args.size(); k += 2)
        if (args[k] == c.extra[i]) args[k + 1] = c.extra[i + 1];
    const auto r = Cli(args);
    EXPECT_NE(r.exitCode, 0) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The file is not created, since a refused add is the first write of this folder.
    EXPECT_FALSE(std::filesystem::exists(file)) << c.message;
  }
}

// A second device at the same IP on another port is added with a warning; removing by the now
// shared name is refused, lists both ip:port candidates and leaves the file unchanged.
TEST_F(CliInventory, ConflictsWarnAmbiguousNamesAreRefusedWithCandidates) {
  ASSERT_EQ(Add("N", "twin", "0x1101", "10.1.1.1").exitCode, 0);
  const auto second = Add("N", "twin", "0x4101", "10.1.1.1", "2010");
  ASSERT_EQ(second.exitCode, 0);
  EXPECT_NE(second.err.find("twin IP Conflict With Other Device,\nName:twin"), std::string::npos);

  const auto before = ReadBytes(file);
  const auto r = Cli({"inventory", "remove", file, "--device", "twin"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("10.1.1.1:2009"), std::string::npos);
  EXPECT_NE(r.err.find("10.1.1.1:2010"), std::string::npos);
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_NE(Cli({"inventory", "edit", file, "--device", "nobody", "--name", "x"}).exitCode, 0);
  EXPECT_NE(Cli({"inventory", "list", dir.File("absent.db")}).exitCode, 0);
}

TEST_F(CliInventory, AddKeepsRecordsOfTypesItDoesNotKnow) {
  ASSERT_EQ(Add("N", "known", "0x1101", "10.1.1.1").exitCode, 0);
  auto bytes = ReadBytes(file);
  auto unknown = bytes;
  // The second record is a copy of the first with one name byte changed and bytes 96 and 97 set to
  // the type code, low byte first.
  unknown[48] = 'u';
  unknown[96] = 0xEF;  // type code 0xBEEF
  unknown[97] = 0xBE;
  bytes.insert(bytes.end(), unknown.begin(), unknown.end());
  WriteBytes(file, bytes);
  const auto r = Add("N", "more", "0x1101", "10.1.1.2");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto after = ReadBytes(file);
  ASSERT_EQ(after.size(), 3u * 114u);
  // The first two records, the unknown one included, must come back unchanged, with the new record
  // appended as the third.
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 228), bytes);
}

}  // namespace
