// The ASI scrambler (0x3101): analysed programs with their streams, the CA
// record, AC tables in blocks, basic block with PID bitmap, control words,
// the CAT and PMTs with CA descriptors, and the CAS connection status.
#include <string_view>

#include "link/Crc32Mpeg2.h"
#include "pages/scrambler/AcTable.h"
#include "pages/scrambler/ScrambleViewLayouts.h"
#include "sim/SimDemoProgram.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireFieldAccess.h"

namespace {

namespace C = ScramblerCaRecord;
namespace E = ScramblerCasEntry;
namespace R = ScramblerProgramRecord;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kAsiScrambler = 0x3101;
constexpr std::uint8_t kReadCasBlock = 0x22;
// Both write codes store under kWriteCasBlocks[0], so a block written with either code is read
// back by ReadCasBlock under the same key.
constexpr std::uint8_t kWriteCasBlocks[] = {0x23, 0x33};
constexpr std::uint8_t kReadCat = 0x2d;
constexpr std::uint8_t kWriteCat = 0x2e;
constexpr std::uint8_t kReadPmt = 0x29;
constexpr std::uint8_t kWritePmt = 0x2a;

// Programs are numbered from 1 on the wire, so program n is element n - 1; the count of this list
// bounds every program and PMT index check below.
const std::vector<DemoProgram>& DemoPrograms() {
  static const std::vector<DemoProgram> kPrograms = {
      {"Sports HD", 201, 0x400, 0x401, {{27, 0x401}, {15, 0x402}}},
      {"Movies", 202, 0x500, 0x501, {{2, 0x501}, {4, 0x502}, {0x81, 0x503}}},
      {"Music", 203, 0x600, 0x601, {{2, 0x601}, {3, 0x602}}},
  };
  return kPrograms;
}

// Starts from an all-zero record, so every field not set here reads as zero. Stream i goes at the
// array position R::kStreams.PositionOf(i), and the stream count field must match the number of
// streams written.
Bytes ProgramDefaults(const DemoProgram& p) {
  Bytes bytes(R::kSize, 0);
  StoreFieldValue(bytes, 0, R::kServiceId, p.serviceId);
  StoreFieldValue(bytes, 0, R::kPmtPid, p.pmtPid);
  StoreFieldValue(bytes, 0, R::kPcrPid, p.pcrPid);
  StoreFieldText(bytes, 0, R::kName, p.name);
  StoreFieldValue(bytes, 0, R::kStreamCount, p.streams.size());
  for (std::size_t i = 0; i < p.streams.size(); ++i) {
    StoreFieldValue(bytes, R::kStreams.PositionOf(i), R::kStreamType, p.streams[i].type);
    StoreFieldValue(bytes, R::kStreams.PositionOf(i), R::kStreamPid, p.streams[i].pid);
  }
  return bytes;
}

// CAS 1 and 2 on ECMGs at 10.1.0.10/11; program 1's video scrambled.
Bytes CaDefaults() {
  Bytes bytes(C::kSize, 0);
  // Each CAS entry is an E::kSize slice at the front of the record, and its values step with the
  // CAS index: CAS 2 (cas 1) gets ECM channel 2, ECMG port 2101, EMM PID 0x1011 and, for program
  // 3, ECM PID 0x1200 + 0x10 + 3 = 0x1213.
  for (std::size_t cas = 0; cas < C::kCasCount; ++cas) {
    auto entry = std::span(bytes).subspan(cas * E::kSize, E::kSize);
    StoreFieldValue(entry, 0, E::kEnabled, cas < 2 ? 1 : 0);
    StoreFieldValue(entry, 0, E::kSuperCasId, 0x4AE20000u + std::uint32_t(cas));
    StoreFieldValue(entry, 0, E::kEcmChannelId, 1 + cas);
    StoreFieldValue(entry, 0, E::kEcmgAddress, 0x0A01000Au + std::uint32_t(cas));
    StoreFieldValue(entry, 0, E::kEcmgPort, 2100 + cas);
    StoreFieldValue(entry, 0, E::kEmmPid, 0x1010 + cas);
    StoreFieldValue(entry, 0, E::kEmmgTcpPort, 3100 + cas);
    StoreFieldValue(entry, 0, E::kEmmgUdpPort, 4100 + cas);
    for (std::size_t k = 1; k <= DemoPrograms().size(); ++k)
      E::SetEcmPid(entry, k, std::uint16_t(0x1200 + 0x10 * cas + k));
  }
  StoreFieldValue(bytes, C::kMaskArray.PositionOf(0), C::kMask, 0x1);
  StoreFieldValue(bytes, 0, C::kTotalBitrate, 38000);
  StoreFieldValue(bytes, 0, C::kEncryptPeriod, 10);
  return bytes;
}

// TS ID 1, SDT on, program 2's AC-3 audio scrambled by PID.
Bytes BasicDefaults() {
  Bytes bytes(ScramblerBasic::kSize, 0);
  StoreFieldValue(bytes, 0, ScramblerBasic::kTsId, 1);
  bytes[ScramblerBasic::kOptions.offset] = 0x04;
  const std::uint16_t pid = 0x503;
  // The PID bitmap follows the basic block, with one bit per PID and the most significant bit
  // first: 0x503 is 1283, so byte 1283 / 8 = 160 gets bit 7 - 1283 % 8 = 4, which is 0x10.
  bytes[ScramblerBasic::kBlockSize + pid / 8] = std::uint8_t(1u << (7 - pid % 8));
  return bytes;
}

// Program 1 has a fixed control word.
Bytes ControlWordDefaults() {
  // Byte 0 set to 1 selects program 1. The word bytes count up in steps of 0x11, so the first is
  // 0x11, the second 0x22 and so on.
  Bytes bytes(ScramblerControlWords::kSize, 0);
  bytes[0] = 1;
  for (std::size_t i = 0; i < ScramblerControlWords::kWordSize; ++i)
    bytes[ScramblerControlWords::kWordsOffset + i] = std::uint8_t(0x11 * (i + 1));
  return bytes;
}

Bytes StatusDefaults() { return {0x11, 0x03, 0xE8}; }

// The key is the one-byte program index. The caller must keep index in 1..count, because the
// fallback indexes the demo list with index - 1.
Bytes StoredProgram(const SimDeviceState& state, std::size_t index) {
  const std::uint8_t key[] = {std::uint8_t(index)};
  if (auto stored = state.settings.Stored(R::kWriteCommand, key)) return *stored;
  return ProgramDefaults(DemoPrograms()[index - 1]);
}

// The program index is payload byte 1, or 1 when the payload is shorter. Out of range, the reply
// is only {1, 0, count}. Otherwise the reply is sent as segment index of count, and a 7-byte head
// precedes the record: reading program 2 gives segment 2 of 3, starting 1, 2, 3, 2, 0, 0, 0. The
// handler replies with the code it was called under, so both read codes share it.
void ReadProgram(std::uint8_t command, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const std::size_t count = DemoPrograms().size();
  const std::size_t index = request.payload.size() >= 2 ? request.payload[1] : 1;
  if (index < 1 || index > count) {
    out.Reply(command, 1, 1, {1, 0, std::uint8_t(count)});
    return;
  }
  Bytes reply{1, std::uint8_t(index), std::uint8_t(count), std::uint8_t(index), 0, 0, 0};
  const Bytes record = StoredProgram(state, index);
  reply.insert(reply.end(), record.begin(), record.end());
  out.Reply(command, std::uint8_t(index), std::uint8_t(count), std::move(reply));
}

// Payload byte 0 is the program index and the record starts at byte 2; bytes beyond R::kSize are
// dropped. The handler replies {0} with the request's segment numbers even when nothing was
// stored.
void WriteProgram(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  if (p.size() >= 2 + R::kSize && p[0] >= 1 && p[0] <= DemoPrograms().size())
    state.settings.Write(R::kWriteCommand, p.first(1), p.subspan(2, R::kSize));
  out.Reply(R::kWriteCommand, request.header.segmentNumber, request.header.segmentCount, {0});
}

// Two entries in CAS 1's table.
Bytes CasBlock(const SimDeviceState& state, std::uint8_t cas, std::uint8_t sub) {
  // A stored block overrides the defaults per (CAS, half) key. Without one, CAS 1 encodes its two
  // demo entries, the other CAS use a zeroed table, and sub 1 or 2 picks the first or second
  // AcTable::kHalf bytes, so sub must already be checked as 1..2.
  const std::uint8_t key[] = {cas, sub};
  if (auto stored = state.settings.Stored(kWriteCasBlocks[0], key)) return *stored;
  const AcEntry entries[] = {{"Standard", {0x10, 0x20}, 1}, {"Gold", {0x30, 0x40, 0x50}, 1}};
  const Bytes table = cas == 1 ? *AcTable::Encode(entries) : Bytes(AcTable::kSize, 0);
  const auto from = table.begin() + std::ptrdiff_t((sub - 1u) * AcTable::kHalf);
  return {from, from + std::ptrdiff_t(AcTable::kHalf)};
}

// CAS numbers run 1..4 and block halves 1..2. The two key bytes are also the store key.
bool IsCasBlock(std::span<const std::uint8_t> p) { return p.size() >= 2 && p[0] >= 1 && p[0] <= 4 && p[1] >= 1 && p[1] <= 2; }

// An invalid key gets an empty reply. A valid one echoes the CAS and half bytes ahead of the
// block.
void ReadCasBlock(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  if (!IsCasBlock(p)) {
    out.Reply(kReadCasBlock, 1, 1, {});
    return;
  }
  Bytes reply{p[0], p[1]};
  const Bytes block = CasBlock(state, p[0], p[1]);
  reply.insert(reply.end(), block.begin(), block.end());
  out.Reply(kReadCasBlock, 1, 1, std::move(reply));
}

// Status 0 means stored and 1 means rejected; bytes past the half are ignored. The reply uses the
// code the request came with, so each of the two write codes gets its own answer.
void WriteCasBlock(std::uint8_t command, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  const bool ok = IsCasBlock(p) && p.size() >= 2 + AcTable::kHalf;
  if (ok) state.settings.Write(kWriteCasBlocks[0], p.first(2), p.subspan(2, AcTable::kHalf));
  out.Reply(command, request.header.segmentNumber, request.header.segmentCount, {std::uint8_t(ok ? 0 : 1)});
}

// Builds the descriptor with tag 0x09, its length counting the four fixed bytes plus the private
// data, and a big-endian system id, followed by the PID with its top three reserved bits set: PID
// 0x1010 gives 0xF0, 0x10.
Bytes CaDescriptor(std::uint16_t systemId, std::uint16_t pid, Bytes privateData) {
  const Bytes head{0x09, std::uint8_t(4 + privateData.size()), std::uint8_t(systemId >> 8), std::uint8_t(systemId),
                   std::uint8_t(0xE0 | pid >> 8), std::uint8_t(pid)};
  privateData.insert(privateData.begin(), head.begin(), head.end());
  return privateData;
}

// A section: table id, section_length from the body, the body, the CRC.
Bytes Section(std::uint8_t tableId, const Bytes& body) {
  const std::size_t length = body.size() + 4;
  // 0xB0 sets the section syntax and reserved bits above the 12-bit section_length, and that
  // length counts the body plus the four CRC bytes reserved after it, which take the CRC of
  // everything before them.
  Bytes s{tableId, std::uint8_t(0xB0 | length >> 8), std::uint8_t(length)};
  s.insert(s.end(), body.begin(), body.end());
  s.resize(s.size() + 4);
  AppendCrc32(s.data(), s.size() - 4);
  return s;
}

Bytes CatDefaults() {
  // The reserved table id extension 0xFFFF, then 0xC1 for version 0 and current, with section and
  // last section number 0.
  Bytes body{0xFF, 0xFF, 0xC1, 0x00, 0x00};
  for (const Bytes& d : {CaDescriptor(0x4AE2, 0x1010, {0x01, 0x02}), CaDescriptor(0x0B00, 0x1011, {})})
    body.insert(body.end(), d.begin(), d.end());
  return Section(0x01, body);
}

Bytes PmtDefaults(const DemoProgram& p) {
  // The program's CA descriptor takes its ECM PID from the PMT PID's high byte: PMT PID 0x500
  // gives 0x1205.
  const Bytes info = CaDescriptor(0x4AE2, std::uint16_t(0x1200 + (p.pmtPid >> 8)), {0xAB});
  Bytes body{std::uint8_t(p.serviceId >> 8), std::uint8_t(p.serviceId), 0xC1, 0x00, 0x00,
             std::uint8_t(0xE0 | p.pcrPid >> 8), std::uint8_t(p.pcrPid), std::uint8_t(0xF0 | info.size() >> 8),
             std::uint8_t(info.size())};
  body.insert(body.end(), info.begin(), info.end());
  // Each elementary stream entry has an empty ES info loop, 0xF0 0x00.
  for (const DemoStream& s : p.streams)
    body.insert(body.end(), {s.type, std::uint8_t(0xE0 | s.pid >> 8), std::uint8_t(s.pid), 0xF0, 0x00});
  return Section(0x02, body);
}

// A CAT written once replaces the generated one for good; the write handler stores the payload
// whole, without checks.
void ReadCat(SimDeviceState& state, const SimRequest&, SimReplies& out) {
  auto stored = state.settings.Stored(kWriteCat, {});
  out.Reply(kReadCat, 1, 1, stored ? *stored : CatDefaults());
}

// Payload byte 1 is the program, 1..count, and is also the store key; byte 0 is only echoed. An
// invalid request gets an empty reply.
void ReadPmt(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  if (p.size() < 2 || p[1] < 1 || p[1] > DemoPrograms().size()) {
    out.Reply(kReadPmt, 1, 1, {});
    return;
  }
  Bytes reply{p[0], p[1]};
  auto stored = state.settings.Stored(kWritePmt, p.subspan(1, 1));
  const Bytes section = stored ? *stored : PmtDefaults(DemoPrograms()[p[1] - 1u]);
  reply.insert(reply.end(), section.begin(), section.end());
  out.Reply(kReadPmt, 1, 1, std::move(reply));
}

void WritePmt(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  // The section is everything after byte 1, and at least one byte of it is needed. The reply is
  // {0} whether or not it was stored.
  if (p.size() > 2 && p[1] >= 1 && p[1] <= DemoPrograms().size()) state.settings.Write(kWritePmt, p.subspan(1, 1), p.subspan(2));
  out.Reply(kWritePmt, 1, 1, {0});
}

// Any parse code gets the one-byte answer 1 under its own code.
void Parse(std::uint8_t command, SimReplies& out) { out.Reply(command, 1, 1, {1}); }

}  // namespace

void RegisterSimScrambleViewBehaviours(SimBehaviourTable& table) {
  // These four records are answered by the table's record handling with the defaults built here;
  // the codes below have their own handlers.
  table.RegisterRecord(kAsiScrambler, SimRecordOf(C::Layout(), CaDefaults()));
  table.RegisterRecord(kAsiScrambler, SimRecordOf(ScramblerBasic::Layout(), BasicDefaults()));
  table.RegisterRecord(kAsiScrambler, SimRecordOf(ScramblerControlWords::Layout(), ControlWordDefaults()));
  table.RegisterRecord(kAsiScrambler, SimRecordOf(ScramblerStatus::Layout(), StatusDefaults()));
  // The device's other pages (PID filter, passthrough, monitor) use 0x35-0x38 and 0x70.
  for (std::uint8_t command : {std::uint8_t(0x20), std::uint8_t(0x30)})
    table.Register(kAsiScrambler, command, [command](SimDeviceState&, const SimRequest&, SimReplies& out) { Parse(command, out); });
  for (std::uint8_t command : {R::kReadCommand, R::kNewReadCommand})
    table.Register(kAsiScrambler, command, [command](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
      ReadProgram(command, state, request, out);
    });
  table.Register(kAsiScrambler, R::kWriteCommand, WriteProgram);
  table.Register(kAsiScrambler, kReadCasBlock, ReadCasBlock);
  for (std::uint8_t command : kWriteCasBlocks)
    table.Register(kAsiScrambler, command, [command](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
      WriteCasBlock(command, state, request, out);
    });
  table.Register(kAsiScrambler, kReadCat, ReadCat);
  table.Register(kAsiScrambler, kWriteCat, [](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    state.settings.Write(kWriteCat, {}, request.payload);
    out.Reply(kWriteCat, 1, 1, {0});
  });
  table.Register(kAsiScrambler, kReadPmt, ReadPmt);
  table.Register(kAsiScrambler, kWritePmt, WritePmt);
}
