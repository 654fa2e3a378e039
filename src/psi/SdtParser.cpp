/*
 * Parses an SDT section into the field tree and copies the service names it finds into the program
 * summary. Fields are built in a detached staging item and published to the SDT node only at the
 * end, so a section that overruns its lengths leaves the node empty after the clear and returns a
 * diagnostic. Service names are gathered while parsing and handed to the summary only after
 * publishing, each matched by its service_id to a program.
 */
#include "link/ReplyView.h"
#include "psi/FieldTag.h"
#include "psi/PsiHexText.h"
#include "psi/PsiParseSupport.h"
#include "psi/PsiSectionParsers.h"

namespace {

constexpr std::uint8_t kServiceDescriptor = 0x48;

std::string NameItem(const char* format, const std::uint8_t* name, std::size_t length) {
  // The label carries the length through the format, followed by the raw name bytes exactly as
  // received.
  return FormatLabel(format, unsigned(length)) + std::string(reinterpret_cast<const char*>(name), length);
}

// The service descriptor's fields under its "service_type" item; false when
// its names run past the descriptor.
bool AddServiceDescriptor(PsiItem& tagItem, const std::uint8_t* d, std::size_t length, std::string& serviceName) {
  // The service_type and provider-length bytes must both be present.
  if (length < 2) return false;
  const std::size_t providerLength = d[1];
  // After those two bytes there must be room for the provider name and the name-length byte behind
  // it; subtracting first keeps the sum from overflowing. A 10-byte descriptor allows a provider
  // name of at most 7 bytes.
  if (length - 2 < providerLength + 1) return false;
  const std::uint8_t* provider = d + 2;
  const std::size_t nameLength = provider[providerLength];
  const std::uint8_t* name = provider + providerLength + 1;
  // The name must fit in what remains after 3 fixed bytes and the provider name: with a length of
  // 10 and a 4-byte provider name, at most 3 name bytes.
  if (length - 3 - providerLength < nameLength) return false;
  PsiItem& type = tagItem.AddChild(FormatLabel("service_type(8bits)0x:%02x", d[0]), 8 | FIELD_EDITABLE);
  type.AddChild(FormatLabel("service_provider_name_length(8bits)0x:%02zx", providerLength), 8 | FIELD_LENGTH);
  type.AddChild(NameItem("service_provider_name(%ubytes):", provider, providerLength),
                unsigned(8 * providerLength) | FIELD_EDITABLE | FIELD_TEXT);
  type.AddChild(FormatLabel("service_name_length(8bits)0x:%02zx", nameLength), 8 | FIELD_LENGTH);
  type.AddChild(NameItem("service_name(%ubytes):", name, nameLength),
                unsigned(8 * nameLength) | FIELD_EDITABLE | FIELD_TEXT);
  // The summary keeps at most kMaxServiceName bytes of the name, while the tree shows it whole.
  serviceName.assign(reinterpret_cast<const char*>(name), std::min(nameLength, ProgramSummary::kMaxServiceName));
  return true;
}

}  // namespace

PsiParseResult ParseSdtToTree(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                              std::size_t length) {
  // When the summary's program count is 0 the bound is 0, so no services are shown, though the
  // header fields still are.
  return ParseSdtToTreeShowing(tree, summary, bytes, length, std::size_t(summary.programCount()));
}

PsiParseResult ParseSdtToTreeShowing(PsiFieldTree& tree, ProgramSummary& summary, const std::uint8_t* bytes,
                                     std::size_t length, std::size_t maxServices) {
  PsiItem& node = tree.table(PsiTable::kSdt);
  node.ClearChildren();
  PsiParseResult result;
  // A section that fails these checks returns here with the node already cleared.
  const auto section = BoundSection(bytes, length, 0x42, 8, 12, "SDT", result);
  if (!section) return result;
  const std::uint8_t* s = section->bytes;

  PsiItem staging;
  AddLeadingFields(staging, *section, "reserved_future_use(1bits)0x:%x", "reserved(2bits)0x:%x");
  staging.AddChild(FormatLabel("transport_stream_id(16bits)0x:%04x", s[3] << 8 | s[4]), 16 | FIELD_EDITABLE);
  staging.AddChild(FormatLabel("reserved(2bits)0x:%x", s[5] >> 6), 2);
  AddVersionFields(staging, *section);
  staging.AddChild(FormatLabel("original_network_id(16bits)0x:%04x", s[8] << 8 | s[9]), 16 | FIELD_EDITABLE);
  staging.AddChild(FormatLabel("reserved_future_use(8bits)0x:%02x", s[10]), 8);
  PsiItem& services = staging.AddChild(FormatLabel("services %s", ""));

  std::vector<std::pair<std::uint16_t, std::string>> names;
  std::size_t at = 11;
  std::size_t shown = 0;
  // Stops at the bound even when service data is left; the CRC item is still added after the loop.
  while (shown < maxServices && at < section->crcOffset) {
    // Every entry has 5 fixed bytes: service_id, a flags byte, and two bytes holding the status
    // bits, free_ca_mode and the loop length.
    if (section->crcOffset - at < 5) {
      result.diagnostic = Overrun("SDT", "a service entry");
      return result;
    }
    const std::uint8_t* e = s + at;
    // The 12-bit length is the low nibble of e[3] followed by all of e[4]: e[3] = 0x81 and e[4] =
    // 0x0a give 0x10a.
    const std::size_t loopLength = std::size_t(e[3] & 0x0F) << 8 | e[4];
    if (loopLength > section->crcOffset - at - 5) {
      result.diagnostic = Overrun("SDT", "descriptors_loop_length");
      return result;
    }
    const std::uint16_t serviceId = std::uint16_t(e[0] << 8 | e[1]);
    PsiItem& service = services.AddChild(FormatLabel("service_id(16bits)0x:%04x", serviceId), 16 | FIELD_EDITABLE);
    service.AddChild(FormatLabel("reserved_future_use(6bits)0x:%02x", e[2] >> 2), 6);
    service.AddChild(FormatLabel("eit_schedule_flag(1bits)0x:%x", (e[2] >> 1) & 1), 1 | FIELD_EDITABLE);
    service.AddChild(FormatLabel("eit_present_following_flag(1bits)0x:%x", e[2] & 1), 1 | FIELD_EDITABLE);
    service.AddChild(FormatLabel("runing_status(3bits)0x:%x", e[3] >> 5), 3 | FIELD_EDITABLE);
    service.AddChild(FormatLabel("free_ca_mode(1bits)0x:%x", (e[3] >> 4) & 1), 1 | FIELD_EDITABLE);
    service.AddChild(FormatLabel("descriptors_loop_length(12bits)0x:%03zx", loopLength), 12 | FIELD_LENGTH);
    PsiItem& descriptors = service.AddChild("descriptors");
    std::size_t d = 0;
    while (d < loopLength) {
      // Each descriptor needs its tag and length bytes, then its data; the length byte is read
      // only after two bytes are known to remain, because || stops at the first failing test.
      if (loopLength - d < 2 || loopLength - d - 2 < e[5 + d + 1]) {
        result.diagnostic = Overrun("SDT", "a service descriptor");
        return result;
      }
      const std::uint8_t tag = e[5 + d];
      const std::size_t descriptorLength = e[5 + d + 1];
      const std::uint8_t* data = e + 5 + d + 2;
      PsiItem& tagItem = descriptors.AddChild(FormatLabel("descriptor_tag(8bits)0x:%02x", tag), 8);
      tagItem.AddChild(FormatLabel("descriptor_length(8bits)0x:%02zx", descriptorLength), 8 | FIELD_LENGTH);
      if (tag == kServiceDescriptor) {
        std::string name;
        if (!AddServiceDescriptor(tagItem, data, descriptorLength, name)) {
          result.diagnostic = Overrun("SDT", "a service descriptor's name");
          return result;
        }
        // Names are only collected here and applied after publishing, so a later overrun throws
        // them away along with the rest.
        names.emplace_back(serviceId, std::move(name));
      } else {
        // Every descriptor other than the service descriptor is shown as a single editable hex
        // field.
        tagItem.AddChild(FormatLabel("descriptor_data(%zubytes)(hex)0x:", descriptorLength) +
                             ToHex({data, descriptorLength}),
                         unsigned(8 * descriptorLength) | FIELD_EDITABLE | FIELD_HEX_DATA);
      }
      d += 2 + descriptorLength;
    }
    ++shown;
    at += 5 + loopLength;
  }
  AddCrcItem(staging, *section);
  PublishTable(node, staging, result);
  // A service with no matching program leaves the summary unchanged; a later service with the same
  // id overwrites an earlier name.
  for (auto& [serviceId, name] : names)
    if (ProgramSummaryEntry* program = summary.FindProgram(serviceId)) program->serviceName = std::move(name);
  return result;
}
