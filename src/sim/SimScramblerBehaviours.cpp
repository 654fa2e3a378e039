// Scrambler devices: the QAM modulator with scrambler (0x3102) lists its
// programs with their streams, keeps its CA record, PID bitmap and the AC
// tables of its four CAS in halves, and reports its CAS connections.
#include <algorithm>
#include <string_view>

#include "model/DeviceCatalogue.h"
#include "pages/scrambler/AcTable.h"
#include "pages/scrambler/QamScramblerLayouts.h"
#include "pages/scrambler/SasAcTable.h"
#include "pages/scrambler/ScramblerCasEntry.h"
#include "sim/SimDemoProgram.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireFieldAccess.h"
#include "wire/WireRecord.h"

namespace {

namespace C = QamScramblerCaRecord;
namespace E = ScramblerCasEntry;
namespace R = QamScramblerProgramRecord;

constexpr std::uint16_t kQamScrambler = 0x3102;

// Programs are numbered from 1 on the wire, so program n is element n - 1, and the list's size is
// the program count reported in replies.
const std::vector<DemoProgram>& DemoPrograms() {
  static const std::vector<DemoProgram> kPrograms = {
      {"News 24", 101, 0x100, 0x101, {{2, 0x101}, {4, 0x102}}},
      {"Cinema One", 102, 0x200, 0x201, {{27, 0x201}, {3, 0x202}, {6, 0x203}}},
      {"Kids", 103, 0x300, 0x301, {{2, 0x301}, {4, 0x302}}},
  };
  return kPrograms;
}

// Starts from the bytes of a fresh WireRecord of the program layout, then overwrites the name,
// ids, PIDs, stream count and each stream at its array position.
std::vector<std::uint8_t> ProgramDefaults(const DemoProgram& p) {
  WireRecord record(R::Layout());
  std::vector<std::uint8_t> bytes(record.bytes().begin(), record.bytes().end());
  StoreFieldText(bytes, 0, R::kName, p.name);
  StoreFieldValue(bytes, 0, R::kServiceId, p.serviceId);
  StoreFieldValue(bytes, 0, R::kPmtPid, p.pmtPid);
  StoreFieldValue(bytes, 0, R::kPcrPid, p.pcrPid);
  StoreFieldValue(bytes, 0, R::kStreamCount, p.streams.size());
  for (std::size_t i = 0; i < p.streams.size(); ++i) {
    StoreFieldValue(bytes, R::kStreams.PositionOf(i), R::kStreamType, p.streams[i].type);
    StoreFieldValue(bytes, R::kStreams.PositionOf(i), R::kStreamPid, p.streams[i].pid);
  }
  return bytes;
}

// CAS 1 on 10.0.0.10, program 1's video scrambled, the others clear.
std::vector<std::uint8_t> CaDefaults() {
  // Only CAS 1 is enabled, and every entry uses ECM channel 1. The other values step with the CAS
  // index: cas 2 gets ECMG port 2002 and EMM PID 0x1002, and the ECM PID for program k is 0x1100 +
  // 0x10 * cas + k, so program 2 under CAS 1 gets 0x1102.
  std::vector<std::uint8_t> bytes(C::kSize, 0);
  for (std::size_t cas = 0; cas < C::kCasCount; ++cas) {
    auto entry = std::span(bytes).subspan(cas * E::kSize, E::kSize);
    StoreFieldValue(entry, 0, E::kEnabled, cas == 0 ? 1 : 0);
    StoreFieldValue(entry, 0, E::kSuperCasId, 0x4AE10000u + std::uint32_t(cas));
    StoreFieldValue(entry, 0, E::kEcmChannelId, 1);
    StoreFieldValue(entry, 0, E::kEcmgAddress, 0x0A00000Au + std::uint32_t(cas));
    StoreFieldValue(entry, 0, E::kEcmgPort, 2000 + cas);
    StoreFieldValue(entry, 0, E::kEmmPid, 0x1000 + cas);
    StoreFieldValue(entry, 0, E::kEmmgTcpPort, 3000 + cas);
    StoreFieldValue(entry, 0, E::kEmmgUdpPort, 4000 + cas);
    for (std::size_t k = 1; k <= DemoPrograms().size(); ++k) E::SetEcmPid(entry, k, std::uint16_t(0x1100 + 0x10 * cas + k));
  }
  StoreFieldValue(bytes, C::kMaskArray.PositionOf(0), C::kMask, 0x1);
  StoreFieldValue(bytes, 0, C::kEncryptPeriod, 10);
  StoreFieldValue(bytes, 0, C::kTsId, 1);
  StoreFieldValue(bytes, 0, C::kIpInsertPort, 5000);
  return bytes;
}

// Two entries in CAS 1's table.
std::vector<std::uint8_t> AcDefaults(std::size_t cas) {
  // The CAS index here counts from 0. Every table but the first is AcTable::kSize zero bytes.
  if (cas != 0) return std::vector<std::uint8_t>(AcTable::kSize, 0);
  const AcEntry entries[] = {{"Basic", {0x01, 0x02}, 1}, {"Premium", {0x0A, 0x0B, 0x0C}, 1}};
  return *AcTable::Encode(entries);
}

std::vector<std::uint8_t> StatusDefaults() { return {0x11, 0x03, 0xE8, 0x02, 0x00, 0x00, 0x00}; }

// Program records and AC halves are kept under their index in the settings store.
std::vector<std::uint8_t> StoredProgram(const SimDeviceState& state, std::size_t index) {
  const std::uint8_t key[] = {std::uint8_t(index)};
  if (auto stored = state.settings.Stored(R::kWriteCommand, key)) return *stored;
  // The caller must keep index in 1..count, because the fallback indexes the demo list with index
  // - 1.
  return ProgramDefaults(DemoPrograms()[index - 1]);
}

// The program index is payload byte 0, or 1 when the payload is empty. An out-of-range index gets
// {0, count}. Otherwise the reply carries the index and count, four bytes of the CA record's mask
// for this program (element index - 1, read from the current CA record, so a written CA record
// changes them) and then the program record, sent as segment index of count.
void ReadProgram(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const std::size_t count = DemoPrograms().size();
  const std::size_t index = request.payload.empty() ? 1 : request.payload[0];
  if (index < 1 || index > count) {
    out.Reply(R::kReadCommand, 1, 1, {0, std::uint8_t(count)});
    return;
  }
  std::vector<std::uint8_t> reply{std::uint8_t(index), std::uint8_t(count)};
  const std::vector<std::uint8_t> ca = SimRecordPayload(state, SimRecordOf(C::Layout(), CaDefaults()));
  const std::size_t mask = C::kMaskArray.PositionOf(index - 1);
  reply.insert(reply.end(), ca.begin() + std::ptrdiff_t(mask), ca.begin() + std::ptrdiff_t(mask + 4));
  const std::vector<std::uint8_t> record = StoredProgram(state, index);
  reply.insert(reply.end(), record.begin(), record.end());
  out.Reply(R::kReadCommand, std::uint8_t(index), std::uint8_t(count), std::move(reply));
}

// Unlike the ASI scrambler's handler, the record starts right after the index byte. The reply is
// {0} even when the index or size is rejected.
void WriteProgram(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  if (p.size() >= 1 + R::kSize && p[0] >= 1 && p[0] <= DemoPrograms().size())
    state.settings.Write(R::kWriteCommand, p.first(1), p.subspan(1, R::kSize));
  out.Reply(R::kWriteCommand, request.header.segmentNumber, request.header.segmentCount, {0});
}

// CAS and half both count from 1 here and form the store key under 0x51. The default takes half 1
// or 2 of CAS cas's table, so both must already be checked.
std::vector<std::uint8_t> StoredHalf(const SimDeviceState& state, std::uint8_t cas, std::uint8_t half) {
  const std::uint8_t key[] = {cas, half};
  if (auto stored = state.settings.Stored(0x51, key)) return *stored;
  const std::vector<std::uint8_t> table = AcDefaults(cas - 1u);
  const auto from = table.begin() + std::ptrdiff_t((half - 1u) * AcTable::kHalf);
  return {from, from + std::ptrdiff_t(AcTable::kHalf)};
}

void ReadAcHalf(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  if (p.size() < 2 || p[0] < 1 || p[0] > 4 || p[1] < 1 || p[1] > 2) {
    out.Reply(0x50, 1, 8, {});
    return;
  }
  std::vector<std::uint8_t> reply{p[0], p[1]};
  const std::vector<std::uint8_t> half = StoredHalf(state, p[0], p[1]);
  reply.insert(reply.end(), half.begin(), half.end());
  // Each of the four CAS has two halves, so the halves are numbered as segments out of 8: CAS 3
  // half 2 is (3 - 1) * 2 + 2 = 6.
  out.Reply(0x50, std::uint8_t((p[0] - 1) * 2 + p[1]), 8, std::move(reply));
}

void WriteAcHalf(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  // The reply echoes the CAS and half bytes, with 0 for any missing one, ahead of status 0 for
  // stored or 1 for rejected.
  const bool ok = p.size() >= 2 + AcTable::kHalf && p[0] >= 1 && p[0] <= 4 && p[1] >= 1 && p[1] <= 2;
  if (ok) state.settings.Write(0x51, p.first(2), p.subspan(2, AcTable::kHalf));
  out.Reply(0x51, request.header.segmentNumber, request.header.segmentCount,
            {p.size() > 0 ? p[0] : std::uint8_t(0), p.size() > 1 ? p[1] : std::uint8_t(0), std::uint8_t(ok ? 0 : 1)});
}

// The SAS devices (those with the SAS scrambler page) number CAS and halves
// from 0 and keep SasAcTables: CAS 1 starts with two entries, the others empty.

std::vector<std::uint8_t> SasHalf(const SimDeviceState& state, std::uint8_t cas, std::uint8_t half) {
  // Shares the 0x51 key space with StoredHalf, but both bytes count from 0: CAS 0 starts from the
  // two demo entries encoded as a SasAcTable, every other CAS from SasAcTable::Empty(), and half 0
  // or 1 picks which AcTable::kHalf slice comes back.
  const std::uint8_t key[] = {cas, half};
  if (auto stored = state.settings.Stored(0x51, key)) return *stored;
  const AcEntry entries[] = {{"Basic", {0x01, 0x02}, 1}, {"Premium", {0x0A, 0x0B, 0x0C}, 1}};
  const std::vector<std::uint8_t> table = cas == 0 ? *SasAcTable::Encode(entries) : SasAcTable::Empty();
  const auto from = table.begin() + std::ptrdiff_t(half * AcTable::kHalf);
  return {from, from + std::ptrdiff_t(AcTable::kHalf)};
}

void ReadSasHalf(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  // Counting from 0, valid keys are CAS 0..3 and half 0..1. Every reply is a single segment,
  // unlike the 8-segment numbering of the 0x3102 handlers.
  if (p.size() < 2 || p[0] > 3 || p[1] > 1) {
    out.Reply(0x50, 1, 1, {});
    return;
  }
  std::vector<std::uint8_t> reply{p[0], p[1]};
  const std::vector<std::uint8_t> half = SasHalf(state, p[0], p[1]);
  reply.insert(reply.end(), half.begin(), half.end());
  out.Reply(0x50, 1, 1, std::move(reply));
}

void WriteSasHalf(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const auto& p = request.payload;
  // Accepts the same key ranges as the read. The reply echoes the key bytes, with 0 for any
  // missing one, ahead of status 0 for stored or 1 for rejected.
  const bool ok = p.size() >= 2 + AcTable::kHalf && p[0] <= 3 && p[1] <= 1;
  if (ok) state.settings.Write(0x51, p.first(2), p.subspan(2, AcTable::kHalf));
  out.Reply(0x51, 1, 1,
            {p.size() > 0 ? p[0] : std::uint8_t(0), p.size() > 1 ? p[1] : std::uint8_t(0), std::uint8_t(ok ? 0 : 1)});
}

void Parse(SimDeviceState&, const SimRequest&, SimReplies& out) { out.Reply(0x20, 1, 1, {1}); }

}  // namespace

void RegisterSimScramblerBehaviours(SimBehaviourTable& table) {
  table.RegisterRecord(kQamScrambler, SimRecordOf(C::Layout(), CaDefaults()));
  table.RegisterRecord(kQamScrambler, SimRecordOf(QamScramblerPidBitmap::Layout(),
                                                  std::vector<std::uint8_t>(QamScramblerPidBitmap::kSize, 0)));
  table.RegisterRecord(kQamScrambler, SimRecordOf(QamScramblerStatus::Layout(), StatusDefaults()));
  // Only this page speaks these codes to 0x3102; its modulator tab uses 0x33/0x34.
  table.Register(kQamScrambler, 0x20, Parse);
  table.Register(kQamScrambler, R::kReadCommand, ReadProgram);
  table.Register(kQamScrambler, R::kWriteCommand, WriteProgram);
  table.Register(kQamScrambler, 0x50, ReadAcHalf);
  table.Register(kQamScrambler, 0x51, WriteAcHalf);
  // 0x50/0x51 carry only AC halves on these devices; their other pages use other codes.
  for (const DeviceTypeInfo& type : DeviceTypes()) {
    if (!PageParameterOf(type.typeCode, "Cqam4_sas")) continue;
    table.Register(type.typeCode, 0x50, ReadSasHalf);
    table.Register(type.typeCode, 0x51, WriteSasHalf);
  }
}
