// Gateways and adapters: settings that writes change, lock bits and bitrates
// that move with time.
#include <cstdint>
#include <vector>

#include "pages/receiver/AdapterSettings.h"
#include "pages/receiver/AsiIpGateway.h"
#include "pages/receiver/IpAsiGatewayBlock.h"
#include "sim/SimClock.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"
#include "wire/WireRecord.h"

namespace {

namespace G = IpAsiGatewayBlock;

void PutText(WireRecord& record, const WireField& field, const char* text) { record.SetText(field.name, text); }

void PutAddress(WireRecord& record, const WireField& field, std::uint8_t a, std::uint8_t b, std::uint8_t c,
                std::uint8_t d) {
  const std::uint8_t bytes[] = {a, b, c, d};
  record.SetBytes(field, bytes);
}

// Writes value little-endian into the four bytes starting at p[at], so the caller must leave at
// least at + 4 bytes; for example 38000 (0x9470) puts 0x70 at p[at] and 0x94 at p[at + 1].
void Put32(std::vector<std::uint8_t>& p, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) p[at + i] = std::uint8_t(value >> (8 * i));
}

// An ASI-to-IP gateway with a second input; in the input form, one multicast
// RTP input and no destination.
std::vector<std::uint8_t> IpAsiDefaults(bool inputForm) {
  WireRecord r(G::Layout());
  PutAddress(r, G::kDestination, 239, 10, 0, 1);
  r.Set(G::kDestinationPort, 1234);
  r.Set(G::kOutputEnable, 1);
  PutAddress(r, G::kInput, inputForm ? 239 : 192, inputForm ? 20 : 168, inputForm ? 0 : 10, inputForm ? 5 : 77);
  r.Set(G::kInputPort, 5000);
  r.Set(G::kInputEnable, 1);
  PutAddress(r, G::kLocal, 192, 168, 10, 60);
  PutText(r, G::kGateway, "192.168.10.1");
  PutText(r, G::kMask, "255.255.255.0");
  const std::uint8_t mac[] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x60};
  r.SetBytes(G::kMac, mac);
  r.Set(G::kSourcePort, 6000);
  // The form field is what tells a reader which of the two layouts these bytes follow.
  r.Set(G::kForm, inputForm ? G::kInputForm : 0);
  if (inputForm) {
    r.Set(G::kMode, 1);
    r.Set(G::kProtocol, 1);
  } else {
    r.Set(G::kInput2Present, 1);
    r.Set(G::kInput2Port, 5002);
    PutAddress(r, G::kInput2, 192, 168, 10, 78);
  }
  return r.Encode();
}

std::vector<std::uint8_t> IpAsiStatus(unsigned tick) {
  std::vector<std::uint8_t> p(G::kStatusSize, 0);
  // Bit 1 clears on ticks 9, 19, 29 and so on, leaving only bit 0 set.
  p[0] = tick % 10 == 9 ? 0x01 : 0x03;  // the IP input drops out now and then
  // The offset cycles in steps of 150 up to 2850; tick 3 gives 21 % 20 = 1, so 38150.
  Put32(p, 1, 38000 + (tick * 7) % 20 * 150);
  // The second rate follows bit 1 of p[0], so it reads zero on the ticks where the IP input has
  // dropped out.
  Put32(p, 5, p[0] & 2 ? 24000 + (tick * 3) % 10 * 200 : 0);
  return p;
}

void RegisterIpAsiGateway(SimBehaviourTable& table) {
  constexpr std::uint16_t kType = 0x5104;
  // Built from the non-input form; after a write, reads answer through SimRecordReply with this
  // record and the device's state, and the configured form no longer matters.
  const SimRecord record = SimRecordOf(G::Layout(), IpAsiDefaults(false));
  table.RegisterRecord(kType, record);
  // Until the first write, each device answers in its own form.
  table.Register(kType, G::kReadCommand, [record](SimDeviceState& state, const SimRequest&, SimReplies& out) {
    const bool written = state.settings.Stored(G::kWriteCommand).has_value();
    out.Reply(G::kReadCommand, 1, 1,
              written ? SimRecordReply(state, record) : IpAsiDefaults(state.config.gatewayInputForm));
  });
}

// Eight channels to 239.20.0.1 upwards, port 1234, channel 8 disabled.
std::vector<std::uint8_t> AsiIpDefaults() {
  namespace A = AsiIpGateway;
  WireRecord r(A::Layout());
  for (std::size_t n = 0; n < A::kChannels; ++n) {
    const std::uint8_t destination[] = {239, 20, 0, std::uint8_t(1 + n)};
    r.SetBytes(ShiftField(A::kDestination, A::Records().PositionOf(n)), destination);
    r.SetElement(A::Records(), n, A::kPort, 1234);
    r.SetElement(A::Records(), n, A::kEnable, n < 7 ? 1 : 0);
  }
  // The local address, gateway, mask and MAC are written only at the position of record 0.
  const auto own = [&](const WireField& f) { return ShiftField(f, A::Records().PositionOf(0)); };
  PutAddress(r, own(A::kLocal), 192, 168, 10, 70);
  PutAddress(r, own(A::kGateway), 192, 168, 10, 1);
  PutAddress(r, own(A::kMask), 255, 255, 255, 0);
  const std::uint8_t mac[] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x70};
  r.SetBytes(own(A::kMac), mac);
  r.SetElement(A::Records(), 0, A::kSourcePort, 6000);
  return r.Encode();
}

std::vector<std::uint8_t> AsiIpStatus(unsigned tick) {
  std::vector<std::uint8_t> p(AsiIpGateway::kStatusSize, 0);
  // 0x7F sets bits 0 to 6; 0x3F also clears bit 6 (channel 7) whenever tick % 8 == 7.
  p[0] = tick % 8 == 7 ? 0x3F : 0x7F;  // channel 8 is off, channel 7 drops out now and then
  for (std::size_t n = 0; n < 8; ++n)
    Put32(p, 1 + 4 * n, (p[0] >> n) & 1 ? 18000 + std::uint32_t((tick * 5 + n * 3) % 12) * 125 : 0);
  return p;
}

std::vector<std::uint8_t> E1Status(unsigned tick) {
  std::vector<std::uint8_t> p(9, 0);
  Put32(p, 0, 7800 + (tick % 6) * 20);
  Put32(p, 4, 7700 + (tick % 4) * 30);
  // 0x1F sets bits 0 to 4; 0x17 clears bit 3 on ticks where tick % 10 == 9.
  p[8] = tick % 10 == 9 ? 0x17 : 0x1F;  // link 4 slips now and then
  return p;
}

std::vector<std::uint8_t> Ds3Status(unsigned tick) {
  std::vector<std::uint8_t> p(9, 0);
  Put32(p, 0, 44000 + (tick % 8) * 90);
  Put32(p, 4, 43800 + (tick % 5) * 70);
  // Bit 0 clears once every twelve ticks.
  p[8] = tick % 12 == 11 ? 0x02 : 0x03;
  return p;
}

std::vector<std::uint8_t> DistributorStatus(unsigned tick) {
  std::vector<std::uint8_t> p(17, 0);
  // In the first 15 of every 20 ticks the first byte is 1 and the second pair of rates is zero; in
  // the last five it is 2 and both rates are nonzero.
  p[0] = tick % 20 < 15 ? 1 : 2;
  Put32(p, 1, 38000 + (tick % 7) * 100);
  Put32(p, 5, 37800 + (tick % 5) * 100);
  Put32(p, 9, tick % 20 < 15 ? 0 : 26000);
  Put32(p, 13, tick % 20 < 15 ? 0 : 25900);
  return p;
}

// Every type answers the status command code taken from IpAsiGatewayBlock, fed with
// SimSecondsRunning() as the tick, so the same elapsed time always yields the same bytes.
void RegisterStatus(SimBehaviourTable& table, std::uint16_t typeCode, std::vector<std::uint8_t> (*status)(unsigned)) {
  table.Register(typeCode, G::kStatusCommand, [status](SimDeviceState&, const SimRequest&, SimReplies& out) {
    out.Reply(G::kStatusCommand, 1, 1, status(unsigned(SimSecondsRunning())));
  });
}

}  // namespace

void RegisterSimGatewayBehaviours(SimBehaviourTable& table) {
  // This call registers the read handler for 0x5104; RegisterStatus then adds only its status
  // command.
  RegisterIpAsiGateway(table);
  RegisterStatus(table, 0x5104, IpAsiStatus);
  table.RegisterRecord(0x5124, SimRecordOf(AsiIpGateway::Layout(), AsiIpDefaults()));
  RegisterStatus(table, 0x5124, AsiIpStatus);
  table.RegisterRecord(0x5109, SimRecordOf(E1Mode::Layout(), {3}));
  RegisterStatus(table, 0x5109, E1Status);
  std::vector<std::uint8_t> ds3(79, 0);
  ds3[45] = 2;
  ds3[46] = 5;
  table.RegisterRecord(0x5101, SimRecordOf(Ds3Channels::Layout(), ds3));
  RegisterStatus(table, 0x5101, Ds3Status);
  table.RegisterRecord(0x7101, SimRecordOf(AsiDistributor::Layout(), {1, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  RegisterStatus(table, 0x7101, DistributorStatus);
}
