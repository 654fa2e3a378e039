#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pages/receiver/TunerInputForm.h"

// The rows of the IP gateways' tuner page and its "Set" rules: per tuner the
// standard decides which fields it uses (satellite: frequency, LNB frequency,
// symbol rate, polarisation; cable: frequency, symbol rate, QAM mode;
// terrestrial: frequency, bandwidth); fields a standard does not use go back
// as read. An empty field a standard needs is refused with "parameter can not
// empty 1!" (tuners 1-8) or "... 2!" (tuners 9-16).
struct MultiTunerRow {
  std::optional<std::uint32_t> standard;
  TunerRowText tuner;  // frequency, LNB frequency, symbol rate, polarisation
  std::optional<std::uint32_t> modulation;
  std::optional<std::uint32_t> bandwidth;
};

// The rows of every tuner the head counts (at most 16).
std::vector<MultiTunerRow> MultiTunerRowsFromRecord(const WireRecord& record);
TunerWriteOutcome BuildMultiTunerWrite(const std::vector<MultiTunerRow>& rows, const WireRecord& lastRead);
