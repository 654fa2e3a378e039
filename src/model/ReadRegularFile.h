#pragma once
#include <cstddef>
#include <string>

// Why a file was not read.
enum class FileReadFailure {
  kNone,
  kMissing,     // no such file
  kNotRegular,  // a directory, a pipe, a device or a socket
  kTooLarge,    // more bytes than the caller's bound
  kUnreadable,  // cannot be opened or a read failed part-way
};

struct FileContents {
  std::string bytes;
  FileReadFailure failure = FileReadFailure::kNone;
  std::string error;  // what went wrong, naming the file; empty on success
  bool ok() const { return failure == FileReadFailure::kNone; }
};

// Reads a whole regular file of at most `maxBytes` bytes. Anything else is
// refused before a byte is read: a directory is not an empty file, a pipe
// would block and a device may never end. A read that fails part-way (an I/O
// error, no memory for the contents) is a failure too, never a shorter file:
// on any failure `bytes` is empty and `error` says why.
FileContents ReadRegularFile(const std::string& path, std::size_t maxBytes);
