#pragma once
#include <cstdint>
#include <utility>

// Which transcoding choices (positions in TranscoderProgramRecord's lists)
// the transcoder offers for a program's video and audio stream types; an
// empty range (first == second) means the type is not supported.
namespace TranscodeChoices {

using Range = std::pair<std::uint32_t, std::uint32_t>;  // [first, second)

Range VideoFor(std::uint8_t streamType);
Range AudioFor(std::uint8_t streamType);
bool IsVideo(std::uint8_t streamType);
bool IsAudio(std::uint8_t streamType);

}  // namespace TranscodeChoices
