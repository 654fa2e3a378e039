// The value text parsers: whatever is typed, nothing reads past the text, and
// what a parser accepts formats back to text it reads as the same value.
// Input: a value for the format-then-parse checks, a field selector, then the
// text.
#include <algorithm>

#include "FuzzSupport.h"
#include "model/Ipv4Address.h"
#include "wire/GbkText.h"
#include "wire/ValueText.h"
#include "wire/WireFieldText.h"
#include "wire/WireLayoutRegistry.h"

namespace {
constexpr std::string_view kTarget = "value_text";

// The span views the string's bytes without copying, so it is valid only while the string lives.
std::span<const std::uint8_t> Bytes(std::string_view s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

// The first three parsers are called only to surface memory faults; their results are not checked.
void CheckDecimal(std::string_view text, std::uint32_t value) {
  (void)LeadingNumber(text);
  (void)NumberFromFirstDigit(text);
  (void)ParseThousandths(text);
  // IsDecimalText must agree exactly with an all-digits test. Because all_of is true on an empty
  // range, it must also accept the empty text.
  FUZZ_CHECK(kTarget, IsDecimalText(text) == std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }),
             Hex(Bytes(text)));

  std::uint32_t khz = 0;
  // An accepted frequency must survive FormatThousandths and a second parse unchanged.
  // ParseFrequencyValue must also give the same kHz.
  if (ParseFrequencyKhz(text, khz) == kFrequencyOk) {
    std::uint32_t again = 0;
    const std::string shown = FormatThousandths(khz);
    FUZZ_CHECK(kTarget, ParseFrequencyKhz(shown, again) == kFrequencyOk && again == khz,
               Hex(Bytes(text)) + " read as " + std::to_string(khz) + " kHz, shown " + shown);
    FUZZ_CHECK(kTarget, ParseFrequencyValue(text) == khz, Hex(Bytes(text)));
  }
  std::uint64_t tenths = 0;
  // Only accepted values below 100000000 tenths get the format round-trip check.
  if (ParseAttenuation(text, tenths) == kAttenuationOk && tenths < 100000000) {
    std::uint64_t again = 0;
    const std::string shown = FormatTenths(tenths);
    FUZZ_CHECK(kTarget, ParseAttenuation(shown, again) == kAttenuationOk && again == tenths,
               Hex(Bytes(text)) + " read as " + std::to_string(tenths) + " tenths, shown " + shown);
  }
  // This check does not use the text: the input value must come back unchanged from
  // ParseThousandths(FormatThousandths(value)).
  FUZZ_CHECK(kTarget, ParseThousandths(FormatThousandths(value)) == value, std::to_string(value));
}

void CheckAddresses(std::string_view text, std::uint32_t value) {
  std::array<std::uint8_t, 4> bytes{};
  // A result of 0 means the parse succeeded. The formatted bytes must then parse back to the same
  // four bytes.
  if (ParseDottedIp3(text, bytes) == 0) {
    std::array<std::uint8_t, 4> again{};
    FUZZ_CHECK(kTarget, ParseDottedIp3(FormatDottedIp3(bytes), again) == 0 && again == bytes, Hex(Bytes(text)));
  }
  if (const auto address = ParseIpv4(text)) {
    // Strict: four decimal octets and three dots, nothing else.
    FUZZ_CHECK(kTarget, std::count(text.begin(), text.end(), '.') == 3, Hex(Bytes(text)));
    FUZZ_CHECK(kTarget, std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); }),
               Hex(Bytes(text)));
    FUZZ_CHECK(kTarget, ParseIpv4(FormatIpv4(*address)) == address, Hex(Bytes(text)));
    // ParseIpv4OrBroadcast must equal ParseIpv4 when that succeeds, and all ones when it fails.
    FUZZ_CHECK(kTarget, ParseIpv4OrBroadcast(text) == *address, Hex(Bytes(text)));
  } else {
    FUZZ_CHECK(kTarget, ParseIpv4OrBroadcast(text) == 0xFFFFFFFFu, Hex(Bytes(text)));
  }
  // Every 32-bit value must format and parse back unchanged.
  FUZZ_CHECK(kTarget, ParseIpv4(FormatIpv4(value)) == value, FormatIpv4(value));
}

void CheckHex(std::string_view text) {
  (void)HexTextToByte(text);
  (void)ParseHexValue(text);
  (void)ParseHexNibbles(text);
  (void)ParseHex16(text);
  std::uint16_t value = 0;
  // A failed checked parse must leave value at zero, and a successful one implies IsHexText.
  if (ParseHex16Checked(text, value)) FUZZ_CHECK(kTarget, IsHexText(text), Hex(Bytes(text)));
  else FUZZ_CHECK(kTarget, value == 0, Hex(Bytes(text)));
  (void)ParseHexPrefix(text, value);
  std::vector<std::uint8_t> bytes;
  // The returned count must equal the number of bytes placed in the vector.
  const std::size_t count = HexTextToBytes(text, bytes);
  FUZZ_CHECK(kTarget, count == bytes.size(), Hex(Bytes(text)));
  // Hex text of even length must re-encode to its lowercase form. For example, "1A2B" gives two
  // bytes, which BytesToHexText renders as "1a2b".
  if (IsHexText(text) && text.size() % 2 == 0) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
    FUZZ_CHECK(kTarget, BytesToHexText(bytes.data(), bytes.size()) == lower, Hex(Bytes(text)));
  }
}

void CheckDvbAndGbk(std::string_view text, std::uint32_t value) {
  const auto bytes = Bytes(text);
  const std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
  std::string decoded;
  // Three lengths are tried: zero, the whole text, and value % 300, which may run past the end of
  // exact.
  for (std::size_t length : {std::size_t(0), exact.size(), std::size_t(value % 300)}) {
    (void)DecodeDvbText(exact, length, decoded);
    (void)DecodeDvbText(exact, length, decoded, true);
  }
  FUZZ_CHECK(kTarget, TrimmedLength(exact.data(), exact.size()) <= exact.size(), Hex(bytes));
  // The 0xEE sentinel shows that the encoder appends instead of overwriting. The appended part
  // starts with 0x11 and ends with two zeros, so even an empty text adds at least 3 bytes.
  std::vector<std::uint8_t> encoded{0xEE};
  const std::size_t appended = EncodeDvbTextUtf8(text, encoded);
  FUZZ_CHECK(kTarget, appended + 1 == encoded.size() && appended >= 3 && encoded[1] == 0x11, Hex(bytes));
  FUZZ_CHECK(kTarget, encoded[encoded.size() - 1] == 0 && encoded[encoded.size() - 2] == 0, Hex(bytes));
  (void)GbkToUtf8(text);
  (void)Utf8ToGbk(text);
  (void)StrictGbkToUtf8(text);
  // Any UTF-8 text that strict conversion accepts must come back identical through strict
  // GBK-to-UTF-8.
  if (const auto gbk = StrictUtf8ToGbk(text)) {
    const auto back = StrictGbkToUtf8(*gbk);
    FUZZ_CHECK(kTarget, back && *back == text, "UTF-8 " + Hex(bytes) + " as GBK " + Hex(Bytes(*gbk)));
  }
}

// A field's text: what parses is in range, and a value in range formats to
// text that parses back to it.
void CheckFieldText(std::string_view text, std::uint32_t value, std::uint8_t choice) {
  // Candidates are top-level fields and array element fields from every layout, in registry order.
  // The choice byte then picks one modulo their count.
  std::vector<const WireField*> fields;
  for (const WireLayout* layout : AllWireLayouts()) {
    for (const auto& f : layout->fields) fields.push_back(&f);
    for (const auto& a : layout->arrays)
      for (const auto& f : a.fields) fields.push_back(&f);
  }
  if (fields.empty()) return;
  const WireField& field = *fields[choice % fields.size()];
  if (!field.isNumber()) return;
  const std::string what = std::string(field.name) + " text " + Hex(Bytes(text));
  std::uint32_t parsed = 0;
  if (ParseFieldText(field, text, parsed)) {
    FUZZ_CHECK(kTarget, CheckFieldValue(field, parsed).ok, what + " gave " + std::to_string(parsed));
    std::uint32_t again = 0;
    FUZZ_CHECK(kTarget, ParseFieldText(field, FormatFieldValue(field, parsed), again).ok && again == parsed, what);
  }
  // For a list-format field, a value takes part in the round trip only if it is one of the field's
  // named values.
  const bool listed = std::any_of(field.values.begin(), field.values.end(), [&](const NamedValue& v) { return v.value == value; });
  if (CheckFieldValue(field, value).ok && (field.format != FieldFormat::kList || listed)) {
    const std::string shown = FormatFieldValue(field, value);
    std::uint32_t again = 0;
    const auto result = ParseFieldText(field, shown, again);
    FUZZ_CHECK(kTarget, result.ok && again == value,
               std::string(field.name) + " value " + std::to_string(value) + " shown " + shown + " " + result.message);
  }
}
}  // namespace

// The input is laid out as a four-byte value, one choice byte, and the rest as text. Every check
// runs on the same text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint32_t value = in.u32();
  const std::uint8_t choice = in.u8();
  const auto rest = in.rest();
  // An exact copy, so a read past the text is an address-sanitizer report.
  const std::string text(rest.begin(), rest.end());
  CheckDecimal(text, value);
  CheckAddresses(text, value);
  CheckHex(text);
  CheckDvbAndGbk(text, value);
  CheckFieldText(text, value, choice);
  return 0;
}
