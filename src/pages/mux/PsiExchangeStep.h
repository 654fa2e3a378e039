#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One request frame of a table exchange.
struct PsiFrame {
  std::uint8_t command = 0;
  std::uint8_t segmentNumber = 1;
  std::uint8_t segmentCount = 1;
  std::vector<std::uint8_t> payload;
};

// What a sequence asks of its driver after a start or a reply: send a frame
// (and wait for its reply), show a message, or nothing more (finished).
struct PsiStep {
  bool handled = false;   // the reply belonged to the sequence
  std::optional<PsiFrame> send;
  bool finished = false;  // the sequence ended (the wait ends)
  bool completed = false; // ... having run to its last table
  std::string message;    // for the operator (an OK box)
  std::vector<std::string> diagnostics;  // for the diagnostic output
  bool channelsChanged = false;          // the module count changed the channel list
};
