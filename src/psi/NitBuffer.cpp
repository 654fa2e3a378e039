/*
 * Reads the NIT editor's buffer into a NitForm and composes one NIT section back from the form.
 * ParseNitBuffer resets the form, then hands each slot that starts with 0x40 to ParseSection.
 * ParseSection checks every length before it touches the form, so a broken section leaves the form
 * unchanged. ComposeNit checks the form in a fixed order, builds the network and transport stream
 * loops, then writes the header, section length and CRC.
 */
#include "psi/NitBuffer.h"
#include "wire/HexText.h"
#include "psi/Refused.h"

#include <cstdio>

#include "link/Crc32Mpeg2.h"
#include "psi/NitDescriptors.h"
#include "psi/PsiHexText.h"

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(std::uint8_t(value >> 8));
  out.push_back(std::uint8_t(value));
}

// One section at the start of `slot`; false (form untouched) when broken.
bool ParseSection(std::span<const std::uint8_t> slot, bool first, NitForm& form, std::string& why) {
  if (slot.size() < 3) return why = "shorter than a header", false;
  // section_length is the low 12 bits of bytes 1 and 2 and counts the bytes after them; 16 is the
  // smallest total holding the header, both loop lengths and the CRC.
  const std::size_t total = 3 + (std::size_t(slot[1] & 0x0F) << 8 | slot[2]);
  if (total > slot.size() || total < 16) return why = "section_length runs past its slot", false;
  const auto s = slot.first(total);
  const std::size_t end = total - 4;  // the CRC
  const std::size_t networkLength = std::size_t(s[8] & 0x0F) << 8 | s[9];
  // The + 2 keeps room for transport_stream_loop_length before the CRC.
  if (10 + networkLength + 2 > end) return why = "network_descriptors_length runs past the section", false;
  const auto network = SplitDescriptors(s.subspan(10, networkLength));
  if (!network) return why = "a network descriptor runs past its loop", false;
  const std::size_t loopAt = 10 + networkLength;
  const std::size_t loopLength = std::size_t(s[loopAt] & 0x0F) << 8 | s[loopAt + 1];
  if (loopAt + 2 + loopLength > end) return why = "transport_stream_loop_length runs past the section", false;
  std::vector<NitTransportStream> streams;
  for (std::size_t at = loopAt + 2; at < loopAt + 2 + loopLength;) {
    // Each stream needs 6 bytes: ts id, original network id and descriptors length.
    if (loopAt + 2 + loopLength - at < 6) return why = "a transport stream runs past its loop", false;
    const std::size_t length = std::size_t(s[at + 4] & 0x0F) << 8 | s[at + 5];
    if (loopAt + 2 + loopLength - at - 6 < length) return why = "a transport descriptor loop runs past its stream", false;
    NitTransportStream stream;
    stream.tsId = std::uint16_t(s[at] << 8 | s[at + 1]);
    stream.originalNetworkId = std::uint16_t(s[at + 2] << 8 | s[at + 3]);
    stream.descriptors.assign(s.begin() + std::ptrdiff_t(at + 6), s.begin() + std::ptrdiff_t(at + 6 + length));
    streams.push_back(std::move(stream));
    at += 6 + length;
  }
  // Only the first slot supplies the network fields; a name descriptor (0x40) sets the name, and
  // any other goes to the private list and switches that list on.
  if (first) {
    char id[8];
    std::snprintf(id, sizeof id, "%04x", unsigned(s[3] << 8 | s[4]));
    form.networkId = id;
    form.version = (s[5] >> 1) & 0x1F;
    form.networkName.clear();
    for (const auto& d : *network) {
      if (d[0] == 0x40) {
        form.networkName.assign(d.begin() + 2, d.end());
      } else {
        form.networkDescriptors.push_back({d[0], NitHexText(d.subspan(2))});
        form.networkDescriptorsOn = true;
      }
    }
  }
  for (auto& stream : streams) form.streams.push_back(std::move(stream));
  return true;
}

}  // namespace

NitParseResult ParseNitBuffer(std::span<const std::uint8_t> buffer, NitForm& form) {
  NitParseResult result;
  form = NitForm{};
  if (buffer.empty() || buffer[0] != 0x40) return result;
  result.found = true;
  form.networkName.clear();
  form.networkId.clear();
  for (std::size_t slot = 0; slot < kNitSlots; ++slot) {
    const std::size_t offset = slot * kNitSlot;
    // The scan stops at the first slot past the buffer's end or not starting with 0x40, so a gap
    // hides every later slot.
    if (offset >= buffer.size() || buffer[offset] != 0x40) break;
    const auto bytes = buffer.subspan(offset, std::min(kNitSlot, buffer.size() - offset));
    std::string why;
    // A broken section is reported by slot number counted from 1, and the scan goes on with the
    // next slot.
    if (!ParseSection(bytes, slot == 0, form, why))
      result.broken.push_back("NIT section " + std::to_string(slot + 1) + ": " + why);
  }
  return result;
}

NitComposeResult ComposeNit(const NitForm& form) {
  if (form.networkId.empty() || form.networkId.size() > 4) return Refused{"Network ID error!"};
  if (!IsHexText(form.networkId)) return Refused{"Network ID should be 0-9,a-f or A-F!"};
  if (form.networkName.empty()) return Refused{"Network description should not be empty!"};
  if (form.version < 0 || form.version > 31) return Refused{"NIT version should be in 0-31."};
  if (form.networkName.size() > 255) return Refused{"Network description can not be longer than 255 bytes!"};

  std::vector<std::uint8_t> network;
  network.reserve(2 + form.networkName.size());
  network.push_back(0x40);
  network.push_back(std::uint8_t(form.networkName.size()));
  for (char c : form.networkName) network.push_back(std::uint8_t(c));
  // The name descriptor always comes first; private descriptors follow only while they are
  // switched on.
  if (form.networkDescriptorsOn)
    for (const auto& d : form.networkDescriptors) {
      if (d.hexData.size() % 2 || !IsHexText(d.hexData) || d.hexData.size() / 2 > 255)
        return Refused{"Private network descriptor " + std::to_string(d.tag) + " has data of odd length or not hex!"};
      std::vector<std::uint8_t> data;
      HexTextToBytes(d.hexData, data);
      network.push_back(d.tag);
      network.push_back(std::uint8_t(data.size()));
      network.insert(network.end(), data.begin(), data.end());
    }
  std::vector<std::uint8_t> loop;
  for (const auto& stream : form.streams) {
    if (stream.descriptors.size() > 0xFFF) return Refused{"NIT table can not be larger than 1024 bytes!"};
    Put16(loop, stream.tsId);
    Put16(loop, stream.originalNetworkId);
    Put16(loop, 0xF000 | unsigned(stream.descriptors.size()));
    loop.insert(loop.end(), stream.descriptors.begin(), stream.descriptors.end());
  }
  // 10 header bytes, the network loop, the 2-byte loop length, the stream loop and 4 CRC bytes;
  // name "ABC" with no streams gives 10 + 5 + 2 + 0 + 4 = 21.
  const std::size_t total = 10 + network.size() + 2 + loop.size() + 4;
  if (total > kNitSlot) return Refused{"NIT table can not be larger than 1024 bytes!"};

  std::vector<std::uint8_t> s{0x40, 0, 0};
  // The ID was checked to be 1 to 4 hex digits, so stoul succeeds and the value fits 16 bits.
  Put16(s, unsigned(std::stoul(form.networkId, nullptr, 16)));
  // The version sits in bits 1-5 beside 0xC1's fixed bits, so version 3 gives 0xC7; section and
  // last section numbers are 0.
  s.insert(s.end(), {std::uint8_t(0xC1 | form.version << 1), 0x00, 0x00});
  Put16(s, 0xF000 | unsigned(network.size()));
  s.insert(s.end(), network.begin(), network.end());
  Put16(s, 0xF000 | unsigned(loop.size()));
  s.insert(s.end(), loop.begin(), loop.end());
  // Counts from after the length field through the CRC: a 21-byte section gives 18, written as
  // 0xF0 and 0x12.
  const std::size_t sectionLength = s.size() + 4 - 3;
  s[1] = std::uint8_t(0xF0 | sectionLength >> 8);
  s[2] = std::uint8_t(sectionLength);
  // Four bytes are added for the CRC, and AppendCrc32 is given the length of everything before
  // them.
  s.resize(s.size() + 4);
  AppendCrc32(s.data(), s.size() - 4);
  return {{}, s};
}
