// Receivers with satellite tuners: tuner settings that writes change, and
// signal monitors whose levels and bitrates move with time.
#include <chrono>
#include <cstdint>
#include <vector>

#include "pages/receiver/DvbsMonitorStatus.h"
#include "pages/receiver/GatewayMonitorStatus.h"
#include "pages/receiver/MultiStandardTuners.h"
#include "pages/receiver/TunerInputs.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

namespace {

namespace R = TunerInputRecord;
namespace T = TunerInputs;
namespace S = DvbsMonitorStatus;

// Tuner k: 11.000 GHz + 20 MHz steps on a 9.750 GHz LNB, 27.500 MS/s,
// alternating polarisation.
std::vector<std::uint8_t> TunerDefaults(const WireLayout& layout, bool extension) {
  WireRecord record(layout);
  const WireRecordArray& tuners = T::Tuners(layout);
  for (std::size_t k = 0; k < tuners.maxCount; ++k) {
    record.SetElement(tuners, k, R::kLnbFrequency, 9750000);
    record.SetElement(tuners, k, R::kFrequency, 11000000 + 20000 * k);
    record.SetElement(tuners, k, R::kSymbolRate, 27500);
    record.SetElement(tuners, k, R::kPolarisation, k % 2);
  }
  std::vector<std::uint8_t> out = record.Encode();
  if (!extension) {
    out.resize(layout.minimumLength);
    return out;
  }
  const std::size_t at = layout.minimumLength;
  out[at] = T::kExtensionMarker;
  const std::uint8_t block[] = {192, 168, 10, 50, 0x88, 0x13, 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};  // port 5000
  std::copy(std::begin(block), std::end(block), out.begin() + std::ptrdiff_t(at + 1));
  return out;
}

struct TunerType {
  std::uint16_t typeCode;
  const WireLayout& (*layout)();
  bool extension;
  int monitorParameter;
  std::uint8_t levelType;  // header byte 2 of the monitor reply
};

constexpr TunerType kTunerTypes[] = {
    {0x5103, T::Layout4, true, 0, 2},     // 4CH DVB-S/S2 ASI IRD
    {0x2103, T::Layout6, true, 36, 2},    // 6CH IRD(Multiplexer)
    {0x2133, T::Layout8, false, 37, 2},   // 8CH IRD(Multiplexer)
    {0x2143, T::Layout16, false, 39, 6},  // 16CH IRD(Multiplexer)
    {0x2125, T::Layout16, false, 39, 6},  // 8/16CH IP Gateway(MPTS&Mux)
    {0x4125, T::Layout8, false, 33, 1},   // 4in1 QAM Mod. with satellite inputs (quality in %)
    {0x4187, T::Layout8, false, 33, 1},   // DTMB Modulator(8*DVBS2+1*ASI+8*IP)
    {0x4126, T::Layout8, false, 33, 1},   // 3in1 DVB-T Modulator(8*DVBS/S2+1*ASI)
};

// Seconds since start, so levels and bitrates move between polls.
unsigned Tick() {
  using namespace std::chrono;
  return unsigned(duration_cast<seconds>(steady_clock::now().time_since_epoch()).count());
}

std::vector<std::uint8_t> MonitorReply(const TunerType& type, unsigned tick) {
  const WireLayout& layout = *S::LayoutForParameter(type.monitorParameter);
  std::vector<std::uint8_t> p(layout.size, 0);
  if (&layout == &S::Layout16()) {
    p[0] = 0xFB;  // channel 3 unlocked
    p[1] = 0xFF;
    for (std::size_t k = 0; k < 16; ++k) {
      p[6 + 6 * k] = std::uint8_t(8 + (k + tick) % 12);
      p[7 + 6 * k] = std::uint8_t((tick * 7 + k * 13) % 100);
    }
    return p;
  }
  const std::size_t channels = &layout == &S::Layout4() ? 4 : 8;
  const bool decibel = type.levelType >= 2 && type.levelType <= 5;
  for (std::size_t k = 0; k < channels; ++k) {
    // Low bytes stay below 100: the four-channel form reads channel 4's as hundredths.
    const std::uint16_t total = std::uint16_t(0x1000 + ((tick + k) % 8) * 0x08);
    const std::uint16_t effective = std::uint16_t(total - 0x300 + ((tick * 3 + k) % 5) * 0x04);
    p[5 * k] = std::uint8_t(total);
    p[5 * k + 1] = std::uint8_t(total >> 8);
    p[5 * k + 2] = std::uint8_t(effective);
    p[5 * k + 3] = std::uint8_t(effective >> 8);
    p[5 * k + 4] = std::uint8_t(decibel ? 6 + (tick + k) % 10 : 60 + (tick + 3 * k) % 30);
  }
  const std::size_t lockAt = channels == 4 ? 20 : 40;
  p[lockAt] = channels == 4 ? 0x0B : 0xF7;  // one channel without signal
  if (channels == 8)
    for (std::size_t k = 0; k < 8; ++k) p[41 + k] = std::uint8_t((tick * 11 + k * 17) % 100);
  return p;
}

// Gateway tuners: satellite, cable, terrestrial and second-generation
// terrestrial in turn, `count` of them in use.
std::vector<std::uint8_t> MultiTunerDefaults(std::uint8_t count) {
  namespace M = MultiStandardTuners;
  WireRecord record(M::Layout());
  record.Set(M::kTunerCount, count);
  for (std::size_t k = 0; k < M::kMaxTuners; ++k) {
    const auto standard = std::uint32_t(k % 4);
    record.SetElement(M::Tuners(), k, M::kStandard, standard);
    record.SetElement(M::Tuners(), k, R::kLnbFrequency, standard == 0 ? 9750000 : 0);
    record.SetElement(M::Tuners(), k, R::kFrequency, standard == 0 ? 11200000 + 10000 * k : 474000 + 8000 * k);
    record.SetElement(M::Tuners(), k, R::kSymbolRate, standard == 0 ? 27500 : 6875);
    record.SetElement(M::Tuners(), k, M::kModulation, 2);
    record.SetElement(M::Tuners(), k, M::kBandwidth, 4);
  }
  return record.Encode();
}

struct GatewayType {
  std::uint16_t typeCode;
  std::uint8_t channels;
  bool tuners;  // the ASI gateway has no tuner page
};

constexpr GatewayType kGatewayTypes[] = {
    {0x2105, 8, true},    // 8/16CH IP Gateway(MPTS)
    {0x2115, 16, true},   // 8/16CH IP Gateway(SPTS)
    {0x2236, 8, false},   // 8*ASI-64*SPTS Gateway
};

std::vector<std::uint8_t> GatewayMonitorReply(std::uint8_t channels, unsigned tick) {
  std::vector<std::uint8_t> p(GatewayMonitorStatus::kSize, 0);
  const unsigned lock = ((1u << channels) - 1) & ~0x4u;  // channel 3 without signal
  p[0] = std::uint8_t(lock);
  p[1] = std::uint8_t(lock >> 8);
  std::uint32_t total = 0;
  for (std::size_t k = 0; k < channels; ++k) {
    const bool locked = (lock >> k) & 1;
    const std::size_t at = 2 + 4 * k;
    const std::uint32_t kbps = locked ? 30000 + ((tick * 7 + k * 3) % 20) * 250 : 0;
    p[at] = std::uint8_t(locked ? 70 + (tick + k) % 25 : 0);
    p[at + 1] = std::uint8_t((tick * 13 + k) % 100);
    p[at + 2] = std::uint8_t(kbps);
    p[at + 3] = std::uint8_t(kbps >> 8);
    total += kbps;
  }
  for (int i = 0; i < 4; ++i) p[66 + std::size_t(i)] = std::uint8_t(total >> (8 * i));
  return p;
}

// A read answered by the layout's own (empty) request form, so another
// family's read of the same code with request bytes is not taken for it.
void RegisterRecordByLayout(SimBehaviourTable& table, std::uint16_t typeCode, const SimRecord& record) {
  table.RegisterRecord(typeCode, record);
  table.RegisterRead(typeCode, *record.layout, [record](SimDeviceState& state, const SimRequest&, SimReplies& out) {
    out.Reply(record.readCode, record.replySegment, 1, SimRecordReply(state, record));
  });
}

}  // namespace

void RegisterSimReceiverBehaviours(SimBehaviourTable& table) {
  for (const TunerType& type : kTunerTypes) {
    RegisterRecordByLayout(table, type.typeCode,
                           SimRecordOf(type.layout(), TunerDefaults(type.layout(), type.extension)));
    table.RegisterRead(type.typeCode, S::kCommand, {}, [type](SimDeviceState&, const SimRequest&, SimReplies& out) {
      out.Reply(S::kCommand, type.levelType, 1, MonitorReply(type, Tick()));
    });
  }
  for (const GatewayType& type : kGatewayTypes) {
    if (type.tuners)
      RegisterRecordByLayout(table, type.typeCode,
                             SimRecordOf(MultiStandardTuners::Layout(), MultiTunerDefaults(type.channels)));
    RegisterRecordByLayout(table, type.typeCode,
                           SimRecordOf(PhysicalChannelMap::Layout(), {0, 1, 2, 3, 4, 5, 6, 7}));
    table.RegisterRead(type.typeCode, GatewayMonitorStatus::kCommand, {},
                       [type](SimDeviceState&, const SimRequest&, SimReplies& out) {
                         out.Reply(GatewayMonitorStatus::kCommand, type.channels, 1,
                                   GatewayMonitorReply(type.channels, Tick()));
                       });
  }
}
