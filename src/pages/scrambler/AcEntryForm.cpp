/*
 * Converts an AC entry to the dialog's text boxes and back, checking the typed name, data and ECM
 * ID before building an entry.
 */
#include "pages/scrambler/AcEntryForm.h"

#include <cstdio>

#include "wire/GbkText.h"
#include "wire/HexText.h"

std::string AcNameText(const std::string& gbkName) {
  // When even the lenient conversion gives nothing, the name shows as empty.
  return ConvertText(gbkName, TextEncoding::kUtf8, TextEncoding::kGbk, ConversionMode::kLenient).value_or("");
}

AcEntryForm AcEntryForm::FromEntry(const AcEntry& entry) {
  AcEntryForm f;
  f.name = AcNameText(entry.name);
  f.dataText = BytesToHexText(entry.data.data(), entry.data.size());
  char id[8];
  // Lowercase hex with no leading zeros: ECM ID 0x01A2 shows as "1a2".
  std::snprintf(id, sizeof id, "%x", unsigned(entry.ecmId));
  f.ecmIdText = id;
  return f;
}

std::variant<AcEntry, std::string> AcEntryForm::Parse() const {
  // Lengths count the bytes stored, so a length byte never wraps.
  const std::optional<std::string> stored =
      ConvertText(name, TextEncoding::kGbk, TextEncoding::kUtf8, ConversionMode::kStrict);
  // The length counts GBK bytes, so two Chinese characters count 4, not their 6 UTF-8 bytes; a
  // name the strict conversion refuses gets this message too.
  if (!stored || stored->empty() || stored->size() > AcTable::kMaxNameLength)
    return std::string("AC name error!(length should between 1-128)");
  // 255 stored bytes at most: the data length is one byte.
  if (dataText.empty() || dataText.size() > 2 * AcTable::kMaxDataLength)
    return std::string("AC value error!(length should be 0-512 Hex characters)");
  if (dataText.size() % 2 != 0) return std::string("AC value's length should be even number!");
  if (!IsHexText(dataText)) return std::string("AC value error,should be hex data:'0-9','a-f' or 'A-F'!");
  if (!IsHexText(ecmIdText) || ecmIdText.size() > 4) return "ECM ID " + std::string("should be 0-9,a-f or A-F!");
  AcEntry entry;
  entry.name = *stored;
  HexTextToBytes(dataText, entry.data);
  // Up to four hex digits fit 16 bits: "ff" gives 255.
  entry.ecmId = std::uint16_t(ParseHexValue(ecmIdText) & 0xFFFF);
  return entry;
}
