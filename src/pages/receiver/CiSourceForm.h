#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pages/receiver/TunerInputForm.h"
#include "wire/WireRecord.h"

// What the CI receiver's source page holds, and its "Set" rules: the input
// port first ("Port range should be between 0-65535!"), then the tuner fields
// the input type uses (the frequency by the frequency rule, the others by
// their fields), then the IP input; bytes the type does not use go back as
// read.
struct CiSourceForm {
  std::string frequency, lnbFrequency, symbolRate;
  std::optional<std::uint32_t> mode;    // polarisation, QAM mode or standard
  std::optional<std::uint32_t> option;  // 22 kHz tone or bandwidth
  std::optional<std::uint32_t> diseqc;
  std::optional<std::array<std::uint8_t, 4>> inputIp;  // network order; nothing: not an address
  std::string inputPort;
  bool multicast = false;
};

inline constexpr const char* kCiPortRangeMessage = "Port range should be between 0-65535!";

CiSourceForm CiSourceFormFromRecord(const WireRecord& source);
TunerWriteOutcome BuildCiSourceWrite(const CiSourceForm& form, const WireRecord& lastRead);
// The tuner fields alone, for a channel whose IP input the page does not edit.
TunerWriteOutcome BuildCiTunerWrite(const CiSourceForm& form, const WireRecord& lastRead);
