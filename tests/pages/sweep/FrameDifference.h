#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A frame a page handed to the link engine.
struct SentFrame {
  std::uint8_t command = 0;
  std::vector<std::uint8_t> payload;
};

// Where two runs of the same case sent different frames: the first frame
// whose command, length or a payload byte differs, or a frame one run sent
// and the other did not. Nothing when both sent the same.
std::optional<std::string> FindFrameDifference(const std::vector<SentFrame>& a, const std::vector<SentFrame>& b);
