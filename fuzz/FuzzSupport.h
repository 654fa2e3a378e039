#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Helpers shared by the fuzz targets.

// Reads typed values off the fuzzer's bytes; once they run out every read
// yields zero (or an empty run), so a target never has to count.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}
  bool empty() const { return pos_ >= bytes_.size(); }
  std::size_t remaining() const { return bytes_.size() - pos_; }
  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  bool flag() { return u8() & 1; }
  // Up to `count` bytes.
  std::span<const std::uint8_t> take(std::size_t count);
  std::span<const std::uint8_t> rest() { return take(remaining()); }
  // A run of at most `limit` bytes, its length read first.
  std::span<const std::uint8_t> run(std::size_t limit);
  std::string text(std::size_t limit);

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// A property that does not hold: prints "FUZZ FINDING [target] property:
// details" (scripts/fuzz looks for that line) and aborts, so libFuzzer keeps
// the input as a crash file.
[[noreturn]] void ReportFinding(std::string_view target, std::string_view property, std::string_view details = {});

#define FUZZ_CHECK(target, condition, details)                          \
  do {                                                                   \
    if (!(condition)) ReportFinding((target), #condition, (details));    \
  } while (0)

// A named property of a target. SOLMARAN_FUZZ_SKIP="name,name" turns named
// properties off, to look past a known finding for the next one.
bool PropertySkipped(std::string_view name);
#define FUZZ_PROPERTY(target, name, condition, details)                                   \
  do {                                                                                     \
    if (!(condition) && !PropertySkipped(name)) ReportFinding((target), name ": " #condition, (details)); \
  } while (0)

// A file of this process's own, removed at exit: for the code under test
// that reads and writes paths.
const std::string& ScratchPath(std::string_view name);
bool WriteScratch(const std::string& path, std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> ReadScratch(const std::string& path);

std::string Hex(std::span<const std::uint8_t> bytes, std::size_t limit = 64);
