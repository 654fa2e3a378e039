#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wire/FieldResult.h"
#include "wire/WireRecord.h"

// What the encoder output page's controls hold, and "Set": the checks in the
// page's order, then the payload built from the record last read so that
// everything the operator cannot edit goes back unchanged.
struct EncoderOutputForm {
  bool sdt = false;
  bool nit = false;
  bool cat = false;
  // Multiplex check boxes "1 MUX" .. "16MUX", as many as the layout shows.
  std::array<bool, 16> mux{};
  int channels = 4;
  // A 4-channel 0x1808/0x1815 maps its four boxes onto bits 4-7.
  bool upperNibbleMux = false;
  std::string tsId;
  std::string networkId;
  // Empty optional: the field is hidden and goes back as read.
  std::optional<std::string> totalBitrate;

  // Modulator (layouts that carry one): the standard the page shows.
  int standard = -1;
  std::string frequency;
  std::string power;
  std::string attenuation;
  std::string symbolRate;
  // Combo choices by field name; an empty value keeps the byte as read.
  std::vector<std::pair<std::string, std::optional<std::uint32_t>>> choices;
  // IP input of the 8in1 encoder in DVB-C (empty optional: not shown).
  std::optional<std::string> ipInputAddress;
  std::string ipInputPort;
  std::string ipInputMac;
  // Second RF output.
  std::string frequency2;
  std::string attenuation2;
  std::string tsId2;
  std::string networkId2;
  bool rf1 = false;
  bool rf2 = false;
  bool nit1 = false;
  bool nit2 = false;
};

inline constexpr std::string_view kIdCharacterMessage = "TS and Original Network ID should be 0-9,a-f or A-F!";
inline constexpr std::string_view kBitrateCharacterMessage = "Output bitrate error!";

struct EncoderOutputPayloadOutcome {
  FieldResult result;
  std::vector<std::uint8_t> payload;
};

// The payload for "Set", or the first refusal. `lastRead` is the record in the
// layout the device last answered with.
EncoderOutputPayloadOutcome BuildEncoderOutputPayload(const EncoderOutputForm& form, const WireRecord& lastRead);

// True for the layouts with two RF outputs.
bool IsDualRf(const WireLayout& layout);
// True for the layouts with one RF output.
bool IsSingleRf(const WireLayout& layout);

// "Working:012Day03Hour07Min.09Sec."
std::string WorkingTimeText(std::uint32_t seconds);
// Power text of the dual-RF block: 0.1 dB in DTMB, whole dB otherwise.
std::string DualPowerText(std::uint32_t value, int standard);
