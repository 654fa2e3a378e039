#pragma once
#include <QString>
#include <memory>
#include <ostream>
#include <vector>

#include "../framework/PageFixture.h"
#include "QtTestApp.h"
#include "link/LinkFrame.h"
#include "pages/framework/CFormTemplateView.h"
#include "sim/SimBehaviourTable.h"
#include "sim/SimDeviceState.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// Drives a page headless: replies by hand, or by the simulator's own
// behaviours (the frames the page sends go to the standard table and its
// replies come back), without sockets.
class MuxPageHarness {
 public:
  using Bytes = std::vector<std::uint8_t>;

  explicit MuxPageHarness(std::uint16_t typeCode) : table_(StandardSimBehaviours()), state_(Config(typeCode)) {
    QtTestApp();
    device = OnlineTestDevice(typeCode, "mux");
  }

  template <class Page>
  std::unique_ptr<Page> Bound(int parameter) {
    auto page = std::make_unique<Page>(services, parameter);
    page->show();
    page->BindDevice(device);
    return page;
  }

  void Reply(CFormTemplateView& page, std::uint8_t command, const Bytes& payload, std::uint8_t segment = 1) {
    DeliverTo(page, device, command, payload, segment);
  }

  // Answers every frame sent since the last call with the simulator until
  // the page sends no more; returns how many frames were answered.
  std::size_t Pump(CFormTemplateView& page) {
    std::size_t answered = 0;
    while (pumped_ < services.sent.size()) {
      const auto sent = services.sent[pumped_++];
      const SimCommandHandler* handler = table_.Find(device->typeCode, sent.command, sent.payload);
      if (!handler) continue;
      SimRequest request{};
      request.header.typeCode = device->typeCode;
      request.header.command = sent.command;
      request.payload = sent.payload;
      SimReplies replies;
      (*handler)(state_, request, replies);
      ++answered;
      for (const SimReply& r : replies.replies()) Reply(page, r.command, r.payload, r.segmentNumber);
    }
    return answered;
  }
  // Frames sent from `from` on, as (command, payload).
  std::vector<std::pair<std::uint8_t, Bytes>> SentFrom(std::size_t from) const {
    std::vector<std::pair<std::uint8_t, Bytes>> out;
    for (std::size_t i = from; i < services.sent.size(); ++i)
      out.emplace_back(services.sent[i].command, services.sent[i].payload);
    return out;
  }
  void SkipSent() { pumped_ = services.sent.size(); }

  FakePageServices services;
  DevicePtr device;
  SimDeviceState& state() { return state_; }

 private:
  static SimDeviceConfig Config(std::uint16_t typeCode) {
    SimDeviceConfig c;
    c.typeCode = typeCode;
    c.address = 0x7F000001;
    return c;
  }
  SimBehaviourTable table_;
  SimDeviceState state_;
  std::size_t pumped_ = 0;
};
