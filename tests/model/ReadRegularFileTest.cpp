/*
 * Tests bounded file reads and atomic writes. ReadRegularFile(path, limit) returns a FileContents
 * whose failure kind, error text and bytes are checked for a data file, an empty file, a missing
 * path, a folder, a pipe, a device, a file over the limit and an unreadable file. On failure the
 * bytes are empty and the error names the path and the cause. WriteFileAtomically is checked for
 * the permission bits it leaves: new files follow the umask, replaced files keep their mode.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "model/AtomicFile.h"
#include "model/ReadRegularFile.h"

namespace {

TEST(ModelReadRegularFile, ReadsWholeFilesAndRefusesWhatIsNoFile) {
  TempDir dir;
  WriteBytes(dir.File("data"), {1, 2, 3});
  WriteBytes(dir.File("empty"), {});
  // The pipe has no writer, so opening it for reading would block; the reader must refuse it by
  // its type first.
  ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("folder"));
  // Sparse: one byte beyond the bound costs no disk.
  WriteBytes(dir.File("large"), {});
  // 1001 is one byte over the limit of 1000 passed to every read in the table.
  std::filesystem::resize_file(dir.File("large"), 1001);

  struct Case {
    std::string path;
    FileReadFailure failure;
    std::string errorPart;
  };
  const Case cases[] = {
      {dir.File("data"), FileReadFailure::kNone, ""},
      {dir.File("empty"), FileReadFailure::kNone, ""},
      {dir.File("missing"), FileReadFailure::kMissing, "No such file"},
      {dir.File("folder"), FileReadFailure::kNotRegular, "is a folder"},
      {dir.File("pipe"), FileReadFailure::kNotRegular, "is a named pipe"},  // never blocks
      {"/dev/zero", FileReadFailure::kNotRegular, "is a device"},          // never read forever
      {dir.File("large"), FileReadFailure::kTooLarge, "1001 bytes, more than the 1000"},
  };
  const auto start = std::chrono::steady_clock::now();
  for (const auto& c : cases) {
    const FileContents file = ReadRegularFile(c.path, 1000);
    EXPECT_EQ(file.failure, c.failure) << c.path;
    EXPECT_EQ(file.ok(), c.failure == FileReadFailure::kNone) << c.path;
    if (file.ok()) continue;
    EXPECT_TRUE(file.bytes.empty()) << c.path;
    EXPECT_NE(file.error.find(c.path), std::string::npos) << file.error;
    EXPECT_NE(file.error.find(c.errorPart), std::string::npos) << file.error;
  }
  // The five second bound catches a reader blocked on the pipe or reading /dev/zero without end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // A limit equal to the size is accepted: 3 bytes read with a limit of 3.
  EXPECT_EQ(ReadRegularFile(dir.File("data"), 3).bytes, std::string("\x01\x02\x03"));
}

TEST(ModelReadRegularFile, AnUnreadableFileIsAFailureNotAnEmptyFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  WriteBytes(dir.File("secret"), {1});
  ::chmod(dir.File("secret").c_str(), 0);
  const FileContents file = ReadRegularFile(dir.File("secret"), 10);
  EXPECT_EQ(file.failure, FileReadFailure::kUnreadable);
  EXPECT_NE(file.error.find("Permission denied"), std::string::npos) << file.error;
}

// Restores the process's umask when a test ends.
class UmaskScope {
 public:
  // umask returns the previous mask, kept here for the destructor to restore.
  explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
  ~UmaskScope() { ::umask(old_); }

 private:
  mode_t old_;
};

mode_t PermissionsOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Keeps only the rwx bits, dropping the file type and the special bits.
  return st.st_mode & 0777;
}

TEST(ModelAtomicFile, NewFilesFollowTheUmaskReplacedFilesKeepTheirPermissions) {
  TempDir dir;
  const std::uint8_t bytes[] = {1, 2};
  {
    const UmaskScope mask(027);
    ASSERT_TRUE(WriteFileAtomically(dir.File("private"), bytes, nullptr));
  }
  // New file mode 0666 less umask 027 gives 0640.
  EXPECT_EQ(PermissionsOf(dir.File("private")), 0640u);
  {
    const UmaskScope mask(0);
    ASSERT_TRUE(WriteFileAtomically(dir.File("shared"), bytes, nullptr));
  }
  // With umask 0 nothing is taken from 0666.
  EXPECT_EQ(PermissionsOf(dir.File("shared")), 0666u);

  ::chmod(dir.File("private").c_str(), 0600);
  const UmaskScope mask(022);
  ASSERT_TRUE(WriteFileAtomically(dir.File("private"), bytes, nullptr));
  // The replaced file keeps 0600, though umask 022 would give a new file 0644.
  EXPECT_EQ(PermissionsOf(dir.File("private")), 0600u);
  EXPECT_EQ(ReadBytes(dir.File("private")), (std::vector<std::uint8_t>{1, 2}));
}

}  // namespace
