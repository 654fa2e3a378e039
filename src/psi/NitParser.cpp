/*
 * Parses a NIT section into the field tree: header fields, the network descriptor loop, then each
 * transport stream with its descriptor loop, then the CRC. Items are built under a staging item
 * and published only once every length checks out, so a refused section leaves the NIT node
 * cleared. Cable and satellite delivery descriptors get their fixed fields, the network name
 * descriptor its text, and other descriptors their data as hex.
 */
#include "link/ReplyView.h"
#include "psi/FieldTag.h"
#include "psi/PsiHexText.h"
#include "psi/PsiParseSupport.h"
#include "psi/PsiSectionParsers.h"

namespace {

constexpr std::uint8_t kNetworkNameDescriptor = 0x40;
constexpr std::uint8_t kSatelliteDelivery = 0x43;
constexpr std::uint8_t kCableDelivery = 0x44;
// These are bytes 0 to 10 of the descriptor data, which the cable and satellite field sets read
// whatever descriptor_length says.
constexpr std::size_t kDeliveryFieldBytes = 11;

void AddFrequency(PsiItem& tagItem, const std::uint8_t* d) {
  tagItem.AddChild(FormatLabel("frequency(%dbytes)0x:", 4) + ToHex({d, 4}), 32 | FIELD_EDITABLE);
}

void AddSymbolRateAndFec(PsiItem& tagItem, const std::uint8_t* d, const char* fecFormat) {
  // The 28-bit symbol rate is bytes 7 to 9 plus the high nibble of byte 10, printed as seven hex
  // digits. The low nibble of byte 10 is FEC_inner, and the caller passes its label format.
  tagItem.AddChild(FormatLabel("symbol_rate(28bits)0x:%02x%02x%02x%x", d[7], d[8], d[9], d[10] >> 4),
                   28 | FIELD_EDITABLE | FIELD_MSB_ALIGNED);
  tagItem.AddChild(FormatLabel(fecFormat, d[10] & 0x0F), 4);
}

void AddCableDelivery(PsiItem& tagItem, const std::uint8_t* d) {
  AddFrequency(tagItem, d);
  // Byte 4 and the high nibble of byte 5 form the 12 reserved bits, and the whole of byte 6 is the
  // cable modulation.
  tagItem.AddChild(FormatLabel("reserved_future_use(12bits)0x:%02x%x", d[4], d[5] >> 4), 12 | FIELD_MSB_ALIGNED);
  tagItem.AddChild(FormatLabel("FEC_Outer(4bits)0x:%x", d[5] & 0x0F), 4);
  tagItem.AddChild(FormatLabel("modulation(8bits)0x:%02x", d[6]), 8 | FIELD_EDITABLE);
  AddSymbolRateAndFec(tagItem, d, "FEC_inner(4bits)0x:%01x");
}

void AddSatelliteDelivery(PsiItem& tagItem, const std::uint8_t* d) {
  AddFrequency(tagItem, d);
  tagItem.AddChild(FormatLabel("orbital_position(16bits)0x:%02x%02x", d[4], d[5]), 16);
  // In the satellite form, byte 6 packs the west/east flag (bit 7), the polarization (bits 6-5)
  // and a 5-bit modulation (bits 4-0).
  tagItem.AddChild(FormatLabel("west_east_flag(1bits)0x:%x", d[6] >> 7), 1);
  tagItem.AddChild(FormatLabel("polarization(2bits)0x:%x", (d[6] >> 5) & 3), 2 | FIELD_EDITABLE);
  tagItem.AddChild(FormatLabel("modulation(5bits)0x:%02x", d[6] & 0x1F), 5 | FIELD_EDITABLE);
  AddSymbolRateAndFec(tagItem, d, "FEC_inner(4bits)0x:%x");
}

// The descriptors of one transport stream, directly under its item. The
// delivery descriptors always show their fixed field set, so their fields
// must lie inside the section even when descriptor_length is shorter.
bool AddTransportDescriptors(PsiItem& stream, const std::uint8_t* loop, std::size_t loopLength,
                             std::size_t bytesToCrc) {
  std::size_t at = 0;
  while (loopLength - at > 1) {
    const std::uint8_t tag = loop[at];
    const std::size_t length = loop[at + 1];
    if (loopLength - at - 2 < length) return false;
    const std::uint8_t* data = loop + at + 2;
    PsiItem& tagItem = stream.AddChild(FormatLabel("descriptor_tag(8bits)0x:%02x", tag), 8);
    tagItem.AddChild(FormatLabel("descriptor_length(8bits)0x:%02zx", length), 8 | FIELD_LENGTH);
    if (tag == kCableDelivery || tag == kSatelliteDelivery) {
      // bytesToCrc counts from the start of this loop to the CRC. Example: a cable descriptor of
      // length 4 at the loop start, with 20 bytes to the CRC, passes because 18 bytes are left,
      // and its fields then read 7 bytes past its own data.
      if (bytesToCrc - at - 2 < kDeliveryFieldBytes) return false;
      if (tag == kCableDelivery)
        AddCableDelivery(tagItem, data);
      else
        AddSatelliteDelivery(tagItem, data);
    } else {
      // Every other tag, terrestrial delivery included, is shown as raw hex sized to
      // descriptor_length.
      tagItem.AddChild(FormatLabel("descriptor_data(hex)(%zubytes)0x:", length) + ToHex({data, length}),
                       unsigned(8 * length) | FIELD_EDITABLE | FIELD_HEX_DATA);
    }
    at += 2 + length;
  }
  return true;  // a single byte left over is not a descriptor, as in the network loop
}

}  // namespace

PsiParseResult ParseNitToTree(PsiFieldTree& tree, ProgramSummary&, const std::uint8_t* bytes, std::size_t length) {
  PsiItem& node = tree.table(PsiTable::kNit);
  node.ClearChildren();
  PsiParseResult result;
  const auto section = BoundSection(bytes, length, 0x40, 8, 13, "NIT", result);
  if (!section) return result;
  const std::uint8_t* s = section->bytes;
  const std::size_t networkLength = std::size_t(s[8] & 0x0F) << 8 | s[9];
  // The network loop starts at byte 10, and the 2-byte transport_stream_loop_length must still fit
  // before the CRC. With crcOffset 40, a network loop of up to 28 bytes is accepted.
  if (networkLength > section->crcOffset - 12) {
    result.diagnostic = Overrun("NIT", "network_descriptors_length");
    return result;
  }

  // An early return drops this detached item, and the node was already cleared above.
  PsiItem staging;
  AddLeadingFields(staging, *section, "'0'(1bits)0x:%x", "reserved(2bits)0x:%x");
  staging.AddChild(FormatLabel("network_id(16bits)0x:%04x", s[3] << 8 | s[4]), 16 | FIELD_EDITABLE);
  staging.AddChild(FormatLabel("reserved(2bits)0x:%02x", s[5] >> 6), 2);
  AddVersionFields(staging, *section);
  staging.AddChild(FormatLabel("reserved_further_use(4bits)0x:%x", s[8] >> 4), 4);
  staging.AddChild(FormatLabel("network_descriptors_length(12bits)0x:%03zx", networkLength), 12 | FIELD_LENGTH);
  PsiItem& network = staging.AddChild("network_descriptors");
  std::size_t at = 0;
  // The loop stops when fewer than two bytes remain, so a lone trailing byte is ignored, unlike in
  // AddGenericDescriptorLoop.
  while (networkLength - at > 1) {
    const std::uint8_t* d = s + 10 + at;
    const std::size_t descriptorLength = d[1];
    if (networkLength - at - 2 < descriptorLength) {
      result.diagnostic = Overrun("NIT", "a network descriptor");
      return result;
    }
    PsiItem& tagItem = network.AddChild(FormatLabel("descriptor_tag(8bits)0x:%02x", d[0]), 8 | FIELD_EDITABLE);
    tagItem.AddChild(FormatLabel("descriptor_length(8bits)0x:%02zx", descriptorLength), 8 | FIELD_LENGTH);
    // A zero-length descriptor shows only its tag and length items.
    if (descriptorLength != 0) {
      const unsigned width = unsigned(8 * descriptorLength);
      if (d[0] == kNetworkNameDescriptor)
        tagItem.AddChild(FormatLabel("description name(%zubytes):", descriptorLength) +
                             std::string(reinterpret_cast<const char*>(d + 2), descriptorLength),
                         width | FIELD_EDITABLE | FIELD_TEXT);
      else
        tagItem.AddChild(FormatLabel("descriptor_data(%zubytes)0x:", descriptorLength) +
                             ToHex({d + 2, descriptorLength}),
                         width | FIELD_EDITABLE | FIELD_HEX_DATA);
    }
    at += 2 + descriptorLength;
  }

  const std::uint8_t* t = s + 10 + networkLength;
  const std::size_t streamsLength = std::size_t(t[0] & 0x0F) << 8 | t[1];
  const std::size_t streamsStart = 12 + networkLength;
  if (streamsLength > section->crcOffset - streamsStart) {
    result.diagnostic = Overrun("NIT", "transport_stream_loop_length");
    return result;
  }
  staging.AddChild(FormatLabel("reserved_further_use(4bits)0x:%x", t[0] >> 4), 4);
  staging.AddChild(FormatLabel("transport_stream_loop_length(12bits)0x:%03zx", streamsLength), 12 | FIELD_LENGTH);
  PsiItem& streams = staging.AddChild("transport_streams");
  at = 0;
  // Each stream entry needs its 6-byte header, and fewer than six leftover bytes end the loop
  // without an error.
  while (streamsLength - at > 5) {
    const std::uint8_t* e = s + streamsStart + at;
    const std::size_t descriptorsLength = std::size_t(e[4] & 0x0F) << 8 | e[5];
    if (streamsLength - at - 6 < descriptorsLength) {
      result.diagnostic = Overrun("NIT", "transport_descriptors_length");
      return result;
    }
    PsiItem& stream = streams.AddChild(FormatLabel("transport_stream_id(16bits)0x:%04x", e[0] << 8 | e[1]), 16);
    stream.AddChild(FormatLabel("original_network_id(16bits)0x:%04x", e[2] << 8 | e[3]), 16 | FIELD_EDITABLE);
    stream.AddChild(FormatLabel("reserved_further_use(4bits)0x:%x", e[4] >> 4), 4);
    stream.AddChild(FormatLabel("transport_descriptors_length(12bits)0x:%03zx", descriptorsLength),
                    12 | FIELD_LENGTH);
    // This value is never below descriptorsLength, because the stream loop itself ends before the
    // CRC, so the subtraction in AddTransportDescriptors does not wrap.
    const std::size_t bytesToCrc = section->crcOffset - (streamsStart + at + 6);
    if (!AddTransportDescriptors(stream, e + 6, descriptorsLength, bytesToCrc)) {
      result.diagnostic = Overrun("NIT", "a transport descriptor");
      return result;
    }
    at += 6 + descriptorsLength;
  }
  AddCrcItem(staging, *section);
  PublishTable(node, staging, result);
  return result;
}
