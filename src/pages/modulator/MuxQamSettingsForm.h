#pragma once
#include <cstdint>
#include <string>

#include "wire/WireRecord.h"
#include "pages/modulator/QamSettingsForm.h"

// What the multiplexer-QAM page's controls hold, with its display and "Set"
// rules. TS ID and NET. ID are hexadecimal edits.
struct MuxQamSettingsForm {
  std::string frequency;
  std::string attenuation;
  std::string symbolRate;
  int constellation = -1;  // -1: wire value outside the list, written back as read
  int inversion = -1;      // radio "No" 0 / "Yes" 1; -1 neither
  int codingType = -1;     // radio "AnnexA" 0 / "AnnexB" 1; -1 neither
  std::string tsId;        // "%x"
  std::string networkId;   // "%x"
  std::string ipInsertPort;  // decimal
};

MuxQamSettingsForm MuxQamFormFromRecord(const WireRecord& record);
PayloadOutcome BuildMuxQamSettingsPayload(const MuxQamSettingsForm& form, const WireRecord& lastRead);
