#include "wire/GbkText.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

const char* IconvName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kGbk: return "GBK";
    case TextEncoding::kUtf8: return "UTF-8";
    case TextEncoding::kUcs2Be: return "UCS-2BE";
  }
  return "UTF-8";
}

constexpr int kEncodings = 3;

// Opening a converter loads a code page module and costs far more than
// converting a name, and an inventory holds many names: each thread keeps its
// converters open.
class Converters {
 public:
  Converters() { std::fill(&open_[0][0], &open_[0][0] + kEncodings * kEncodings, kNoConverter); }
  ~Converters() {
    for (auto& row : open_)
      for (iconv_t cd : row)
        if (cd != kNoConverter) iconv_close(cd);
  }
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;

  // A converter in its initial shift state; kNoConverter when the C library lacks one.
  iconv_t Get(TextEncoding to, TextEncoding from) {
    iconv_t& cd = open_[int(to)][int(from)];
    if (cd == kNoConverter) cd = iconv_open(IconvName(to), IconvName(from));
    else iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
  }

 private:
  iconv_t open_[kEncodings][kEncodings];
};

// Bytes to step over in the input when a character does not convert: one
// character of the source encoding, as far as it can be told.
std::size_t BadCharacterLength(const char* in, std::size_t left, TextEncoding from) {
  if (from == TextEncoding::kUcs2Be) return std::min<std::size_t>(2, left);
  std::size_t n = 1;
  if (from == TextEncoding::kUtf8)
    while (n < left && (std::uint8_t(in[n]) & 0xC0) == 0x80) ++n;
  return n;
}

std::string_view Replacement(TextEncoding to) {
  using namespace std::string_view_literals;
  return to == TextEncoding::kUcs2Be ? "\0?"sv : "?"sv;
}

}  // namespace

std::optional<std::string> ConvertText(std::string_view input, TextEncoding to, TextEncoding from,
                                       ConversionMode mode) {
  thread_local Converters converters;
  iconv_t cd = converters.Get(to, from);
  if (cd == kNoConverter) {
    if (mode == ConversionMode::kStrict) return std::nullopt;
    return std::string();
  }
  std::string out;
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char buffer[256];
  for (;;) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    // With the input used up, a last call writes any closing shift sequence.
    const bool flushing = inLeft == 0;
    const std::size_t r = flushing ? iconv(cd, nullptr, nullptr, &dst, &dstLeft)
                                   : iconv(cd, &in, &inLeft, &dst, &dstLeft);
    const int error = errno;
    out.append(buffer, std::size_t(dst - buffer));
    if (r != std::size_t(-1)) {
      if (flushing) break;
      continue;
    }
    if (error == E2BIG) continue;
    // EILSEQ, or EINVAL: a sequence cut off at the end of the input.
    if (mode == ConversionMode::kStrict) return std::nullopt;
    const std::size_t skip = BadCharacterLength(in, inLeft, from);
    in += skip;
    inLeft -= skip;
    out += Replacement(to);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

std::optional<std::string> StrictGbkToUtf8(std::string_view gbk) {
  return ConvertText(gbk, TextEncoding::kUtf8, TextEncoding::kGbk, ConversionMode::kStrict);
}

std::optional<std::string> StrictUtf8ToGbk(std::string_view utf8) {
  return ConvertText(utf8, TextEncoding::kGbk, TextEncoding::kUtf8, ConversionMode::kStrict);
}

std::string GbkToUtf8(std::string_view gbk) {
  return *ConvertText(gbk, TextEncoding::kUtf8, TextEncoding::kGbk, ConversionMode::kLenient);
}

std::string Utf8ToGbk(std::string_view utf8) {
  return *ConvertText(utf8, TextEncoding::kGbk, TextEncoding::kUtf8, ConversionMode::kLenient);
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const std::uint8_t lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    std::size_t length;
    std::uint32_t value;
    if ((lead & 0xE0) == 0xC0) length = 2, value = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) length = 3, value = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) length = 4, value = lead & 0x07;
    else return false;
    if (std::size_t(end - p) < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      value = (value << 6) | (p[i] & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    p += length;
  }
  return true;
}
