#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/mux/ProgramRecord.h"
#include "wire/WireLayout.h"

// The 8in1 transcoder's 379-byte program record: the 263-byte program
// record, then the transcoding settings at bytes 263-270 (our layout; the
// rest is kept as read). List values are the positions of the choices.
namespace TranscoderProgramRecord {

constexpr std::size_t kSize = 379;

inline constexpr NamedValue kVideoTranscodings[] = {
    {0, "MPEG2-to-MPEG2-PAL"}, {1, "MPEG2-to-MPEG2-NTSC"}, {2, "MPEG2-to-H.264"},
    {3, "H.264-to-H.264"},     {4, "H.264-to-MPEG2-PAL"},  {5, "H.264-to-MPEG2-NTSC"}};
inline constexpr NamedValue kRateControls[] = {{0, "CBR"}, {1, "VBR"}};
inline constexpr NamedValue kAudioPasses[] = {
    {0, "MPEG1 to un-mux"}, {1, "MPEG1 to pass"}, {2, "MPEG1 to MPEG1"}, {3, "MPEG2 to un-mux"}, {4, "MPEG2 to pass"},
    {5, "AAC to un-mux"},   {6, "AAC to pass"},   {7, "AC3 to un-mux"},  {8, "AC3 to pass"}};
inline constexpr NamedValue kAudioBitrates[] = {{0, "64kbps"},  {1, "96kbps"},  {2, "112kbps"}, {3, "128kbps"},
                                                {4, "160kbps"}, {5, "192kbps"}, {6, "224kbps"}, {7, "256kbps"},
                                                {8, "320kbps"}, {9, "384kbps"}};

constexpr WireField kVideoTranscoding{.name = "videoTrans", .label = "Video Trans.", .offset = 263,
                                      .format = FieldFormat::kList, .values = kVideoTranscodings};
// kbit/s; 0 is "Same as input".
constexpr WireField kVideoBitrate{.name = "videoBitrate", .label = "Video Bitrate", .offset = 264, .width = 4,
                                  .unit = "kbit/s"};
constexpr WireField kRateControl{.name = "rateControl", .label = "RateControl", .offset = 268,
                                 .format = FieldFormat::kList, .values = kRateControls};
constexpr WireField kAudioPass{.name = "audioPass", .label = "Audio Pass", .offset = 269,
                               .format = FieldFormat::kList, .values = kAudioPasses};
constexpr WireField kAudioBitrate{.name = "audioBitrate", .label = "Audio Bitrate", .offset = 270,
                                  .format = FieldFormat::kList, .values = kAudioBitrates};

// The record alone, and framed as the program replies carry it (0x21/0x22
// [channel, program] -> [channel, program, count, record]; 0x23 writes
// [channel, program, record]).
const WireLayout& Layout();
const WireLayout& InputProgramLayout();
const WireLayout& OutputProgramLayout();

}  // namespace TranscoderProgramRecord
