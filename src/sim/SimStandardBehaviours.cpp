#include "sim/SimStandardBehaviours.h"

#include "sim/SimDeviceState.h"

namespace {

using Registrar = void (*)(SimBehaviourTable&);

constexpr Registrar kSimFamilies[] = {
    RegisterSimSettingsStore,
    RegisterSimLinkBehaviours,
    RegisterSimTransferBehaviours,
    RegisterSimModulatorBehaviours,
    RegisterSimQam16Behaviours,
    RegisterSimEncoderBehaviours,
    // The PSI editor's "Parse" and the multiplex page's input analysis are
    // one command (0x20) on the multiplexers: the multiplex behaviour, which
    // keeps the input programs, answers it there.
    RegisterSimPsiBehaviours,
    RegisterSimMuxBehaviours,
    RegisterSimReceiverBehaviours,
    RegisterSimMuxMonitorBehaviours,
    RegisterSimScramblerBehaviours,
    RegisterSimScrambleViewBehaviours,
    RegisterSimSasBehaviours,
    RegisterSimMultiIpBehaviours,
    RegisterSimStbBehaviours,
    RegisterSimGatewayBehaviours,
    RegisterSimMultiInputBehaviours,
};

constexpr std::uint8_t kSaveToFlash = 1;
constexpr std::uint8_t kReloadFromFlash = 2;
constexpr std::uint8_t kFactoryReset = 3;

void AnswerPoll(SimDeviceState& state, const SimRequest&, SimReplies& out) {
  std::uint8_t segment = 1;
  if (state.savedSinceLastPoll) segment |= LinkFrame::kSavedConfigFlag;
  state.savedSinceLastPoll = false;
  out.Reply(LinkFrame::kPoll, segment, 1, state.config.identificationCode);
}

void AnswerVersion(SimDeviceState& state, const SimRequest&, SimReplies& out) {
  const auto& v = state.config.version;
  out.Reply(LinkFrame::kVersion, 1, 1, {v.begin(), v.end()});
}

// The completion comes after the configured delay; the operation takes effect
// then. Requests without a known operation byte are ignored, as a device would.
void StartConfigOperation(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  if (request.payload.empty()) return;
  const std::uint8_t operation = request.payload[0];
  if (operation < kSaveToFlash || operation > kFactoryReset) return;
  out.Later(state.config.configOperationDelay, [operation](SimDeviceState& s, SimReplies& done) {
    if (operation == kSaveToFlash) {
      s.settings.Save();
      s.savedSinceLastPoll = true;
    } else if (operation == kReloadFromFlash) {
      s.settings.Reload();
    } else {
      s.settings.ResetToDefaults();
    }
    done.Reply(LinkFrame::kConfigOperation, 1, 1, {operation});
  });
}

void IgnoreRequest(SimDeviceState&, const SimRequest&, SimReplies&) {}

void EraseImage(SimDeviceState& state, const SimRequest&, SimReplies& out) {
  state.image.Erase();
  std::vector<std::uint8_t> payload;
  if (state.image.layout().numbered) payload.push_back(0xFF);
  out.Reply(LinkFrame::kTransferErase, 1, 1, std::move(payload), state.config.eraseDelay);
}

// Every import frame is acknowledged, also one the image has no room for, so
// the sender is never left waiting.
void ImportBlock(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  state.image.Import(request.header.segmentNumber, request.header.segmentCount, request.payload);
  out.Reply(LinkFrame::kTransferImport, request.header.segmentNumber, request.header.segmentCount, {});
}

// A request for a segment the image does not have goes unanswered.
void ExportSegment(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const int segment = request.header.segmentNumber;
  auto data = state.image.ExportSegment(segment);
  if (!data) return;
  const auto& layout = state.image.layout();
  const std::uint8_t count = layout.numbered ? 0xFF : std::uint8_t(layout.exportSegments);
  out.Reply(LinkFrame::kTransferExport, std::uint8_t(segment), count, std::move(*data));
}

}  // namespace

void AnswerFromSettingsStore(SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const std::uint8_t code = request.header.command;
  if (!request.payload.empty()) {
    state.settings.Write(code, request.payload);
    out.Reply(code, 1, 1, {});
  } else {
    out.Reply(code, 1, 1, state.settings.Read(code));
  }
}

void RegisterSimLinkBehaviours(SimBehaviourTable& table) {
  table.Register(LinkFrame::kPoll, AnswerPoll);
  table.Register(LinkFrame::kVersion, AnswerVersion);
  table.Register(LinkFrame::kConfigOperation, StartConfigOperation);
  // The restart notice goes from device to manager only.
  table.Register(LinkFrame::kDeviceRestart, IgnoreRequest);
}

void RegisterSimTransferBehaviours(SimBehaviourTable& table) {
  table.Register(LinkFrame::kTransferErase, EraseImage);
  table.Register(LinkFrame::kTransferImport, ImportBlock);
  table.Register(LinkFrame::kTransferExport, ExportSegment);
}

void RegisterSimSettingsStore(SimBehaviourTable& table) { table.SetFallback(AnswerFromSettingsStore); }

SimBehaviourTable StandardSimBehaviours() {
  SimBehaviourTable table;
  for (Registrar add : kSimFamilies) add(table);
  return table;
}
