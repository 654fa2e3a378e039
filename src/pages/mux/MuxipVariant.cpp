/*
 * Holds the table of page variants. From a variant and live device facts, it works out how many
 * inputs and outputs the page shows, how many inputs a full read walks and how an input is
 * labelled.
 */
#include "pages/mux/MuxipVariant.h"

namespace {

// Fields in order are parameter, inputs, outputs, grouped and itemData. The first entry is also
// the fallback for an unknown parameter.
constexpr MuxipVariant kVariants[] = {{0, 8, 4, true, false},   {18, 8, 4, false, false}, {19, 8, 1, false, false},
                                      {35, 12, 4, false, true}, {38, 12, 3, false, true}, {39, 16, 2, false, true},
                                      {98, 5, 1, false, false}};
constexpr std::uint16_t kDtmbEightInputs = 0x4187;  // with parameter 35: 8 tuners, ASI, 8 IP inputs
constexpr int kSeventeenInputs = 17;
constexpr int kFullModules = 4;

}  // namespace

const MuxipVariant& MuxipVariant::Of(int parameter) {
  for (const MuxipVariant& v : kVariants)
    if (v.parameter == parameter) return v;
  return kVariants[0];
}

int MuxipVariant::InputItems(std::uint16_t typeCode) const {
  // Only parameter 35 on type 0x4187 grows to 17 items; every other pair keeps the table count.
  return parameter == 35 && typeCode == kDtmbEightInputs ? kSeventeenInputs : inputs;
}

int MuxipVariant::Outputs(int modules) const {
  return parameter == kSasMuxModulator && modules == kFullModules ? 4 : outputs;
}

int MuxipVariant::ReadAllInputs(int caSegment) const {
  // For an item-numbered variant, a header byte of 16 walks 16 inputs, while a byte of 20 falls
  // back to 8.
  if (itemData) return caSegment == 12 || caSegment == 16 || caSegment == 17 ? caSegment : kGroupSize;
  return inputs;
}

std::string MuxipVariant::InputLabel(int item, int input, bool seventeenInputs) {
  if (seventeenInputs && item == 8) return "ASI In";
  // Item 9 becomes "IP In1" and item 16 becomes "IP In8".
  if (seventeenInputs && item > 8) return "IP In" + std::to_string(item - 8);
  return "Channel " + std::to_string(input + 1);
}
