/*
 * Implements the helpers the fuzz targets share: a reader that turns fuzzer bytes into big-endian
 * values and length-prefixed runs, and yields zeros once the bytes run out; failure reporting that
 * prints a tagged line and aborts; a skip list of property names read from the environment; and a
 * per-process scratch folder with paths cached by name. The skip list and the scratch folder are
 * each built once, on first use.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

std::uint8_t FuzzInput::u8() { return empty() ? 0 : bytes_[pos_++]; }

std::uint16_t FuzzInput::u16() {
  // The high byte is read in its own statement so the two reads happen in a fixed order: bytes
  // 0x12, 0x34 give 0x1234.
  const std::uint16_t high = u8();
  return std::uint16_t(high << 8 | u8());
}

std::uint32_t FuzzInput::u32() {
  const std::uint32_t high = u16();
  return high << 16 | u16();
}

std::span<const std::uint8_t> FuzzInput::take(std::size_t count) {
  const std::size_t n = count < remaining() ? count : remaining();
  const auto out = bytes_.subspan(pos_, n);
  pos_ += n;
  return out;
}

std::span<const std::uint8_t> FuzzInput::run(std::size_t limit) {
  // The length is the next u16 taken modulo limit+1; with limit 8 and a u16 of 259, 259 % 9 gives
  // 7 bytes, which take then trims to what remains.
  const std::size_t length = limit == 0 ? 0 : u16() % (limit + 1);
  return take(length);
}

std::string FuzzInput::text(std::size_t limit) {
  const auto bytes = run(limit);
  return std::string(bytes.begin(), bytes.end());
}

void ReportFinding(std::string_view target, std::string_view property, std::string_view details) {
  std::fprintf(stderr, "\nFUZZ FINDING [%.*s] %.*s", int(target.size()), target.data(), int(property.size()),
               property.data());
  if (!details.empty()) std::fprintf(stderr, ": %.*s", int(details.size()), details.data());
  std::fprintf(stderr, "\n");
  std::fflush(stderr);
  // Abort rather than exit, so libFuzzer saves the input as a crash.
  std::abort();
}

bool PropertySkipped(std::string_view name) {
  static const std::string skipped = [] {
    const char* text = std::getenv("SOLMARAN_FUZZ_SKIP");
    // Commas wrap both the list and the name looked up, so "a" never matches inside "ab".
    return "," + std::string(text ? text : "") + ",";
  }();
  return skipped.find("," + std::string(name) + ",") != std::string::npos;
}

namespace {
struct ScratchFolder {
  std::filesystem::path folder;
  std::map<std::string, std::string, std::less<>> paths;
  ScratchFolder() {
    std::error_code ec;
    // The process id keeps parallel fuzzing processes out of each other's files.
    folder = std::filesystem::temp_directory_path(ec) / ("solmaran-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder, ec);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};
ScratchFolder& Scratch() {
  static ScratchFolder scratch;
  return scratch;
}
}  // namespace

// std::map nodes do not move, so the returned reference stays valid as more names are added.
const std::string& ScratchPath(std::string_view name) {
  auto& scratch = Scratch();
  auto it = scratch.paths.find(name);
  if (it == scratch.paths.end())
    it = scratch.paths.emplace(std::string(name), (scratch.folder / std::string(name)).string()).first;
  return it->second;
}

bool WriteScratch(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

std::vector<std::uint8_t> ReadScratch(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Hex(std::span<const std::uint8_t> bytes, std::size_t limit) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  // "..." marks output cut at limit bytes, which is 128 hex digits by default.
  if (bytes.size() > limit) out += "...";
  return out;
}
