/*
 * Exercises the mux subcommand, which lists input and output programs, selects an input program
 * into an output, edits a selected program's fields and removes it. It runs against devices that
 * SimCliFixture starts, each given a name, a type code and an address in SetUp, and every call
 * goes through Mux, which puts the "mux" verb before the arguments. The tests rely on state that
 * the simulated device keeps between commands: a program selected by one call is listed, edited
 * and removed by later calls. Refusals are checked by a non-zero exit code and a piece of the
 * error text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SimCliFixture.h"

namespace {

// mux inputs|outputs|select|remove|edit against simulated devices: a
// one-output multiplexer with IP outputs, the two-output multiplexer and
// an encoder's ASI input.
class MuxCli : public SimCliFixture {
 protected:
  // These names are the --device values that the tests below pass.
  void SetUp() override {
    StartDevices({{"mux", 0x2115, 0x7F000E51}, {"mux2", 0x2102, 0x7F000E52}, {"enc", 0x1102, 0x7F000E53}});
  }
  CliResult Mux(std::vector<std::string> args) { return Run("mux", std::move(args)); }
  // Adds --json and takes the "programs" array. On failure it records a failing expectation and
  // returns an empty array, so later size checks fail instead of parsing an error message.
  nlohmann::json Programs(std::vector<std::string> args) {
    args.push_back("--json");
    const auto r = Mux(std::move(args));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0 ? nlohmann::json::parse(r.out)["programs"] : nlohmann::json::array();
  }
};

TEST_F(MuxCli, AnalyseSelectEditRemove) {
  const auto inputs = Programs({"inputs", "--device", "mux", "--channel", "2"});
  ASSERT_EQ(inputs.size(), 3u);
  EXPECT_EQ(inputs[1]["name"], "CH2 Program 2");
  // The PMT PID comes back as a number: 0x220 is 544.
  EXPECT_EQ(inputs[1]["pmtPid"], 0x220);

  auto r = Mux({"inputs", "--device", "mux", "--channel", "5"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("Channel 5 no input!"), std::string::npos) << r.err;

  // Nothing is in the outputs before the first select.
  EXPECT_TRUE(Programs({"outputs", "--device", "mux", "--channel", "2"}).empty());
  r = Mux({"select", "--device", "mux", "--channel", "2", "--program", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Selecting the same program a second time is refused with the device's own message.
  r = Mux({"select", "--device", "mux", "--channel", "2", "--program", "2"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("The program has already been selected!"), std::string::npos) << r.err;

  // On this device serviceId is decimal (77 reads back as 77), while stream PIDs are hex (1FF0
  // reads back as 0x1FF0). stream1 sets the first entry of streams.
  r = Mux({"edit", "--device", "mux", "--channel", "2", "--program", "2", "name=News", "serviceId=77",
           "stream1=1FF0", "ipIndex=3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Without --channel, outputs lists the selected programs of every channel.
  auto outputs = Programs({"outputs", "--device", "mux"});
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0]["name"], "News");
  EXPECT_EQ(outputs[0]["serviceId"], 77);
  EXPECT_EQ(outputs[0]["ipIndex"], 3);
  EXPECT_EQ(outputs[0]["streams"][0]["pid"], 0x1FF0);

  r = Mux({"remove", "--device", "mux", "--channel", "2", "--program", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Programs({"outputs", "--device", "mux"}).empty());
}

// Refused edits leave the device's program as it was.
TEST_F(MuxCli, RefusedEditsExitNonZero) {
  // Both programs are selected so that program 1 can hold IP index 5, which the ipIndex case below
  // then collides with.
  ASSERT_EQ(Mux({"select", "--device", "mux", "--channel", "1", "--program", "1"}).exitCode, 0);
  ASSERT_EQ(Mux({"select", "--device", "mux", "--channel", "1", "--program", "2"}).exitCode, 0);
  ASSERT_EQ(Mux({"edit", "--device", "mux", "--channel", "1", "--program", "1", "ipIndex=5"}).exitCode, 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"stream1=2000", "0x1FFF"},  // PID out of range
      {"serviceId=12x", "Service ID"},  // not a number
      {"ipIndex=5", "IP-Index conflict with channel(1) program(1)"},
      {"ipIndex=129", "between 0 and 128"},  // above the device's 128
      {"pmtPid=100", "PMT"},  // the multiplexer's dialog keeps them
      {"colour=red", "unknown field"},
      {"stream9=100", "between 1 and 2"},
  };
  // Each case edits a single field, so each message can only come from that field.
  for (const auto& [field, text] : cases) {
    const auto r = Mux({"edit", "--device", "mux", "--channel", "1", "--program", "2", field});
    EXPECT_NE(r.exitCode, 0) << field;
    EXPECT_NE(r.err.find(text), std::string::npos) << field << ": " << r.err;
  }
  // After every refusal, program 2 still has its selected name, service ID 102 and IP index 0.
  const auto outputs = Programs({"outputs", "--device", "mux", "--channel", "1"});
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[1]["name"], "CH1 Program 2");
  EXPECT_EQ(outputs[1]["serviceId"], 102);
  EXPECT_EQ(outputs[1]["ipIndex"], 0);
}

TEST_F(MuxCli, TwoOutputsKeepTheirOwnSelection) {
  ASSERT_EQ(Mux({"select", "--device", "mux2", "--channel", "1", "--program", "1", "--output", "B"}).exitCode, 0);
  auto outputs = Programs({"outputs", "--device", "mux2", "--channel", "1"});
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0]["output"], "B");
  auto r = Mux({"edit", "--device", "mux2", "--channel", "1", "--program", "1", "--output", "B", "name=Bee"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Programs({"outputs", "--device", "mux2", "--channel", "1"})[0]["name"], "Bee");
  // The two-output device accepts only A or B, so C is refused.
  r = Mux({"select", "--device", "mux2", "--channel", "1", "--program", "2", "--output", "C"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("A or B"), std::string::npos) << r.err;
  // Removal names the output too, and it clears the only selection.
  ASSERT_EQ(Mux({"remove", "--device", "mux2", "--channel", "1", "--program", "1", "--output", "B"}).exitCode, 0);
  EXPECT_TRUE(Programs({"outputs", "--device", "mux2", "--channel", "1"}).empty());
}

TEST_F(MuxCli, EncoderAsiInput) {
  // The encoder takes no --channel; its single ASI input is listed directly.
  const auto inputs = Programs({"inputs", "--device", "enc"});
  ASSERT_EQ(inputs.size(), 3u);
  EXPECT_EQ(inputs[0]["name"], "ASI Program 1");
  ASSERT_EQ(Mux({"select", "--device", "enc", "--program", "3"}).exitCode, 0);
  // The encoder has no IP outputs, so an IP index is refused, while the name and PMT edits below
  // are taken.
  auto r = Mux({"edit", "--device", "enc", "--program", "3", "ipIndex=2"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("no IP output index"), std::string::npos) << r.err;
  r = Mux({"edit", "--device", "enc", "--program", "3", "name=Sport", "pmtPid=300"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto outputs = Programs({"outputs", "--device", "enc"});
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0]["name"], "Sport");
  // pmtPid is read as hex: 300 is stored as 0x300.
  EXPECT_EQ(outputs[0]["pmtPid"], 0x300);
  ASSERT_EQ(Mux({"remove", "--device", "enc", "--program", "3"}).exitCode, 0);
  EXPECT_TRUE(Programs({"outputs", "--device", "enc"}).empty());
}

}  // namespace

namespace {

// The same verbs on a multi-input multiplexer (inputs 1-8, outputs A-D) and
// on the 16-channel QAM multiplex (inputs 1-64, two modules: QAM-01 to 08).
class MultiInputMuxCli : public SimCliFixture {
 protected:
  void SetUp() override { StartDevices({{"muxip", 0x4164, 0x7F000E61}, {"qam16", 0x4153, 0x7F000E62}}); }
  CliResult Mux(std::vector<std::string> args) { return Run("mux", std::move(args)); }
  // Works like Programs, but the key can be chosen, for the "selected" object of a select reply.
  // On failure it returns a null value rather than an empty array.
  nlohmann::json Json(std::vector<std::string> args, const char* key = "programs") {
    args.push_back("--json");
    const auto r = Mux(std::move(args));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.exitCode == 0 ? nlohmann::json::parse(r.out)[key] : nlohmann::json();
  }
  // Passes when the command fails and its error contains text; args[0] names the verb in a failure
  // message.
  void ExpectRefused(std::vector<std::string> args, const std::string& text) {
    const auto r = Mux(args);
    EXPECT_NE(r.exitCode, 0) << args[0] << " " << text;
    EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
  }
};

TEST_F(MultiInputMuxCli, MultiInputMultiplexer) {
  auto inputs = Json({"inputs", "--device", "muxip", "--channel", "5"});
  ASSERT_EQ(inputs.size(), 3u);
  EXPECT_EQ(inputs[1]["name"], "Input 5 Prog 2");
  EXPECT_EQ(inputs[1]["pmtPid"], 0x110);
  // Analysing an input that is locked and carries a stream lists the same three programs as
  // inputs.
  EXPECT_EQ(Json({"analyse", "--device", "muxip", "--channel", "5"}).size(), 3u);
  ExpectRefused({"analyse", "--device", "muxip", "--channel", "4"}, "Channel 4: Un-Lock!");
  ExpectRefused({"analyse", "--device", "muxip", "--channel", "7"}, "Channel 7: there is no stream!");
  ExpectRefused({"inputs", "--device", "muxip", "--channel", "9"}, "between 1 and 8");

  // As the device starts: input 1's two programs on A, input 2's first on B, input 3's on C.
  auto outputs = Json({"outputs", "--device", "muxip"});
  // Four entries: two programs on A, one on B and one on C, which puts C's program at index 3.
  ASSERT_EQ(outputs.size(), 4u);
  EXPECT_EQ(outputs[0]["output"], "A");
  EXPECT_EQ(outputs[0]["scrambled"], true);
  EXPECT_EQ(outputs[3]["output"], "C");
  EXPECT_EQ(outputs[3]["channel"], 3);

  // Output D is free, and the reply names the outputs the program now goes to.
  auto selected = Json({"select", "--device", "muxip", "--channel", "5", "--program", "2", "--output", "D"}, "selected");
  EXPECT_EQ(selected["outputs"], "D");
  // The program already on D is refused for A as well: a program cannot be selected twice,
  // whatever the output.
  ExpectRefused({"select", "--device", "muxip", "--channel", "5", "--program", "2", "--output", "A"},
                "The program has already been selected!");
  ExpectRefused({"select", "--device", "muxip", "--channel", "5", "--program", "3", "--output", "E"}, "A-D");
  ExpectRefused({"select", "--device", "muxip", "--channel", "5", "--program", "4"}, "has no program 4");

  // Here serviceId is hex: 1F4 reads back as 0x1F4. stream2 and ecm1 count from one, so they land
  // in streams[1] and ecmPids[0].
  ASSERT_EQ(Mux({"edit", "--device", "muxip", "--channel", "5", "--program", "2", "name=News", "serviceId=1F4",
                 "stream2=1ff1", "ecm1=1e5"})
                .exitCode,
            0);
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"pmtPid=2000", "PMT PID must be between"},
      {"name=" + std::string(32, 'x'), "Program name's length should not be more than 32 charactors."},
      {"stream3=100", "between 1 and 2"},
      {"ecm5=100", "between 1 and 4"},
      {"selector=81", "no output selector"},
      {"colour=red", "unknown field"},
  };
  for (const auto& [field, text] : refusals)
    ExpectRefused({"edit", "--device", "muxip", "--channel", "5", "--program", "2", field}, text);
  // Program 1 of input 5 was never selected, so it cannot be edited.
  ExpectRefused({"edit", "--device", "muxip", "--channel", "5", "--program", "1", "name=X"}, "not selected");
  outputs = Json({"outputs", "--device", "muxip", "--output", "D"});
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0]["name"], "News");
  EXPECT_EQ(outputs[0]["serviceId"], 0x1F4);
  // The PMT PID keeps the input's 0x110, since the edit did not set it.
  EXPECT_EQ(outputs[0]["pmtPid"], 0x110);
  EXPECT_EQ(outputs[0]["streams"][1]["pid"], 0x1FF1);
  EXPECT_EQ(outputs[0]["ecmPids"][0], 0x1E5);

  ASSERT_EQ(Mux({"remove", "--device", "muxip", "--channel", "5", "--program", "2"}).exitCode, 0);
  EXPECT_TRUE(Json({"outputs", "--device", "muxip", "--output", "D"}).empty());
  // A second removal finds nothing selected.
  ExpectRefused({"remove", "--device", "muxip", "--channel", "5", "--program", "2"}, "not selected");
}

TEST_F(MultiInputMuxCli, SixteenChannelQamMultiplex) {
  auto inputs = Json({"inputs", "--device", "qam16", "--channel", "2"});
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0]["name"], "IP2 Service 1");
  // Input 2's first service is already assigned to QAM-06, the second output listed below.
  EXPECT_EQ(inputs[0]["channels"], nlohmann::json({"QAM-06"}));
  EXPECT_EQ(Json({"analyse", "--device", "qam16", "--channel", "3"}).size(), 3u);
  ExpectRefused({"analyse", "--device", "qam16", "--channel", "6"}, "Channel 6: there is no stream!");
  ExpectRefused({"analyse", "--device", "qam16", "--channel", "8"}, "Channel 8: Un-Lock!");

  auto outputs = Json({"outputs", "--device", "qam16"});
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[0]["output"], "QAM-01");
  EXPECT_EQ(outputs[1]["output"], "QAM-06");

  auto selected =
      Json({"select", "--device", "qam16", "--channel", "3", "--program", "2", "--output", "QAM-03"}, "selected");
  EXPECT_EQ(selected["channels"], nlohmann::json({"QAM-03"}));
  // The program now sits on QAM 3, so asking for output 4, given as a bare number, is refused, and
  // the message names QAM 3.
  ExpectRefused({"select", "--device", "qam16", "--channel", "3", "--program", "2", "--output", "4"},
                "[IP3 Service 2] The program has already been selected! to QAM 3");
  // Two modules give outputs QAM-01 to 08, so 09 is refused.
  ExpectRefused({"select", "--device", "qam16", "--channel", "3", "--program", "1", "--output", "QAM-09"},
                "between 1 and 8");
  // On this device a select must name its output.
  ExpectRefused({"select", "--device", "qam16", "--channel", "3", "--program", "1"}, "--output is needed");

  // pcrPid is hex: 1a1 reads back as 0x1A1, and a non-hex value is refused just below.
  ASSERT_EQ(Mux({"edit", "--device", "qam16", "--channel", "3", "--program", "2", "name=Sport", "pcrPid=1a1"}).exitCode,
            0);
  ExpectRefused({"edit", "--device", "qam16", "--channel", "3", "--program", "2", "pcrPid=zz"}, "PCR PID");
  // On this device the refusal says "not assigned" rather than "not selected".
  ExpectRefused({"edit", "--device", "qam16", "--channel", "3", "--program", "1", "name=X"}, "not assigned");
  outputs = Json({"outputs", "--device", "qam16", "--output", "QAM-03"});
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(outputs[0]["name"], "Sport");
  EXPECT_EQ(outputs[0]["pcrPid"], 0x1A1);

  ASSERT_EQ(Mux({"remove", "--device", "qam16", "--channel", "3", "--program", "2"}).exitCode, 0);
  // --output 3 names the same output as QAM-03.
  EXPECT_TRUE(Json({"outputs", "--device", "qam16", "--output", "3"}).empty());
  ExpectRefused({"remove", "--device", "qam16", "--channel", "3", "--program", "2"}, "not assigned");
}

}  // namespace
