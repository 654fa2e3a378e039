#include "pages/encoder/CEncoderChainView.h"

#include "pages/encoder/EncoderNames.h"

bool CEncoderChainView::CheckNames(const QString& programName, const QString& providerName) {
  const auto refusal = EncoderNameRefusal(programName, providerName);
  if (refusal) ShowMessage(*refusal);
  return !refusal;
}

bool CEncoderChainView::SendStep(int step, std::uint8_t command, const std::vector<std::uint8_t>& payload,
                                 int waitMs) {
  if (SendCommand(command, payload.data(), payload.size()) != 1) {
    EndChain();
    return false;
  }
  step_ = step;
  awaited_ = command;
  // No awaited code: the chain ends the wait itself after its last step,
  // also where one step repeats the command of the one before.
  BeginCommandWait(waitMs);
  return true;
}

void CEncoderChainView::EndChain() {
  step_ = kIdle;
  EndCommandWait();
}

void CEncoderChainView::OnInitialUpdate() {
  if (boundDevice()) Get();
}

void CEncoderChainView::OnShownAgain() { Get(); }
