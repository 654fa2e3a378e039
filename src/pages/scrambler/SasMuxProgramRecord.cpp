#include "pages/scrambler/SasMuxProgramRecord.h"

namespace SasMuxProgramRecord {

namespace {

constexpr auto kFields = JoinFields(std::array<WireField, 1>{kOutputs}, SasProgramFields::kCommon);
constexpr WireRecordArray kArrays[] = {kStreams};

constexpr WireLayout kLayout{.name = "SasMuxProgramRecord",
                             .description = "Program record of the multiplexing SAS devices (283 bytes)",
                             .size = kSize,
                             .minimumLength = kSize,
                             .fields = kFields,
                             .arrays = kArrays};

}  // namespace

const WireLayout& Layout() { return kLayout; }

}  // namespace SasMuxProgramRecord
