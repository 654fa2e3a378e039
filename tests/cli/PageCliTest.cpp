/*
 * Drives the built CLI binary through its `page` subcommands and checks both what it prints and
 * what reaches a simulated device. The layout tests parse `page layouts` output, as JSON or as a
 * table, and look up layouts and fields by name. The device tests build a simulator whose
 * behaviour table adds handlers for a multiplexing SAS type, save the devices into an inventory
 * file, and then run `page get` or `page set` against that file. The handlers keep the last
 * written payload for each command, so a read after a set returns what the CLI wrote. Tests
 * compare the stored bytes with records built the same way the handlers build their defaults.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "link/ReplyView.h"
#include "model/Inventory.h"
#include "model/InventoryFile.h"
#include "pages/scrambler/SasCaBlock.h"
#include "pages/scrambler/SasMuxProgramRecord.h"
#include "sim/DeviceSimulator.h"
#include "wire/WireFraming.h"
#include "wire/WireRecord.h"

namespace {

// Every test in this file reaches the CLI through this call, either directly or through
// CliPageDevice::Page, which adds the inventory arguments first; the result carries the exit code
// and the captured output and error text.
CliResult Cli(const std::vector<std::string>& args) { return RunProgram(SOLMARAN_CLI, args); }

// Searches a JSON array in order and returns a pointer to the first element whose "name" matches,
// or nullptr when none does. The pointer stays valid only while list lives, and the ASSERT_NE
// checks after it stop a test before a dereference.
const nlohmann::json* FindByName(const nlohmann::json& list, const std::string& name) {
  for (const auto& item : list)
    if (item["name"] == name) return &item;
  return nullptr;
}

TEST(CliPageLayouts, JsonListsLayoutsWithCommandsAndFields) {
  const auto r = Cli({"page", "layouts", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto layouts = nlohmann::json::parse(r.out);
  const auto* qam = FindByName(layouts, "QamModulatorSettings");
  ASSERT_NE(qam, nullptr);
  EXPECT_EQ((*qam)["readCommand"], 0x33);
  EXPECT_EQ((*qam)["writeCommand"], 0x34);
  // size is the whole record and minimumLength the shortest reply accepted; tsId sits at offset
  // 32, just past that minimum, which is why it is marked as a tail field.
  EXPECT_EQ((*qam)["size"], 43);
  EXPECT_EQ((*qam)["minimumLength"], 32);
  const auto* tsId = FindByName((*qam)["fields"], "tsId");
  ASSERT_NE(tsId, nullptr);
  EXPECT_EQ((*tsId)["offset"], 32);
  EXPECT_EQ((*tsId)["tail"], true);
  const auto* reserved = FindByName((*qam)["fields"], "reserved");
  ASSERT_NE(reserved, nullptr);
  EXPECT_EQ((*reserved)["role"], "zeroed");

  const auto* qpsk = FindByName(layouts, "QpskModulatorSettings");
  ASSERT_NE(qpsk, nullptr);
  const auto* codeRate = FindByName((*qpsk)["fields"], "codeRate");
  ASSERT_NE(codeRate, nullptr);
  EXPECT_EQ((*codeRate)["values"].size(), 5u);
  EXPECT_EQ((*FindByName((*qpsk)["fields"], "attenuation"))["maximum"], 200);

  const auto* mux = FindByName(layouts, "MuxQamModulatorSettings");
  ASSERT_NE(mux, nullptr);
  EXPECT_EQ((*mux)["size"], 93);
  EXPECT_EQ((*mux)["minimumLength"], 93);
  EXPECT_EQ((*FindByName((*mux)["fields"], "tsId"))["format"], "hex");
}

TEST(CliPageLayouts, JsonShowsFramingGroupsAndNewFormats) {
  const auto r = Cli({"page", "layouts", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto layouts = nlohmann::json::parse(r.out);
  const auto* ca = FindByName(layouts, "SasCaBlock");
  ASSERT_NE(ca, nullptr);
  // The CA block read sends a fixed one-byte zero request and decodes its record from reply byte
  // 16; a reply byte of 0 means the write was accepted, which is what the simulator's CA write
  // handler returns when it keeps a block.
  EXPECT_EQ((*ca)["request"]["bytes"], "00");
  EXPECT_EQ((*ca)["recordOffset"], 16);
  EXPECT_EQ((*ca)["writeStatus"]["accepted"], 0);
  const auto& cas = (*ca)["arrays"][0];
  EXPECT_EQ(cas["name"], "cas");
  EXPECT_EQ((*FindByName(cas["fields"], "ecmgAddress"))["format"], "ipv4");

  const auto* program = FindByName(layouts, "SasMuxProgramRead");
  ASSERT_NE(program, nullptr);
  // This layout's request has two fields, input and program, and input is limited to 0..63;
  // RequestFieldsAreCheckedBeforeAnythingIsSent relies on that limit.
  EXPECT_EQ((*program)["request"]["fields"].size(), 2u);
  EXPECT_EQ((*FindByName((*program)["request"]["fields"], "input"))["maximum"], 63);
  EXPECT_EQ((*FindByName((*program)["fields"], "outputs"))["format"], "flags");
  EXPECT_EQ((*FindByName((*program)["fields"], "outputName"))["textLimit"], 31);

  const auto* status = FindByName(layouts, "Qam16Status");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ((*status)["arrays"][0]["perGroup"], 4);
  EXPECT_EQ((*status)["arrays"][0]["groupStride"], 16);
}

TEST(CliPageLayouts, TableNamesEveryLayout) {
  const auto r = Cli({"page", "layouts"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each string must appear somewhere in the plain table output, and the streamed part names the
  // one that is missing.
  for (const char* part : {"QamModulatorBlock", "QamModulatorSettings", "QpskModulatorSettings",
                           "MuxQamModulatorSettings", "read 0x33, write 0x34", "copy of ipInsertPort",
                           "record from reply byte 16", "request 000000 (input, program)", "channels[0..15].bitrate",
                           "write accepted when reply byte 0 is 0"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

// Request fields and refusals that are checked before anything is sent.
TEST(CliPageRequest, RequestFieldsAreCheckedBeforeAnythingIsSent) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // 64 is one past the input limit, channel is not a request field, a bare word has no '=', and
  // QamModulatorSettings takes no request fields at all.
  const Case cases[] = {
      {{"--layout", "SasMuxProgramRead", "--request", "input=64"}, "Input must be 0 to 63"},
      {{"--layout", "SasMuxProgramRead", "--request", "channel=1"}, "the fields are input, program"},
      {{"--layout", "SasMuxProgramRead", "--request", "input"}, "is not FIELD=VALUE"},
      {{"--layout", "QamModulatorSettings", "--request", "input=1"}, "without request fields"},
  };
  for (const auto& c : cases) {
    // The inventory path does not exist, so a case passes only if its request error is reported
    // before the inventory is opened; otherwise the error text would be about the inventory
    // instead.
    std::vector<std::string> args{"page", "get", "--inventory", "/nonexistent/devinfo.db", "--device", "x"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = Cli(args);
    EXPECT_NE(r.exitCode, 0) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// A multiplexing SAS device stand-in: answers program reads by the input and
// program they name, the CA block read from reply byte 16, and refuses a CA
// block whose encrypt period is 0.
constexpr std::uint16_t kMuxType = 0x4154;

// Builds the record the simulator answers with when nothing was written for this input and
// program. outputServiceId is 100 * input + program, so input 5 and program 1 give "501".
// streamCount is 2 and only streams[1].outputPid is set.
std::vector<std::uint8_t> ProgramRecordFor(std::uint8_t input, std::uint8_t program) {
  WireRecord record(SasMuxProgramRecord::Layout());
  record.SetText("inputName", "Input " + std::to_string(input));
  record.SetText("outputServiceId", std::to_string(100 * input + program));
  record.SetText("streamCount", "2");
  record.SetText("streams[1].outputPid", "0x111");
  return record.Encode();
}

// Builds the CA block returned until the CLI writes one: CAS entry 1 is enabled with its ECMG
// address, and encryptPeriod is 10. That value is nonzero, so the write handler does not refuse
// this block when the CLI writes it back with one field changed.
std::vector<std::uint8_t> CaBlockDefaults() {
  WireRecord record(SasCaBlock::Layout());
  record.SetText("cas[1].enabled", "on");
  record.SetText("cas[1].ecmgAddress", "10.0.0.5");
  record.SetText("encryptPeriod", "10");
  return record.Encode();
}

// Starts from the standard behaviours and registers four handlers for kMuxType: program read and
// write, and CA block read and write. Each write handler stores its payload in the device settings
// under the write command, and each read handler looks there first. That is how a set followed by
// a get, or a test's StoredSetting check, sees the bytes the CLI sent.
SimBehaviourTable MuxDeviceBehaviours() {
  SimBehaviourTable table = StandardSimBehaviours();
  const auto& program = SasMuxProgramRecord::InputProgramLayout();
  table.Register(kMuxType, program.readCommand, [&program](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    // A payload that does not fit the layout's request gets an empty reply instead of a record.
    if (!IsReadRequestFor(program, request.payload)) return out.Reply(program.readCommand, 1, 1, {});
    // The first two request bytes are the input and the program; the reply repeats them and adds
    // 2, giving a three-byte head before the record.
    const std::uint8_t input = request.payload[0], index = request.payload[1];
    std::vector<std::uint8_t> reply{input, index, 2};
    const auto written = state.settings.Stored(program.writeCommand);
    // Only one program write is kept, so the stored record is reused only when its first two bytes
    // name the same input and program, and its three-byte head is dropped before it is appended;
    // any other pair gets a freshly built default.
    const auto record = written && (*written)[0] == input && (*written)[1] == index
                            ? std::vector<std::uint8_t>(written->begin() + 3, written->end())
                            : ProgramRecordFor(input, index);
    reply.insert(reply.end(), record.begin(), record.end());
    out.Reply(program.readCommand, 1, 1, reply);
  });
  table.Register(kMuxType, program.writeCommand, [&program](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    // Stores the payload as sent, head included, and replaces any earlier program write.
    state.settings.Write(program.writeCommand, request.payload);
    out.Reply(program.writeCommand, 1, 1, {});
  });
  const auto& ca = SasCaBlock::Layout();
  table.Register(kMuxType, ca.readCommand, [&ca](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    if (!IsReadRequestFor(ca, request.payload)) return out.Reply(ca.readCommand, 1, 1, {});
    // Fills the first kReplyOffset bytes with 0x77, so a reader that ignored the offset would
    // decode visibly wrong values; the CA test checks that these bytes show up as 7s in the
    // payload.
    std::vector<std::uint8_t> reply(SasCaBlock::kReplyOffset, 0x77);  // head bytes the block does not use
    const auto block = state.settings.Stored(ca.writeCommand).value_or(CaBlockDefaults());
    reply.insert(reply.end(), block.begin(), block.end());
    out.Reply(ca.readCommand, 1, 1, reply);
  });
  table.Register(kMuxType, ca.writeCommand, [](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    // A write is refused when its length is not kSize or when bytes 176 and 177 are both zero. A
    // refused write leaves the stored block unchanged and replies with status 1; an accepted one
    // replies with 0.
    const bool refused = request.payload.size() != SasCaBlock::kSize || (request.payload[176] | request.payload[177]) == 0;
    if (!refused) state.settings.Write(SasCaBlock::kWriteCommand, request.payload);
    out.Reply(SasCaBlock::kWriteCommand, 1, 1, {std::uint8_t(refused ? 1 : 0)});
  });
  return table;
}

// Each test adds devices with Add, then calls SaveAll once, which starts the simulator and writes
// an inventory listing every device added so far; Page then runs the CLI against that file. A
// device added after SaveAll is not in the inventory.
class CliPageDevice : public ::testing::Test {
 protected:
  SimDevicePtr Add(const std::string& name, std::uint16_t type, std::uint32_t address) {
    SimDeviceConfig c;
    c.name = name;
    c.typeCode = type;
    c.address = address;
    std::string error;
    auto device = sim.AddDevice(c, &error);
    // EXPECT_TRUE is used because ASSERT_TRUE works only in functions returning void; a failed add
    // is reported and the empty pointer is still returned.
    EXPECT_TRUE(device) << error;
    return device;
  }
  void SaveAll() {
    std::string error;
    // The simulator starts before the inventory is built, so each device's address and port are
    // recorded as the running simulator reports them.
    ASSERT_TRUE(sim.Start(&error)) << error;
    Inventory inventory;
    auto node = inventory.AddNode("Lab").first;
    for (const auto& d : sim.devices())
      inventory.AddDevice(node, {d->name(), d->typeCode(), d->address(), d->port()}, nullptr);
    ASSERT_TRUE(SaveInventory(inventory, file, &error)) << error;
  }
  CliResult Page(std::vector<std::string> args) {
    // Turns {"get", ...} into {"page", "get", "--inventory", file, ...}: the inventory option goes
    // after the subcommand and "page" goes in front, so args must hold at least the subcommand.
    args.insert(args.begin() + 1, {"--inventory", file});
    args.insert(args.begin(), "page");
    return Cli(args);
  }

  // Members initialise in declaration order, so dir exists before file asks it for a path; sim is
  // given the table that carries the mux handlers.
  DeviceSimulator sim{MuxDeviceBehaviours()};
  TempDir dir;
  std::string file = dir.File("devinfo.db");
};

TEST_F(CliPageDevice, GetReadsTheProgramItsRequestNames) {
  Add("mux", kMuxType, 0x7F000E01);
  SaveAll();
  const auto r = Page({"get", "--device", "mux", "--layout", "SasMuxProgramRead", "--request", "input=5", "--request",
                       "program=1", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  // The request is the input, the program and a trailing zero byte. replyLength 286 is the
  // simulator's three-byte head plus the record, and received is three fewer.
  EXPECT_EQ(j["request"], "050100");
  EXPECT_EQ(j["replyLength"], 286);
  EXPECT_EQ(j["received"], 283);
  EXPECT_EQ(j["fields"]["outputServiceId"], "501");
  EXPECT_EQ(j["fields"]["inputName"], "Input 5");
  EXPECT_EQ(j["fields"]["streams[1].outputPid"], "0x111");
  EXPECT_FALSE(j["fields"].contains("streams[2].outputPid")) << "only the counted streams are listed";
  EXPECT_EQ(j["payload"].get<std::string>().substr(0, 6), "050102") << "the reply's head is shown as carried";
}

TEST_F(CliPageDevice, SetWritesBackToTheProgramItRead) {
  auto device = Add("mux", kMuxType, 0x7F000E02);
  SaveAll();
  const auto r = Page({"set", "--device", "mux", "--layout", "SasMuxProgramRead", "--request", "input=5", "--request",
                       "program=1", "outputName=Sports"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto written = device->StoredSetting(SasMuxProgramRecord::kWriteCommand);
  ASSERT_TRUE(written);
  // The expected stored bytes are the default record for input 5, program 1, with the six letters
  // of "Sports" at record offset 33 and no terminator copied, behind the head 5, 1, 0. The read
  // reply's head ended in 2, so the written head is not copied from the reply.
  auto expected = ProgramRecordFor(5, 1);
  const char name[] = "Sports";
  std::copy(name, name + 6, expected.begin() + 33);
  expected.insert(expected.begin(), {5, 1, 0});
  EXPECT_EQ(*written, expected);
}

TEST_F(CliPageDevice, CaBlockIsReadFromItsOffsetAndARefusedWriteFails) {
  auto device = Add("mux", kMuxType, 0x7F000E03);
  SaveAll();
  const auto r = Page({"get", "--device", "mux", "--layout", "SasCaBlock", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["fields"]["cas[1].ecmgAddress"], "10.0.0.5");
  EXPECT_EQ(j["fields"]["cas[1].enabled"], "on");
  // These 32 hex characters are the 16 head bytes of 0x77; they appear in the payload even though
  // the record is decoded from after them.
  EXPECT_EQ(j["payload"].get<std::string>().substr(0, 32), std::string(32, '7'));

  // The octets are given with leading zeros and must still be stored as the bytes 192, 168, 1, 20.
  const auto set = Page({"set", "--device", "mux", "--layout", "SasCaBlock", "cas[2].ecmgAddress=192.168.001.020"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  // The set reads the block and changes only the named field, so the stored block equals the
  // defaults with just those four bytes replaced; the 16 head bytes of the read reply are not part
  // of what is written.
  auto expected = CaBlockDefaults();
  const std::uint8_t address[] = {192, 168, 1, 20};
  std::copy(address, address + 4, expected.begin() + 88 + 7);
  EXPECT_EQ(device->StoredSetting(SasCaBlock::kWriteCommand), expected);

  // encryptPeriod 0 makes the simulator refuse the write; the CLI exits with 4 and reports status
  // 1, and the stored block stays as the previous set left it.
  const auto refused = Page({"set", "--device", "mux", "--layout", "SasCaBlock", "encryptPeriod=0"});
  EXPECT_EQ(refused.exitCode, 4) << refused.err;
  EXPECT_NE(refused.err.find("refused the write of SasCaBlock (status 1)"), std::string::npos) << refused.err;
  EXPECT_EQ(device->StoredSetting(SasCaBlock::kWriteCommand), expected);
}

// A QAM modulator's 43-byte settings with two values no field allows: a
// frequency above 99999.999 MHz and constellation 9.
std::vector<std::uint8_t> OddQamSettings() {
  // Four 0xFF bytes make the largest 32-bit value, 4294967295, which is expected to show as
  // 4294967.295 MHz. Bytes 28 to 42 get the distinct values 0xBC to 0xCA, so the hex payload shows
  // those tail bytes passing through unchanged.
  std::vector<std::uint8_t> b(43, 0);
  std::fill(b.begin(), b.begin() + 4, 0xFF);
  b[5] = 9;
  b[6] = 0xDB;
  b[7] = 0x1A;
  for (std::size_t i = 28; i < 43; ++i) b[i] = std::uint8_t(0xA0 + i);
  return b;
}

TEST_F(CliPageDevice, GetJsonShowsTheReplyAsCarriedAndMarksValuesOutOfRange) {
  // Both devices have their settings stored under 0x34, the QamModulatorSettings write command,
  // and partial gets only the first 35 bytes.
  auto partial = Add("partial", 0x4101, 0x7F000E04);
  auto odd = Add("odd", 0x4101, 0x7F000E05);
  const auto settings = OddQamSettings();
  partial->WithState([&](SimDeviceState& s) { s.settings.Write(0x34, std::span(settings).first(35)); });
  odd->WithState([&](SimDeviceState& s) { s.settings.Write(0x34, settings); });
  SaveAll();

  // 35 bytes: the extension did not arrive whole, but its first bytes did.
  auto r = Page({"get", "--device", "partial", "--layout", "QamModulatorSettings", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  // 35 bytes is past minimumLength 32 but short of size 43, so the reply is accepted while tail is
  // false and the tail field tsId is null.
  EXPECT_EQ(j["replyLength"], 35);
  EXPECT_EQ(j["tail"], false);
  EXPECT_TRUE(j["fields"]["tsId"].is_null());
  EXPECT_EQ(j["payload"], ToHex(std::span(settings).first(35))) << "the tail bytes as the device sent them";

  r = Page({"get", "--device", "odd", "--layout", "QamModulatorSettings", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  j = nlohmann::json::parse(r.out);
  // An out-of-range value is still shown, with its reason appended, and is listed again under
  // outOfRange; in-range fields such as symbolRate stay out of that map.
  EXPECT_EQ(j["fields"]["constellation"], "9 (not in list)");
  EXPECT_EQ(j["fields"]["frequency"], "4294967.295 (above 99999.999 MHz)");
  EXPECT_EQ(j["outOfRange"]["frequency"], "above 99999.999 MHz");
  EXPECT_EQ(j["outOfRange"]["constellation"], "not in list");
  EXPECT_FALSE(j["outOfRange"].contains("symbolRate"));
  EXPECT_EQ(j["fields"]["symbolRate"], "6.875");

  // The table form must carry the same reason text as the JSON form.
  const auto table = Page({"get", "--device", "odd", "--layout", "QamModulatorSettings"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_NE(table.out.find("above 99999.999 MHz"), std::string::npos) << table.out;
}

}  // namespace
