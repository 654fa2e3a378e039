/*
 * Declares the field map of one 44-byte SAS CA entry. The standalone SasCasEntry layout uses it,
 * and so does each block that repeats it four times as an array. Each field gives its offset,
 * width, display format and, where set, its byte order. The two NamedValue lists supply the
 * choices shown for the enable and EMMG mode bytes.
 */
#pragma once
#include <array>
#include <cstddef>

#include "wire/WireLayout.h"

// One conditional access system's connection settings as the SAS devices
// keep them (44 bytes): the Simulcrypt ECMG and EMMG of one CAS. Several
// families carry four of these in their CA block.
namespace SasCasEntry {

// kSize equals the end of the last field: reserved 20 + 24 = 44.
constexpr std::size_t kSize = 44;

inline constexpr NamedValue kOffOn[] = {{0, "off"}, {1, "on"}};
inline constexpr NamedValue kEmmgModes[] = {{0, "TCP"}, {1, "UDP"}};

constexpr WireField kEnabled{.name = "enabled", .label = "Enable Channel", .offset = 0,
                             .format = FieldFormat::kList, .values = kOffOn};
// Four bytes hold at most 8 hex digits, which is the limit SasCasForm enforces on the typed text.
constexpr WireField kSuperCasId{.name = "superCasId", .label = "Super CAS ID", .offset = 1, .width = 4,
                                .format = FieldFormat::kHex, .order = ByteOrder::kBig};
constexpr WireField kEcmChannelId{.name = "ecmChannelId", .label = "ECM ID", .offset = 5, .width = 2,
                                  .order = ByteOrder::kBig};
constexpr WireField kEcmgAddress{.name = "ecmgAddress", .label = "ECMG IP", .offset = 7, .width = 4,
                                 .format = FieldFormat::kIpv4};
constexpr WireField kEcmgPort{.name = "ecmgPort", .label = "ECMG Port", .offset = 11, .width = 2};
// The maximum 0x1FFF is the 13-bit MPEG-TS PID range.
constexpr WireField kEmmPid{.name = "emmPid", .label = "EMM PID", .offset = 13, .width = 2,
                            .format = FieldFormat::kHex, .maximum = 0x1FFF};
constexpr WireField kEmmgTcpPort{.name = "emmgTcpPort", .label = "EMMG TCP Port", .offset = 15, .width = 2,
                                 .order = ByteOrder::kBig};
// Both EMMG ports are stored side by side; the mode byte at 19 holds 0 for TCP or 1 for UDP.
constexpr WireField kEmmgUdpPort{.name = "emmgUdpPort", .label = "EMMG UDP Port", .offset = 17, .width = 2,
                                 .order = ByteOrder::kBig};
constexpr WireField kEmmgMode{.name = "emmgMode", .label = "EMMG Mode", .offset = 19, .format = FieldFormat::kList,
                              .values = kEmmgModes};
constexpr WireField kReserved{.name = "reserved20", .label = "Reserved", .offset = 20, .width = 24,
                              .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// The ten fields are in offset order. SasCaBlock's kCasArray and the standalone layout both use
// this array.
inline constexpr std::array<WireField, 10> kFields{kEnabled,     kSuperCasId,  kEcmChannelId, kEcmgAddress,
                                                   kEcmgPort,    kEmmPid,      kEmmgTcpPort,  kEmmgUdpPort,
                                                   kEmmgMode,    kReserved};

// The entry on its own.
const WireLayout& Layout();

}  // namespace SasCasEntry
