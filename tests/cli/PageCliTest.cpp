#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"

namespace {

CliResult Cli(const std::vector<std::string>& args) { return RunProgram(SOLMARAN_CLI, args); }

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

TEST(CliPageLayouts, TableNamesEveryLayout) {
  const auto r = Cli({"page", "layouts"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* part : {"QamModulatorBlock", "QamModulatorSettings", "QpskModulatorSettings",
                           "MuxQamModulatorSettings", "read 0x33, write 0x34", "copy of ipInsertPort"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

}  // namespace
