#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/mux/MuxOutputSettings.h"

// Output settings of the two-output multiplexer: read 0x33 with [1] for
// output A or [2] for B; the reply and the 0x34 write are the output byte
// followed by bytes 0-9 of the single-output block (no table flags).
namespace MuxOutputSettingsAB {

constexpr std::size_t kSize = 1 + MuxOutputSettings::kBlockSize;
constexpr std::uint8_t kOutputA = 1;
constexpr std::uint8_t kOutputB = 2;

inline constexpr NamedValue kOutputs[] = {{kOutputA, "A"}, {kOutputB, "B"}};
constexpr WireField kOutput{.name = "output", .label = "Output", .offset = 0, .format = FieldFormat::kList,
                            .values = kOutputs, .minimum = kOutputA, .maximum = kOutputB};
inline constexpr WireField kRequestFields[] = {
    {.name = "output", .label = "Output", .offset = 0, .minimum = kOutputA, .maximum = kOutputB}};

// Where the block's fields sit in this form.
constexpr std::size_t kBlockOffset = 1;

const WireLayout& Layout();

}  // namespace MuxOutputSettingsAB
