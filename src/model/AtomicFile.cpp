/*
 * Replaces a file by writing a uniquely named temporary beside it, flushing it, and renaming it
 * over the target. Keeping the temporary in the same directory keeps the rename on one file
 * system. Each failure path records errno's text through SetError before close or unlink can
 * change errno, and then removes the temporary.
 */
#include "model/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

void SetError(std::string* error, const std::string& what, const std::string& path) {
  if (error) *error = what + " " + path + ": " + std::strerror(errno);
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // Examples: "a.cfg" gives ".", "/a.cfg" gives "/", and "/x/y/a.cfg" gives "/x/y".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates a new file beside `path` with mode 0666, which the kernel narrows
// by the umask as for any file the user creates (mkstemp would make it 0600).
int CreateTemporary(const std::string& path, std::string& temp) {
  static thread_local std::minstd_rand random(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(random());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL makes a name clash fail with EEXIST, which is retried with a new random suffix. Any
    // other failure returns -1 at once with errno set. After 100 clashes the result is -1 with
    // errno still EEXIST.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
  std::string temp;
  const int fd = CreateTemporary(path, temp);
  if (fd < 0) {
    SetError(error, "cannot create a temporary file beside", path);
    return false;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      // A write interrupted by a signal is retried, and a short write loops for the rest of the
      // bytes.
      if (errno == EINTR) continue;
      SetError(error, "cannot write", path);
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    written += std::size_t(n);
  }
  // Replacing a file keeps the permissions its owner gave it.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd, existing.st_mode & 0777);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    SetError(error, "cannot flush", path);
    ::unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    SetError(error, "cannot replace", path);
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
