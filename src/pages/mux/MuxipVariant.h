#pragma once
#include <cstdint>
#include <string>

// What the multi-input multiplex page's parameter selects: how many input
// items, how many outputs, inputs in groups of eight or numbered by the item.
// The page and the command line both read it.
struct MuxipVariant {
  int parameter;
  int inputs;     // input channel items
  int outputs;
  bool grouped;   // 64 inputs in groups of eight, chosen in the "Channel:" list
  bool itemData;  // the item's data is the input index (no group)

  static constexpr int kGroupSize = 8;
  static constexpr int kSasMuxModulator = 98;

  // The variant of a page parameter; the 64-input one for an unknown one.
  static const MuxipVariant& Of(int parameter);
  // Input items on device type `typeCode` (0x4187 has 17 under parameter 35).
  int InputItems(std::uint16_t typeCode) const;
  // Outputs shown; the SAS-MUX modulator has four once it reports four modules.
  int Outputs(int modules) const;
  // The device's input of item `item` with group `group` chosen.
  int InputOfItem(int item, int group) const { return grouped ? kGroupSize * group + item : item; }
  // Inputs the read of every program walks: the item-numbered variants as
  // many as the CA reply's header byte 2 says when it is 12, 16 or 17, else 8;
  // the others their items.
  int ReadAllInputs(int caSegment) const;
  // "Channel %d", or on the 17-input DTMB modulator "ASI In" and "IP In%d".
  static std::string InputLabel(int item, int input, bool seventeenInputs);
};
