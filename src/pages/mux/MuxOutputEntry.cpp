/*
 * Converts an output block between a record and the texts the output settings pages show: the
 * bitrate in Mbit/s with three decimals, the two identifiers in lowercase hex and IP insertion in
 * decimal. The block's position is given by base, so the same code serves each form that carries
 * the block. Applying works on a copy and writes back only after every field is accepted.
 */
#include "pages/mux/MuxOutputEntry.h"

#include <cstdio>

#include "pages/mux/MuxOutputSettings.h"
#include "wire/DecimalText.h"
#include "wire/FieldEntry.h"
#include "wire/WireRecord.h"

namespace {

namespace S = MuxOutputSettings;

constexpr std::size_t kFractionDigits = 3;
// More integer digits than this cannot fit four bytes of kbit/s.
constexpr std::size_t kMaxIntegerDigits = 7;

std::string LowerHex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// Builds kbit/s as the integer digits followed by exactly three fraction digits: "38.5" gives 38,
// then 385, 3850 and 38500; ".5" gives 500 and "5." gives 5000.
std::optional<std::uint32_t> ParseOutputBitrateKbps(std::string_view text) {
  const std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (!AllDigits(whole) || !AllDigits(fraction)) return std::nullopt;  // also a second "."
  if (whole.empty() && fraction.empty()) return std::nullopt;
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  // Leading zeros are dropped first, so "0004294967.295" still passes this check.
  if (whole.size() > kMaxIntegerDigits) return std::nullopt;
  // Digits past the thousandths are refused, never cut; zeros there are exact.
  if (fraction.size() > kFractionDigits) {
    if (fraction.find_first_not_of('0', kFractionDigits) != std::string_view::npos) return std::nullopt;
    fraction = fraction.substr(0, kFractionDigits);
  }
  std::uint64_t value = 0;
  for (char c : whole) value = value * 10 + std::uint64_t(c - '0');
  for (std::size_t i = 0; i < kFractionDigits; ++i)
    value = value * 10 + (i < fraction.size() ? std::uint64_t(fraction[i] - '0') : 0);
  // Seven digits can still overflow the field: "4294967.296" reaches 4294967296 and is refused
  // here.
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return std::uint32_t(value);
}

OutputBlockTexts OutputBlockFromRecord(const WireRecord& record, std::size_t base) {
  OutputBlockTexts texts;
  texts.bitrate = FormatThousandths(record.Get(ShiftField(S::kBitrate, base)));
  texts.tsId = LowerHex(record.Get(ShiftField(S::kTsId, base)));
  texts.networkId = LowerHex(record.Get(ShiftField(S::kNetworkId, base)));
  texts.ipInsert = std::to_string(record.Get(ShiftField(S::kIpInsert, base)));
  return texts;
}

FieldResult ApplyOutputBlock(WireRecord& record, std::size_t base, const OutputBlockTexts& texts) {
  WireRecord edited = record;
  // The bitrate is parsed here rather than through ApplyFieldEntry, so its Mbit/s decimals become
  // kbit/s and a failure gives the page's own message.
  const auto bitrate = ParseOutputBitrateKbps(texts.bitrate);
  if (!bitrate) return FieldResult::Refused(std::string(kOutputBitrateErrorMessage));
  if (auto r = edited.Set(ShiftField(S::kBitrate, base), *bitrate); !r) return r;
  // Identifiers that do not fit are refused, never cut to their low bits.
  if (auto r = ApplyFieldEntry(edited, ShiftField(S::kTsId, base), texts.tsId); !r) return r;
  if (auto r = ApplyFieldEntry(edited, ShiftField(S::kNetworkId, base), texts.networkId); !r) return r;
  if (auto r = ApplyFieldEntry(edited, ShiftField(S::kIpInsert, base), texts.ipInsert); !r) return r;
  record = edited;
  return FieldResult::Ok();
}
