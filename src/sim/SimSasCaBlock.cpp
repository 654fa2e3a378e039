/*
 * Builds the default SAS CA block, with CAS 1 enabled and the encrypt period set, and wraps it as
 * a sim record framed by the caller's layout. SimSasCaBlock reads what the device state holds
 * under that record. Both paths share CaDefaults, so the read defaults and the fallback always
 * match.
 */
#include "sim/SimSasCaBlock.h"

#include "pages/scrambler/SasCaBlock.h"
#include "sim/SimBehaviourTable.h"
#include "wire/WireRecord.h"

namespace {

std::vector<std::uint8_t> CaDefaults() {
  WireRecord b(SasCaBlock::Layout());
  const WireRecordArray& cas = SasCaBlock::kCasArray;
  b.SetElement(cas, 0, SasCasEntry::kEnabled, 1);
  b.SetElement(cas, 0, SasCasEntry::kSuperCasId, 0x4AE10001);
  b.SetElement(cas, 0, SasCasEntry::kEcmChannelId, 1);
  b.SetElement(cas, 0, SasCasEntry::kEcmgAddress, 0xC0A80164);  // 192.168.1.100
  b.SetElement(cas, 0, SasCasEntry::kEcmgPort, 3337);
  b.SetElement(cas, 0, SasCasEntry::kEmmPid, 0x1F0);
  b.SetElement(cas, 0, SasCasEntry::kEmmgTcpPort, 6000);
  b.SetElement(cas, 0, SasCasEntry::kEmmgUdpPort, 6001);
  b.Set(SasCaBlock::kEncryptPeriod, 10);
  return b.Encode();
}

}  // namespace

SimRecord SimSasCaRecord(const WireLayout& layout) { return SimRecordOf(layout, CaDefaults()); }

std::vector<std::uint8_t> SimSasCaBlock(const SimDeviceState& state, const WireLayout& layout) {
  auto block = SimRecordPayload(state, SimSasCaRecord(layout));
  // A stored payload of any other length, such as one written under a different layout, is
  // replaced by the defaults.
  if (block.size() != SasCaBlock::kSize) block = CaDefaults();
  return block;
}
