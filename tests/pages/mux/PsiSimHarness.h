#pragma once
#include <memory>
#include <vector>

#include "pages/mux/PsiExchangeStep.h"
#include "sim/SimBehaviourTable.h"
#include "sim/SimDeviceState.h"

// A simulated device answering PSI frames straight from the standard
// behaviour table, without a link: what the sequences send and receive.
struct PsiSimDevice {
  explicit PsiSimDevice(std::uint16_t typeCode) : table(StandardSimBehaviours()) {
    config.typeCode = typeCode;
    state = std::make_unique<SimDeviceState>(config);
  }

  std::vector<SimReply> Send(const PsiFrame& frame) {
    SimRequest request;
    request.header = {config.typeCode, frame.segmentNumber, frame.segmentCount, frame.command,
                      std::uint16_t(frame.payload.size())};
    request.payload = frame.payload;
    sent.push_back(frame);
    SimReplies out;
    if (const SimCommandHandler* handler = table.Find(config.typeCode, frame.command, frame.payload))
      (*handler)(*state, request, out);
    return std::move(out.replies());
  }

  // Runs a sequence from its first step until it stops asking; the steps seen.
  template <class Sequence>
  std::vector<PsiStep> Run(Sequence& sequence, PsiStep step, std::size_t limit = 600) {
    std::vector<PsiStep> steps{step};
    while (step.send && limit--) {
      const auto replies = Send(*step.send);
      if (replies.empty()) break;
      const SimReply& reply = replies.front();
      if constexpr (requires { sequence.OnReply(reply.command, reply.segmentNumber, reply.segmentCount, reply.payload); })
        step = sequence.OnReply(reply.command, reply.segmentNumber, reply.segmentCount, reply.payload);
      else
        step = sequence.OnReply(reply.command);
      steps.push_back(step);
    }
    return steps;
  }

  SimBehaviourTable table;
  SimDeviceConfig config;
  std::unique_ptr<SimDeviceState> state;
  std::vector<PsiFrame> sent;
};
