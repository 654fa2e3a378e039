/*
 * Turns one fixed table of demo rows into the demo head-end. DemoHeadEndDevices converts each row
 * into a DemoDevice by looking its type up in the catalogue by name and placing it on a loopback
 * address. The caller then passes those devices to DemoSimConfig, once per served device, to build
 * its simulated counterpart. It also passes them to BuildDemoInventory to fill the inventory with
 * the same nodes and devices. Both read only the DemoDevice values, so any port a caller assigns
 * afterwards reaches the simulator and the inventory alike.
 */
#include "sim/DemoHeadEnd.h"

#include <iterator>

#include "model/DeviceCatalogue.h"

namespace {

// One demo device as written in the table; DemoHeadEndDevices turns it into a DemoDevice.
struct DemoRow {
  const char* node;
  const char* name;
  const char* typeName;  // catalogue name, so a renumbered type cannot slip in unnoticed
  std::uint8_t host;     // last octet of 127.0.0.x
  bool served;
  std::array<std::uint8_t, 4> version;  // sw major, sw minor, hw major, hw minor
  // Left empty in most rows; only a few devices answer with an identification code.
  std::vector<std::uint8_t> identificationCode;
};

// Rows are in tree order: each node's devices sit together and appear in the order the tree shows
// them. That is why host 36 comes before 33 in the cable node. Host octets are unique, so every
// device gets its own loopback address.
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
    {"Multiplex Lab", "Multiplexer 2-Out", "ASI Multiplexer 2-Out(8ASI)", 41, true, {1, 0x02, 2, 0x10}, {}},
    {"Multiplex Lab", "Transcoder 8in1", "8in1 SD/HD ASI Transcoder", 42, true, {2, 0x11, 3, 0x01}, {}},
    {"Multiplex Lab", "4in1 QAM Satellite", "4in1 QAM Mod.(6/8*DVBS/S2+1/4/6*ASI)", 43, true, {3, 0x05, 2, 0x21}, {}},
    {"Multiplex Lab", "IRD Multiplexer 16CH", "16CH DVB-S/S2 ASI IRD(Multiplexer)", 44, true, {1, 0x20, 3, 0x12}, {}},
    {"Multiplex Lab", "IP Multiplexer Scrambler", "64IP->4ASI Multiplexer(Scrambler)", 45, true, {1, 0x02, 2, 0x10}, {}},
    {"Scrambler Lab", "Scrambler ASI", "ASI Scrambler", 51, true, {2, 0x11, 3, 0x01}, {}},
    {"Scrambler Lab", "Scrambler QAM", "ASI QAM Modulator(Scrambler)", 52, true, {3, 0x05, 2, 0x21}, {}},
    {"Scrambler Lab", "SAS QAM 4in1", "4in1 SAS QAM Modulator(4*ASI)", 53, true, {1, 0x20, 3, 0x12}, {}},
    {"Modulator Lab", "QAM to QAM 4in1", "4in1 QAM to QAM Modulator", 61, true, {1, 0x02, 2, 0x10}, {}},
    {"Modulator Lab", "DVB-T 3in1", "3in1 DVB-T Modulator(8*DVBS/S2+1*ASI)", 62, true, {2, 0x11, 3, 0x01}, {}},
    {"Modulator Lab", "DTMB Modulator", "DTMB Modulator", 63, true, {3, 0x05, 2, 0x21}, {}},
    {"Modulator Lab", "DTMB Transmodulator", "DTMB Transmodulator", 64, true, {1, 0x20, 3, 0x12}, {}},
    {"Modulator Lab", "DVB-S2 Uplink", "DVB-S/S2 Modulator", 65, true, {1, 0x02, 2, 0x10}, {}},
    {"Modulator Lab", "DTMB Transmodulator 6C", "4/6C DTMB Transmodulator", 66, true, {2, 0x11, 3, 0x01}, {}},
    {"Modulator Lab", "DTMB Multiplex Modulator", "DTMB Modulator with Multiplexer(4*ASI)", 67, true, {3, 0x05, 2, 0x21}, {}},
    {"Modulator Lab", "DVB-T2 Transmitter", "DVB-T/T2 Modulator(ASI)", 68, true, {1, 0x20, 3, 0x12}, {}},
    {"Encoder Lab", "Encoder SD Single", "SD 1CH MPEG2 Encoder", 71, true, {1, 0x02, 2, 0x10}, {}},
    {"Encoder Lab", "Encoder SD M28", "SD 1CH MPEG2/4 Encoder(M28)", 72, true, {2, 0x11, 3, 0x01}, {}},
    {"Encoder Lab", "Encoder Magnum 4CH", "SD 4CH MPEG2/4 Encoder(Magnum)", 73, true, {3, 0x05, 2, 0x21}, {}},
    {"Encoder Lab", "Encoder Magnum 8CH", "SD 8CH MPEG2/4 Encoder(Magnum)", 74, true, {1, 0x20, 3, 0x12}, {}},
    {"Encoder Lab", "Encoder SD 8CH", "SD 8CH MPEG2 Encoder", 75, true, {1, 0x02, 2, 0x10}, {}},
    {"Encoder Lab", "Encoder M28 16CH", "SD 4/8/16CH MPEG2/4 Encoder(M28)", 76, true, {2, 0x11, 3, 0x01}, {}},
    {"Encoder Lab", "Encoder 4in1 RF", "4in1 SD MPEG2/4 Encoder with DVB-C&T&DTMB", 77, true, {3, 0x05, 2, 0x21}, {}},
    {"Encoder Lab", "Encoder 8in1 RF", "8in1 SD MPEG2/4 Encoder with DVB-C&T&DTMB", 78, true, {1, 0x20, 3, 0x12}, {}},
    {"Encoder Lab", "Encoder 12in1 RF", "12in1 SD MPEG2/4 Encoder with DVB-C&T&DTMB", 79, true, {1, 0x02, 2, 0x10}, {}},
    {"Encoder Lab", "Encoder 8in1 HD RF", "8in1 HD MPEG4 Encoder with DVB-C&T&DTMB", 80, true, {2, 0x11, 3, 0x01}, {}},
    {"Receiver Lab", "IRD Multiplexer 6CH", "6CH DVB-S/S2 ASI IRD(Multiplexer)", 81, true, {3, 0x05, 2, 0x21}, {}},
    {"Receiver Lab", "IP Gateway SPTS", "8/16CH DVBS/S2/C/T/T2 IP Gateway(SPTS)", 82, true, {1, 0x20, 3, 0x12}, {}},
    {"Receiver Lab", "ASI to SPTS Gateway", "8*ASI-64*SPTS Gateway", 83, true, {1, 0x02, 2, 0x10}, {}},
    {"Receiver Lab", "CI Receiver Multiplexer", "1CH DVB-S/S2/C/T/T2/DTMB CI IRD(Multiplexer)", 84, true, {2, 0x11, 3, 0x01}, {}},
    {"Receiver Lab", "CI Receiver 4CH", "4CH DVB-S/S2/C/T/T2/DTMB CI IRD", 85, true, {3, 0x05, 2, 0x21}, {}},
    {"Receiver Lab", "HD Decoder 4CH", "4CH ASI HD Decoder", 86, true, {1, 0x20, 3, 0x12}, {}},
    {"Gateway Lab", "DTMB IP Modulator", "DTMB Modulator(64IP)", 91, true, {1, 0x02, 2, 0x10}, {}},
    {"Gateway Lab", "IP-ASI Gateway A", "IP-ASI Gateway", 92, true, {2, 0x11, 3, 0x01}, {}},
    {"Gateway Lab", "IP-ASI Gateway B", "IP-ASI Gateway", 93, true, {3, 0x05, 2, 0x21}, {}},
    {"Gateway Lab", "ASI to MPTS Gateway", "8*ASI-8*MPTS Gateway", 94, true, {1, 0x20, 3, 0x12}, {}},
    {"Gateway Lab", "E1 Adapter", "4 E1-ASI Adapter", 95, true, {1, 0x02, 2, 0x10}, {}},
    {"Gateway Lab", "DS3 Adaptor", "DS3 Adaptor", 96, true, {2, 0x11, 3, 0x01}, {}},
    {"Gateway Lab", "STB IR Controller", "STB IR Controler", 97, true, {3, 0x05, 2, 0x21}, {}},
};

}  // namespace

// Keeps table order, so the result and the inventory built from it list devices in the same
// sequence.
std::vector<DemoDevice> DemoHeadEndDevices(std::uint16_t port) {
  std::vector<DemoDevice> out;
  out.reserve(std::size(kDemoRows));
  for (const DemoRow& row : kDemoRows) {
    // A name the catalogue does not know yields no type, and the device then carries type code 0
    // rather than being skipped.
    const auto type = FindDeviceTypeByName(row.typeName);
    out.push_back({row.node, row.name, type ? type->typeCode : std::uint16_t(0), 0x7F000000u | row.host, port,
                   row.served, row.version, row.identificationCode});
  }
  return out;
}

// Copies the device's identity and answers into a simulator configuration. The port is whatever
// the DemoDevice holds at call time, so callers set the port before calling this.
SimDeviceConfig DemoSimConfig(const DemoDevice& device) {
  SimDeviceConfig config;
  config.name = device.deviceName;
  config.typeCode = device.typeCode;
  config.address = device.ipAddress;
  config.port = device.port;
  config.version = device.version;
  config.identificationCode = device.identificationCode;
  // The second DVB-T/T2 transmitter runs DVB-T2.
  config.dvbt2 = device.deviceName == "DVB-T2 Transmitter";
  // The second IP-ASI gateway is of the input form.
  config.gatewayInputForm = device.deviceName == "IP-ASI Gateway B";
  // The DTMB modulator's encoder input is an SD MPEG-2 module.
  config.sdEncoderModule = device.deviceName == "DTMB Modulator";
  // The three variant flags match exact device names, so renaming one of those rows in the table
  // silently turns its flag off.
  return config;
}

// Does not look at `served`, so the unserved device still appears in the inventory and shows as
// offline. AddNode is called before every AddDevice, so a node with several devices is named once
// per device.
void BuildDemoInventory(Inventory& inventory, const std::vector<DemoDevice>& devices) {
  for (const DemoDevice& d : devices) {
    inventory.AddNode(d.nodeName);
    inventory.AddDevice(d.nodeName, {d.deviceName, d.typeCode, d.ipAddress, d.port}, nullptr);
  }
}
