/*
 * Builds and reads NIT descriptors for the editor. Delivery system descriptors (cable 0x44,
 * satellite 0x43, terrestrial 0x5A) are built from form text. LCN descriptors (0x83, or 0x87 with
 * named lists) are both built and read. The table view gets its columns from a stream's delivery
 * descriptor. Decimal text becomes BCD through SplitDecimal, Digits and PutBcd, BcdText turns it
 * back into text, and SplitDescriptors cuts a loop into whole descriptors or refuses it.
 */
#include "psi/NitDescriptors.h"
#include "psi/Refused.h"

#include <cstdio>

#include "psi/NitForm.h"

namespace {

struct Decimal {
  std::string integer;   // without leading zeros
  std::string fraction;
};

// Empty text passes, so callers test for empty first.
bool DecimalCharacters(const std::string& text) {
  for (char c : text)
    if (!(c >= '0' && c <= '9') && c != '.') return false;
  return true;
}

// "0474.25.9" gives integer "474" and fraction "25"; an all-zero integer part becomes empty.
Decimal SplitDecimal(const std::string& text) {
  const auto point = text.find('.');
  Decimal d{text.substr(0, point), point == std::string::npos ? "" : text.substr(point + 1)};
  // Only the first point separates; anything after a second one is dropped.
  if (const auto second = d.fraction.find('.'); second != std::string::npos) d.fraction.resize(second);
  d.integer.erase(0, d.integer.find_first_not_of('0') == std::string::npos ? d.integer.size()
                                                                          : d.integer.find_first_not_of('0'));
  return d;
}

// `integerDigits` + `fractionDigits` BCD digits: the integer part left-padded
// with zeros, the fraction cut or padded with zeros.
std::string Digits(const Decimal& d, std::size_t integerDigits, std::size_t fractionDigits) {
  // The integer must have at most `integerDigits` characters, which each caller checks first;
  // "474" and "25" with 4 and 4 give "04742500".
  std::string digits = std::string(integerDigits - d.integer.size(), '0') + d.integer + d.fraction;
  digits.resize(integerDigits + fractionDigits, '0');
  return digits;
}

void PutBcd(std::vector<std::uint8_t>& out, const std::string& digits) {
  // Two digits per byte, the first in the high nibble; a lone last digit is dropped, and every
  // caller passes eight digits. "04742500" gives 04 74 25 00.
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(std::uint8_t((digits[i] - '0') << 4 | (digits[i + 1] - '0')));
}

std::string BcdText(std::span<const std::uint8_t> bytes, std::size_t digits, std::size_t point) {
  std::string text;
  for (std::size_t i = 0; i < digits; ++i) {
    // The point goes before digit index `point`, and nibbles above 9 wrap by % 10; bytes 04 74 25
    // 00 with 8 digits and point 4 read "0474.2500".
    if (i == point) text += '.';
    const std::uint8_t b = bytes[i / 2];
    text += char('0' + ((i % 2 ? b : b >> 4) & 0x0F) % 10);
  }
  return text;
}

template <std::size_t N>
std::string Choice(const std::array<const char*, N>& table, unsigned index) {
  // An index past the table gives empty text instead of a read.
  return index < N ? table[index] : "";
}

}  // namespace

std::string NitHexText(std::span<const std::uint8_t> bytes) {
  std::string text;
  char digits[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    text += digits;
  }
  return text;
}

NitDeliveryResult BuildDeliveryDescriptor(const NitDeliveryInput& in) {
  const bool terrestrial = in.type == NitDeliveryType::kTerrestrial;
  // The first failed check, in this order, is returned; symbol rate, polarization, guard interval
  // and FEC rate are checked only for the types that use them.
  if (in.frequency.empty()) return Refused{"Please set RF output frequency!"};
  if (!terrestrial && in.symbolRate.empty()) return Refused{"Please set symbol rate!"};
  if (!DecimalCharacters(in.frequency)) return Refused{"RF Frequency value should be '0-9' or '.'"};
  if (!terrestrial && !DecimalCharacters(in.symbolRate)) return Refused{"Symbol rate should be '0-9' or '.'"};
  if (in.type == NitDeliveryType::kSatellite && in.polarization < 0) return Refused{"Polarization: should not be empty!"};
  if (terrestrial && in.guardInterval < 0) return Refused{"Guard Interval: should not be empty!"};
  if (terrestrial && in.fecRate < 0) return Refused{"FEC Rate: should not be empty!"};
  if (in.modulation < 0) return Refused{"Please select modulation!"};

  const Decimal frequency = SplitDecimal(in.frequency);
  const Decimal symbol = SplitDecimal(in.symbolRate);
  std::vector<std::uint8_t> out;
  switch (in.type) {
    case NitDeliveryType::kCable:
      if (frequency.integer.size() > 4) return Refused{"RF Frequency should not be more than 10000M."};
      if (symbol.integer.size() > 3) return Refused{"Symbol rate should not be more than 999.9999M."};
      if (in.modulation >= int(NitChoices::kCableModulation.size())) return Refused{"Please select modulation!"};
      out = {0x44, 0x0B};
      // The frequency is written as 4.4 BCD digits in MHz, so "474" gives 04 74 00 00. The symbol
      // rate is 3.4 digits with a fixed "5" filling the eighth nibble, so "6.875" gives 00 68 75
      // 05.
      PutBcd(out, Digits(frequency, 4, 4));
      out.insert(out.end(), {0xFF, 0xF2, std::uint8_t(in.modulation)});
      PutBcd(out, Digits(symbol, 3, 4) + "5");
      return {{}, out};
    case NitDeliveryType::kSatellite:
      if (frequency.integer.size() > 3) return Refused{"RF Frequency should not be more than 1000G."};
      if (symbol.integer.size() > 3) return Refused{"Symbol rate should not be more than 999.9999M."};
      if (in.modulation >= int(NitChoices::kSatelliteModulation.size()) || in.polarization > 3)
        return Refused{"Please select modulation!"};
      out = {0x43, 0x0B};
      // The frequency is written as 3.5 BCD digits in GHz, so "11.75" gives 01 17 50 00. After the
      // two zero bytes, one byte holds polarization in bits 5-6 and modulation below it.
      PutBcd(out, Digits(frequency, 3, 5));
      out.insert(out.end(), {0x00, 0x00, std::uint8_t(in.polarization << 5 | in.modulation)});
      PutBcd(out, Digits(symbol, 3, 4) + "0");
      return {{}, out};
    case NitDeliveryType::kTerrestrial: {
      // This is 4294967295 × 10, so the frequency in tens of Hz fits 32 bits. The "0" prefix lets
      // stoull take an empty integer part, and the fraction is ignored.
      constexpr std::uint64_t kMaxHz = 42949672950ULL;
      if (frequency.integer.size() > 11 || std::stoull("0" + frequency.integer) > kMaxHz)
        return Refused{"RF Frequency should not be more than 42949672950Hz"};
      if (in.modulation > 3 || in.bandwidth < 0 || in.bandwidth > 2 || in.transmissionMode < 0 ||
          in.transmissionMode > 1 || in.guardInterval > 3 || in.fecRate > 4)
        return Refused{"Please select modulation!"};
      const std::uint32_t tens = std::uint32_t(std::stoull("0" + frequency.integer) / 10);
      // 474000000 Hz gives 47400000 tens, stored as bytes 02 D3 44 40. Byte 6 holds bandwidth from
      // bit 5 with the low five bits set. Byte 7 holds modulation in bits 6-7 beside the FEC rate.
      // Byte 8 holds the FEC rate from bit 5, the guard interval at bits 3-4 and the transmission
      // mode at bit 1.
      out = {0x5A, 0x0B, std::uint8_t(tens >> 24), std::uint8_t(tens >> 16), std::uint8_t(tens >> 8),
             std::uint8_t(tens), std::uint8_t(in.bandwidth * 32 + 0x1F), std::uint8_t(in.modulation * 64 + in.fecRate),
             std::uint8_t(in.fecRate * 32 + in.guardInterval * 8 + in.transmissionMode * 2), 0xFF, 0xFF, 0xFF, 0xFF};
      return {{}, out};
    }
  }
  // Reached only for a type that none of the three cases handles.
  return Refused{"Need Select Descriptor Type!"};
}

NitLcnResult BuildLcnDescriptor(const std::vector<NitLcnEntry>& entries, bool nordig87, bool nordigV21) {
  std::vector<std::uint8_t> body;
  const unsigned maxLcn = MaxLcn(nordig87, nordigV21);
  // Every LCN is checked against the limit for the chosen form before any byte is built.
  for (const auto& e : entries)
    if (e.lcn > maxLcn) return Refused{"LCN " + std::to_string(e.lcn) + " is larger than " + std::to_string(maxLcn) + "!"};
  if (!nordig87) {
    for (const auto& e : entries) {
      // Four bytes per entry, with the third byte's top bits 0xC0 for 14-bit LCNs or 0xFC for
      // 10-bit ones; service 0x0102 with LCN 5 gives 01 02 FC 05.
      body.insert(body.end(), {std::uint8_t(e.serviceId >> 8), std::uint8_t(e.serviceId),
                               std::uint8_t((nordigV21 ? 0xC0 : 0xFC) | e.lcn >> 8), std::uint8_t(e.lcn)});
    }
  } else {
    // List ids are kept in order of first appearance, and each list takes its name and country
    // code from its first entry.
    std::vector<std::uint8_t> order;
    for (const auto& e : entries) {
      bool seen = false;
      for (auto id : order) seen |= id == e.listId;
      if (!seen) order.push_back(e.listId);
    }
    for (std::uint8_t id : order) {
      const NitLcnEntry* first = nullptr;
      std::vector<std::uint8_t> rows;
      for (const auto& e : entries) {
        if (e.listId != id) continue;
        if (!first) first = &e;
        rows.insert(rows.end(), {std::uint8_t(e.serviceId >> 8), std::uint8_t(e.serviceId),
                                 std::uint8_t(0xFC | (e.lcn >> 8 & 0x03)), std::uint8_t(e.lcn)});
      }
      if (first->listName.size() > 254 || first->countryCode > 0xFFFFFF || rows.size() > 255)
        return Refused{"LCN list " + std::to_string(id) + " does not fit its descriptor!"};
      body.push_back(id);
      // The name length counts one more than the name, for the zero byte written after it;
      // ReadLcnDescriptor skips that byte the same way.
      body.push_back(std::uint8_t(first->listName.size() + 1));
      body.insert(body.end(), first->listName.begin(), first->listName.end());
      body.insert(body.end(), {0x00, std::uint8_t(first->countryCode >> 16), std::uint8_t(first->countryCode >> 8),
                               std::uint8_t(first->countryCode), std::uint8_t(rows.size())});
      body.insert(body.end(), rows.begin(), rows.end());
    }
  }
  if (body.size() > 255) return Refused{"The LCN descriptor can not be larger than 255 bytes!"};
  std::vector<std::uint8_t> out{std::uint8_t(nordig87 ? 0x87 : 0x83), std::uint8_t(body.size())};
  out.insert(out.end(), body.begin(), body.end());
  return {{}, out};
}

std::optional<NitLcnList> ReadLcnDescriptor(std::span<const std::uint8_t> d) {
  // The length byte must match the span exactly, with nothing short and nothing trailing.
  if (d.size() < 2 || d.size() != std::size_t(d[1]) + 2) return std::nullopt;
  NitLcnList list;
  const auto body = d.subspan(2);
  if (d[0] == 0x83) {
    if (body.size() % 4) return std::nullopt;
    // The first entry's third byte sets the LCN width for every entry: 251 or less reads 14 bits,
    // while a higher value or an empty body reads 10 bits.
    list.nordigV21 = !body.empty() && body[2] <= 251;
    for (std::size_t at = 0; at < body.size(); at += 4)
      list.entries.push_back({std::uint16_t(body[at] << 8 | body[at + 1]),
                              std::uint16_t((body[at + 2] << 8 | body[at + 3]) & (list.nordigV21 ? 0x3FFF : 0x3FF)), 0,
                              {}, 0});
    return list;
  }
  if (d[0] != 0x87) return std::nullopt;
  list.nordig87 = true;
  std::size_t at = 0;
  while (at < body.size()) {
    if (body.size() - at < 2) return std::nullopt;
    const std::uint8_t id = body[at];
    const std::size_t nameField = body[at + 1];
    // A list needs a name field of at least 1 and room for that field plus the country code and
    // row count.
    if (nameField == 0 || body.size() - at - 2 < nameField + 4) return std::nullopt;
    const std::string name(body.begin() + std::ptrdiff_t(at + 2), body.begin() + std::ptrdiff_t(at + 1 + nameField));
    at += 2 + nameField;
    const std::uint32_t country = std::uint32_t(body[at] << 16 | body[at + 1] << 8 | body[at + 2]);
    const std::size_t rows = body[at + 3];
    at += 4;
    // Rows must be whole 4-byte entries inside the body.
    if (rows % 4 || body.size() - at < rows) return std::nullopt;
    for (std::size_t r = 0; r < rows; r += 4)
      list.entries.push_back({std::uint16_t(body[at + r] << 8 | body[at + r + 1]),
                              std::uint16_t((body[at + r + 2] << 8 | body[at + r + 3]) & 0x3FF), id, name, country});
    at += rows;
  }
  return list;
}

std::optional<std::vector<std::span<const std::uint8_t>>> SplitDescriptors(std::span<const std::uint8_t> loop) {
  std::vector<std::span<const std::uint8_t>> out;
  std::size_t at = 0;
  while (at < loop.size()) {
    // Each span keeps its tag and length bytes, and an empty loop gives an empty list.
    if (loop.size() - at < 2 || loop.size() - at - 2 < loop[at + 1]) return std::nullopt;
    out.push_back(loop.subspan(at, 2 + std::size_t(loop[at + 1])));
    at += 2 + std::size_t(loop[at + 1]);
  }
  return out;
}

bool IsDeliveryDescriptor(std::span<const std::uint8_t> d) {
  // 13 bytes is the 2-byte header plus the 11-byte body that all three delivery forms have, so
  // DescribeDelivery can read up to d[12].
  return d.size() >= 13 && (d[0] == 0x44 || d[0] == 0x43 || d[0] == 0x5A);
}

NitStreamColumns DescribeDelivery(std::span<const std::uint8_t> loop) {
  namespace C = NitChoices;
  NitStreamColumns c;
  const auto descriptors = SplitDescriptors(loop);
  if (!descriptors) return c;
  // Only the first delivery descriptor fills the columns, and a loop that does not split gives
  // empty columns.
  for (const auto& d : *descriptors) {
    if (!IsDeliveryDescriptor(d)) continue;
    if (d[0] == 0x44) {
      c.deliverySystem = "Cable";
      if (d[8] <= 5) c.modulation = C::kCableModulation[d[8]];
      c.frequency = BcdText(d.subspan(2, 4), 8, 4) + "(MHz)";
      // Seven digits are shown, leaving out the eighth nibble.
      c.symbolRate = BcdText(d.subspan(9, 4), 7, 3);
    } else if (d[0] == 0x43) {
      c.deliverySystem = "Satellite";
      c.modulation = Choice(C::kSatelliteModulation, d[8] & 0x1F);
      c.polarization = C::kPolarization[(d[8] >> 5) & 0x03];
      c.frequency = BcdText(d.subspan(2, 4), 8, 3) + "(GHz)";
      c.symbolRate = BcdText(d.subspan(9, 4), 7, 3);
    } else {
      c.deliverySystem = "Terrestrial";
      const std::uint32_t value = std::uint32_t(d[2]) << 24 | d[3] << 16 | d[4] << 8 | d[5];
      char text[32];
      // The stored value is Hz / 10, printed as two zero-padded five-digit halves and a trailing
      // 0, so 47400000 gives "00474000000(Hz)".
      std::snprintf(text, sizeof text, "%05u%05u0(Hz)", value / 100000, value % 100000);
      c.frequency = text;
      c.bandwidth = Choice(C::kBandwidth, d[6] >> 5);
      c.fecRate = Choice(C::kFecRate, d[7] & 0x07);
      c.modulation = C::kConstellation[d[7] >> 6];
      c.guardInterval = C::kGuardInterval[(d[8] >> 3) & 0x03];
      c.transmissionMode = Choice(C::kTransmissionMode, (d[8] >> 1) & 0x03);
    }
    break;
  }
  return c;
}
