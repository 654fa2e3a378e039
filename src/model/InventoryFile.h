#pragma once
#include <cstddef>
#include <string>

#include "model/Inventory.h"
#include "model/ReadRegularFile.h"

constexpr const char* kInventoryFileName = "devinfo.db";

// No inventory is this large (over half a million devices); a larger file is
// not an inventory and is refused rather than read.
constexpr std::size_t kMaximumInventoryFileSize = 64u << 20;

struct InventoryLoadResult {
  bool opened = false;      // false: the file could not be read and the inventory is unchanged
  FileReadFailure failure = FileReadFailure::kNone;  // why it could not be read
  int records = 0;          // whole 114-byte records in the file
  int devicesAdded = 0;
  int recordsSkipped = 0;   // not shown (empty node name, a type code not in the catalogue) but kept
  int trailingBytes = 0;    // a final part shorter than a record, kept
  std::string error;
};

// Replaces the inventory with the file's contents: every device present is
// removed first, then the records are read in order. A record with an empty
// device name only creates its node. Records the tree does not show, and a
// trailing part shorter than a record, are kept for the next save. A file
// that cannot be read whole changes nothing and `error` says why.
InventoryLoadResult LoadInventory(Inventory& inventory, const std::string& path, const WarningSink& warn);

// Writes the inventory's records in file order: every device in list order of
// addition, node-only records, records kept from the file as they were read,
// then a node-only record for each node that has neither devices nor a record
// yet (so an empty node survives), then the kept trailing bytes. A record read
// from a file and not changed since is written back byte for byte. The file
// is replaced atomically. False (with `error`) on failure.
bool SaveInventory(const Inventory& inventory, const std::string& path, std::string* error);

// The file bytes SaveInventory would write.
std::string SerializeInventory(const Inventory& inventory);
