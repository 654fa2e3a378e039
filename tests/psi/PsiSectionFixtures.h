/*
 * Builds small MPEG-2 PSI sections byte by byte for the codec tests. Each table helper lays out
 * its fixed header fields and loops into a body, and MakeSection wraps that body with table_id,
 * section_length and the CRC. Descriptor, ServiceDescriptor and CaDescriptor produce
 * tag-length-data blocks that callers pass into the descriptor loops, and Concat joins such pieces
 * in order. PatOfPrograms and SdtOfServices generate numbered entries so tests can ask for
 * sections of a chosen size.
 */
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "link/Crc32Mpeg2.h"

// Small, valid sections for the codec tests: each helper fills in
// section_length and a correct CRC.
using Bytes = std::vector<std::uint8_t>;

// Joins the parts in the order given; an empty list yields an empty vector.
inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// table_id, section_length (from the body plus the CRC), body, CRC.
inline Bytes MakeSection(std::uint8_t tableId, std::uint8_t topNibble, const Bytes& body) {
  // Bytes 1 and 2 stay zero until the body size is known. Example: a 5-byte PAT body gives
  // section_length 9 (body plus the 4 CRC bytes), byte 2 becomes 9, and the section is 12 bytes in
  // all.
  Bytes s{tableId, 0, 0};
  s.insert(s.end(), body.begin(), body.end());
  const std::size_t sectionLength = body.size() + 4;
  // section_length is 12 bits: its upper four bits share byte 1 with topNibble, so it stays exact
  // for bodies up to 4091 bytes.
  s[1] = std::uint8_t(topNibble << 4 | (sectionLength >> 8 & 0x0F));
  s[2] = std::uint8_t(sectionLength);
  // Four bytes are reserved before the CRC call, which is given the length of the data in front of
  // them.
  s.resize(s.size() + 4);
  AppendCrc32(s.data(), s.size() - 4);
  return s;
}

inline Bytes Descriptor(std::uint8_t tag, const Bytes& data) {
  // The length byte holds data.size() cut to 8 bits, so data is expected to stay within 255 bytes.
  Bytes d{tag, std::uint8_t(data.size())};
  d.insert(d.end(), data.begin(), data.end());
  return d;
}

inline Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct PatEntry {
  std::uint16_t programNumber;
  std::uint16_t pid;
};

inline Bytes MakePat(const std::vector<PatEntry>& entries, std::uint8_t tableId = 0x00) {
  // The body starts with transport_stream_id, then the version and current/next byte,
  // section_number and last_section_number; one 4-byte entry per program follows.
  Bytes body{0x00, 0x01, 0xC3, 0x00, 0x00};
  // Each program is program_number, then a 13-bit PID whose high byte also carries three set
  // reserved bits (0xE0).
  for (const auto& e : entries)
    body.insert(body.end(), {std::uint8_t(e.programNumber >> 8), std::uint8_t(e.programNumber),
                             std::uint8_t(0xE0 | e.pid >> 8), std::uint8_t(e.pid)});
  return MakeSection(tableId, 0xB, body);
}

inline Bytes PatOfPrograms(int count) {
  std::vector<PatEntry> entries;
  // count 3 gives programs 1, 2 and 3 on PIDs 0x101 to 0x103; a count of 0 or less gives a PAT
  // with no programs.
  for (int i = 1; i <= count; ++i) entries.push_back({std::uint16_t(i), std::uint16_t(0x100 + i)});
  return MakePat(entries);
}

struct PmtStream {
  std::uint8_t type;
  std::uint16_t pid;
  Bytes descriptors;
};

inline Bytes MakePmt(std::uint16_t programNumber, std::uint16_t pcrPid, const Bytes& infoDescriptors,
                     const std::vector<PmtStream>& streams) {
  // program_number, the version byte, section numbers, the PCR PID and program_info_length; each
  // 13- or 12-bit field has set reserved bits above it in its high byte.
  Bytes body{std::uint8_t(programNumber >> 8), std::uint8_t(programNumber), 0xC1, 0x00, 0x00,
             std::uint8_t(0xE0 | pcrPid >> 8), std::uint8_t(pcrPid),
             std::uint8_t(0xF0 | infoDescriptors.size() >> 8), std::uint8_t(infoDescriptors.size())};
  body.insert(body.end(), infoDescriptors.begin(), infoDescriptors.end());
  for (const auto& s : streams) {
    // Each stream is stream_type, elementary PID and ES_info_length, followed by its descriptors.
    body.insert(body.end(), {s.type, std::uint8_t(0xE0 | s.pid >> 8), std::uint8_t(s.pid),
                             std::uint8_t(0xF0 | s.descriptors.size() >> 8), std::uint8_t(s.descriptors.size())});
    body.insert(body.end(), s.descriptors.begin(), s.descriptors.end());
  }
  return MakeSection(0x02, 0xB, body);
}

inline Bytes ServiceDescriptor(const std::string& provider, const std::string& name, std::uint8_t type = 0x01) {
  // The descriptor data is the service type, then provider and name, each preceded by a one-byte
  // length.
  return Descriptor(0x48, Concat({{type, std::uint8_t(provider.size())}, TextBytes(provider),
                                  {std::uint8_t(name.size())}, TextBytes(name)}));
}

struct SdtService {
  std::uint16_t serviceId;
  Bytes descriptors;
};

inline Bytes MakeSdt(const std::vector<SdtService>& services) {
  // transport_stream_id, version byte, section numbers, original_network_id and a reserved byte
  // come before the service loop.
  Bytes body{0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01, 0xFF};
  for (const auto& s : services) {
    // Each service is service_id, a fixed flags byte, then a 12-bit descriptor loop length whose
    // high byte has its top bit set.
    body.insert(body.end(), {std::uint8_t(s.serviceId >> 8), std::uint8_t(s.serviceId), 0xFD,
                             std::uint8_t(0x80 | s.descriptors.size() >> 8), std::uint8_t(s.descriptors.size())});
    body.insert(body.end(), s.descriptors.begin(), s.descriptors.end());
  }
  return MakeSection(0x42, 0xF, body);
}

inline Bytes SdtOfServices(int count) {
  std::vector<SdtService> services;
  for (int i = 1; i <= count; ++i)
    services.push_back({std::uint16_t(i), ServiceDescriptor("Prov", "Service " + std::to_string(i))});
  return MakeSdt(services);
}

inline Bytes MakeCat(const Bytes& descriptors) {
  // The CAT has no table id extension, so its first two bytes are all-ones reserved.
  Bytes body{0xFF, 0xFF, 0xC3, 0x00, 0x00};
  body.insert(body.end(), descriptors.begin(), descriptors.end());
  return MakeSection(0x01, 0xB, body);
}

inline Bytes CaDescriptor(std::uint16_t systemId, std::uint16_t pid, const Bytes& privateData = {}) {
  // CA_system_id and the 13-bit CA PID come first, then any private data.
  return Descriptor(0x09, Concat({{std::uint8_t(systemId >> 8), std::uint8_t(systemId),
                                   std::uint8_t(0xE0 | pid >> 8), std::uint8_t(pid)},
                                  privateData}));
}

struct NitStream {
  std::uint16_t transportStreamId;
  Bytes descriptors;
};

inline Bytes MakeNit(const Bytes& networkDescriptors, const std::vector<NitStream>& streams) {
  // The transport stream loop is built first because its length must be written ahead of it in the
  // body.
  Bytes loop;
  for (const auto& s : streams) {
    // Each entry is transport_stream_id, original_network_id, then the descriptor loop length.
    loop.insert(loop.end(), {std::uint8_t(s.transportStreamId >> 8), std::uint8_t(s.transportStreamId), 0x00, 0x01,
                             std::uint8_t(0xF0 | s.descriptors.size() >> 8), std::uint8_t(s.descriptors.size())});
    loop.insert(loop.end(), s.descriptors.begin(), s.descriptors.end());
  }
  Bytes body{0x00, 0x01, 0xC3, 0x00, 0x00, std::uint8_t(0xF0 | networkDescriptors.size() >> 8),
             std::uint8_t(networkDescriptors.size())};
  body.insert(body.end(), networkDescriptors.begin(), networkDescriptors.end());
  body.insert(body.end(), {std::uint8_t(0xF0 | loop.size() >> 8), std::uint8_t(loop.size())});
  body.insert(body.end(), loop.begin(), loop.end());
  return MakeSection(0x40, 0xF, body);
}

// Satellite delivery: 11.727 GHz, 19.2 E, horizontal, QPSK, 27.5 Msym/s,
// FEC 3/4 — the last byte holds a symbol_rate nibble and the FEC nibble.
inline Bytes SatelliteDelivery() {
  return Descriptor(0x43, {0x01, 0x17, 0x27, 0x00, 0x01, 0x92, 0x81, 0x02, 0x75, 0x00, 0x02});
}

// Cable delivery: 474 MHz, 64-QAM, 6.875 Msym/s, FEC outer RS, inner 5/6.
inline Bytes CableDelivery() {
  return Descriptor(0x44, {0x04, 0x74, 0x00, 0x00, 0xFF, 0xF2, 0x03, 0x00, 0x68, 0x75, 0x05});
}
