// Writes seed inputs for the fuzz targets into OUT/<target>/: replies captured
// from the simulator serving the demo head-end, the real PSI/SI sections of
// the tests, and devinfo.db files. Usage: fuzz_seed_generator OUT SOURCE_DIR
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "link/LinkFrame.h"
#include "model/DeviceRecord.h"
#include "model/InventoryFile.h"
#include "sim/DemoHeadEnd.h"
#include "sim/DeviceSimulator.h"
#include "sim/SimInventory.h"
#include "FuzzLayouts.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The simulator answers on loopback within a few milliseconds.
constexpr int kLoopbackWaitMs = 50;
// This is the root output folder, set by main before any Seed call.
fs::path out;
// This counts the seeds written for each target. It numbers the file names and feeds the summary
// that main prints.
std::map<std::string, int> written;

// File names are hint-n, where n counts every seed of the target whatever its hint. Because main
// runs InventorySeeds before CaptureFromSimulator, the inventory folder gets mixed-1, trailing-2,
// unterminated-name-3 and then demo-4.
void Seed(const std::string& target, const Bytes& bytes, const std::string& hint = "seed") {
  const fs::path folder = out / target;
  fs::create_directories(folder);
  const int n = ++written[target];
  std::ofstream file(folder / (hint + "-" + std::to_string(n)), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The whole file is read as raw bytes, with no newline translation.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Socket {
 public:
  // The local port is left at zero, so the system picks one, and the simulator's replies come back
  // to it.
  Socket() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0) bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
  }
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  // This reports only whether the socket was created; the result of bind is not looked at.
  bool ok() const { return fd_ >= 0; }
  // Sends one request and collects what comes back within `waitMs`.
  std::vector<Bytes> Ask(std::uint32_t address, std::uint16_t port, const Bytes& request, int waitMs = 150) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    std::vector<Bytes> replies;
    pollfd p{fd_, POLLIN, 0};
    // The first poll waits the full waitMs. After each datagram the wait drops to 20 ms, so a
    // reply made of several datagrams is all collected, and the loop ends 20 ms after the last
    // one.
    while (poll(&p, 1, waitMs) > 0) {
      // A 65536-byte buffer is larger than any UDP datagram, so recv returns each reply whole.
      Bytes buffer(65536);
      const ssize_t n = recv(fd_, buffer.data(), buffer.size(), 0);
      // A receive error ends the collection, and the replies gathered so far are kept.
      if (n < 0) break;
      buffer.resize(std::size_t(n));
      replies.push_back(std::move(buffer));
      waitMs = 20;
    }
    return replies;
  }

 private:
  int fd_ = -1;
};

void CaptureFromSimulator() {
  Inventory inventory;
  // The port falls in 30000..49999 and depends on the process id, which keeps concurrent runs
  // apart. For example, pid 12345 gives port 42345.
  const std::uint16_t port = std::uint16_t(30000 + getpid() % 20000);
  BuildDemoInventory(inventory, DemoHeadEndDevices(port));
  // The demo inventory seed is written before serving, so it exists even when the simulator cannot
  // start.
  Seed("inventory", [&] {
    const auto s = SerializeInventory(inventory);
    return Bytes(s.begin(), s.end());
  }(), "demo");

  DeviceSimulator simulator;
  const auto served = ServeInventory(simulator, inventory);
  std::string error;
  Socket socket;
  // The error text is filled only by Start. When nothing was served or the socket failed, the
  // message shows it empty.
  if (served.served.empty() || !simulator.Start(&error) || !socket.ok()) {
    std::fprintf(stderr, "seed generator: no simulator (%s); simulator seeds skipped\n", error.c_str());
    return;
  }
  const auto layouts = FuzzLayouts();
  // Only the first served device of each type code is asked.
  std::map<std::uint16_t, bool> typeDone;
  for (const auto& [device, simulated] : served.served) {
    const std::uint16_t type = device->typeCode;
    if (typeDone[type]) continue;
    typeDone[type] = true;
    // Each read command once: many layouts share one, and a type that does
    // not answer one costs the whole wait.
    std::set<std::uint8_t> commands = {LinkFrame::kPoll, LinkFrame::kVersion};
    for (const WireLayout* layout : layouts)
      if (layout->readCommand) commands.insert(layout->readCommand);
    for (std::uint8_t command : commands) {
      const auto request = BuildLinkFrame(type, command, 1, 1, nullptr, 0);
      for (const auto& reply : socket.Ask(device->ipAddress, device->port, request, kLoopbackWaitMs)) {
        Seed("frame", reply, "sim");
        // Every reply was already kept as a frame seed. Only those that AcceptReceivedDatagram
        // accepts, and that are at least a header long, feed layout seeds.
        const auto length = AcceptReceivedDatagram(reply.data(), reply.size());
        if (!length || *length < LinkFrame::kHeaderSize) continue;
        // The payload runs from the end of the header to the accepted length, so bytes past that
        // length are dropped.
        const Bytes payload(reply.begin() + LinkFrame::kHeaderSize, reply.begin() + std::ptrdiff_t(*length));
        for (std::size_t i = 0; i < layouts.size(); ++i) {
          // A reply seeds every layout whose read command matches its command byte, so one reply
          // can seed several layouts. The index i is taken from FuzzLayouts, the same list the
          // layouts target selects from.
          if (layouts[i]->readCommand != reply[LinkFrame::kCommandOffset]) continue;
          // Selector, an edit of field 0 to 1, the payload.
          Bytes seed = {std::uint8_t(i), 0, 0, 0, 0, 1};
          seed.insert(seed.end(), payload.begin(), payload.end());
          Seed("layouts", seed, "sim");
        }
      }
    }
    // The first export segment: a reply the transfer machines take.
    const auto exportRequest = BuildLinkFrame(type, LinkFrame::kTransferExport, 1, 251, nullptr, 0);
    // The export request gets a longer 300 ms wait than the read commands.
    for (const auto& reply : socket.Ask(device->ipAddress, device->port, exportRequest, 300)) Seed("frame", reply, "sim-export");
  }
  simulator.Stop();
}

void SectionSeeds(const fs::path& source) {
  const fs::path folder = source / "tests" / "data" / "psi";
  // These numbers follow the PSI target's Kind order, which reads the selector modulo 5.
  const std::map<std::string, std::uint8_t> kinds = {{"pat", 0}, {"pmt", 1}, {"cat", 2}, {"nit", 3}, {"sdt", 4}};
  std::error_code ec;
  // The error_code form means a missing folder produces no seeds instead of throwing.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".bin") continue;
    const std::string name = entry.path().filename().string();
    for (const auto& [table, kind] : kinds) {
      // A file whose name carries several table tags is seeded once for each tag.
      if (name.find("-" + table + "-") == std::string::npos) continue;
      // The SDT's selector also says the PAT before it had 20 programs.
      Bytes seed = {std::uint8_t(kind + (table == "sdt" ? 5 * 20 : 0))};
      const auto section = ReadFile(entry.path());
      seed.insert(seed.end(), section.begin(), section.end());
      Seed("psi", seed, "section");
    }
  }
}

void InventorySeeds() {
  DeviceRecord device;
  device.nodeName = "474 MHz";
  device.deviceName = "qam-1";
  device.typeCode = 0x4101;
  device.ipAddress = 0x7F000101;
  device.port = 2009;
  const auto known = device.Serialize();
  DeviceRecord nodeOnly;
  nodeOnly.nodeName = "empty node";
  // The copy keeps the node name, address and port of device, so only the name and type code
  // differ.
  DeviceRecord unknownType = device;
  unknownType.deviceName = "from a newer installation";
  unknownType.typeCode = 0x7777;
  Bytes file(known.begin(), known.end());
  for (const auto& r : {nodeOnly.Serialize(), unknownType.Serialize()}) file.insert(file.end(), r.begin(), r.end());
  Seed("inventory", file, "mixed");
  // The file is extended in place, so this seed is the three records of the previous seed followed
  // by 40 extra bytes.
  file.resize(file.size() + 40, 0x41);  // a trailing partial record
  Seed("inventory", file, "trailing");
  Bytes longName(known.begin(), known.end());
  // The whole name field is filled with 'n', leaving no terminator, while every other field stays
  // as in known.
  std::fill_n(longName.begin() + DeviceRecord::kDeviceNameOffset, DeviceRecord::kNameField, 'n');
  Seed("inventory", longName, "unterminated-name");
}

void ConfigFileSeeds() {
  // Device type, size choice (see the target), header, block pattern.
  for (std::uint8_t choice = 0; choice < 6; ++choice) {
    Bytes seed = {0x41, 0x01, choice, 1, 0x03, 0xE8, 0x00, 0x01};
    Bytes header(114, 0);
    header[96] = 0x01;
    header[97] = 0x41;
    seed.insert(seed.end(), header.begin(), header.end());
    seed.insert(seed.end(), {0x12, 0x34, 0xFF});
    Seed("config_file", seed, "file");
  }
}

// Each seed starts with the four-byte value and then the field choice the target reads. The choice
// goes up by one per text, so each text is paired with a different field.
void TextSeeds() {
  const char* texts[] = {"474.250", "47.25", "47.2509", "474.2.5", "abc", "-1", "12.5", "12.50", "12,5",
                         "192.168.001.008", "127.0.0.1", "255.255.255.255", "0x1A2B", "1a2b3c", "64QAM",
                         "  +99999", "\xc4\xe3\xba\xc3", "\xe4\xbd\xa0\xe5\xa5\xbd", "\x11\x4f\x60\x59\x7d\x00\x00"};
  std::uint8_t field = 0;
  for (const char* text : texts) {
    Bytes seed = {0, 0x07, 0x3C, 0xFA, field++};
    // The length stops at the first zero byte, so a text's embedded zeros and anything after them
    // are not part of its seed.
    seed.insert(seed.end(), text, text + std::char_traits<char>::length(text));
    Seed("value_text", seed, "text");
  }
}

void TransferSeeds() {
  // Replies in order; with duplicates; with a stray and a wrong size; numbered.
  const Bytes sequences[] = {
      {0x10, 0, 0x00, 0x01, 0x00, 0, 0, 0},
      {0x10, 0, 0x00, 0x01, 0x00, 0, 0x04, 0, 0x00, 0x04, 0, 0x01, 0},
      {0x10, 0, 0x00, 0x01, 0x01, 0, 0x05, 0x00, 0x10, 0x06, 0x02, 0x00, 0},
      {0x20, 1, 0x01, 0x01, 0x00, 0, 0, 0x08, 0x00, 0},
  };
  // The same reply sequences seed both transfer targets.
  for (const auto& s : sequences) {
    Seed("import_transfer", s, "replies");
    Seed("export_transfer", s, "replies");
  }
}
}  // namespace

// The file-based seeds come first and the simulator capture last, so a failed capture still leaves
// every other seed written. Missing arguments return 2.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT SOURCE_DIR\n", argv[0]);
    return 2;
  }
  out = argv[1];
  fs::create_directories(out);
  SectionSeeds(argv[2]);
  InventorySeeds();
  ConfigFileSeeds();
  TextSeeds();
  TransferSeeds();
  CaptureFromSimulator();
  // The summary lists targets in name order, because std::map keeps its keys sorted.
  for (const auto& [target, count] : written) std::printf("seeds: %-16s %d\n", target.c_str(), count);
  return 0;
}
