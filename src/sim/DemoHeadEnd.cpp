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
  std::array<std::uint8_t, 4> version;  // sw major, sw minor, hw major, hw minor
  std::vector<std::uint8_t> identificationCode;
};

const DemoRow kDemoRows[] = {
    {"Satellite Reception", "IRD Astra 19.2E", "4CH DVB-S/S2 ASI IRD", 11, true, {1, 0x01, 2, 0x10}, {0x20, 0x24, 0x00, 0x5A}},
    {"Satellite Reception", "IRD Hotbird 13E", "8CH DVB-S/S2 ASI IRD(Multiplexer)", 12, true, {2, 0x05, 3, 0x21}, {}},
    {"Satellite Reception", "CI Receiver Pay-TV", "1CH DVB-S/S2/C/T/T2/DTMB CI IRD", 13, true, {3, 0x10, 2, 0x32}, {}},
    {"Satellite Reception", "IP Gateway Uplink", "8/16CH DVBS/S2/C/T/T2 IP Gateway(MPTS)", 14, true, {1, 0x21, 3, 0x01}, {}},
    {"Studio Encoding", "Encoder News HD", "HD 1CH MPEG4 Encoder", 21, true, {2, 0x32, 2, 0x05}, {0x20, 0x24, 0x04, 0x5A}},
    {"Studio Encoding", "Encoder Sports HD", "HD 4CH MPEG4 Encoder", 22, true, {3, 0x01, 3, 0x10}, {}},
    {"Studio Encoding", "Encoder Local SD", "SD 4CH MPEG2 Encoder", 23, true, {1, 0x05, 2, 0x21}, {}},
    {"Studio Encoding", "Encoder Archive SD", "SD 1CH MPEG2 Encoder", 24, false, {2, 0x10, 3, 0x32}, {}},
    {"Studio Encoding", "Multiplexer Main", "ASI Multiplexer(8ASI)", 25, true, {3, 0x21, 2, 0x01}, {0x20, 0x24, 0x08, 0x5A}},
    {"Cable Distribution", "Scrambler Main", "ASI Scrambler(Multiplex)", 31, true, {1, 0x32, 3, 0x05}, {}},
    {"Cable Distribution", "QAM Modulator 306MHz", "ASI QAM Modulator", 32, true, {2, 0x01, 2, 0x10}, {}},
    {"Cable Distribution", "QAM Modulator Mux", "ASI QAM Modulator(Multiplexer)", 36, true, {3, 0x32, 2, 0x05}, {}},
    {"Cable Distribution", "IP QAM Modulator", "4/8/12/16CH IP QAM Modulator", 33, true, {3, 0x05, 3, 0x21}, {}},
    {"Cable Distribution", "DVB-T Transmitter", "DVB-T/T2 Modulator(ASI)", 34, true, {1, 0x10, 2, 0x32}, {0x20, 0x24, 0x0C, 0x5A}},
    {"Cable Distribution", "ASI Distributor", "ASI Distributor", 35, true, {2, 0x21, 3, 0x01}, {}},
};

}  // namespace

std::vector<DemoDevice> DemoHeadEndDevices(std::uint16_t port) {
  std::vector<DemoDevice> out;
  out.reserve(std::size(kDemoRows));
  for (const DemoRow& row : kDemoRows) {
    const auto type = FindDeviceTypeByName(row.typeName);
    out.push_back({row.node, row.name, type ? type->typeCode : std::uint16_t(0), 0x7F000000u | row.host, port,
                   row.served, row.version, row.identificationCode});
  }
  return out;
}

SimDeviceConfig DemoSimConfig(const DemoDevice& device) {
  SimDeviceConfig config;
  config.name = device.deviceName;
  config.typeCode = device.typeCode;
  config.address = device.ipAddress;
  config.port = device.port;
  config.version = device.version;
  config.identificationCode = device.identificationCode;
  return config;
}

void BuildDemoInventory(Inventory& inventory, const std::vector<DemoDevice>& devices) {
  for (const DemoDevice& d : devices) {
    inventory.AddNode(d.nodeName);
    inventory.AddDevice(d.nodeName, {d.deviceName, d.typeCode, d.ipAddress, d.port}, nullptr);
  }
}
