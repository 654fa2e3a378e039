/*
 * Simulates the multiplexers' output settings pages, ASI monitor status and the scrambler's PID
 * monitor. An output settings read returns whatever a matching write stored, or else defaults
 * built per type, and where the layout has input bitrates they are replaced at every read with
 * time-varying values that are never stored. A write is stored only when its length and guard byte
 * fit the type's layout; other writes go to the general settings-store handling. Monitor replies
 * derive bitrates and a flickering PID from the simulation clock and the device address.
 */
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "pages/mux/AsiMonitorStatus.h"
#include "pages/mux/MuxOutputEntry.h"
#include "pages/mux/MuxOutputSettings.h"
#include "pages/mux/MuxOutputSettingsAB.h"
#include "pages/mux/MuxOutputSettingsMulti.h"
#include "pages/mux/PidMonitorBitmap.h"
#include "sim/SimClock.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

// Output settings, ASI monitor status and the PID monitor of the
// multiplexers. Reads are registered by their request bytes, so another
// family's page on the same type with another request form is not answered
// by these.
namespace {

namespace S = MuxOutputSettings;
namespace AB = MuxOutputSettingsAB;
namespace M = MuxOutputSettingsMulti;
namespace A = AsiMonitorStatus;
namespace P = PidMonitorBitmap;

using Bytes = std::vector<std::uint8_t>;

// A bitrate that wanders around `centre` kbit/s, differently per device and output.
std::uint32_t WanderingKbps(const SimDeviceState& state, std::uint32_t centre, unsigned salt) {
  // Time, device address and salt are mixed so that devices and outputs differ; the slow sine has
  // amplitude 3000 and period about 75 s, noise spans -750 to 749, and the sum is clamped at 0,
  // e.g. centre 38000 stays within 38000 ± 3750.
  const std::int64_t t = std::int64_t(SimSecondsRunning());
  std::uint32_t h = std::uint32_t(t) * 2654435761u ^ state.config.address ^ (salt * 40503u);
  h ^= h >> 15;
  const double slow = 3000.0 * std::sin(double(t) / 12.0 + salt);
  const double noise = double(h % 1500) - 750.0;
  return std::uint32_t(std::max(0.0, double(centre) + slow + noise));
}

// Fills one output block shifted to base; a tables value of 0 leaves that field at its default.
void SetBlock(WireRecord& record, std::size_t base, std::uint32_t kbps, std::uint32_t tsId, std::uint32_t tables) {
  record.Set(ShiftField(S::kBitrate, base), kbps);
  record.Set(ShiftField(S::kTsId, base), tsId);
  record.Set(ShiftField(S::kNetworkId, base), 0x1);
  record.Set(ShiftField(S::kIpInsert, base), 0);
  if (tables) record.Set(ShiftField(S::kTables, base), tables);
}

constexpr std::uint32_t kPatSdtPmt = 0x0B;

// A single output at 38000 kbit/s with TS id 1.
Bytes SingleDefaults() {
  WireRecord record(S::Layout());
  SetBlock(record, 0, 38000, 1, kPatSdtPmt);
  return record.Encode();
}

Bytes TwoOutputDefaults(std::uint8_t output) {
  WireRecord record(AB::Layout());
  record.Set(AB::kOutput, output);
  // Output A defaults to 38000 and B to 24000 kbit/s, with the TS id equal to the output byte and
  // no tables set.
  SetBlock(record, AB::kBlockOffset, output == AB::kOutputA ? 38000 : 24000, output, 0);
  return record.Encode();
}

Bytes MultiDefaults(const M::Variant& variant) {
  const WireLayout& layout = M::LayoutFor(variant);
  WireRecord record(layout);
  record.Set(M::kOutputCount, variant.outputs);
  record.Set(M::kIpRowsShown, variant.ipRows > 0 ? 1 : 0);
  const WireRecordArray& outputs = M::OutputsOf(layout);
  // Output k gets 30000+2000k kbit/s and TS id k+1, e.g. the third output gets 34000 and 3.
  for (std::size_t k = 0; k < variant.outputs; ++k)
    SetBlock(record, outputs.PositionOf(k), 30000 + 2000 * std::uint32_t(k), std::uint32_t(k + 1), kPatSdtPmt);
  if (const WireRecordArray* rows = M::IpRowsOf(layout))
    for (std::size_t r = 0; r < variant.ipRows; ++r) {
      // Only the first IP row gets 1 in its first field.
      record.SetElement(*rows, r, M::kIpRowFields[0], r == 0 ? 1 : 0);
      record.SetElement(*rows, r, M::kIpRowFields[1], 0xEF010101u + std::uint32_t(r));  // 239.1.1.1 ...
      record.SetElement(*rows, r, M::kIpRowFields[2], 1234);
    }
  return record.Encode();
}

// The output settings a type keeps, with what a read adds to them.
struct OutputSettingsType {
  std::uint16_t typeCode;
  // Every value but 1 goes through VariantFor; where it finds no variant, the single layout and
  // defaults apply.
  int parameter;  // 0 single, 1 two outputs, else the multi-output variant
};
constexpr OutputSettingsType kOutputSettingsTypes[] = {
    {0x2103, 0}, {0x2133, 0},  // 6CH and 8CH IRD multiplexers
    {0x2102, 1},                            // ASI multiplexer 2-out
    {0x2125, 20}, {0x3105, 20},             // IP gateway (MPTS&Mux), 64IP->4ASI multiplexer
    {0x2143, 39},                           // 16CH IRD multiplexer
    {0x1401, 86},                           // 8in1 transcoder
};

// A write of another shape is not ours: the settings store keeps it as it
// kept every page command before.
void StoreOrPass(SimDeviceState& state, const SimRequest& request, SimReplies& out, std::span<const std::uint8_t> key,
                 std::size_t minimum, bool ours) {
  // A write that is not of this type's shape, or too short, is handed to the general
  // settings-store answer.
  if (!ours || request.payload.size() < minimum) {
    AnswerFromSettingsStore(state, request, out);
    return;
  }
  // The whole payload is stored under the key, so the next read returns exactly what was written.
  state.settings.Write(S::kWriteCommand, key, request.payload);
  out.Reply(S::kWriteCommand, 1, 1, {});
}

void RegisterOutputSettings(SimBehaviourTable& table, const OutputSettingsType& type) {
  if (type.parameter == 1) {
    // Each output gets its own read, matched by the output byte and answered from its own key.
    for (std::uint8_t output : {AB::kOutputA, AB::kOutputB}) {
      const Bytes defaults = TwoOutputDefaults(output);
      table.RegisterRead(type.typeCode, S::kReadCommand, {output},
                         [defaults, output](SimDeviceState& state, const SimRequest&, SimReplies& out) {
                           const std::uint8_t key[] = {output};
                           out.Reply(S::kReadCommand, 1, 1, state.settings.Stored(S::kWriteCommand, key).value_or(defaults));
                         });
    }
    table.Register(type.typeCode, S::kWriteCommand, [](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
      const auto& p = request.payload;
      // A write is ours only at exactly AB::kSize bytes with A or B first; the zero key is never
      // stored, since StoreOrPass passes such writes on.
      const bool ours = p.size() == AB::kSize && (p[0] == AB::kOutputA || p[0] == AB::kOutputB);
      const std::uint8_t key[] = {ours ? p[0] : std::uint8_t(0)};
      StoreOrPass(state, request, out, key, AB::kSize, ours);
    });
    return;
  }
  const M::Variant* variant = M::VariantFor(type.parameter);
  const Bytes defaults = variant ? MultiDefaults(*variant) : SingleDefaults();
  const WireLayout* layout = variant ? &M::LayoutFor(*variant) : &S::Layout();
  table.RegisterRead(type.typeCode, S::kReadCommand, {0},
                     [defaults, layout](SimDeviceState& state, const SimRequest&, SimReplies& out) {
                       // One unkeyed value per type: the stored write, else the defaults.
                       Bytes payload = state.settings.Stored(S::kWriteCommand).value_or(defaults);
                       // The input bitrates are live: they move at every read.
                       if (const WireRecordArray* rates = M::InputBitratesOf(*layout))
                         if (auto record = WireRecord::Decode(*layout, std::span<const std::uint8_t>(payload))) {
                           // Input i wanders around 6000+500i kbit/s (i=4 gives 8000), and every
                           // third input (i%3==2) reads 0; a payload that fails to decode is sent
                           // unchanged.
                           for (std::size_t i = 0; i < rates->maxCount; ++i)
                             record->SetElement(*rates, i, M::kInputBitrateFields[0],
                                                i % 3 == 2 ? 0 : WanderingKbps(state, 6000 + 500 * std::uint32_t(i), unsigned(i)));
                           payload = record->Encode();
                         }
                       out.Reply(S::kReadCommand, 1, 1, std::move(payload));
                     });
  table.Register(type.typeCode, S::kWriteCommand, [layout](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
    // A write is ours when its length lies between the layout's minimum and full size and the
    // first reply-guard byte, if the layout has one, matches.
    const bool ours = request.payload.size() >= layout->minimumLength &&
                      (layout->replyGuards.empty() || request.payload[layout->replyGuards[0].offset] == layout->replyGuards[0].value);
    StoreOrPass(state, request, out, {}, layout->minimumLength, ours && request.payload.size() <= layout->size);
  });
}

// ASI monitor: program count, a wandering bitrate, input locks.
struct MonitorType {
  std::uint16_t typeCode;
  // The input-lock bitmask this type reports.
  std::uint8_t locks;
};
// These reads match A::Layout()'s request form; 0x2102 is served per output below.
constexpr MonitorType kMonitorTypes[] = {
    {0x2101, 0xFF}, {0x2103, 0x3F}, {0x2133, 0xDF}, {0x1401, 0xFF}, {0x4111, 0x03},
    {0x4122, 0x01}, {0x4107, 0x01}, {0x4109, 0x01}, {0x4106, 0x01},
};

Bytes MonitorStatus(const SimDeviceState& state, std::uint8_t locks, unsigned output) {
  WireRecord record(A::Layout());
  // 12 programs on output 0 and 8 on output 1, with 38000 and 24000 kbit/s centres.
  record.Set(A::kProgramCount, 12 - 4 * output);
  record.Set(A::kBitrate, WanderingKbps(state, output == 0 ? 38000 : 24000, output));
  record.Set(A::kLocked, locks);
  record.Set(A::kLockBitrate, 0x26);
  return record.Encode();
}

// The PIDs of the scrambler's stream; one of them comes and goes.
Bytes PresentPids() {
  std::vector<std::uint16_t> pids = {0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014, 0x0100,
                                     0x0101, 0x0102, 0x0200, 0x0201, 0x0202, 0x1FFF};
  // PID 0x0300 shows up only on odd seconds.
  if (std::int64_t(SimSecondsRunning()) % 2) pids.push_back(0x0300);
  return P::BitmapOf(pids);
}

}  // namespace

void RegisterSimMuxMonitorBehaviours(SimBehaviourTable& table) {
  for (const OutputSettingsType& type : kOutputSettingsTypes) RegisterOutputSettings(table, type);

  for (const MonitorType& type : kMonitorTypes)
    table.RegisterRead(type.typeCode, A::Layout(), [locks = type.locks](SimDeviceState& state, const SimRequest&, SimReplies& out) {
      out.Reply(A::kReadCommand, 1, 1, MonitorStatus(state, locks, 0));
    });
  for (std::uint8_t output : {std::uint8_t(1), std::uint8_t(2)})
    table.RegisterRead(0x2102, A::kReadCommand, {output}, [output](SimDeviceState& state, const SimRequest&, SimReplies& out) {
      out.Reply(A::kReadCommand, 1, 1, MonitorStatus(state, 0xFF, output - 1u));
    });

  // Only a request of kRequestSize zero bytes to 0x3101 is answered.
  table.RegisterRead(0x3101, P::kReadCommand, Bytes(P::kRequestSize, 0), [](SimDeviceState&, const SimRequest&, SimReplies& out) {
    out.Reply(P::kReadCommand, 1, 1, PresentPids());
  });
}
