#pragma once
#include <cstdint>

// What the multiplex channel page's parameter selects: how many channels,
// one output or A and B, the "PID Remap" box, the transcoder's records.
// The page and the command line both read it.
struct MuxChannelVariant {
  int parameter;
  unsigned channels;
  bool sixteenWhenReported;  // grows to 16 channels when a reply says so
  bool twoOutputs;
  bool pidRemap;
  bool remapGroup;
  bool transcoder;
};

// The variant of a page parameter; the plain multiplexer for an unknown one.
const MuxChannelVariant& MuxChannelVariantOf(int parameter);

// The highest IP output (SPTS) index of a device type; 0 for none.
unsigned MuxIpIndexLimit(std::uint16_t typeCode);
