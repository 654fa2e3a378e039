// devinfo.db: what loads, saves and reloads identically. The input is the
// file's contents.
#include <sstream>

#include "FuzzSupport.h"
#include "model/InventoryFile.h"

namespace {
constexpr std::string_view kTarget = "inventory";

// The tree and the device list as the operator sees them.
std::string Snapshot(const Inventory& inventory) {
  // Each node's hex-rendered name comes first, then one indented line per device with its name,
  // type code, address and port. After that comes the flat device list, which is compared as a
  // separate sequence. Names go through Hex, so bytes that are not text show as hex digits rather
  // than raw characters.
  std::ostringstream out;
  for (const auto& node : inventory.nodes()) {
    out << "node " << Hex({reinterpret_cast<const std::uint8_t*>(node->name.data()), node->name.size()}, 200) << "\n";
    for (const auto& d : node->devices)
      out << "  " << Hex({reinterpret_cast<const std::uint8_t*>(d->deviceName.data()), d->deviceName.size()}, 200)
          << " " << d->typeCode << " " << d->ipAddress << " " << d->port << "\n";
  }
  out << "list";
  for (const auto& d : inventory.devices()) out << " " << Hex({reinterpret_cast<const std::uint8_t*>(d->deviceName.data()), d->deviceName.size()}, 200);
  return out.str();
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& original = ScratchPath("devinfo.db");
  const std::string& saved = ScratchPath("saved.db");
  // If the input cannot be written to the scratch file, it is skipped instead of being reported.
  if (!WriteScratch(original, {data, size})) return 0;
  const WarningSink ignore = [](const std::string&) {};

  Inventory first;
  const auto loaded = LoadInventory(first, original, ignore);
  FUZZ_CHECK(kTarget, loaded.opened, loaded.error);
  // The loader must split the file into whole records plus a remainder. For example, a 300-byte
  // input gives 2 records and 72 trailing bytes, and an empty input gives 0 and 0.
  FUZZ_CHECK(kTarget, loaded.records == int(size / 114) && loaded.trailingBytes == int(size % 114), Hex({data, size}));
  std::string error;
  // The saved file must hold exactly the bytes of SerializeInventory. Only then can the later
  // in-memory re-serialization stand in for a second save.
  FUZZ_CHECK(kTarget, SaveInventory(first, saved, &error), error);
  const auto savedBytes = ReadScratch(saved);
  const std::string serialized = SerializeInventory(first);
  FUZZ_CHECK(kTarget, std::equal(savedBytes.begin(), savedBytes.end(), Bytes(serialized).begin(), Bytes(serialized).end()),
             "the saved file differs from the serialized inventory");

  Inventory second;
  const auto reloaded = LoadInventory(second, saved, ignore);
  FUZZ_CHECK(kTarget, reloaded.opened, reloaded.error);
  // Snapshots are compared instead of bytes, so the input and the saved file may differ in bytes
  // as long as the tree and list the operator sees are the same.
  const std::string before = Snapshot(first), after = Snapshot(second);
  FUZZ_PROPERTY(kTarget, "reload-identical", before == after,
             "file " + Hex({data, size}, 400) + "\nloaded:\n" + before + "\nreloaded after save:\n" + after);
  // The second save would write these bytes (serialized only: each real
  // save syncs the disk, which would halve the rate).
  const std::string resaved = SerializeInventory(second);
  // resaved holds chars and savedBytes holds bytes. Casting each char to uint8_t makes values of
  // 0x80 and up compare equal even where plain char is signed.
  FUZZ_PROPERTY(kTarget, "save-stable", std::equal(resaved.begin(), resaved.end(), savedBytes.begin(), savedBytes.end(),
                                                   [](char a, std::uint8_t b) { return std::uint8_t(a) == b; }), "a second save differs from the first: file " + Hex({data, size}, 400));
  return 0;
}
