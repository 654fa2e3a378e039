// The STB IR controller: taught key codes, delays and a public sequence
// (0x33/0x34), the individual sequences in two parts (0x45/0x55, each naming
// its part) and the one-box control (0x43, acknowledged).
#include <vector>

#include "pages/stb/StbBlocks.h"
#include "pages/stb/StbSettings.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"

namespace {

namespace B = StbBlocks;
constexpr std::uint16_t kStbController = 0x7201;

// Up, Down, Ok, Menu and the number keys taught; a public sequence; STB 1 and STB 40 with their own.
StbSettings Taught() {
  StbSettings s;
  s.keyCodes[0] = 0x20DF02;
  s.keyCodes[1] = 0x20DF82;
  s.keyCodes[4] = 0x20DF22;
  s.keyCodes[5] = 0x20DFC2;
  for (int k = StbKeys::kFirstNumberKey; k <= StbKeys::kKeyCount; ++k) s.keyCodes[std::size_t(k - 1)] = 0x20DF00 + std::uint32_t(k);
  s.powerOnDelay = 30;
  s.keyDelay = 500;
  s.numberDelay = 200;
  s.publicNames = {"Menu", "Down", "Ok", "Exit"};
  s.individual = {{1, {"1", "0", "Ok"}}, {40, {"4", "0", "Ok"}}};
  return s;
}

std::vector<std::uint8_t> PartDefaults(std::uint8_t part) { return Taught().Part(part, nullptr)->Encode(); }

void ReadPart(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const std::uint8_t part = request.payload.empty() ? 0 : request.payload[0];
  if (part != 1 && part != 2) return;  // no such part: no answer
  const std::vector<std::uint8_t> key{part};
  auto stored = state.settings.Stored(B::kPartWrite, key);
  out.Reply(B::kPartRead, 1, 1, stored ? *stored : PartDefaults(part));
}

void WritePart(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  if (request.payload.size() != B::kPartSize) return;
  const std::uint8_t part = request.payload[0];
  if (part != 1 && part != 2) return;
  const std::vector<std::uint8_t> key{part};
  state.settings.Write(B::kPartWrite, key, request.payload);
  out.Reply(B::kPartWrite, 1, 1, {});
}

}  // namespace

void RegisterSimStbBehaviours(SimBehaviourTable& table) {
  table.RegisterRecord(kStbController, SimRecordOf(B::PublicLayout(), Taught().PublicBlock(nullptr)->Encode()));
  table.Register(kStbController, B::kPartRead, ReadPart);
  table.Register(kStbController, B::kPartWrite, WritePart);
  table.Register(kStbController, B::kControl,
                 [](SimDeviceState&, const SimRequest&, SimReplies& out) { out.Reply(B::kControl, 1, 1, {}); });
}
