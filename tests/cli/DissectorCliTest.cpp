/*
 * Checks the generated Wireshark Lua dissector in two ways. The first test calls the generator
 * directly and checks that filter names are lower-cased, sanitised and made unique, and that every
 * wire layout has an entry. The second test runs the device simulator as a background process that
 * writes a pcap capture, drives the tool against it, and appends hand-built faulty frames to the
 * capture. It then runs tshark with the generated script and compares the decoded tree with what
 * the tool printed. That test is skipped when tshark is not installed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <thread>

#include "BackgroundProgram.h"
#include "CliRunner.h"
#include "TestSupport.h"
#include "cli/DissectorAbbreviations.h"
#include "cli/DissectorScript.h"
#include "link/LinkFrame.h"
#include "model/DeviceCatalogue.h"
#include "model/InventoryFile.h"
#include "sim/PcapWriter.h"
#include "sim/SimManagerSocket.h"
#include "wire/WireLayoutRegistry.h"

extern char** environ;

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

TEST(DissectorScriptTest, FilterNamesAreLowerCaseAndNeverTwice) {
  const struct {
    const char* text;
    const char* part;
  } parts[] = {
      {"QamModulatorSettings", "qammodulatorsettings"},
      {"symbolRate", "symbolrate"},
      {"Qam-Page 2", "qam_page_2"},
      {"rf[0].tsId", "rf_0_tsid"},
      {"--", "field"},
  };
  // As the cases show, letters are lower-cased, each run of other characters becomes one
  // underscore, and a text with nothing usable left becomes "field".
  for (const auto& p : parts) EXPECT_EQ(DissectorNamePart(p.text), p.part) << p.text;

  // Take returns a name unchanged the first time and appends _2 on a repeat. Asking for
  // solmaran.qam_2 after it was handed out yields solmaran.qam_2_2.
  DissectorAbbreviations names;
  EXPECT_EQ(names.Take("solmaran.qam"), "solmaran.qam");
  EXPECT_EQ(names.Take("solmaran.qam"), "solmaran.qam_2");
  EXPECT_EQ(names.Take("solmaran.qam_2"), "solmaran.qam_2_2");

  // Every field and expert name of the whole script: Wireshark refuses to
  // load a script that registers one twice.
  const std::string script = GenerateDissectorScript();
  // Captures the quoted first argument of every ProtoField constructor and every ProtoExpert.new
  // call; group 2 holds the name.
  const std::regex registered(R"re((ProtoField\.\w+|ProtoExpert\.new)\("([^"]*)")re");
  std::set<std::string> seen;
  std::size_t count = 0;
  for (auto it = std::sregex_iterator(script.begin(), script.end(), registered); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[2];
    ++count;
    EXPECT_TRUE(seen.insert(name).second) << name << " is registered twice";
    // Each name must be solmaran followed by one or more dot-separated segments of lower-case
    // letters, digits and underscores.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(solmaran(\.[a-z0-9_]+)+)"))) << name;
  }
  EXPECT_GT(count, AllWireLayouts().size());
  // Every declared layout has its entry.
  for (const WireLayout* layout : AllWireLayouts())
    EXPECT_NE(script.find("  { -- " + std::string(layout->name) + "\n"), std::string::npos) << layout->name;
}

// Asks the shell whether tshark is on the PATH; an exit code of 0 means it was found.
bool HaveTshark() { return RunProgram("/bin/sh", {"-c", "command -v tshark"}).exitCode == 0; }

// solmaran-devsim serving an inventory with --capture; killed at the end
// without a chance to close its file.
BackgroundProgram CapturingSimulator(const std::string& inventory, const std::string& capture) {
  // The identification code and versions passed here are what the simulator answers with. The
  // capture test compares the tree against what status printed for them.
  return BackgroundProgram(SOLMARAN_DEVSIM, {"--inventory", inventory, "--capture", capture, "--id-code", "0a0b0c",
                                             "--sw-version", "2.5", "--hw-version", "3.16"});
}

// Appends raw bytes at the end of the file, so the extra pcap records follow those the simulator
// wrote.
void AppendBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The packets' "solmaran" layers (null for a packet the dissector left alone).
struct DecodedPacket {
  // link is the solmaran layer; ip and udp are kept for the address and checksum checks.
  json link, ip, udp;
};

// Walks tshark's -T json packet array and takes each packet's solmaran, ip and udp layers, with
// null where a layer is absent.
std::vector<DecodedPacket> Packets(const json& packets) {
  std::vector<DecodedPacket> out;
  for (const auto& p : packets) {
    const auto& layers = p["_source"]["layers"];
    out.push_back({layers.value("solmaran", json()), layers.value("ip", json()), layers.value("udp", json())});
  }
  return out;
}

// Returns the string value, or an empty string when the layer lacks the key or holds a non-string
// value. Lookups on null layers or on subtrees therefore give "" instead of throwing.
std::string Field(const json& layer, const std::string& name) {
  return layer.contains(name) && layer[name].is_string() ? layer[name].get<std::string>() : std::string();
}

TEST(DissectorCaptureTest, TsharkDecodesWhatTheToolExchangedWithTheSimulator) {
  if (!HaveTshark()) GTEST_SKIP() << "tshark is not installed (scripts/setup installs it)";
  TempDir dir;
  const std::string inventoryPath = dir.File("lab.db"), capture = dir.File("cap.pcap"), script = dir.File("s.lua");
  // Used as every device's port in the inventory and as the dissector's port preference.
  const std::uint16_t port = ManagerSocket().port();
  const std::uint32_t address = 0x7F001201;
  // A QAM modulator; a four-carrier one (an array of RF outputs); an ASI
  // scrambler (secret control words).
  const std::map<std::string, std::uint16_t> types = {
      {"127.0.18.1", 0x4101}, {"127.0.18.2", 0x4104}, {"127.0.18.3", 0x3101}};
  Inventory inventory;
  const auto node = inventory.AddNode("Lab").first;
  inventory.AddDevice(node, {"qam", 0x4101, address, port}, nullptr);
  inventory.AddDevice(node, {"four", 0x4104, address + 1, port}, nullptr);
  inventory.AddDevice(node, {"scrambler", 0x3101, address + 2, port}, nullptr);
  std::string error;
  ASSERT_TRUE(SaveInventory(inventory, inventoryPath, &error)) << error;

  BackgroundProgram sim = CapturingSimulator(inventoryPath, capture);
  ASSERT_TRUE(sim.started());
  json status;
  // Polls status up to 50 times, 100 ms apart (about 5 s), until the first and third devices
  // report online. It keeps the first device's entry for the version check at the end.
  for (int i = 0; i < 50; ++i) {
    const CliResult r = RunProgram(SOLMARAN_CLI, {"status", "--inventory", inventoryPath, "--json"});
    if (r.exitCode == 0 && json::parse(r.out)["devices"][0]["online"] == true &&
        json::parse(r.out)["devices"][2]["online"] == true) {
      status = json::parse(r.out)["devices"][0];
      break;
    }
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_FALSE(status.is_null()) << "the simulated device never answered";
  // Inserts the inventory and device options after the two subcommand words, so {"page","get",...}
  // becomes page get --inventory PATH --device NAME .... A non-zero exit is recorded, but the
  // result is still returned.
  const auto device = [&](std::vector<std::string> args, const std::string& name = "qam") {
    args.insert(args.begin() + 2, {"--inventory", inventoryPath, "--device", name});
    const CliResult r = RunProgram(SOLMARAN_CLI, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r;
  };
  const json read = json::parse(device({"page", "get", "--layout", "QamModulatorSettings", "--json"}).out);
  const json written = json::parse(device({"page", "set", "--layout", "QamModulatorSettings", "--json",
                                           "frequency=474.25", "constellation=256QAM", "tsId=77"}).out);
  device({"config", "export", "--out", dir.File("qam.cfg")});
  const json carriers = json::parse(device({"page", "get", "--layout", "MultiQamSettings", "--json"}, "four").out);
  device({"page", "get", "--layout", "ScramblerControlWords", "--json", "--reveal-secrets"}, "scrambler");
  // SIGKILL leaves the simulator no chance to flush or close the capture, so only records it had
  // already written are there.
  sim.Wait(SIGKILL);  // no chance to close: what was captured must already be in the file

  // The ASI scrambler may answer without a CRC.
  auto uncheckedPoll = BuildLinkFrame(0x3101, LinkFrame::kPoll, 1, 1, nullptr, 0);
  // Cutting the poll to its header drops the CRC; the record is sent from the scrambler's address.
  uncheckedPoll.resize(LinkFrame::kHeaderSize);
  AppendBytes(capture, PcapWriter::Record({address + 2, port}, {0x7F000001, 40000}, uncheckedPoll,
                                          PcapWriter::Clock::now(), 7));
  // A settings reply cut short, and a frame with a wrong CRC, as a device with a fault would send them.
  const std::vector<std::uint8_t> cut(10, 0x01);
  // A 0x33 frame from the QAM device with only 10 payload bytes. The dissector takes it as a
  // QamModulatorSettings read reply and must mark it short.
  AppendBytes(capture, PcapWriter::Record({address, port}, {0x7F000001, 40000},
                                          BuildLinkFrame(0x4101, 0x33, 1, 1, cut.data(), 10), PcapWriter::Clock::now(), 8));
  auto bad = BuildLinkFrame(0x4101, LinkFrame::kPoll, 1, 1, nullptr, 0);
  // Flipping bits in the last byte breaks the CRC but keeps the frame's length.
  bad.back() ^= 0x5A;
  AppendBytes(capture, PcapWriter::Record({address, port}, {0x7F000001, 40000}, bad, PcapWriter::Clock::now(), 9));

  ASSERT_EQ(RunProgram(SOLMARAN_CLI, {"dissector", "--out", script}).exitCode, 0);
  // Decodes with the script, the port preference and IP/UDP checksum checking turned on, and
  // prints JSON with repeated keys merged into arrays.
  const CliResult shark = RunProgram("tshark", {"-r", capture, "-X", "lua_script:" + script, "-o",
                                                "solmaran.port:" + std::to_string(port), "-o", "ip.check_checksum:TRUE",
                                                "-o", "udp.check_checksum:TRUE", "-T", "json", "--no-duplicate-keys"});
  ASSERT_EQ(shark.exitCode, 0) << shark.err;
  EXPECT_EQ(shark.err.find("Lua: Error"), std::string::npos) << shark.err;
  const auto packets = Packets(json::parse(shark.out));
  ASSERT_GT(packets.size(), 10u);

  std::map<std::string, int> commands;
  for (std::size_t i = 0; i < packets.size(); ++i) {
    const auto& p = packets[i];
    SCOPED_TRACE("packet " + std::to_string(i + 1));
    ASSERT_TRUE(p.link.is_object()) << "every captured datagram is a frame";
    const std::string device = Field(p.ip, "ip.src") == "127.0.0.1" ? Field(p.ip, "ip.dst") : Field(p.ip, "ip.src");
    ASSERT_TRUE(types.contains(device)) << device;
    EXPECT_EQ(Field(p.link, "solmaran.type_name"), FindDeviceType(types.at(device))->name);
    EXPECT_EQ(Field(p.ip, "ip.checksum.status"), "1");
    EXPECT_EQ(Field(p.udp, "udp.checksum.status"), "1");
    // Counting from the end: the last packet is the bad-CRC frame (status 0) and the third last is
    // the header-only poll (status 3). The cut reply, second last, and all the others have a good
    // CRC (status 1).
    const std::size_t fromEnd = packets.size() - i;  // 1: the bad CRC, 3: the frame without one
    EXPECT_EQ(Field(p.link, "solmaran.crc.status"), fromEnd == 1 ? "0" : fromEnd == 3 ? "3" : "1");
    ++commands[Field(p.link, "solmaran.cmd_name")];
  }
  // The injected frame is kept and flagged.
  EXPECT_NE(shark.out.find("\"solmaran.crc.bad\""), std::string::npos);
  EXPECT_GE(commands["Poll"], 3);
  EXPECT_GE(commands["Version"], 2);
  // Five: the request and reply of page get, the request and reply of set's own read, and the
  // injected cut reply.
  EXPECT_EQ(commands["Read QamModulatorSettings"], 5);  // get, and set's read: request and reply each; the cut one
  EXPECT_EQ(commands["Write QamModulatorSettings"], 2);
  EXPECT_GE(commands["Configuration export"], 2);

  // Collects, in capture order, the solmaran layers that have this layout and role.
  const auto with = [&](const std::string& name, const std::string& role) {
    std::vector<json> out;
    for (const auto& p : packets)
      if (Field(p.link, "solmaran.layout") == name && Field(p.link, "solmaran.role") == role) out.push_back(p.link);
    return out;
  };
  const auto replies = with("QamModulatorSettings", "read reply");
  const auto writes = with("QamModulatorSettings", "write");
  ASSERT_EQ(replies.size(), 3u);  // get, set's read, and the cut reply injected above
  ASSERT_EQ(writes.size(), 1u);
  // replies[0] comes from page get and writes[0] from page set, so their decoded values can be
  // compared with the tool's JSON.
  const auto& decodedRead = replies[0]["solmaran.qammodulatorsettings"];
  const auto& decodedWrite = writes[0]["solmaran.qammodulatorsettings"];
  EXPECT_DOUBLE_EQ(std::stod(Field(decodedRead, "solmaran.qammodulatorsettings.frequency")),
                   std::stod(read["fields"]["frequency"].get<std::string>()));
  EXPECT_DOUBLE_EQ(std::stod(Field(decodedWrite, "solmaran.qammodulatorsettings.frequency")), 474.25);
  EXPECT_EQ(Field(decodedRead, "solmaran.qammodulatorsettings.tsid"), read["fields"]["tsId"].get<std::string>());
  EXPECT_EQ(Field(decodedWrite, "solmaran.qammodulatorsettings.tsid"), "77");
  EXPECT_EQ(written["fields"]["tsId"], "77");

  // The cut reply is marked short and nothing of it is read as fields.
  const auto& cutReply = packets[packets.size() - 2].link;
  EXPECT_EQ(Field(cutReply, "solmaran.role"), "read reply");
  EXPECT_FALSE(cutReply.contains("solmaran.qammodulatorsettings")) << cutReply.dump(1);
  EXPECT_NE(cutReply.dump().find("solmaran.short"), std::string::npos) << cutReply.dump(1);

  // Arrays: one subtree per record, the values the tool read.
  const auto carrierReplies = with("MultiQamSettings", "read reply");
  ASSERT_EQ(carrierReplies.size(), 1u);
  // tshark lists the record subtrees (text items) in order under "_ws.lua.text".
  const json records = carrierReplies[0]["solmaran.multiqamsettings"]["solmaran.multiqamsettings.rf"]["_ws.lua.text"];
  ASSERT_TRUE(records.is_array()) << carrierReplies[0].dump(1);
  ASSERT_EQ(records.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string rf = "rf[" + std::to_string(i) + "]";
    EXPECT_DOUBLE_EQ(std::stod(Field(records[i], "solmaran.multiqamsettings.rf.frequency")),
                     std::stod(carriers["fields"][rf + ".frequency"].get<std::string>())) << rf;
    EXPECT_EQ(Field(records[i], "solmaran.multiqamsettings.rf.tsid"), carriers["fields"][rf + ".tsId"]) << rf;
  }

  // Secret fields are there, without their value.
  const auto words = with("ScramblerControlWords", "read reply");
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(Field(words[0]["solmaran.scramblercontrolwords"], "solmaran.scramblercontrolwords.words"), "");

  // Field by field, as the tree shows them: the label, then the value as the tool printed it.
  const json layouts = json::parse(RunProgram(SOLMARAN_CLI, {"page", "layouts", "--json"}).out);
  const auto layout = std::find_if(layouts.begin(), layouts.end(),
                                   [](const json& l) { return l["name"] == "QamModulatorSettings"; });
  ASSERT_NE(layout, layouts.end());
  const CliResult tree = RunProgram("tshark", {"-r", capture, "-X", "lua_script:" + script, "-o",
                                               "solmaran.port:" + std::to_string(port), "-V", "-Y", "solmaran.role == \"write\""});
  ASSERT_EQ(tree.exitCode, 0) << tree.err;
  int checked = 0;
  for (const auto& f : (*layout)["fields"]) {
    if (f["role"] != "value" || f["format"] == "bytes") continue;
    std::string line = f["label"].get<std::string>() + ": " + written["fields"][f["name"].get<std::string>()].get<std::string>();
    if (f.contains("unit")) line += " " + f["unit"].get<std::string>();
    EXPECT_NE(tree.out.find("        " + line + "\n"), std::string::npos) << line << "\n" << tree.out;
    ++checked;
  }
  EXPECT_GT(checked, 10);

  // Without the port preference the heuristic finds every frame by its CRC
  // (so neither the one with a bad CRC nor the one without).
  const CliResult heuristic = RunProgram("tshark", {"-r", capture, "-X", "lua_script:" + script, "-o",
                                                    "solmaran.port:1", "-T", "fields", "-e", "solmaran.type"});
  ASSERT_EQ(heuristic.exitCode, 0) << heuristic.err;
  std::size_t recognised = 0, lines = 0;
  std::istringstream in(heuristic.out);
  for (std::string line; std::getline(in, line);) {
    ++lines;
    if (!line.empty()) ++recognised;
  }
  EXPECT_EQ(lines, packets.size());
  // The two frames without a valid CRC, the header-only poll and the corrupted one, are the ones
  // left unrecognised.
  EXPECT_EQ(recognised, packets.size() - 2);

  // The link engine's own replies, against what status printed.
  const CliResult link = RunProgram("tshark", {"-r", capture, "-X", "lua_script:" + script, "-o",
                                               "solmaran.port:" + std::to_string(port), "-V", "-Y",
                                               "solmaran.cmd <= 2 && solmaran.length > 0"});
  EXPECT_NE(link.out.find("Identification code: " + status["identificationCode"].get<std::string>() + "\n"),
            std::string::npos) << link.out;
  EXPECT_NE(link.out.find("Software version: " + status["softwareVersion"].get<std::string>() + "\n"),
            std::string::npos) << link.out;
  EXPECT_NE(link.out.find("Hardware version: " + status["hardwareVersion"].get<std::string>() + "\n"),
            std::string::npos) << link.out;
}

}  // namespace
