/*
 * Wraps the 44-byte CA entry fields in a standalone layout that has no read or write commands.
 */
#include "pages/scrambler/SasCasEntry.h"

namespace SasCasEntry {

namespace {
constexpr WireLayout kLayout{.name = "SasCasEntry",
                             .description = "CA entry of the SAS devices: one CAS's ECMG and EMMG connection",
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields};
}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace SasCasEntry
