#include "sim/DemoHeadEnd.h"

#include <iterator>

#include "model/DeviceCatalogue.h"

namespace {

struct DemoRow {
  const char* node;
  const char* name;
  const char* typeName;  // catalogue name, so a renumbered type cannot slip in unnoticed
  std::uint8_t host;     // last octet of 127.0.0.x
  bool served;
};

constexpr DemoRow kDemoRows[] = {
    {"Satellite Reception", "IRD Astra 19.2E", "4CH DVB-S/S2 ASI IRD", 11, true},
    {"Satellite Reception", "IRD Hotbird 13E", "8CH DVB-S/S2 ASI IRD(Multiplexer)", 12, true},
    {"Satellite Reception", "CI Receiver Pay-TV", "1CH DVB-S/S2/C/T/T2/DTMB CI IRD", 13, true},
    {"Satellite Reception", "IP Gateway Uplink", "8/16CH DVBS/S2/C/T/T2 IP Gateway(MPTS)", 14, true},
    {"Studio Encoding", "Encoder News HD", "HD 1CH MPEG4 Encoder", 21, true},
    {"Studio Encoding", "Encoder Sports HD", "HD 4CH MPEG4 Encoder", 22, true},
    {"Studio Encoding", "Encoder Local SD", "SD 4CH MPEG2 Encoder", 23, true},
    {"Studio Encoding", "Encoder Archive SD", "SD 1CH MPEG2 Encoder", 24, false},
    {"Studio Encoding", "Multiplexer Main", "ASI Multiplexer(8ASI)", 25, true},
    {"Cable Distribution", "Scrambler Main", "ASI Scrambler(Multiplex)", 31, true},
    {"Cable Distribution", "QAM Modulator 306MHz", "ASI QAM Modulator", 32, true},
    {"Cable Distribution", "QAM Modulator Mux", "ASI QAM Modulator(Multiplexer)", 36, true},
    {"Cable Distribution", "IP QAM Modulator", "4/8/12/16CH IP QAM Modulator", 33, true},
    {"Cable Distribution", "DVB-T Transmitter", "DVB-T/T2 Modulator(ASI)", 34, true},
    {"Cable Distribution", "ASI Distributor", "ASI Distributor", 35, true},
};

}  // namespace

std::vector<DemoDevice> DemoHeadEndDevices(std::uint16_t port) {
  std::vector<DemoDevice> out;
  out.reserve(std::size(kDemoRows));
  for (const DemoRow& row : kDemoRows) {
    const auto type = FindDeviceTypeByName(row.typeName);
    if (!type) continue;
    out.push_back({row.node, row.name, type->typeCode, 0x7F000000u | row.host, port, row.served});
  }
  return out;
}

void BuildDemoInventory(Inventory& inventory, const std::vector<DemoDevice>& devices) {
  for (const DemoDevice& d : devices) {
    inventory.AddNode(d.nodeName);
    inventory.AddDevice(d.nodeName, {d.deviceName, d.typeCode, d.ipAddress, d.port}, nullptr);
  }
}
