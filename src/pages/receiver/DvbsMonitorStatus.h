#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wire/WireLayout.h"

// The signal monitor replies (0x72, get-only) of the satellite receivers:
// per channel the lock bit, the level or quality, and for the devices of up
// to eight channels two bitrate counters.
//
//  - DvbsMonitor4 (21 bytes, four channels): channel k's u32 counter at 5k
//    (high half effective, low half total bitrate) and its level at 5k+4;
//    the lock bits at 20; with level type 2 the hundredths of the four levels
//    at 14-17 (over channel 3's counter, as the device sends them).
//  - DvbsMonitor8 (49 bytes, six to eight channels; our design): the same
//    five-byte groups for eight channels at 5k, the lock bits at 40, the
//    hundredths of the eight levels at 41-48 for every level type.
//  - DvbsMonitor16 (102 bytes, sixteen channels): lock bits at 0 (channels
//    1-8) and 1 (9-16), a six-byte entry per channel at 6+6k: level, hundredths.
//
// The level type is header byte 2 of the reply (the segment number).
namespace DvbsMonitorStatus {

constexpr std::uint8_t kCommand = 0x72;

const WireLayout& Layout4();
const WireLayout& Layout8();
const WireLayout& Layout16();
// The layout a page parameter reads (0: four; 33, 36, 37: eight; 39:
// sixteen); null for any other parameter.
const WireLayout* LayoutForParameter(int parameter);

struct Channel {
  bool locked = false;
  int level = 0;        // whole part, also the bar position (drawn at most at the bar's end)
  int hundredths = 0;
  bool percent = false;  // the text ends in "%", else "db"
  std::optional<std::uint16_t> effective;  // bitrate counters, where the reply has them
  std::optional<std::uint16_t> total;

  // "7.45db", "55.00%".
  std::string LevelText() const;
};

struct Reading {
  std::vector<Channel> channels;
  int barMaximum = 28;  // 28 for dB, 100 (40 for sixteen channels) for percent
};

// The reply of a parameter; nothing when the parameter has no monitor layout
// or the payload is shorter than it.
std::optional<Reading> Read(int parameter, std::uint8_t levelType, std::span<const std::uint8_t> payload);

// A 16-bit counter as Mbit/s: ((c x 1504) div 1000) / 67.5 x 72 / 1000, "%.3f".
double CounterMbps(std::uint16_t counter);
std::string CounterText(std::uint16_t counter);

}  // namespace DvbsMonitorStatus
