/*
 * Reads a whole regular file into memory within a size bound, giving a failure kind and message
 * instead of partial contents. The path is looked at with stat, opened, then checked again with
 * fstat, so both the named file and the opened one must pass Check. The read grows one buffer
 * until end of file or until it holds one byte more than the bound.
 */
#include "model/ReadRegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

FileContents Failed(FileReadFailure failure, std::string error) {
  FileContents result;
  result.failure = failure;
  result.error = std::move(error);
  return result;
}

FileContents FailedWithErrno(const std::string& what, const std::string& path, int error) {
  return Failed(error == ENOENT ? FileReadFailure::kMissing : FileReadFailure::kUnreadable,
                what + " " + path + ": " + std::strerror(error));
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

FileContents TooLarge(const std::string& path, std::uintmax_t size, std::size_t maxBytes) {
  return Failed(FileReadFailure::kTooLarge, path + " holds " + std::to_string(size) + " bytes, more than the " +
                                                std::to_string(maxBytes) + " such a file may hold");
}

FileContents Check(const std::string& path, const struct stat& st, std::size_t maxBytes) {
  if (!S_ISREG(st.st_mode))
    return Failed(FileReadFailure::kNotRegular, path + " is " + KindOf(st.st_mode) + ", not a file");
  if (std::uintmax_t(st.st_size) > maxBytes) return TooLarge(path, std::uintmax_t(st.st_size), maxBytes);
  return {};
}

// Closes the descriptor on every return path; copying is deleted so it is closed only once.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileContents ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  // Look before opening: opening a device may itself have effects.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FailedWithErrno("cannot open", path, errno);
  if (auto refused = Check(path, st, maxBytes); !refused.ok()) return refused;
  // Non-blocking, so a pipe swapped in after the look cannot hold the open.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return FailedWithErrno("cannot open", path, errno);
  // The path may name another file by now, so the opened descriptor is checked again.
  if (::fstat(fd.get(), &st) != 0) return FailedWithErrno("cannot read", path, errno);
  if (auto refused = Check(path, st, maxBytes); !refused.ok()) return refused;

  FileContents result;
  try {
    // One byte beyond the bound shows a file that grew past it while read.
    result.bytes.resize(std::min<std::uintmax_t>(std::uintmax_t(st.st_size), maxBytes) + 1);
    std::size_t filled = 0;
    for (;;) {
      // A full buffer no longer than maxBytes doubles, capped at maxBytes + 1, so a file whose
      // size was reported too small is still read whole; a full buffer of maxBytes + 1 means too
      // large.
      if (filled == result.bytes.size()) {
        if (filled > maxBytes) return TooLarge(path, filled, maxBytes);
        result.bytes.resize(std::min(maxBytes + 1, filled * 2));
      }
      const ssize_t n = ::read(fd.get(), result.bytes.data() + filled, result.bytes.size() - filled);
      if (n < 0) {
        // A read interrupted by a signal is simply repeated.
        if (errno == EINTR) continue;
        return FailedWithErrno("cannot read", path, errno);
      }
      if (n == 0) break;
      filled += std::size_t(n);
    }
    result.bytes.resize(filled);
  } catch (const std::bad_alloc&) {
    // Thrown by resize when the buffer cannot be allocated.
    return Failed(FileReadFailure::kUnreadable, "cannot read " + path + ": not enough memory");
  }
  return result;
}
