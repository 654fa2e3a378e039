/*
 * Gives the 23-byte modulator block a layout of its own, with bytes 10..22 reserved and kept as
 * read, and no command of its own.
 */
#include "pages/modulator/QamModulatorBlock.h"

namespace QamModulatorBlock {

namespace {
constexpr auto kFields = Fields(Byte10::kKept, FieldRole::kReserved);
constexpr WireLayout kLayout{.name = "QamModulatorBlock",
                             .description = "Modulator parameter block shared by modulator and encoder pages",
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields};
}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace QamModulatorBlock
