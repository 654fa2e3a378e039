#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// Payload of the single-channel QAM and QPSK modulator page (read 0x33,
// write 0x34): the modulator block, the PSI insert flags, the IP insertion
// port and, in the extended form, the TS ID and original network ID.
namespace QamPagePayload {

constexpr std::uint8_t kReadCommand = 0x33;
constexpr std::uint8_t kWriteCommand = 0x34;
constexpr std::size_t kSize = 43;
// Replies without the extension stop here; one between this and kSize does
// not carry the extension either.
constexpr std::size_t kShortSize = 32;
// The QPSK page refuses more than 20 dB (in 0.1 dB).
constexpr std::uint32_t kQpskAttenuationMaximum = 200;

inline constexpr NamedValue kOffOn[] = {{0, "off"}, {1, "on"}};

constexpr WireField kInsertPat{.name = "insertPat", .label = "Insert PAT", .offset = 23,
                               .format = FieldFormat::kList, .values = kOffOn};
constexpr WireField kInsertSdt{.name = "insertSdt", .label = "Insert SDT", .offset = 24,
                               .format = FieldFormat::kList, .values = kOffOn};
constexpr WireField kInsertNit{.name = "insertNit", .label = "Insert NIT", .offset = 25,
                               .format = FieldFormat::kList, .values = kOffOn};
constexpr WireField kInsertPmt{.name = "insertPmt", .label = "Insert PMT", .offset = 26,
                               .format = FieldFormat::kList, .values = kOffOn};
constexpr WireField kInsertCat{.name = "insertCat", .label = "Insert CAT", .offset = 27,
                               .format = FieldFormat::kList, .values = kOffOn};
constexpr WireField kReserved28{.name = "reserved28", .label = "Reserved", .offset = 28, .width = 2,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kIpInsertPort{.name = "ipInsertPort", .label = "IP Insert", .offset = 30, .width = 2};
constexpr WireField kTsId{.name = "tsId", .label = "TS ID", .offset = 32, .width = 2};
constexpr WireField kNetworkId{.name = "networkId", .label = "NET. ID", .offset = 34, .width = 2};
constexpr WireField kReserved36{.name = "reserved36", .label = "Reserved", .offset = 36, .width = 5,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kIpInsertPortCopy{.name = "ipInsertPortCopy", .label = "IP Insert (copy)", .offset = 41,
                                      .width = 2, .role = FieldRole::kReserved, .copyOf = "ipInsertPort"};

// QAM variant (page parameter other than 100): byte 10 is the input interface.
const WireLayout& QamLayout();
// QPSK variant (page parameter 100): byte 10 is the convolution code rate.
const WireLayout& QpskLayout();
// The layout a page with this parameter uses.
const WireLayout& LayoutForParameter(int pageParameter);
constexpr int kQpskParameter = 100;

}  // namespace QamPagePayload
