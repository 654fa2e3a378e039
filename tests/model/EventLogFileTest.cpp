/*
 * Tests the alarm event log: timestamp text without zero padding, a line of four fields separated
 * by three spaces and ended by a newline, and EventLogFile appending to an existing or new file.
 * Append returns false when the path cannot be opened for appending.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "EventTestSupport.h"
#include "model/EventLogFile.h"

namespace {

TEST(EventTimeText, HasNoZeroPadding) {
  const struct {
    std::tm time;
    const char* text;
  } cases[] = {
      {LocalTime(2024, 3, 1, 9, 5, 3), "2024-3-1 9:5:3"},
      {LocalTime(2024, 12, 31, 23, 59, 59), "2024-12-31 23:59:59"},
      {LocalTime(2000, 1, 10, 0, 0, 0), "2000-1-10 0:0:0"},
  };
  // No field is padded, so midnight on 2000-1-10 prints as "0:0:0".
  for (const auto& c : cases) EXPECT_EQ(EventTimeText(c.time), c.text);
}

TEST(EventLogFile, LineHasThreeSpacesBetweenFields) {
  EXPECT_EQ(EventLogLine("Enc 1", "127.0.0.5", "Device is online", "2024-3-1 9:5:3"),
            "Enc 1   127.0.0.5   Device is online   2024-3-1 9:5:3\n");
}

TEST(EventLogFile, CreatesThenAppendsWithoutTruncating) {
  TempDir dir;
  const std::string path = dir.File("alarmlog.txt");
  WriteBytes(path, {'o', 'l', 'd', '\n'});
  EventLogFile log(path);
  // Each Append writes straight to the file, and the existing "old" line stays in front of the new
  // ones.
  EXPECT_TRUE(log.Append("A", "127.0.0.1", "Device is offline", "2024-3-1 9:5:3"));
  EXPECT_TRUE(log.Append("B", "127.0.0.2", "Device is online", "2024-3-1 9:5:3"));
  EXPECT_EQ(ReadText(path),
            "old\nA   127.0.0.1   Device is offline   2024-3-1 9:5:3\n"
            "B   127.0.0.2   Device is online   2024-3-1 9:5:3\n");

  const std::string fresh = dir.File("new.txt");
  EXPECT_TRUE(EventLogFile(fresh).Append("C", "127.0.0.3", "Device restart", "t"));
  EXPECT_EQ(ReadText(fresh), "C   127.0.0.3   Device restart   t\n");
}

TEST(EventLogFile, UnwritableFileIsSkipped) {
  TempDir dir;
  // A folder where the file should be: nothing can be appended.
  const std::string path = dir.File("alarmlog.txt");
  std::filesystem::create_directory(path);
  EXPECT_FALSE(EventLogFile(path).Append("A", "127.0.0.1", "x", "t"));
  // A missing parent folder is not created, so Append fails.
  EXPECT_FALSE(EventLogFile(dir.File("missing/alarmlog.txt")).Append("A", "127.0.0.1", "x", "t"));
}

}  // namespace
