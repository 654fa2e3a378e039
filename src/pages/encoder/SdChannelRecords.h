/*
 * Declares the byte-level description of each per-channel record: size constants, value tables and
 * one WireField per byte run. Every field offset counts from the start of its own record, not the
 * frame. The .cpp gathers these fields into record arrays and frame layouts, which place each
 * record after the frame head. List tables map a stored byte to display text. Where a table's
 * values are not 0, 1, 2, ..., the byte holds the value itself rather than a position.
 */
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pages/encoder/SdEncoderBlocks.h"
#include "wire/WireLayout.h"

// Per-channel settings of the SD multi-channel encoders, moved two channels
// a frame (0x60 reads, 0x61 writes): the MPEG-2 record of the 4/8-channel
// units and the MPEG-2/H.264 record of the M28 units. Each frame names the
// first of its two channels (k = 0, 2, 4, ...) in its leading bytes. The
// 1-channel M28 unit adds a TS ID block (0x33/0x34).
namespace SdChannelRecords {

// Equals the end of the last MPEG-2 field: kKept94 at 94 plus its 32 bytes. Two such records make
// up the body of a frame.
inline constexpr std::size_t kRecordSize = 126;
// Stride of an H.264 record. Its named fields end at byte 127, with kHScrambling at 126, which is
// short of this size.
inline constexpr std::size_t kH264RecordSize = 149;
// Number of bytes before the first MPEG-2 record in a frame. The .cpp places k in the last of
// them, offset 2.
inline constexpr std::size_t kPairHead = 3;       // 0, 0, k
// k sits at offset 8, the ninth byte, so the records start at frame byte 9.
inline constexpr std::size_t kH264PairHead = 9;   // channel count, 7 zero bytes, k
// Byte 0 of the H.264 head, which holds the channel count. FrameHead does not write it.
inline constexpr std::size_t kH264CountOffset = 0;
// Bounds the H.264 "first" field at kMaxChannels - 2 = 14, so the last pair is channels 14 and 15.
inline constexpr std::size_t kMaxChannels = 16;

// ---- the MPEG-2 record (126 bytes)

inline constexpr NamedValue kPixels[] = {{0, "AUTO"}, {1, "720*480(NTSC)"}, {2, "720*576(PAL)"}};
inline constexpr NamedValue kAudioTypes[] = {{0, "MPEG-1 Layer 1"}, {1, "MPEG-1 Layer 2"}};
// In this table 0 means 32KHz. SdEncoderBlocks::kSampleRates maps 0 to 44.1k and kH264SampleRates
// maps 0 to 48KHz, so a sample-rate byte means nothing without its table.
inline constexpr NamedValue kSampleRates[] = {{0, "32KHz"}, {1, "44.1KHz"}, {2, "48KHz"}};
inline constexpr NamedValue kAudioModes[] = {
    {0, "Sterea"}, {1, "Enhance Sterea"}, {2, "Dual Track"}, {3, "Single Track"}};
// Equals the value that kAudioModes pairs with "Single Track".
inline constexpr std::uint32_t kSingleTrack = 3;
// Audio bitrate lists by position: the full one, and the one the 8-channel
// encoder offers once it has been read.
inline constexpr NamedValue kAudioBitrates[] = {
    {0, "32Kbps"},   {1, "48Kbps"},   {2, "56Kbps"},   {3, "64Kbps"},   {4, "80Kbps"},   {5, "96Kbps"},
    {6, "112Kbps"},  {7, "128Kbps"},  {8, "160Kbps"},  {9, "192Kbps"},  {10, "224Kbps"}, {11, "256Kbps"},
    {12, "288Kbps"}, {13, "320Kbps"}, {14, "352Kbps"}, {15, "384Kbps"}, {16, "416Kbps"}, {17, "448Kbps"}};
// Also position-based, but spaced differently. Position 1 reads 48Kbps in kAudioBitrates and
// 64Kbps here, and positions stop at 9.
inline constexpr NamedValue kAudioBitrates8[] = {{0, "32Kbps"},  {1, "64Kbps"},  {2, "96Kbps"},  {3, "128Kbps"},
                                                 {4, "160Kbps"}, {5, "192Kbps"}, {6, "224Kbps"}, {7, "256Kbps"},
                                                 {8, "320Kbps"}, {9, "384Kbps"}};

// Offsets from here to kKept94 are inside one 126-byte MPEG-2 record, not inside the frame.
constexpr WireField kProgramNumber{.name = "programNumber", .label = "Program NO.", .offset = 0, .width = 2};
constexpr WireField kPmtPid{.name = "pmtPid", .label = "PMT PID", .offset = 2, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kVideoPid{.name = "videoPid", .label = "Video PID", .offset = 4, .width = 2,
                              .format = FieldFormat::kHex};
constexpr WireField kPcrPid{.name = "pcrPid", .label = "PCR PID", .offset = 6, .width = 2, .format = FieldFormat::kHex};
// maximum 1 limits the byte to 0 or 1; SDT insert at 29 uses the same rule.
constexpr WireField kEnable{.name = "enable", .label = "Enable", .offset = 8, .maximum = 1};
constexpr WireField kPixel{.name = "pixel", .label = "Pixel", .offset = 9, .format = FieldFormat::kList,
                           .values = kPixels};
// Uses the GOP table of SdEncoderBlocks, so an edit there changes this field too.
constexpr WireField kGop{.name = "gop", .label = "GOP", .offset = 10, .format = FieldFormat::kList,
                         .values = SdEncoderBlocks::kGops};
constexpr WireField kBrightness{.name = "brightness", .label = "Brightness", .offset = 11};
constexpr WireField kContrast{.name = "contrast", .label = "Contrast", .offset = 12};
constexpr WireField kSaturation{.name = "saturation", .label = "Saturation", .offset = 13};
constexpr WireField kHue{.name = "hue", .label = "Hue (signed)", .offset = 14};
// Bytes 15–18 are marked reserved. The picture-size byte follows at 19.
constexpr WireField kKept15{.name = "kept15", .label = "Reserved", .offset = 15, .width = 4,
                            .format = FieldFormat::kBytes, .role = FieldRole::kReserved};
constexpr WireField kPictureSize{.name = "pictureSize", .label = "Compress", .offset = 19,
                                 .format = FieldFormat::kList, .values = SdEncoderBlocks::kPictureSizes};
// Two bytes at 20–21, shown in Kbps. Rate control follows at 22.
constexpr WireField kVideoBitrate{.name = "videoBitrate", .label = "Video bitrate", .offset = 20, .width = 2,
                                  .unit = "Kbps"};
// Shares SdEncoderBlocks::kBitrateModes with the H.264 record's rate control at offset 15.
constexpr WireField kRateControl{.name = "rateControl", .label = "RateControl", .offset = 22,
                                 .format = FieldFormat::kList, .values = SdEncoderBlocks::kBitrateModes};
constexpr WireField kAudioPid{.name = "audioPid", .label = "Audio PID", .offset = 23, .width = 2,
                              .format = FieldFormat::kHex};
constexpr WireField kAudioType{.name = "audioType", .label = "Audio type", .offset = 25, .format = FieldFormat::kList,
                               .values = kAudioTypes};
constexpr WireField kSampleRate{.name = "sampleRate", .label = "SampleRate", .offset = 26,
                                .format = FieldFormat::kList, .values = kSampleRates};
// A position in the audio bitrate list the unit offers (which list depends on the unit).
constexpr WireField kAudioBitrate{.name = "audioBitrate", .label = "Audio bitrate (list position)", .offset = 27};
constexpr WireField kAudioMode{.name = "audioMode", .label = "Audio Mode", .offset = 28, .format = FieldFormat::kList,
                               .values = kAudioModes};
constexpr WireField kSdtInsert{.name = "sdtInsert", .label = "SDT Insert", .offset = 29, .maximum = 1};
// The provider and program names each take a 32-byte text slot, at 30–61 and 62–93. Unlike the
// names in SdEncoderBlocks, they set no textLimit.
constexpr WireField kProviderName{.name = "providerName", .label = "Provider Name", .offset = 30, .width = 32,
                                  .format = FieldFormat::kText};
constexpr WireField kProgramName{.name = "programName", .label = "Program Name", .offset = 62, .width = 32,
                                 .format = FieldFormat::kText};
constexpr WireField kKept94{.name = "kept94", .label = "Reserved", .offset = 94, .width = 32,
                            .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// ---- the MPEG-2/H.264 record (149 bytes)

inline constexpr NamedValue kH264Pixels[] = {{0, "Auto"}, {1, "720*480i"}, {2, "720*576i"}};
// The H.264 record stores this at byte 12: 0 for MPEG-2, 1 for MPEG-4.
inline constexpr NamedValue kEncodings[] = {{0, "MPEG-2"}, {1, "MPEG-4"}};
inline constexpr NamedValue kFrameFormats[] = {{0, "Interlaced"}, {1, "Progressive"}};
inline constexpr NamedValue kFrameRates[] = {{0, "25"}, {1, "30"}, {2, "29.97"}};
// There is no entry for 0; the byte holds 1 or 2 directly. Within this namespace, this table hides
// SdEncoderBlocks::kProfiles.
inline constexpr NamedValue kProfiles[] = {{1, "High"}, {2, "Main"}};
// The byte is the level number times ten, for example 41 for Level 4.1. This differs from
// SdEncoderBlocks::kLevels, which stores list positions.
inline constexpr NamedValue kLevels[] = {{30, "Level 3"}, {31, "Level 3.1"}, {32, "Level 3.2"},
                                         {40, "Level 4"}, {41, "Level 4.1"}, {42, "Level 4.2"}};
// Value 2 is absent, so GOP bytes are 0, 1 or 3.
inline constexpr NamedValue kH264Gops[] = {{0, "IBBP"}, {1, "IPPP"}, {3, "IBP"}};
inline constexpr NamedValue kAspects[] = {{0, "4:3"}, {1, "16:9"}};
inline constexpr NamedValue kInputs[] = {{0, "AV"}, {1, "SDI"}};
// Has a single entry, value 3.
inline constexpr NamedValue kAudioEncodings[] = {{3, "MPEG-1"}};
inline constexpr NamedValue kH264SampleRates[] = {{0, "48KHz"}, {1, "44.1KHz"}, {2, "32KHz"}};
// The values are the rates in Kbps themselves. 384 is over 255, which is why kHAudioBitrate is two
// bytes wide.
inline constexpr NamedValue kH264AudioBitrates[] = {{64, "64Kbps"},   {96, "96Kbps"},   {112, "112Kbps"},
                                                    {128, "128Kbps"}, {160, "160Kbps"}, {192, "192Kbps"},
                                                    {224, "224Kbps"}, {256, "256Kbps"}, {320, "320Kbps"},
                                                    {384, "384Kbps"}};
inline constexpr NamedValue kH264AudioModes[] = {{0, "Stereo"}, {1, "Single-channel"}};
// Flag values 1 and 2, each read as its own bit of the kFlags byte at 126.
inline constexpr NamedValue kScramblerBits[] = {{1, "scrambler1"}, {2, "scrambler2"}};

// Offsets from here through kHScrambling are inside one 149-byte H.264 record. All five PIDs sit
// at 0–9 ahead of enable at 10, whereas the MPEG-2 record puts the audio PID at 23.
constexpr WireField kHProgramNumber{.name = "programNumber", .label = "Program NO.", .offset = 0, .width = 2};
constexpr WireField kHPmtPid{.name = "pmtPid", .label = "PMT PID", .offset = 2, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kHVideoPid{.name = "videoPid", .label = "Video PID", .offset = 4, .width = 2,
                               .format = FieldFormat::kHex};
constexpr WireField kHPcrPid{.name = "pcrPid", .label = "PCR PID", .offset = 6, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kHAudioPid{.name = "audioPid", .label = "Audio PID", .offset = 8, .width = 2,
                               .format = FieldFormat::kHex};
constexpr WireField kHEnable{.name = "enable", .label = "Enable", .offset = 10, .maximum = 1};
constexpr WireField kHPixel{.name = "pixel", .label = "Pixel", .offset = 11, .format = FieldFormat::kList,
                            .values = kH264Pixels};
constexpr WireField kHEncoding{.name = "encoding", .label = "Encoding Type", .offset = 12,
                               .format = FieldFormat::kList, .values = kEncodings};
constexpr WireField kHVideoBitrate{.name = "videoBitrate", .label = "Video bitrate", .offset = 13, .width = 2,
                                   .unit = "Kbps"};
constexpr WireField kHRateControl{.name = "rateControl", .label = "RateControl", .offset = 15,
                                  .format = FieldFormat::kList, .values = SdEncoderBlocks::kBitrateModes};
constexpr WireField kHFrameFormat{.name = "frameFormat", .label = "FrameFormat", .offset = 16,
                                  .format = FieldFormat::kList, .values = kFrameFormats};
constexpr WireField kHFrameRate{.name = "frameRate", .label = "FrameRate", .offset = 17, .format = FieldFormat::kList,
                                .values = kFrameRates};
constexpr WireField kHProfile{.name = "profile", .label = "H264 Profile", .offset = 18, .format = FieldFormat::kList,
                              .values = kProfiles};
constexpr WireField kHLevel{.name = "level", .label = "H264 Level", .offset = 19, .format = FieldFormat::kList,
                            .values = kLevels};
// Output size takes two bytes each, at 20–21 and 22–23. No field starts at 24; the GOP structure
// is at 25.
constexpr WireField kHWidth{.name = "width", .label = "Output Horizontal", .offset = 20, .width = 2};
constexpr WireField kHHeight{.name = "height", .label = "Output Vertical", .offset = 22, .width = 2};
constexpr WireField kHGop{.name = "gop", .label = "GOP Struct", .offset = 25, .format = FieldFormat::kList,
                          .values = kH264Gops};
// No field starts at 27. Aspect follows at 28 and input at 40, and no field starts at 29–39.
constexpr WireField kHIdrInterval{.name = "idrInterval", .label = "IDR interval", .offset = 26};
constexpr WireField kHAspect{.name = "aspect", .label = "Aspect", .offset = 28, .format = FieldFormat::kList,
                             .values = kAspects};
constexpr WireField kHInput{.name = "input", .label = "Input", .offset = 40, .format = FieldFormat::kList,
                            .values = kInputs};
constexpr WireField kHAudioEncoding{.name = "audioEncoding", .label = "Audio encoding", .offset = 41,
                                    .format = FieldFormat::kList, .values = kAudioEncodings};
constexpr WireField kHSampleRate{.name = "sampleRate", .label = "SampleRate", .offset = 42,
                                 .format = FieldFormat::kList, .values = kH264SampleRates};
// Two bytes at 43–44 holding the Kbps value that kH264AudioBitrates lists.
constexpr WireField kHAudioBitrate{.name = "audioBitrate", .label = "Audio bitrate", .offset = 43, .width = 2,
                                   .format = FieldFormat::kList, .values = kH264AudioBitrates};
constexpr WireField kHAudioMode{.name = "audioMode", .label = "Audio Mode", .offset = 45, .format = FieldFormat::kList,
                                .values = kH264AudioModes};
// No field starts at bytes 46–51, between audio mode and SDT insert.
constexpr WireField kHSdtInsert{.name = "sdtInsert", .label = "SDT Insert", .offset = 52, .maximum = 1};
constexpr WireField kHProviderName{.name = "providerName", .label = "Provider Name", .offset = 53, .width = 32,
                                   .format = FieldFormat::kText};
constexpr WireField kHProgramName{.name = "programName", .label = "Program Name", .offset = 85, .width = 32,
                                  .format = FieldFormat::kText};
// Four two-byte ECM PIDs fill 118–125. The program name ends at 116, and no field starts at 117.
constexpr WireField kHEcmPid1{.name = "ecmPid1", .label = "ECM PID 1", .offset = 118, .width = 2,
                              .format = FieldFormat::kHex};
constexpr WireField kHEcmPid2{.name = "ecmPid2", .label = "ECM PID 2", .offset = 120, .width = 2,
                              .format = FieldFormat::kHex};
constexpr WireField kHEcmPid3{.name = "ecmPid3", .label = "ECM PID 3", .offset = 122, .width = 2,
                              .format = FieldFormat::kHex};
constexpr WireField kHEcmPid4{.name = "ecmPid4", .label = "ECM PID 4", .offset = 124, .width = 2,
                              .format = FieldFormat::kHex};
// Paired with kScramblerBits, so each listed value is a separate bit of this one byte.
constexpr WireField kHScrambling{.name = "scrambling", .label = "Scrambler", .offset = 126,
                                 .format = FieldFormat::kFlags, .values = kScramblerBits};

// ---- the 1-channel M28 unit's TS ID block (134 bytes)

constexpr WireField kTsId{.name = "tsId", .label = "TS ID", .offset = 0, .width = 2, .format = FieldFormat::kHex};
// Bytes 2–3, after the TS ID, and the .cpp marks the remaining 130 bytes reserved. SdEncoderBlocks
// describes the same 0x33/0x34 block but names bytes 4–5 as the IP insert port.
constexpr WireField kNetworkId{.name = "networkId", .label = "Orig_network_id", .offset = 2, .width = 2,
                               .format = FieldFormat::kHex};

// The two records of a frame, "channels[0]" and "channels[1]".
const WireLayout& PairLayout();
// Frames of two 149-byte records after a nine-byte head, using the same read and write commands as
// PairLayout.
const WireLayout& H264PairLayout();
// A flat 134-byte block, read with 0x33 and written with 0x34. Its request is nine zero bytes and
// it has no channel array.
const WireLayout& TsIdLayout();
// The records of a frame (of these layouts and of any other that carries its
// channels as one array, "channels").
const WireRecordArray& Channels(const WireLayout& pairLayout);
// Request and write prefix bytes naming a frame: the value of the request's
// one field (here k; a channel pair elsewhere).
std::vector<std::uint8_t> FrameHead(const WireLayout& pairLayout, std::size_t k);

}  // namespace SdChannelRecords
