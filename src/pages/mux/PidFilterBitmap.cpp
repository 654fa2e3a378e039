/*
 * Describes the two wire forms of the PID filter bitmap for the generic record code. The plain
 * form is read with a single zero byte. The keyed form puts an output or channel byte ahead of the
 * bitmap in the request, the reply and the write. Both forms share one bitmap field that spans the
 * whole record, so decoding and encoding go through the same field either way.
 */
#include "pages/mux/PidFilterBitmap.h"

namespace PidFilterBitmap {

namespace {

constexpr WireField kFields[] = {kBitmap};
// The plain read sends one zero byte. kKeyOne is the keyed form's initial key, 1, which names
// output A on the two-output multiplexer.
constexpr std::uint8_t kKey[] = {0};
constexpr std::uint8_t kKeyOne[] = {1};

constexpr WireLayout kLayout{.name = "PidFilterBitmap",
                             .description = "PID filter bitmap: 0x37 [0], written by 0x38",
                             .readCommand = kReadCommand,
                             .writeCommand = kWriteCommand,
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .request = {.initial = kKey}};

// recordOffset 1 skips the key byte that heads the reply, so the bitmap field at offset 0 lands on
// the bitmap. The same key field also goes in front of written data.
constexpr WireLayout kKeyed{.name = "PidFilterBitmapKeyed",
                            .description = "PID filter bitmap of one output or channel: 0x37 [key] -> [key, bitmap]",
                            .readCommand = kReadCommand,
                            .writeCommand = kWriteCommand,
                            .size = kSize,
                            .minimumLength = kSize,
                            .fields = kFields,
                            .request = {.initial = kKeyOne, .fields = kKeyFields},
                            .recordOffset = 1,
                            .writePrefix = {.initial = kKeyOne, .fields = kKeyFields}};

}  // namespace

const WireLayout& Layout() { return kLayout; }
const WireLayout& KeyedLayout() { return kKeyed; }

}  // namespace PidFilterBitmap
