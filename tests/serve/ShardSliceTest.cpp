/*
 * Unit tests, with no process or socket, for the helpers of serve sharding and event output: the
 * 32-bit FNV-1a hash, parsing of K/N slice text, how three slices split devices by address and
 * port, and the JSON text of a single event line.
 */
#include <gtest/gtest.h>

#include <set>

#include "serve/EventLineWriter.h"
#include "serve/ShardSlice.h"

namespace {

TEST(ShardSlice, Fnv1aMatchesThePublishedVectors) {
  // Vectors of the FNV reference: a change of constants or of byte order shows here.
  EXPECT_EQ(Fnv1a32(""), 0x811C9DC5u);
  EXPECT_EQ(Fnv1a32("a"), 0xE40C292Cu);
  EXPECT_EQ(Fnv1a32("foobar"), 0xBF9CF968u);
}

// Only K/N with 1 <= K <= N is valid; zero, K above N, N zero, no slash, non-digits, trailing
// text, a sign and empty fields all give no value and an error that names K/N.
TEST(ShardSlice, ParsesKOfNAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool valid;
    std::uint32_t index, count;
  };
  const Case cases[] = {{"1/1", true, 1, 1},  {"2/3", true, 2, 3},   {"3/3", true, 3, 3}, {"0/3", false, 0, 0},
                        {"4/3", false, 0, 0}, {"1/0", false, 0, 0},  {"3", false, 0, 0},  {"a/3", false, 0, 0},
                        {"1/3x", false, 0, 0}, {"-1/3", false, 0, 0}, {"", false, 0, 0},  {"/", false, 0, 0}};
  for (const Case& c : cases) {
    std::string error;
    const auto slice = ShardSlice::Parse(c.text, &error);
    // ASSERT stops the loop before an empty optional would be dereferenced.
    ASSERT_EQ(slice.has_value(), c.valid) << c.text;
    if (!c.valid) {
      EXPECT_NE(error.find("K/N"), std::string::npos) << c.text;
      continue;
    }
    EXPECT_EQ(slice->index, c.index);
    EXPECT_EQ(slice->count, c.count);
  }
}

TEST(ShardSlice, ThreeSlicesAreDisjointAndComplete) {
  // The three slices of a 3-way split; each (address, port) pair must fall in exactly one of them.
  const ShardSlice slices[] = {{1, 3}, {2, 3}, {3, 3}};
  std::size_t perSlice[3] = {};
  // Devices on consecutive addresses and on one address with many ports.
  for (std::uint32_t host = 0; host < 1000; ++host)
    for (std::uint16_t port : {2009, 2010}) {
      int holders = 0;
      for (int k = 0; k < 3; ++k)
        if (slices[k].Holds(0x0A000000u + host, port)) {
          ++holders;
          ++perSlice[k];
        }
      ASSERT_EQ(holders, 1) << "host " << host << " port " << port;
    }
  // One address with ports 1 to 999: if the slice ignored the port, every device would land in the
  // same slice, and the check for exactly one holder would still pass, so this loop only proves
  // the single-holder rule across ports.
  for (std::uint16_t port = 1; port < 1000; ++port) {
    int holders = 0;
    for (int k = 0; k < 3; ++k) holders += slices[k].Holds(0x7F000001u, port);
    ASSERT_EQ(holders, 1) << "port " << port;
  }
  // Spread: no slice is left nearly empty.
  for (std::size_t count : perSlice) EXPECT_GT(count, 2000u / 3 * 8 / 10);
}

TEST(EventLines, OneJsonObjectPerLineWithOffsetTime) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 1;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  // The node name holds double quotes, so the expected text shows them escaped as \".
  const EventFields fields{"Head-end \"A\"", "QAM 1", "10.0.0.7:2009"};
  // tm_year counts from 1900 and tm_mon from 0, so these fields give 2024-03-01 09:05:03; an
  // offset of 3600 s prints as +01:00, and the line ends with a newline.
  EXPECT_EQ(EventJsonLine(t, 3600, fields, "Device is offline"),
            "{\"time\":\"2024-03-01T09:05:03+01:00\",\"node\":\"Head-end \\\"A\\\"\",\"device\":\"QAM 1\","
            "\"address\":\"10.0.0.7:2009\",\"text\":\"Device is offline\"}\n");
  // -(5 * 3600 + 30 * 60) = -19800 s prints as -05:30, so negative offsets and half-hour minutes
  // are both formatted.
  EXPECT_NE(EventJsonLine(t, -(5 * 3600 + 30 * 60), fields, "x").find("09:05:03-05:30"), std::string::npos);
}

}  // namespace
