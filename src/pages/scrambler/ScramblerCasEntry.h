#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "wire/WireLayout.h"

// One conditional access system as the ASI scramblers keep it (214 bytes):
// the ECMG and EMMG connections, and per program 1-64 its ECM PID and the
// index of its access criteria in this CAS's AC table.
namespace ScramblerCasEntry {

constexpr std::size_t kSize = 214;
constexpr std::size_t kPrograms = 64;

inline constexpr NamedValue kOffOn[] = {{0, "off"}, {1, "on"}};
inline constexpr NamedValue kEmmgModes[] = {{0, "TCP"}, {1, "UDP"}};

constexpr WireField kEnabled{.name = "enabled", .label = "Enable Channel", .offset = 0,
                             .format = FieldFormat::kList, .values = kOffOn};
constexpr WireField kReserved1{.name = "reserved1", .label = "Reserved", .offset = 1, .width = 2,
                               .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kSuperCasId{.name = "superCasId", .label = "Supper CAS ID", .offset = 3, .width = 4,
                                .format = FieldFormat::kHex, .order = ByteOrder::kBig};
constexpr WireField kEcmChannelId{.name = "ecmChannelId", .label = "ECM Channel ID", .offset = 7, .width = 2,
                                  .order = ByteOrder::kBig};
constexpr WireField kEcmgAddress{.name = "ecmgAddress", .label = "ECMG IP", .offset = 9, .width = 4,
                                 .format = FieldFormat::kIpv4};
constexpr WireField kEcmgPort{.name = "ecmgPort", .label = "ECMG Port", .offset = 13, .width = 2,
                              .order = ByteOrder::kBig};
// 64 little-endian PIDs, program k's at 15 + 2(k-1).
constexpr WireField kEcmPids{.name = "ecmPids", .label = "ECM PIDs of programs 1-64", .offset = 15, .width = 128,
                             .format = FieldFormat::kBytes};
// 64 bytes, program k's at 143 + k-1.
constexpr WireField kAcIndexes{.name = "acIndexes", .label = "AC indexes of programs 1-64", .offset = 143,
                               .width = 64, .format = FieldFormat::kBytes};
constexpr WireField kEmmPid{.name = "emmPid", .label = "EMM PID", .offset = 207, .width = 2,
                            .format = FieldFormat::kHex, .maximum = 0x1FFF};
// What the ECM PID box of a program takes.
constexpr WireField kEcmPid{.name = "ecmPid", .label = "ECM PID", .width = 2, .format = FieldFormat::kHex,
                            .maximum = 0x1FFF};
constexpr WireField kEmmgTcpPort{.name = "emmgTcpPort", .label = "EMMG TCP Port", .offset = 209, .width = 2,
                                 .order = ByteOrder::kBig};
constexpr WireField kEmmgUdpPort{.name = "emmgUdpPort", .label = "EMMG UDP Port", .offset = 211, .width = 2,
                                 .order = ByteOrder::kBig};
constexpr WireField kEmmgMode{.name = "emmgMode", .label = "EMMG Mode", .offset = 213, .format = FieldFormat::kList,
                              .values = kEmmgModes};

inline constexpr std::array<WireField, 12> kFields{kEnabled,   kReserved1, kSuperCasId, kEcmChannelId,
                                                   kEcmgAddress, kEcmgPort, kEcmPids,   kAcIndexes,
                                                   kEmmPid,    kEmmgTcpPort, kEmmgUdpPort, kEmmgMode};

// Program k (1-64) of the entry that starts at `entry`.
std::uint16_t EcmPid(std::span<const std::uint8_t> entry, std::size_t program);
void SetEcmPid(std::span<std::uint8_t> entry, std::size_t program, std::uint16_t pid);
std::uint8_t AcIndex(std::span<const std::uint8_t> entry, std::size_t program);
void SetAcIndex(std::span<std::uint8_t> entry, std::size_t program, std::uint8_t index);

const WireLayout& Layout();

}  // namespace ScramblerCasEntry
