#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimTransferLayout.h"

// Stable name of a simulated device; never reused within a simulator.
using SimDeviceId = std::uint64_t;

// What a simulated device is and how it answers.
struct SimDeviceConfig {
  std::string name;
  std::uint16_t typeCode = 0;
  std::uint32_t address = 0;  // most significant byte first octet (127.0.0.1 = 0x7F000001)
  std::uint16_t port = 0;     // 0: the simulator picks a free port
  std::vector<std::uint8_t> identificationCode;         // poll reply payload; empty: none
  std::array<std::uint8_t, 4> version{1, 0, 1, 0};      // sw major, sw minor, hw major, hw minor
  std::chrono::milliseconds configOperationDelay{200};  // save/reload/reset until the completion reply
  std::chrono::milliseconds eraseDelay{0};              // configuration erase until its reply
  SimTransferLayout transfer;
  // QAM/QPSK modulators answer the settings read in the older 32-byte form,
  // without the TS ID and NET. ID.
  bool shortModulatorReply = false;
  // DVB-T/T2 modulators answer their settings read in DVB-T2 (segment 8)
  // instead of DVB-T.
  bool dvbt2 = false;
  // Channels of a multi-channel DTMB modulator (1, 4 or 6) or modules of a
  // 16-channel QAM modulator (1 to 4); 0 keeps the type's own count.
  std::uint8_t channelCount = 0;
  // A modulator with IP outputs built without the IP module: its multi-IP read answers empty.
  bool withoutIpModule = false;
  // IP-ASI gateways answer in the input form (mode and protocol, no destination).
  bool gatewayInputForm = false;
  // The encoder input of an HD encoder or modulator carries an SD MPEG-2
  // module: its settings read answers in the module's 93-byte form.
  bool sdEncoderModule = false;
};

// Simulated devices live only on loopback: 127.0.0.1 to 127.255.255.254.
constexpr std::uint32_t kFirstSimulatorAddress = 0x7F000001;
constexpr std::uint32_t kLastSimulatorAddress = 0x7FFFFFFE;
constexpr bool IsSimulatorAddress(std::uint32_t address) {
  return address >= kFirstSimulatorAddress && address <= kLastSimulatorAddress;
}
