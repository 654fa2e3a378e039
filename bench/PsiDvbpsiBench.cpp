/*
 * Decodes the same real sections with libdvbpsi. Packetising happens once before timing. Each
 * timed decode then builds a handle, attaches the decoder matching the table_id, pushes the
 * packets, detaches and deletes. The table callbacks count completed tables, so tables_per_pass
 * shows how many sections the library actually decoded.
 */
#include <benchmark/benchmark.h>

#include <array>

extern "C" {
#include <dvbpsi/dvbpsi.h>
#include <dvbpsi/psi.h>
#include <dvbpsi/descriptor.h>
#include <dvbpsi/demux.h>
#include <dvbpsi/cat.h>
#include <dvbpsi/nit.h>
#include <dvbpsi/pat.h>
#include <dvbpsi/pmt.h>
#include <dvbpsi/sdt.h>
}

#include "RealSections.h"

// Reference: the same sections decoded by libdvbpsi. It takes transport
// stream packets, so each section is carried in packets first (outside the
// timing), and a decoder that has seen a table version ignores it again, so
// every decode gets a fresh handle.

namespace {

using Packets = std::vector<std::array<std::uint8_t, 188>>;

// Each packet has sync byte 0x47, PID 0x20, payload only, and a continuity counter wrapping at 16.
// The first packet sets payload_unit_start and a zero pointer_field, so it carries 183 section
// bytes, and later packets carry 184. For example, a 1000-byte section takes 183 + 4×184 = 919
// bytes in five packets plus 81 in a sixth. Unused tail bytes stay 0xFF stuffing.
Packets Packetise(const std::vector<std::uint8_t>& section) {
  Packets packets;
  std::size_t at = 0;
  std::uint8_t counter = 0;
  while (at < section.size()) {
    std::array<std::uint8_t, 188> p;
    p.fill(0xFF);
    const bool first = at == 0;
    p[0] = 0x47;
    p[1] = first ? 0x40 : 0x00;
    p[2] = 0x20;
    p[3] = std::uint8_t(0x10 | (counter++ & 0x0F));
    std::size_t pos = 4;
    if (first) p[pos++] = 0;  // pointer_field
    const std::size_t take = std::min(section.size() - at, p.size() - pos);
    std::copy(section.begin() + std::ptrdiff_t(at), section.begin() + std::ptrdiff_t(at + take), p.begin() + std::ptrdiff_t(pos));
    at += take;
    packets.push_back(p);
  }
  return packets;
}

struct Decoded {
  int tables = 0;
};

// Each callback counts the table and then frees the table it was handed.
void OnPat(void* data, dvbpsi_pat_t* t) { ++static_cast<Decoded*>(data)->tables; dvbpsi_pat_delete(t); }
void OnPmt(void* data, dvbpsi_pmt_t* t) { ++static_cast<Decoded*>(data)->tables; dvbpsi_pmt_delete(t); }
void OnCat(void* data, dvbpsi_cat_t* t) { ++static_cast<Decoded*>(data)->tables; dvbpsi_cat_delete(t); }
void OnNit(void* data, dvbpsi_nit_t* t) { ++static_cast<Decoded*>(data)->tables; dvbpsi_nit_delete(t); }
void OnSdt(void* data, dvbpsi_sdt_t* t) { ++static_cast<Decoded*>(data)->tables; dvbpsi_sdt_delete(t); }
void NoSubtable(dvbpsi_t*, uint8_t, uint16_t, void*) {}

void Decode(const std::vector<std::uint8_t>& s, Packets& packets, Decoded& decoded) {
  dvbpsi_t* h = dvbpsi_new(nullptr, DVBPSI_MSG_NONE);
  // The table_id_extension comes from bytes 3 and 4. It selects the PMT decoder's program and the
  // NIT or SDT subtable.
  const std::uint16_t extension = std::uint16_t(s[3] << 8 | s[4]);
  bool demux = false;
  switch (s[0]) {
    case 0x00: dvbpsi_pat_attach(h, OnPat, &decoded); break;
    case 0x01: dvbpsi_cat_attach(h, OnCat, &decoded); break;
    case 0x02: dvbpsi_pmt_attach(h, extension, OnPmt, &decoded); break;
    case 0x40:
      // NIT and SDT decoders attach as subtables of a demux, so the demux goes on first, with a
      // callback that ignores any other subtable.
      demux = dvbpsi_AttachDemux(h, NoSubtable, nullptr);
      dvbpsi_nit_attach(h, 0x40, extension, OnNit, &decoded);
      break;
    case 0x42:
      demux = dvbpsi_AttachDemux(h, NoSubtable, nullptr);
      dvbpsi_sdt_attach(h, 0x42, extension, OnSdt, &decoded);
      break;
  }
  for (auto& p : packets) dvbpsi_packet_push(h, p.data());
  switch (s[0]) {
    case 0x00: dvbpsi_pat_detach(h); break;
    case 0x01: dvbpsi_cat_detach(h); break;
    case 0x02: dvbpsi_pmt_detach(h); break;
    case 0x40: dvbpsi_nit_detach(h, 0x40, extension); break;
    case 0x42: dvbpsi_sdt_detach(h, 0x42, extension); break;
  }
  // The demux is removed only after its subtable decoder, and the handle is deleted last.
  if (demux) dvbpsi_DetachDemux(h);
  dvbpsi_delete(h);
}

void BM_LibdvbpsiDecode(benchmark::State& state) {
  const auto sections = LoadRealSections();
  if (sections.empty()) {
    state.SkipWithError("the real sections are not beside the project");
    return;
  }
  std::vector<Packets> packets;
  for (const auto& s : sections) packets.push_back(Packetise(s.bytes));
  Decoded decoded;
  for (auto _ : state)
    for (std::size_t i = 0; i < sections.size(); ++i) Decode(sections[i].bytes, packets[i], decoded);
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(sections.size()));
  // decoded accumulates across all iterations, so dividing gives tables per pass. It equals the
  // section count when every section decodes.
  state.counters["tables_per_pass"] = double(decoded.tables) / double(state.iterations());
}
BENCHMARK(BM_LibdvbpsiDecode);

}  // namespace
