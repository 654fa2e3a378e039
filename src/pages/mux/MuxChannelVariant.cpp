#include "pages/mux/MuxChannelVariant.h"

namespace {

constexpr MuxChannelVariant kVariants[] = {
    // parameter, channels, 16 when reported, two outputs, "PID Remap", its group, transcoder
    {0, 8, true, false, false, false, false},
    {1, 8, false, true, false, false, false},
    {3, 2, false, false, true, true, false},
    {36, 7, false, false, true, false, false},
    {37, 8, true, false, true, false, false},
    {86, 8, false, false, false, false, true},
};

// Devices with IP outputs and how many SPTS indexes they have.
struct IpOutputs {
  std::uint16_t typeCode;
  unsigned indexes;
};
constexpr IpOutputs kIpOutputs[] = {{0x2115, 128}, {0x2236, 64}, {0x2102, 64}};

}  // namespace

const MuxChannelVariant& MuxChannelVariantOf(int parameter) {
  for (const MuxChannelVariant& v : kVariants)
    if (v.parameter == parameter) return v;
  return kVariants[0];
}

unsigned MuxIpIndexLimit(std::uint16_t typeCode) {
  for (const IpOutputs& ip : kIpOutputs)
    if (ip.typeCode == typeCode) return ip.indexes;
  return 0;
}
