#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "wire/FieldResult.h"
#include "wire/WireRecord.h"

// What the QAM/QPSK modulator page's controls hold, and the two directions
// between it and the page payload: the display rules after a read, and the
// "Set" rules (validation in the page's order, then the bytes to send).
struct QamSettingsForm {
  std::string frequency;    // MHz, "%d.%03d"
  std::string attenuation;  // dB, "%d.%d"
  std::string symbolRate;   // MS/s, "%d.%03d"
  // Combo selections; -1 when the wire value is not in the list (the byte
  // is then written back as read).
  int constellation = -1;
  int byte10 = -1;  // input interface (QAM) or convolution code rate (QPSK)
  int inversion = -1;
  int codingType = -1;
  bool insertPat = false;
  bool insertSdt = false;
  bool insertNit = false;
  bool insertPmt = false;
  bool insertCat = false;
  // Numeric edits, as typed (unsigned decimal).
  std::string ipInsertPort;
  std::string tsId;
  std::string networkId;
  // TS ID and NET. ID are shown only after a reply that carried them.
  bool extensionShown = false;
};

bool IsQpskRecord(const WireRecord& record);

// The controls after a read reply (QAM or QPSK layout).
QamSettingsForm QamFormFromRecord(const WireRecord& record);

struct PayloadOutcome {
  FieldResult result;                 // the first refusal, in the page's order
  std::vector<std::uint8_t> payload;  // what to send with the write command
};
// "Set": the first refusal stops it and nothing is to be sent. Controls the
// QPSK variant hides, and TS ID and NET. ID while they are hidden, keep what
// was last read.
PayloadOutcome BuildQamSettingsPayload(const QamSettingsForm& form, const WireRecord& lastRead);
