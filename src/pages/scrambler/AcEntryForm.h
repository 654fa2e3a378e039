#pragma once
#include <string>
#include <variant>

#include "pages/scrambler/AcTable.h"

// The entry dialog's boxes as typed (UTF-8). Parse checks them in the
// dialog's order; the first failure is the message, else the entry, its name
// in the devices' code page (GBK).
struct AcEntryForm {
  std::string name;
  std::string dataText;
  std::string ecmIdText = "1";

  static AcEntryForm FromEntry(const AcEntry& entry);
  std::variant<AcEntry, std::string> Parse() const;
};

// Names are kept in GBK; the dialogs and tools show them in UTF-8.
std::string AcNameText(const std::string& gbkName);
