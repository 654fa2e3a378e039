/*
 * Checks the backup rotation rules of the command-line tool: the dated folder name of a run, which
 * names count as backup folders, which folders are removed for a given keep count, and then a
 * whole config backup run against a simulated device with a stray folder beside the backups and a
 * run where no device answers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SimCliFixture.h"
#include "cli/BackupRotation.h"

namespace {

// tm_mon counts from zero, so 11 is December; the name is the date, a T, and hour, minute and
// second with no separators.
TEST(BackupRotation, NamesFoldersByTheRunsLocalTime) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 4;
  t.tm_hour = 2;
  t.tm_min = 0;
  t.tm_sec = 7;
  EXPECT_EQ(BackupFolderName(t), "2026-12-04T020007");
  for (const char* name : {"2026-12-04T020007", "2026-12-04T020007-2", "2026-12-04T020007-15"})
    EXPECT_TRUE(IsBackupFolderName(name)) << name;
  // Refused names: a short time, a dash with no number, a non-digit suffix, an extension, a slash
  // separator and a leading character.
  for (const char* name : {"notes", "2026-12-04", "2026-12-04T02000", "2026-12-04T020007-", "2026-12-04T020007-x",
                           "2026-12-04T020007.old", "2026/12/04T020007", "x2026-12-04T020007"})
    EXPECT_FALSE(IsBackupFolderName(name)) << name;
}

TEST(BackupRotation, RemovesTheOldestBeyondKeepButNeverTheRunningOne) {
  struct Case {
    const char* what;
    std::vector<std::string> folders;
    std::size_t keep;
    std::string current;
    std::vector<std::string> removed;
  };
  // The folders are listed unordered; the expected removals come out oldest first. A number suffix
  // sorts numerically after the plain name (-2 before -10), and the running folder is always kept
  // and counts toward keep, even when it is the oldest by name.
  const Case cases[] = {
      {"within the limit", {"2026-12-01T020000", "2026-12-02T020000"}, 3, "2026-12-02T020000", {}},
      {"oldest first",
       {"2026-12-03T020000", "2026-12-01T020000", "2026-12-04T020000", "2026-12-02T020000"},
       2,
       "2026-12-04T020000",
       {"2026-12-01T020000", "2026-12-02T020000"}},
      {"other folders untouched and not counted",
       {"notes", "2026-12-01T020000", "latest", "2026-12-02T020000"},
       1,
       "2026-12-02T020000",
       {"2026-12-01T020000"}},
      {"runs within one second by their number",
       {"2026-12-01T020000-10", "2026-12-01T020000", "2026-12-01T020000-2"},
       1,
       "2026-12-01T020000-10",
       {"2026-12-01T020000", "2026-12-01T020000-2"}},
      {"the running one is kept even when the clock went back",
       {"2026-12-05T020000", "2026-12-01T020000", "2026-12-03T020000"},
       1,
       "2026-12-01T020000",
       {"2026-12-03T020000", "2026-12-05T020000"}},
      {"keep 1 with only the running one", {"2026-12-01T020000"}, 1, "2026-12-01T020000", {}},
  };
  // Removals are compared as an ordered list.
  for (const Case& c : cases) EXPECT_EQ(BackupFoldersToRemove(c.folders, c.keep, c.current), c.removed) << c.what;
}

class BackupKeep : public SimCliFixture {};

// Three runs with keep 2 must leave two dated folders, each with the device's exported file, and
// "notes" untouched since it is no backup name.
TEST_F(BackupKeep, EachRunGetsADatedFolderAndOnlyTheNewestAreKept) {
  StartDevices({{"qam-k", 0x4101, 0x7F000C40}});
  const std::string parent = dir.File("nightly");
  std::filesystem::create_directories(parent + "/notes");
  for (int run = 0; run < 3; ++run) {
    const auto r = Run("config", {"backup", "--dir", parent, "--keep", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("backup: 1 exported, 0 failed, 0 offline of 1 device(s) into " + parent + "/"),
              std::string::npos)
        << r.out;
  }
  std::vector<std::string> dated;
  for (const auto& entry : std::filesystem::directory_iterator(parent))
    if (entry.path().filename() != "notes") {
      dated.push_back(entry.path().filename().string());
      EXPECT_TRUE(std::filesystem::exists(entry.path() / "qam-k.qam")) << entry.path();
    }
  EXPECT_EQ(dated.size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(parent + "/notes"));

  // Zero is refused with exit code 1 and a message naming --keep.
  const auto zero = Run("config", {"backup", "--dir", parent, "--keep", "0"});
  EXPECT_EQ(zero.exitCode, 1);
  EXPECT_NE(zero.err.find("--keep"), std::string::npos) << zero.err;

  // Nobody answers: a distinct exit code, and the kept backups stay.
  sim.SetSilentForAll(true);
  // With every device silent the run exits 4, creates no folder and removes none, so the three
  // entries stay.
  const auto silent = Run("config", {"backup", "--dir", parent, "--keep", "1"});
  EXPECT_EQ(silent.exitCode, 4) << silent.out;
  EXPECT_NE(silent.out.find("backup: 0 exported, 0 failed, 1 offline of 1 device(s); no folder kept, none removed"),
            std::string::npos)
      << silent.out;
  std::size_t left = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(parent)) ++left;
  EXPECT_EQ(left, 3u) << "two dated folders and notes";
}

}  // namespace
