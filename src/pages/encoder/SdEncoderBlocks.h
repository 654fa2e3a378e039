/*
 * Declares the value tables and fields of the SD MPEG-2 encoder blocks, each field offset counting
 * from the start of its own block. The .cpp gathers them into video, audio, system, transport and
 * status layouts. SdChannelRecords reuses the GOP, picture-size and bitrate-mode tables from here.
 * Every list table here numbers its entries 0, 1, 2, ..., so a stored byte is a position, and the
 * order need not follow the value shown.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "wire/WireLayout.h"

// Video (0x60/0x61), audio (0x62/0x63) and system (0x64/0x65) blocks of the
// SD MPEG-2 encoders, the system page's transport block (0x33/0x34) and its
// status (0x40). The 4-channel encoder puts the channel number (1-4) before
// each block in requests, replies and writes: the "Channel" layouts.
namespace SdEncoderBlocks {

inline constexpr NamedValue kVideoInputs[] = {{0, "CVBS"}, {1, "SDI"}, {2, "YPbPr"}};
inline constexpr NamedValue kVideoModes[] = {{0, "Auto"}, {1, "NTSC"}, {2, "PAL"}};
inline constexpr NamedValue kContents[] = {{0, "Audio"}, {1, "Video"}};
// Shared with the MPEG-2 channel record in SdChannelRecords, so editing it changes both.
inline constexpr NamedValue kGops[] = {{0, "I"}, {1, "IP"}, {2, "IBP"}, {3, "IBBP"}};
// Also shared with the MPEG-2 channel record's picture-size field.
inline constexpr NamedValue kPictureSizes[] = {{0, "D1"},  {1, "3/4D1"}, {2, "2/3D1"},       {3, "HD1"},
                                               {4, "SIF"}, {5, "QSIF"},  {6, "Slice screen"}};
inline constexpr NamedValue kProfiles[] = {
    {0, "Auto-detect"}, {1, "High Profile"}, {2, "Main Profile"}, {3, "Baseline Profile"}};
// These are positions, not level numbers: 9 is Level 4 and 0 is auto-detect. In
// SdChannelRecords::kLevels, by contrast, the byte for Level 4 is 40.
inline constexpr NamedValue kLevels[] = {{0, "Auto-detect"}, {1, "Level 1.2"}, {2, "Level 1.3"}, {3, "Level 2"},
                                         {4, "Level 2.1"},   {5, "Level 2.2"}, {6, "Level 3"},   {7, "Level 3.1"},
                                         {8, "Level 3.2"},   {9, "Level 4"},   {10, "Level 4.1"}, {11, "Level 4.2"}};
inline constexpr NamedValue kLayers[] = {{0, "Layer 1"}, {1, "Layer 2"}};
// Here 0 maps to 44.1k, so this table cannot stand in for the channel records' sample-rate tables.
inline constexpr NamedValue kSampleRates[] = {{0, "44.1k"}, {1, "48k"}, {2, "32K"}};
// The codes are not in rate order: 3 is 224Kbps, listed after 384Kbps at 2.
inline constexpr NamedValue kAudioBitrates[] = {{0, "128Kbps"}, {1, "256Kbps"}, {2, "384Kbps"}, {3, "224Kbps"}};
inline constexpr NamedValue kAudioModes[] = {
    {0, "Stereo"}, {1, "Enhance Stereo"}, {2, "Dual Track"}, {3, "Single Track"}};
inline constexpr NamedValue kAudioInputs[] = {{0, "SDI Audio"}, {1, "Analog Audio"}};
// Shared by this system block's bitrate mode and by the rate control of both channel records.
inline constexpr NamedValue kBitrateModes[] = {{0, "CBR"}, {1, "VBR"}};

// Fields of the 25-byte video block run from offset 0 up to the reserved run that ends at 24.
constexpr WireField kVideoInput{.name = "videoInput", .label = "Video Input", .offset = 0,
                                .format = FieldFormat::kList, .values = kVideoInputs};
constexpr WireField kVideoMode{.name = "videoMode", .label = "Video Mode", .offset = 1, .format = FieldFormat::kList,
                               .values = kVideoModes};
constexpr WireField kContent{.name = "content", .label = "AV or Audio", .offset = 2, .format = FieldFormat::kList,
                             .values = kContents};
constexpr WireField kGop{.name = "gop", .label = "GOP", .offset = 3, .format = FieldFormat::kList, .values = kGops};
constexpr WireField kBrightness{.name = "brightness", .label = "Brightness", .offset = 4};
constexpr WireField kContrast{.name = "contrast", .label = "Contrast", .offset = 5};
constexpr WireField kSaturation{.name = "saturation", .label = "Saturaton", .offset = 6};
// Signed on the wire: the page types -128..127 and stores the byte's two's complement.
constexpr WireField kHue{.name = "hue", .label = "Hue", .offset = 7};
constexpr WireField kHeftContrast{.name = "heftContrast", .label = "Heft Contrast", .offset = 8};
constexpr WireField kPbSaturation{.name = "pbSaturation", .label = "Pb Saturation", .offset = 9};
constexpr WireField kPrSaturation{.name = "prSaturation", .label = "Pr Saturation", .offset = 10};
constexpr WireField kHeftBrightness{.name = "heftBrightness", .label = "Heft Brightness", .offset = 11};
constexpr WireField kPictureSize{.name = "pictureSize", .label = "Compress", .offset = 12,
                                 .format = FieldFormat::kList, .values = kPictureSizes};
// Its role is reserved, even though its label names a value. Byte 13 sits between picture size and
// profile.
constexpr WireField kCodingKind{.name = "codingKind", .label = "Coding kind (1 = H.264)", .offset = 13,
                                .role = FieldRole::kReserved};
constexpr WireField kProfile{.name = "profile", .label = "Video Profile", .offset = 14, .format = FieldFormat::kList,
                             .values = kProfiles};
constexpr WireField kLevel{.name = "level", .label = "Video Level", .offset = 15, .format = FieldFormat::kList,
                           .values = kLevels};
// Bytes 16–24 are reserved, and 16 + 9 = 25 is the video block size.
constexpr WireField kVideoKept{.name = "kept16", .label = "Reserved", .offset = 16, .width = 9,
                               .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// Offsets restart at 0 for the 16-byte audio block.
constexpr WireField kLayer{.name = "layer", .label = "Encoding Type", .offset = 0, .format = FieldFormat::kList,
                           .values = kLayers};
constexpr WireField kSampleRate{.name = "sampleRate", .label = "SampleRate", .offset = 1,
                                .format = FieldFormat::kList, .values = kSampleRates};
constexpr WireField kAudioBitrate{.name = "audioBitrate", .label = "Total Bitrate", .offset = 2,
                                  .format = FieldFormat::kList, .values = kAudioBitrates};
constexpr WireField kAudioMode{.name = "audioMode", .label = "Audio Mode", .offset = 3, .format = FieldFormat::kList,
                               .values = kAudioModes};
// A single reserved byte at 4 separates audio mode from audio input at 5.
constexpr WireField kAudioKept4{.name = "kept4", .label = "Reserved", .offset = 4, .role = FieldRole::kReserved};
constexpr WireField kAudioInput{.name = "audioInput", .label = "Audio Setting", .offset = 5,
                                .format = FieldFormat::kList, .values = kAudioInputs};
// Bytes 6–15, which close the 16-byte audio block.
constexpr WireField kAudioKept6{.name = "kept6", .label = "Reserved", .offset = 6, .width = 10,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// Offsets restart for the 90-byte system block. Two bytes hold 200–15000 Kbps, which fits well
// within 16 bits.
constexpr WireField kTotalBitrate{.name = "totalBitrate", .label = "Total Bitrate", .offset = 0, .width = 2,
                                  .unit = "Kbps", .minimum = 200, .maximum = 15000};
constexpr WireField kProgramNumber{.name = "programNumber", .label = "Program NO.", .offset = 2, .width = 2};
constexpr WireField kPmtPid{.name = "pmtPid", .label = "PMT PID", .offset = 4, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kVideoPid{.name = "videoPid", .label = "Video PID", .offset = 6, .width = 2,
                              .format = FieldFormat::kHex};
constexpr WireField kAudioPid{.name = "audioPid", .label = "Audio PID", .offset = 8, .width = 2,
                              .format = FieldFormat::kHex};
constexpr WireField kPcrPid{.name = "pcrPid", .label = "PCR PID", .offset = 10, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kBitrateMode{.name = "bitrateMode", .label = "Bitrate Mode", .offset = 12,
                                 .format = FieldFormat::kList, .values = kBitrateModes};
// One byte with no maximum set. The channel records' SDT insert, by contrast, is limited to 1.
constexpr WireField kInsertSdt{.name = "insertSdt", .label = "Insert SDT description", .offset = 13};
// A 32-byte slot at 14–45 whose text is held to 30 characters. The program name follows the same
// rule at 46–77.
constexpr WireField kProviderName{.name = "providerName", .label = "Provider Name", .offset = 14, .width = 32,
                                  .format = FieldFormat::kText, .textLimit = 30};
constexpr WireField kProgramName{.name = "programName", .label = "Program Name", .offset = 46, .width = 32,
                                 .format = FieldFormat::kText, .textLimit = 30};
// Bytes 78–89, which close the 90-byte system block.
constexpr WireField kSystemKept{.name = "kept78", .label = "Reserved", .offset = 78, .width = 12,
                                .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// Transport block (0x33/0x34): TS ID at 0–1, network id at 2–3, IP insert port at 4–5.
constexpr WireField kTsId{.name = "tsId", .label = "TS ID", .offset = 0, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kNetworkId{.name = "networkId", .label = "NET. ID", .offset = 2, .width = 2,
                               .format = FieldFormat::kHex};
constexpr WireField kIpInsertPort{.name = "ipInsertPort", .label = "IP Insert", .offset = 4, .width = 2};
// 6 + 128 = 134, the transport block size.
constexpr WireField kTransportKept{.name = "kept6", .label = "Reserved", .offset = 6, .width = 128,
                                   .format = FieldFormat::kBytes, .role = FieldRole::kReserved};

// No field covers status bytes 0–7. The bitrate is four bytes at 8–11, shown with three decimals
// in Mbps, and the lock byte at 12 ends the 13-byte reply.
constexpr WireField kStatusBitrate{.name = "bitrate", .label = "Bitrate", .offset = 8, .width = 4,
                                   .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbps"};
constexpr WireField kStatusLock{.name = "lock", .label = "Lock", .offset = 12, .format = FieldFormat::kHex};

// Compares the page parameter with kChannelParameter to choose between plain and channel framing.
const WireLayout& VideoLayout(int pageParameter);
const WireLayout& AudioLayout(int pageParameter);
const WireLayout& SystemLayout(int pageParameter);
const WireLayout& TransportLayout();
const WireLayout& StatusLayout();

// Page parameter of the 4-channel encoder: a channel byte before each block.
constexpr int kChannelParameter = 2;

}  // namespace SdEncoderBlocks
