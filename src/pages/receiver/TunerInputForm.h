#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/FieldResult.h"
#include "wire/WireRecord.h"

// What the tuner input page's rows hold, and the "Set" rules between them
// and the tuner records: typed numbers checked against their fields, every
// shown tuner needing a frequency, an LNB frequency (where shown) and a
// symbol rate, hidden columns sent back exactly as read.
struct TunerRowText {
  std::string lnbFrequency;  // MHz, "%d.%03d"
  std::string frequency;     // MHz
  std::string symbolRate;    // MS/s
  // Combo values; nothing keeps the byte as read.
  std::optional<std::uint32_t> polarisation;
  std::optional<std::uint32_t> tone;
  std::optional<std::uint32_t> diseqc;
  std::optional<std::uint32_t> disable;
};

// Which columns the page shows for its parameter and the last reply.
struct TunerColumns {
  bool lnb = true;
  bool toneAndDiseqc = true;
  bool disable = false;
};

struct TunerInputForm {
  std::vector<TunerRowText> rows;  // one per tuner of the record
  TunerColumns columns;
  bool sixteenTuners = false;  // the empty-tuner message names the tuner
  // The IP extension, used only when the record carries it.
  std::optional<std::array<std::uint8_t, 4>> ipAddress;  // network order; nothing: not an address
  std::string port;
  std::string mac;
};

// The rows and the extension as a read shows them.
TunerInputForm TunerFormFromRecord(const WireRecord& record, const TunerColumns& columns);

struct TunerWriteOutcome {
  FieldResult result;                 // the first refusal
  std::vector<std::uint8_t> payload;  // what 0x71 carries
};
TunerWriteOutcome BuildTunerWrite(const TunerInputForm& form, const WireRecord& lastRead);

// "parameter can not empty!" and, for sixteen tuners, "%d parameter is empty(%d,%d)!".
std::string EmptyTunerText(bool sixteenTuners, std::size_t tunerIndex, std::size_t tunerCount);
