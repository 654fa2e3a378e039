#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the NIT editor shows and composes: the network, its private network
// descriptors and its transport streams. A transport stream keeps its whole
// descriptor loop (delivery, LCN, private and any descriptor read from a
// device that the editor does not model), so writing it back loses nothing.
struct NitPrivateDescriptor {
  std::uint8_t tag = 0;
  std::string hexData;  // upper-case, two digits per byte, at most 255 bytes
};

struct NitTransportStream {
  std::uint16_t tsId = 0;
  std::uint16_t originalNetworkId = 0;
  std::vector<std::uint8_t> descriptors;  // the transport descriptor loop
};

struct NitForm {
  static constexpr std::size_t kMaxNameCharacters = 128;  // limits of Add; read tables are shown whole
  static constexpr std::size_t kMaxNetworkDescriptors = 8;
  static constexpr std::size_t kMaxStreams = 100;
  static constexpr std::size_t kMaxLoop = 510;

  std::string networkName = "Digital TV";
  std::string networkId = "0";  // hex text as typed
  int version = 0;
  bool networkDescriptorsOn = false;
  std::vector<NitPrivateDescriptor> networkDescriptors;
  std::vector<NitTransportStream> streams;
};

// Choice tables: index = value in the descriptor field.
namespace NitChoices {
inline constexpr std::array<const char*, 6> kCableModulation{"Undefine", "16QAM", "32QAM", "64QAM", "128QAM", "256QAM"};
inline constexpr std::array<const char*, 2> kSatelliteModulation{"Undefine", "QPSK"};
inline constexpr std::array<const char*, 4> kConstellation{"QPSK", "16QAM", "64QAM", "256QAM"};
inline constexpr std::array<const char*, 4> kPolarization{"Horizontal", "Linear Vertical", "Circular Left Orb",
                                                         "Circular Right Orb"};
inline constexpr std::array<const char*, 3> kDeliverySystem{"Cable", "Satellite", "Terrestrial"};
inline constexpr std::array<const char*, 3> kBandwidth{"8MHz", "7MHz", "6MHz"};
inline constexpr std::array<const char*, 2> kTransmissionMode{"2k Mode", "8k Mode"};
inline constexpr std::array<const char*, 4> kGuardInterval{"1/32", "1/16", "1/8", "1/4"};
inline constexpr std::array<const char*, 5> kFecRate{"1/2", "2/3", "3/4", "5/6", "7/8"};
}  // namespace NitChoices
