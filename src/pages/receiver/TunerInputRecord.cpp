/*
 * Gives a single tuner record its own layout, with size and minimum length both 29 bytes, for code
 * that handles one record apart from the tuner arrays.
 */
#include "pages/receiver/TunerInputRecord.h"

namespace TunerInputRecord {

namespace {
constexpr WireLayout kLayout{.name = "TunerInputRecord",
                             .description = "Settings of one satellite tuner",
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields};
}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace TunerInputRecord
