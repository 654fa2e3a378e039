/*
 * Saves and loads the NIT editor's fixed-size buffer as a local file. Saving refuses a section
 * larger than kNitBufferSize, pads it with zeros to that size and writes it atomically. Loading
 * reads at most that many bytes into a zero-filled buffer.
 */
#include "psi/NitFile.h"

#include "model/AtomicFile.h"
#include "model/ReadRegularFile.h"
#include "psi/NitBuffer.h"

bool SaveNitFile(const std::string& path, std::span<const std::uint8_t> section, std::string* error) {
  if (section.size() > kNitBufferSize) {
    if (error) *error = "the section does not fit the file";
    return false;
  }
  std::vector<std::uint8_t> buffer(kNitBufferSize, 0);
  std::copy(section.begin(), section.end(), buffer.begin());
  return WriteFileAtomically(path, buffer, error);
}

NitFileRead LoadNitFile(const std::string& path) {
  const FileContents file = ReadRegularFile(path, kNitBufferSize);
  // A file over the buffer size gets the fixed kNitFileTooLong message instead of the reader's own
  // error.
  if (file.failure == FileReadFailure::kTooLarge) return {kNitFileTooLong, {}};
  if (!file.ok()) return {file.error, {}};
  NitFileRead read{{}, std::vector<std::uint8_t>(kNitBufferSize, 0)};
  std::copy(file.bytes.begin(), file.bytes.end(), read.buffer.begin());
  return read;
}
