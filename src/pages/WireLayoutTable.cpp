#include "wire/WireLayoutRegistry.h"
#include "pages/modulator/MuxQamPayload.h"
#include "pages/modulator/QamModulatorBlock.h"
#include "pages/modulator/QamPagePayload.h"

std::span<const WireLayout* const> AllWireLayouts() {
  static const WireLayout* const kLayouts[] = {
      &QamModulatorBlock::Layout(),
      &QamPagePayload::QamLayout(),
      &QamPagePayload::QpskLayout(),
      &MuxQamPayload::Layout(),
  };
  return kLayouts;
}
