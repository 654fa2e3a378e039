#pragma once
#include <string_view>

// What became of a frame handed to LinkEngine::SendDeviceCommand or
// SendDeviceCommandUnchecked. The codes keep their historic numbers, and the
// value still reads as an int where the desktop's page services pass it on.
class SendResult {
 public:
  enum Code : int {
    kQueued = 1,
    kOffline = -2,    // the device has not answered a poll lately
    kNoDevice = -3,   // no device given, or not in the engine's list
    kQueueFull = -4,  // the device already has PendingFrames::kCapacity frames waiting
    kTooLarge = -5,   // the frame would not fit in one UDP datagram
  };

  constexpr SendResult(Code code) : code_(code) {}
  // A number as the page services hand it back; unknown numbers read as kNoDevice.
  static SendResult FromNumber(int number);

  constexpr Code code() const { return code_; }
  constexpr bool queued() const { return code_ == kQueued; }
  constexpr operator int() const { return code_; }
  // Every refusal is a non-zero number, so "if (result)" would always hold: ask queued().
  operator bool() const = delete;
  friend constexpr bool operator==(SendResult a, SendResult b) { return a.code_ == b.code_; }
  friend constexpr bool operator==(SendResult a, Code b) { return a.code_ == b; }
  // Why the frame was not queued, for messages: "the device is offline".
  std::string_view Refusal() const;

 private:
  Code code_;
};
