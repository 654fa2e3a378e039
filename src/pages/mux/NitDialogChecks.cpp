/*
 * Validates the text the NIT editor's dialogs collect and turns it into NIT values. Each check
 * returns either a refusal text for the operator or the built descriptor, LCN entry or transport
 * stream. The checks run in a fixed order, so the first failing field decides the message. The
 * file also seeds a new row's defaults from the last row, and it splits a read descriptor loop
 * back into the parts the dialog edits, keeping the rest as private rows so a later write keeps
 * them.
 */
#include "pages/mux/NitDialogChecks.h"
#include "wire/HexText.h"
#include "psi/Refused.h"

#include <cctype>
#include <cstdio>

namespace NitDialogChecks {
namespace {

// Empty text counts as decimal here; Number refuses empty text before calling this.
bool IsDecimal(const std::string& text) {
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A number of at most `digits` digits; nothing when not a number.
std::optional<unsigned long> Number(const std::string& text, int base, std::size_t digits) {
  // The length and character checks run before stoul. With at most 5 hex digits the value tops out
  // at FFFFF, and callers range-check it afterwards.
  if (text.empty() || text.size() > digits || !(base == 16 ? IsHexText(text) : IsDecimal(text))) return std::nullopt;
  return std::stoul(text, nullptr, base);
}

}  // namespace

PrivateResult CheckPrivateDescriptor(const std::string& tag, const std::string& data) {
  // Length is checked before hex-ness, so a three-character tag gets the length message even when
  // it is not hex.
  if (tag.size() > 2) return Refused{"Tag length is 2 bytes"};
  if (tag.empty() || !IsHexText(tag)) return Refused{kNotHex};
  const auto value = std::stoul(tag, nullptr, 16);
  // Tag 0 is refused; tags 1 to FF pass.
  if (value == 0) return Refused{"Tag is error!"};
  // This size check counts byte pairs before the hex and parity checks, so 512 characters (256
  // bytes) are refused as too long.
  if (data.size() / 2 > 255) return Refused{"Tag Max length is 255 bytes"};
  if (!IsHexText(data)) return Refused{kNotHex};
  if (data.size() % 2) return Refused{"Data lenght error:" + std::to_string(data.size())};
  // The data is kept as upper-cased hex text; empty data passes.
  return {{}, {std::uint8_t(value), Upper(data)}};
}

LcnResult CheckLcn(const LcnInput& in, bool nordig87, bool nordigV21) {
  // The service ID and the LCN share one base, chosen by the dialog's decimal switch.
  const int base = in.decimal ? 10 : 16;
  const auto sid = Number(in.serviceId, base, 5);
  const auto lcn = Number(in.lcn, base, 5);
  // A failure of either number gives the one kNotHex text, whatever the base.
  if (!sid || !lcn) return Refused{kNotHex};
  // Five hex digits reach FFFFF and five decimal digits reach 99999, so this check is what keeps
  // the ID within 16 bits.
  if (*sid > 0xFFFF) return Refused{"Service ID should not be more than FFFF (65535)!"};
  // The LCN's upper bound depends on the two NorDig flags, through MaxLcn.
  const unsigned maxLcn = MaxLcn(nordig87, nordigV21);
  if (*lcn > maxLcn) return Refused{"LCN should not be more than " + std::to_string(maxLcn) + "!"};
  // The entry starts with list id 0, an empty list name and country 0; only the NorDig 87 form
  // fills them in.
  LcnResult result{{}, {std::uint16_t(*sid), std::uint16_t(*lcn), 0, {}, 0}};
  if (nordig87) {
    const auto listId = Number(in.listId, 10, 3);
    // An empty country code is read as 0, whereas an empty list id is refused.
    const auto country = Number(in.countryCode.empty() ? "0" : in.countryCode, 10, 8);
    if (!listId || *listId > 0xFF) return Refused{"Channel list id should be 0-255!"};
    if (!country || *country > 0xFFFFFF) return Refused{"Country Code should be 0-16777215!"};
    if (in.listName.size() > 254) return Refused{"Channel list name is too long!"};
    result.entry.listId = std::uint8_t(*listId);
    result.entry.listName = in.listName;
    result.entry.countryCode = std::uint32_t(*country);
  }
  return result;
}

// Empty-field checks come before format checks, so an empty TS ID is reported ahead of a malformed
// network ID.
StreamResult CheckStream(const StreamInput& in) {
  if (!in.delivery) return Refused{"Need Select Descriptor Type!"};
  if (in.tsId.empty()) return Refused{"TS ID(0x) should not be empty!"};
  if (in.networkId.empty()) return Refused{"Orig. Net. ID(0x) should not be empty!"};
  NitDeliveryInput delivery = in.deliveryInput;
  delivery.type = *in.delivery;
  if (delivery.frequency.empty()) return Refused{"Please set RF output frequency!"};
  // Terrestrial delivery needs no symbol rate; every other type does.
  if (delivery.type != NitDeliveryType::kTerrestrial && delivery.symbolRate.empty()) return Refused{"Please set symbol rate!"};
  if (!IsHexText(in.tsId) || in.tsId.size() > 4) return Refused{"TS ID(0x) " + std::string(kNotHex)};
  if (!IsHexText(in.networkId) || in.networkId.size() > 4) return Refused{"Orig. Net. ID(0x) " + std::string(kNotHex)};
  // The delivery descriptor is built first, so it heads the descriptor loop.
  const auto built = BuildDeliveryDescriptor(delivery);
  if (!built.error.empty()) return Refused{built.error};

  NitTransportStream stream;
  stream.tsId = std::uint16_t(std::stoul(in.tsId, nullptr, 16));
  stream.originalNetworkId = std::uint16_t(std::stoul(in.networkId, nullptr, 16));
  stream.descriptors = built.bytes;
  // An LCN descriptor is added only when the switch is on and at least one entry exists.
  if (in.lcnOn && !in.lcns.empty()) {
    const auto lcn = BuildLcnDescriptor(in.lcns, in.nordig87, in.nordigV21);
    if (!lcn.error.empty()) return Refused{lcn.error};
    stream.descriptors.insert(stream.descriptors.end(), lcn.bytes.begin(), lcn.bytes.end());
  }
  for (const auto& p : in.privates) {
    std::vector<std::uint8_t> data;
      HexTextToBytes(p.hexData, data);
    // An odd-length hex text or more than 255 data bytes refuses the whole stream, since the
    // length byte pushed below holds at most 255.
    if (p.hexData.size() % 2 || data.size() > 255) return Refused{"Data lenght error:" + std::to_string(p.hexData.size())};
    stream.descriptors.push_back(p.tag);
    stream.descriptors.push_back(std::uint8_t(data.size()));
    stream.descriptors.insert(stream.descriptors.end(), data.begin(), data.end());
  }
  // The limit applies to the delivery, LCN and private descriptors together.
  if (stream.descriptors.size() > NitForm::kMaxLoop)
    return Refused{"The descriptors of a transport stream can not be larger than 510 bytes!"};
  return {{}, stream};
}

StreamDefaults NewStreamDefaults(const NitTransportStream* last, const std::string& lastFrequency) {
  // Without a previous row, the defaults are frequency 307, network 0 and TS ID 1.
  if (!last) return StreamDefaults{"307", "0", "1"};
  char frequency[16], network[8], ts[8];
  // Example: a last frequency of "307", network 0x1A and TS ID 0x0001 give "315", "001A" and
  // "0002"; a TS ID of 0xFFFF wraps to "0000".
  std::snprintf(frequency, sizeof frequency, "%03d", std::atoi(lastFrequency.c_str()) + 8);
  std::snprintf(network, sizeof network, "%04X", last->originalNetworkId);
  std::snprintf(ts, sizeof ts, "%04X", (last->tsId + 1) & 0xFFFF);
  return StreamDefaults{frequency, network, ts};
}

StreamParts SplitStream(const NitTransportStream& stream) {
  StreamParts parts;
  bool delivery = false;
  const auto descriptors = SplitDescriptors(stream.descriptors);
  // A loop that does not split into descriptors yields no LCN and no private rows.
  if (!descriptors) return parts;
  for (const auto& d : *descriptors) {
    // The dialog shows the first delivery descriptor and writes its own in its place.
    if (!delivery && IsDeliveryDescriptor(d)) {
      // Only the first delivery descriptor is dropped here; any later one falls through to the
      // private rows.
      delivery = true;
      continue;
    }
    // Tags 0x83 and 0x87 are tried as LCN, and only the first one that reads is taken. A
    // descriptor that fails to read is kept as a private row.
    if (!parts.lcn && (d[0] == 0x83 || d[0] == 0x87))
      if (auto lcn = ReadLcnDescriptor(d)) {
        parts.lcn = std::move(lcn);
        continue;
      }
    // Everything else stays as a private descriptor, so OK keeps it.
    parts.privates.push_back({d[0], NitHexText(d.subspan(2))});
  }
  return parts;
}

}  // namespace NitDialogChecks
