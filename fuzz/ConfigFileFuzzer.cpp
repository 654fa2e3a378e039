// The configuration file check. The input picks the device's type code and
// the file's length (around the limits or anywhere) and gives the header and
// a pattern for the blocks.
#include <algorithm>
#include <cstdio>

#include "FuzzSupport.h"
#include "model/AtomicFile.h"
#include "model/DeviceRecord.h"
#include "model/ReadRegularFile.h"
#include "transfer/ConfigFile.h"

namespace {
// Tag that every FUZZ_CHECK in this target reports under.
constexpr std::string_view kTarget = "config_file";

// Four of the six choices land within three bytes of a size limit on either side, so both accept
// and reject edges are hit often. Choice 4 gives small sizes, possibly below the header. The last
// choice ranges up to two blocks past the maximum.
std::size_t PickSize(FuzzInput& in) {
  using namespace ConfigFile;
  const std::uint8_t choice = in.u8();
  const std::size_t offset = in.u8() % 4;
  switch (choice % 6) {
    case 0: return kMinimumSize - 1 - offset;
    case 1: return kMinimumSize + offset;
    case 2: return kMaximumSize - offset;
    case 3: return kMaximumSize + 1 + offset;
    case 4: return in.u16() % (kHeaderSize + 200);
    default: return in.u32() % (kMaximumSize + 2 * kBlockSize);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ConfigFile;
  FuzzInput in(data, size);
  const std::uint16_t deviceType = in.u16();
  const std::size_t fileSize = PickSize(in);
  const auto header = in.take(kHeaderSize);
  auto pattern = in.rest();
  std::vector<std::uint8_t> file(fileSize, 0xFF);
  // The min keeps the copy inside the file when the file is shorter than the header bytes taken.
  std::copy_n(header.begin(), std::min(header.size(), fileSize), file.begin());
  if (!pattern.empty())
    for (std::size_t i = kHeaderSize; i < fileSize; ++i) file[i] = pattern[i % pattern.size()];

  const auto check = Validate(file, deviceType);
  const bool sizeOk = fileSize >= kMinimumSize && fileSize <= kMaximumSize;
  const std::string what = "size " + std::to_string(fileSize) + " device type " + std::to_string(deviceType) +
                           " header " + Hex(header, 120);
  if (!sizeOk) {
    // A wrong size must be rejected with the size message, whatever the type code.
    FUZZ_CHECK(kTarget, !check.ok && check.message == kWrongSizeMessage, what);
  } else {
    // The file's type code is read little-endian from bytes 96 and 97.
    const std::uint16_t fileType = std::uint16_t(file[96] | file[97] << 8);
    if (fileType != deviceType) {
      char expected[64];
      // The expected message prints both codes in lowercase hex, the file's first.
      std::snprintf(expected, sizeof expected, "Invalid config file!:type:%x=%x", fileType, deviceType);
      FUZZ_CHECK(kTarget, !check.ok && check.message == expected, what + " message " + check.message);
    } else {
      FUZZ_CHECK(kTarget, check.ok && check.message.empty(), what + " message " + check.message);
      // The block count is the whole blocks after the header. The next check requires the size
      // limits to confine it to 200–500.
      FUZZ_CHECK(kTarget, check.blockCount == (fileSize - kHeaderSize) / kBlockSize, what);
      FUZZ_CHECK(kTarget, check.blockCount >= 200 && check.blockCount <= 500, what);
    }
  }

  // What import reads is the whole file, byte for byte (checked on a share of
  // the inputs: writing half a megabyte each time would slow the rest).
  const std::string& path = ScratchPath("device.config");
  // Only type codes whose 0x0F00 bits are zero write the file, which is one nibble value in
  // sixteen.
  if ((deviceType & 0x0F00) == 0 && WriteScratch(path, file)) {
    const FileContents read = ReadRegularFile(path, kMaximumSize);
    const std::string& contents = read.bytes;
    // Files over the maximum must fail as too large with empty contents. Any other size must read
    // successfully.
    if (file.size() > kMaximumSize) {
      FUZZ_CHECK(kTarget, read.failure == FileReadFailure::kTooLarge && contents.empty(), what);
    } else {
      FUZZ_CHECK(kTarget, read.ok(), read.error);
    }
    // Whenever the read succeeded, the contents must equal the written file byte for byte.
    FUZZ_CHECK(kTarget, !read.ok() || contents.size() == file.size() && std::equal(file.begin(), file.end(),
                                                                     reinterpret_cast<const std::uint8_t*>(contents.data())),
               what);
  }

  // The export's default file name never leads out of the chosen folder.
  if (fileSize >= kHeaderSize) {
    // The record is parsed only once a full header is present, to derive the export's default file
    // name.
    const auto record = DeviceRecord::Parse(file.data());
    const std::string name = DefaultFileName(record.deviceName, deviceType);
    const std::string extension = "." + std::string(Extension(deviceType));
    FUZZ_CHECK(kTarget, name.find('/') == std::string::npos && name.find('\\') == std::string::npos, name);
    FUZZ_CHECK(kTarget, name.find('\0') == std::string::npos, Hex(header, 120));
    FUZZ_CHECK(kTarget, name.size() > extension.size() && name.ends_with(extension), name);
    const std::string stem = name.substr(0, name.size() - extension.size());
    // The stem alone must not be "." or "..", which would name a folder.
    FUZZ_CHECK(kTarget, stem != "." && stem != "..", name);
  }
  return 0;
}
