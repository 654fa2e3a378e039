#pragma once
#include <QString>
#include <cstdint>
#include <vector>

#include "pages/framework/CFormTemplateView.h"

// Base of the encoder pages whose "Get" and "Set" are chains of commands
// (frame after frame, block after block): the page holds one command wait
// from the first command to the last reply and takes only the reply of the
// step it waits for. A timeout ends the wait and, with it, the chain.
class CEncoderChainView : public CFormTemplateView {
  Q_OBJECT

 public:
  using CFormTemplateView::CFormTemplateView;

  // Program and provider names as the encoders store them; false, with the message, when one is too long.
  bool CheckNames(const QString& programName, const QString& providerName);
  // What "Get" does; the page reads on binding and on every showing.
  virtual void Get() = 0;

 protected:
  void OnInitialUpdate() override;
  void OnShownAgain() override;
  static constexpr int kIdle = 0;
  // Sends the step's command and waits (again) for the chain; false, with the chain ended, when it could not go out.
  bool SendStep(int step, std::uint8_t command, const std::vector<std::uint8_t>& payload, int waitMs);
  void EndChain();
  int step() const { return step_; }
  // The reply the chain waits for now.
  bool IsAwaitedReply(const ReplyView& reply) const {
    return step_ != kIdle && isBusy() && reply.command() == awaited_;
  }

 private:
  int step_ = kIdle;
  std::uint8_t awaited_ = 0;
};
