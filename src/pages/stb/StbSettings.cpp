/*
 * Converts the STB controller settings between the device's public block and its two individual
 * part records (FromBlocks, PublicBlock, Part), and the key map INI file (WriteTo, ReadFrom). Key
 * names and sequence encoding come from StbKeys, and field positions from StbBlocks. Every
 * sequence passes through Encode, so reading the file already refuses any name, length or delay
 * that writing the blocks would refuse. The first fault found stops the work. Its text goes to the
 * caller's optional string.
 */
#include "pages/stb/StbSettings.h"

#include <cstdio>

#include "pages/stb/StbBlocks.h"
#include "wire/DecimalText.h"

namespace B = StbBlocks;
namespace K = StbKeys;

namespace {

constexpr const char* kKeyMap = "KeyMap";
constexpr const char* kPublic = "Public";
constexpr const char* kSeparate = "Separate";

// Returns false so a caller can report and fail in one statement; a null `error` just drops the
// text.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Runs EncodeSequence with these settings' delays and prefixes the fault with the row's owner, as
// in "STB5: " before the key-name fault; `error` is written only when encoding fails.
std::optional<std::vector<std::uint8_t>> Encode(const StbSettings& s, const std::vector<std::string>& names,
                                                std::size_t pairs, const std::string& owner, std::string* error) {
  std::string why;
  auto bytes = K::EncodeSequence(names, s.keyDelay, s.numberDelay, pairs, &why);
  if (!bytes && error) *error = owner + ": " + why;
  return bytes;
}

// A decimal setting within 0..maximum; missing counts as 0.
bool ReadNumber(const CIniFile& file, const char* key, int maximum, int& out, std::string* error) {
  const auto text = file.ReadString(kKeyMap, key);
  out = 0;
  if (!text) return true;
  // The six-character limit refuses long digit strings before their value is compared;
  // KeyDelay=30000 passes it but exceeds 25599 and is refused.
  if (!IsDecimalText(*text) || text->size() > 6 || LeadingNumber(*text) > maximum)
    return Fail(error, std::string(key) + " must be between 0 and " + std::to_string(maximum) + ".");
  out = int(LeadingNumber(*text));
  return true;
}

// "STB<n>" as the file writes it, n from 1 to 64.
std::optional<int> StbNumberOf(std::string_view key) {
  // Only the exact text matches, so "STB01" or "stb1" gives nothing.
  for (int stb = 1; stb <= int(B::kStbCount); ++stb)
    if (key == "STB" + std::to_string(stb)) return stb;
  return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> StbSettings::ParseKeyCode(std::string_view text) {
  // Needs exactly six characters, each 0-9, a-f or A-F, so a sign, space or prefix fails; "00A1ff"
  // gives 0x00A1FF.
  if (text.size() != 6) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * 16 + std::uint32_t(digit);
  }
  return value;
}

std::string StbSettings::FormatKeyCode(std::uint32_t code) {
  char text[16];
  // Lower-case and zero-padded to six digits, so 0xA1FF prints "00a1ff" and any code up to
  // 0xFFFFFF reads back through ParseKeyCode.
  std::snprintf(text, sizeof text, "%06x", code);
  return text;
}

std::optional<std::string> StbSettings::DelayProblem() const {
  if (powerOnDelay < 0 || powerOnDelay > 65535) return "PowerON Delay must be between 0 and 65535.";
  if (keyDelay < 0 || keyDelay > K::kMaxDelayMs) return "Key Delay must be between 0 and 25599.";
  if (numberDelay < 0 || numberDelay > K::kMaxDelayMs) return "Num Delay must be between 0 and 25599.";
  return std::nullopt;
}

StbSettings StbSettings::FromBlocks(const WireRecord& publicBlock, const std::optional<WireRecord>& part1,
                                    const std::optional<WireRecord>& part2) {
  StbSettings s;
  for (std::size_t k = 0; k < s.keyCodes.size(); ++k) s.keyCodes[k] = publicBlock.GetElement(B::KeyCodes(), k, B::kKeyCode);
  s.powerOnDelay = int(publicBlock.Get(B::kPowerOnDelay));
  s.keyDelay = int(publicBlock.Get(B::kKeyDelay));
  s.numberDelay = int(publicBlock.Get(B::kNumberDelay));
  s.publicNames = K::SequenceNames(publicBlock.GetBytes(B::kPublicSequence));
  // The record's own part field, not its argument position, decides the STB numbers: a part field
  // of 2 numbers its entries from kStbsPerPart + 1, and any other value numbers them from 1. An
  // entry with no names adds no row.
  for (const auto* part : {&part1, &part2}) {
    if (!*part) continue;
    const auto& record = **part;
    const int first = record.Get(B::kPart) == 2 ? int(B::kStbsPerPart) : 0;
    for (std::size_t i = 0; i < B::kStbsPerPart; ++i) {
      const std::size_t at = B::PartEntries().PositionOf(i);
      auto names = K::SequenceNames(record.bytes().subspan(at, B::kEntrySize));
      if (!names.empty()) s.individual.emplace_back(first + int(i) + 1, std::move(names));
    }
  }
  return s;
}

std::optional<WireRecord> StbSettings::PublicBlock(std::string* error) const {
  // Delays are checked before the record is built, so an out-of-range value never reaches its
  // field.
  if (const auto problem = DelayProblem()) {
    Fail(error, *problem);
    return std::nullopt;
  }
  WireRecord record(B::PublicLayout());
  for (std::size_t k = 0; k < keyCodes.size(); ++k) {
    // SetElement refuses a code its key-code field cannot hold; the message names the key by index
    // k + 1.
    if (const auto r = record.SetElement(B::KeyCodes(), k, B::kKeyCode, keyCodes[k]); !r) {
      Fail(error, "Key code of " + std::string(K::NameOf(int(k) + 1)) + " must be 6 hexadecimal digits.");
      return std::nullopt;
    }
  }
  record.Set(B::kPowerOnDelay, std::uint64_t(powerOnDelay));
  record.Set(B::kKeyDelay, std::uint64_t(keyDelay));
  record.Set(B::kNumberDelay, std::uint64_t(numberDelay));
  const auto sequence = Encode(*this, publicNames, B::kPublicPairs, "CMD", error);
  if (!sequence) return std::nullopt;
  // The encoded sequence may be shorter than the field, so the rest stays zero.
  std::vector<std::uint8_t> field(B::kPublicSequence.width, 0);
  std::copy(sequence->begin(), sequence->end(), field.begin());
  record.SetBytes(B::kPublicSequence, field);
  return record;
}

std::optional<WireRecord> StbSettings::Part(std::uint8_t part, std::string* error) const {
  WireRecord record(B::PartLayout());
  record.Set(B::kPart, part);
  std::vector<std::uint8_t> bytes(record.bytes().begin(), record.bytes().end());
  // Every row is encoded, even one for an STB of the other part, so an unencodable row refuses
  // both parts; only after that are rows outside this part's range skipped.
  for (const auto& [stb, names] : individual) {
    if (stb < 1 || stb > int(B::kStbCount)) {
      Fail(error, "STB NO. must be between 1 and 64.");
      return std::nullopt;
    }
    const auto sequence = Encode(*this, names, B::kEntryPairs, "STB" + std::to_string(stb), error);
    if (!sequence) return std::nullopt;
    const int first = part == 2 ? int(B::kStbsPerPart) : 0;
    if (stb <= first || stb > first + int(B::kStbsPerPart)) continue;
    const std::size_t at = B::PartEntries().PositionOf(std::size_t(stb - first - 1));
    // Zeroing the entry first means a later row for the same STB leaves nothing of a longer
    // earlier sequence behind.
    std::fill(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + B::kEntrySize), 0);
    std::copy(sequence->begin(), sequence->end(), bytes.begin() + std::ptrdiff_t(at));
  }
  return WireRecord::Decode(B::PartLayout(), bytes);
}

void StbSettings::WriteTo(CIniFile& file) const {
  // Untaught keys (code 0) get no line, and ReadFrom leaves a missing key at 0, so the round trip
  // keeps them untaught.
  for (std::size_t k = 0; k < keyCodes.size(); ++k)
    if (keyCodes[k] != 0) file.WriteString(kKeyMap, K::NameOf(int(k) + 1), FormatKeyCode(keyCodes[k]));
  file.WriteInt(kKeyMap, "PowerOnDelay", powerOnDelay);
  file.WriteInt(kKeyMap, "KeyDelay", keyDelay);
  file.WriteInt(kKeyMap, "NumDelay", numberDelay);
  file.WriteString(kPublic, "CMD", K::JoinNames(publicNames));
  for (const auto& [stb, names] : individual)
    file.WriteString(kSeparate, "STB" + std::to_string(stb), K::JoinNames(names));
}

std::optional<StbSettings> StbSettings::ReadFrom(const CIniFile& file, std::string* error) {
  StbSettings s;
  for (int k = 1; k <= K::kKeyCount; ++k) {
    const auto text = file.ReadString(kKeyMap, K::NameOf(k));
    if (!text) continue;
    const auto code = ParseKeyCode(*text);
    if (!code) {
      Fail(error, "Key code of " + std::string(K::NameOf(k)) + " must be 6 hexadecimal digits.");
      return std::nullopt;
    }
    s.keyCodes[std::size_t(k - 1)] = *code;
  }
  // The delays are read in this order, and the first bad one stops the read with its message in
  // `error`.
  if (!ReadNumber(file, "PowerOnDelay", 65535, s.powerOnDelay, error) ||
      !ReadNumber(file, "KeyDelay", K::kMaxDelayMs, s.keyDelay, error) ||
      !ReadNumber(file, "NumDelay", K::kMaxDelayMs, s.numberDelay, error))
    return std::nullopt;
  s.publicNames = K::SplitNames(file.ReadString(kPublic, "CMD").value_or(""));
  // Encoding here only validates; the bytes are dropped, and a missing CMD key gives an empty
  // sequence.
  if (!Encode(s, s.publicNames, B::kPublicPairs, "CMD", error)) return std::nullopt;
  // A row for a box the controller does not have would be dropped unseen.
  for (const std::string& key : file.Keys(kSeparate))
    if (!StbNumberOf(key)) {
      Fail(error, "[Separate]: \"" + key + "\" is not STB1 to STB" + std::to_string(B::kStbCount) + ".");
      return std::nullopt;
    }
  // Rows are read by number, so `individual` comes out sorted by STB number whatever order the
  // file wrote them in.
  for (int stb = 1; stb <= int(B::kStbCount); ++stb) {
    const auto text = file.ReadString(kSeparate, "STB" + std::to_string(stb));
    if (!text) continue;
    auto names = K::SplitNames(*text);
    if (!Encode(s, names, B::kEntryPairs, "STB" + std::to_string(stb), error)) return std::nullopt;
    s.individual.emplace_back(stb, std::move(names));
  }
  return s;
}
