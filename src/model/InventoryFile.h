#pragma once
#include <string>

#include "model/Inventory.h"

constexpr const char* kInventoryFileName = "devinfo.db";

struct InventoryLoadResult {
  bool opened = false;      // false: the file could not be read and the inventory is unchanged
  int records = 0;          // whole 114-byte records in the file
  int devicesAdded = 0;
  int recordsSkipped = 0;   // empty node name or a type code not in the catalogue
  int trailingBytes = 0;    // a final part shorter than a record, ignored
  std::string error;
};

// Replaces the inventory with the file's contents: every device present is
// removed first, then the records are read in order. A record with an empty
// device name only creates its node. A file that cannot be opened changes
// nothing.
InventoryLoadResult LoadInventory(Inventory& inventory, const std::string& path, const WarningSink& warn);

// Writes one record per device in list order; nodes without devices are not
// written. The file is replaced atomically. False (with `error`) on failure.
bool SaveInventory(const Inventory& inventory, const std::string& path, std::string* error);

// The file bytes SaveInventory would write.
std::string SerializeInventory(const Inventory& inventory);
