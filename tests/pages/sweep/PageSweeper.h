#pragma once
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "FrameDifference.h"
#include "model/DeviceNode.h"

class CFormTemplateView;
class FakePageServices;

// Feeds one shown page every reply code it handles (all 256 when it declares
// none) at the payload lengths up to `maxLength` that end near what it reads
// (see `Lengths`), once filled with 0xFF
// and once with random bytes; after each reply it presses the page's "Get"
// and "Set" buttons and ends any wait in between, as its running out would.
//
// No write of bytes the page neither read nor was given: each case runs
// twice. Both times the page first takes a full-length reply of the same code
// from a second device of its type (0xA5 bytes the first time, 0x5A the
// second) and is then bound to the device under test, which clears its data,
// and given the case's reply. Every frame it sends from then on must be the
// same in both runs: a byte that differs came from the other device's reply
// (stale data) or from memory nobody wrote. Crashes and sanitizer reports end
// the run by themselves.
class PageSweeper {
 public:
  struct Result {
    std::size_t cases = 0;  // (code, length, fill) cases, each run twice and followed by Get and Set
    std::size_t framesChecked = 0;
    std::vector<std::string> faults;  // the first few
  };

  PageSweeper(CFormTemplateView& page, FakePageServices& services, DevicePtr first, DevicePtr second);

  // Every code the page declares, or 0..255.
  std::vector<std::uint8_t> Codes() const;
  // The largest declared layout the codes read or write (the largest of all
  // when none matches), plus 16.
  std::size_t MaxLength(const std::vector<std::uint8_t>& codes) const;

  Result Run(const std::vector<std::uint8_t>& codes, std::size_t maxLength);
  // The reply lengths swept, up to `maxLength`: at most a fixed budget beyond
  // the short lengths and the edges of each handled layout.
  std::vector<std::size_t> Lengths(const std::vector<std::uint8_t>& codes, std::size_t maxLength) const;

 private:
  void Deliver(const DevicePtr& device, std::uint8_t code, const std::vector<std::uint8_t>& payload);
  std::vector<SentFrame> RunCase(const DevicePtr& device, const DevicePtr& primed, std::uint8_t primeByte,
                            std::size_t primeLength, std::uint8_t code, const std::vector<std::uint8_t>& payload);
  void EndAnyWait(const DevicePtr& device);
  void Press(const QString& prefix, bool wholeCaption = false);
  // One tick of every running page timer: what a status page polls with.
  void TickTimers();
  // Handles pending events with the page's timers held, so none fires on its own.
  void ProcessEvents();

  CFormTemplateView& page_;
  FakePageServices& services_;
  DevicePtr devices_[2];
};
