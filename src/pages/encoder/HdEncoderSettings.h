/*
 * Describes the replies and writes of commands 0x60/0x61 for one encoder channel as constant field
 * tables, in three forms chosen by the reply head. Layout serves the scaler-marked and HD H.264
 * replies, Kind3Layout serves kind 3 and SdLayout serves kind 1, and LayoutOfReply picks among
 * them from bytes 0 and 7. The HD and kind-3 forms share the head fields, the 131-byte block at 9
 * and the program block at 140, but place their video and audio fields at different offsets within
 * the block. Some HD fields give a second reading of a byte that another field already names.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "pages/encoder/SdEncoderBlocks.h"
#include "wire/WireLayout.h"

// Video/audio settings of one channel of the HD encoders and of the
// modulators with an encoder input (0x60 reads, 0x61 writes). A read names
// the channel in byte 8 of nine; the reply's head says which module serves
// the channel and so which form the rest takes:
//  - byte 0 = 0x88: HD module with scaler; else byte 7 is the module kind:
//  - 1: SD MPEG-2 module, its 85-byte block from byte 8 (93 bytes in all);
//  - 3: H.264 module of the 4/8/12-channel units (byte 6 = channel count);
//  - any other: HD H.264 module (5: picture format fixed to AUTO).
// All but kind 1 carry a 131-byte video/audio block at 9 and the 205-byte
// program block at 140 (345 bytes). Writes send zeros in bytes 0-7 (kind 1:
// byte 7 = 1).
namespace HdEncoderSettings {

// 345 = 9 head bytes + the 131-byte block + the 205-byte program block; the kind-1 form is 93 = 8
// + 85 instead.
inline constexpr std::size_t kSize = 345;
inline constexpr std::size_t kSdSize = 93;
// The video/audio block starts right after the channel byte at 8, and every block offset below is
// written as kBlock + n.
inline constexpr std::size_t kBlock = 9;
// 140 = 9 + 131, so the program block begins where the video/audio block ends, just after
// kVertical's last byte at 139.
inline constexpr std::size_t kProgram = 140;
// The kind-1 block starts one byte earlier, so in a kind-1 reply offset 8 carries kSdStandard, the
// offset that kChannel names in the other forms.
inline constexpr std::size_t kSdBlock = 8;
// Byte 0 is tested before byte 7: a reply with 0x88 there takes the HD form, whatever byte 7
// holds.
inline constexpr std::uint8_t kScalerMarker = 0x88;
inline constexpr std::uint8_t kSdKind = 1;
inline constexpr std::uint8_t kH264Kind = 3;
// Kind 5 still takes the HD form (Layout); only its picture format differs, pinned to value 11.
inline constexpr std::uint8_t kAutoOnlyKind = 5;
inline constexpr std::size_t kKindOffset = 7;
// Byte 6 reads as a channel count only in kind-3 replies.
inline constexpr std::size_t kCountOffset = 6;
inline constexpr std::size_t kChannelOffset = 8;

// Position n in the list is the wire value n, and 11 (AUTO) is the value kAutoFormat names.
inline constexpr NamedValue kPictureFormats[] = {
    {0, "1920*1080*60p"},  {1, "1920*1080*59.94p"}, {2, "1920*1080*50p"},     {3, "1920*1080*60i"},
    {4, "1920*1080*59.94i"}, {5, "1920*1080*50i"},  {6, "1280*720*60p"},      {7, "1280*720*59.94p"},
    {8, "1280*720*50p"},   {9, "720*480*59.94i(N)"}, {10, "720*576*50i(P)"}, {11, "AUTO"}};
inline constexpr std::uint32_t kAutoFormat = 11;
// Wire values 0-7 are positions, not rates: a byte of 3 reads as 192Kbps. The kind-1 block reuses
// this list through kSdAudioBitrate.
inline constexpr NamedValue kAudioBitrates[] = {{0, "64Kbps"},  {1, "128Kbps"}, {2, "160Kbps"}, {3, "192Kbps"},
                                                {4, "224Kbps"}, {5, "256Kbps"}, {6, "320Kbps"}, {7, "384Kbps"}};
inline constexpr NamedValue kRateControls[] = {{0, "CBR"}, {1, "VBR"}};
// Levels by position; encoder variant 2 sends level numbers for positions 5-10.
inline constexpr NamedValue kLevels[] = {{0, "Level 1.2"}, {1, "Level 1.3"}, {2, "Level 2"},   {3, "Level 2.1"},
                                         {4, "Level 2.2"}, {5, "Level 3"},   {6, "Level 3.1"}, {7, "Level 3.2"},
                                         {8, "Level 4"},   {9, "Level 4.1"}, {10, "Level 4.2"}};
// Looked up by value: a byte of 31 reads as Level 3.1, the name at position 6 of kLevels. A value
// other than 30-32 or 40-42 has no name here. kK3Level uses this list too.
inline constexpr NamedValue kLevelNumbers[] = {{30, "Level 3"}, {31, "Level 3.1"}, {32, "Level 3.2"},
                                               {40, "Level 4"}, {41, "Level 4.1"}, {42, "Level 4.2"}};
// The kVariant value under which kLevel holds a level number (30 for Level 3) rather than a
// position (5 for Level 3).
inline constexpr std::uint32_t kLevelNumberVariant = 2;
inline constexpr NamedValue kAspects[] = {{0, "4:3"}, {1, "16:3"}};
inline constexpr NamedValue kFrameModes[] = {{0, "Interlaced"}, {1, "Progressive"}};
inline constexpr NamedValue kAudioModes[] = {{0, "Stereo"}, {1, "Single Channel"}};
inline constexpr NamedValue kInputs24[] = {{0, "HDMI"}, {1, "CVBS"}};
inline constexpr NamedValue kStbTypes[] = {{0, "Standard STB"}, {1, "Other STB"}};
inline constexpr NamedValue kAudioInterfaces[] = {{0, "Analog"}, {1, "HDMI"}};
inline constexpr NamedValue kScalerOutputs[] = {{0, "Close"}, {1, "1920*1080*50i"}, {2, "1280*720*50p"}};

// Byte 0 is compared with kScalerMarker when a reply is sorted; its kZeroed role matches the zeros
// that writes send in bytes 0-7.
constexpr WireField kMarker{.name = "marker", .label = "Module marker (0x88 = scaler)", .offset = 0,
                            .format = FieldFormat::kHex, .role = FieldRole::kZeroed};
constexpr WireField kChannelCount{.name = "channelCount", .label = "Channel count", .offset = kCountOffset,
                                  .role = FieldRole::kZeroed};
constexpr WireField kKind{.name = "kind", .label = "Module kind", .offset = kKindOffset, .role = FieldRole::kZeroed};
// Byte 8 lies outside the zeroed bytes 0-7, so this field carries no kZeroed role.
constexpr WireField kChannel{.name = "channel", .label = "Channel", .offset = kChannelOffset};

// The HD video/audio block.
constexpr WireField kInput{.name = "input", .label = "Input interface (1 = SDI)", .offset = kBlock + 0};
// Byte 10. The kind-3 form keeps the picture format at this offset but uses a list that starts at
// 3.
constexpr WireField kPictureFormat{.name = "pictureFormat", .label = "Video Pixel", .offset = kBlock + 1,
                                   .format = FieldFormat::kList, .values = kPictureFormats};
constexpr WireField kAudioBitrate{.name = "audioBitrate", .label = "Audio bitrate", .offset = kBlock + 2,
                                  .format = FieldFormat::kList, .values = kAudioBitrates};
// Byte 12, with its value list shared with the SD encoder pages.
constexpr WireField kProfile{.name = "profile", .label = "Video Profile", .offset = kBlock + 3,
                             .format = FieldFormat::kList, .values = SdEncoderBlocks::kProfiles};
constexpr WireField kRateControl{.name = "rateControl", .label = "Rate control", .offset = kBlock + 4,
                                 .format = FieldFormat::kList, .values = kRateControls};
// A list position, or a level number for encoder variant 2.
constexpr WireField kLevel{.name = "level", .label = "Video Level", .offset = kBlock + 5};
// Byte 16; its value decides how byte 14 (kLevel) is read, with 2 meaning a level number. Byte 15
// carries no field.
constexpr WireField kVariant{.name = "variant", .label = "Encoder variant", .offset = kBlock + 7,
                             .role = FieldRole::kReserved};
// Byte 17, limited to 0-127.
constexpr WireField kVolume{.name = "volume", .label = "Volume", .offset = kBlock + 8, .maximum = 127};
// Byte 18, read as an aspect list; kContrast names the same byte as a number from 0 to 200, so the
// two are alternative readings of one byte.
constexpr WireField kAspect{.name = "aspect", .label = "ASPECT SD", .offset = kBlock + 9, .format = FieldFormat::kList,
                            .values = kAspects};
constexpr WireField kContrast{.name = "contrast", .label = "Contrast", .offset = kBlock + 9, .maximum = 200};
constexpr WireField kFrameMode{.name = "frameMode", .label = "Frame Mode", .offset = kBlock + 10,
                               .format = FieldFormat::kList, .values = kFrameModes};
constexpr WireField kBrightness{.name = "brightness", .label = "Brightness (signed)", .offset = kBlock + 10};
constexpr WireField kAudioMode{.name = "audioMode", .label = "Audio Mode", .offset = kBlock + 11,
                               .format = FieldFormat::kList, .values = kAudioModes};
// Byte 20, the same byte as kAudioMode. kBrightness and kHue pair with kFrameMode and kAudioMode
// in the same way that kContrast pairs with kAspect.
constexpr WireField kHue{.name = "hue", .label = "Hue (signed)", .offset = kBlock + 11};
// Byte 23. Bytes 21 and 22, between kHue and here, carry no field.
constexpr WireField kStbType{.name = "stbType", .label = "STB Type", .offset = kBlock + 14,
                             .format = FieldFormat::kList, .values = kStbTypes};
constexpr WireField kAudioInterface{.name = "audioInterface", .label = "Audio Interface", .offset = kBlock + 15,
                                   .format = FieldFormat::kList, .values = kAudioInterfaces};
// Byte 135. The last three fields sit at the end of the 131-byte block: the scaler at 135 and the
// two sizes at 136-139.
constexpr WireField kScaler{.name = "scaler", .label = "Scaler output", .offset = kBlock + 126,
                            .format = FieldFormat::kList, .values = kScalerOutputs};
// The horizontal and vertical sizes fill bytes 136-139, ending the block at 140 = kProgram.
constexpr WireField kHorizontal{.name = "horizontal", .label = "Horizontal Size", .offset = kBlock + 127, .width = 2};
constexpr WireField kVertical{.name = "vertical", .label = "Vertical Size", .offset = kBlock + 129, .width = 2};

// The program block (all kinds but 1).
constexpr WireField kVideoBitrate{.name = "videoBitrate", .label = "Total Bitrate", .offset = kProgram + 0,
                                  .width = 2, .unit = "Kbps"};
// Bytes 143-174. Byte 142, after the two-byte bitrate at 140-141, has no name.
constexpr WireField kProviderName{.name = "providerName", .label = "Provider Name", .offset = kProgram + 3,
                                  .width = 32, .format = FieldFormat::kText};
constexpr WireField kProgramName{.name = "programName", .label = "Program Name", .offset = kProgram + 35,
                                 .width = 32, .format = FieldFormat::kText};
// Bytes 207-208. The four PIDs follow at 209, 211, 213 and 215, each capped at 0x1FFF, the largest
// 13-bit transport stream PID.
constexpr WireField kProgramNumber{.name = "programNumber", .label = "Program NO.", .offset = kProgram + 67,
                                   .width = 2};
constexpr WireField kPmtPid{.name = "pmtPid", .label = "PMT PID", .offset = kProgram + 69, .width = 2,
                            .format = FieldFormat::kHex, .maximum = 0x1FFF};
constexpr WireField kVideoPid{.name = "videoPid", .label = "Video PID", .offset = kProgram + 71, .width = 2,
                              .format = FieldFormat::kHex, .maximum = 0x1FFF};
constexpr WireField kAudioPid{.name = "audioPid", .label = "Audio PID", .offset = kProgram + 73, .width = 2,
                              .format = FieldFormat::kHex, .maximum = 0x1FFF};
constexpr WireField kPcrPid{.name = "pcrPid", .label = "PCR PID", .offset = kProgram + 75, .width = 2,
                            .format = FieldFormat::kHex, .maximum = 0x1FFF};
// Bytes 217-248, reserved. Bytes 249-344 of the program block carry no field.
constexpr WireField kInputFormat{.name = "inputFormat", .label = "Input format", .offset = kProgram + 77,
                                 .width = 32, .format = FieldFormat::kText, .role = FieldRole::kReserved};

// The kind-3 block.
inline constexpr NamedValue kK3AudioBitrates[] = {{64, "64 kbps"},   {96, "96 kbps"},   {112, "112 kbps"},
                                                  {128, "128 kbps"}, {160, "160 kbps"}, {192, "192 kbps"},
                                                  {224, "224 kbps"}, {256, "256 kbps"}, {320, "320 kbps"},
                                                  {384, "384 kbps"}};
// Kind-3 profile values are 1 and 2, not positions counted from 0.
inline constexpr NamedValue kK3Profiles[] = {{1, "High"}, {2, "Main"}};
// The list starts at 3, so values 0-2 (the 1080p formats of the HD list) have no name in the
// kind-3 form.
inline constexpr NamedValue kK3PictureFormats[] = {
    {3, "1920*1080*60i"}, {4, "1920*1080*59.94i"}, {5, "1920*1080*50i"},     {6, "1280*720*60p"},
    {7, "1280*720*59.94p"}, {8, "1280*720*50p"},   {9, "720*480*59.94i(N)"}, {10, "720*576*50i(P)"},
    {11, "AUTO"}};
inline constexpr NamedValue kK3AudioModes[] = {{0, "Stereo"}, {1, "Mono"}};
inline constexpr NamedValue kK3Aspects[] = {{0, "4:3"}, {1, "16:9"}};
// Kind-3 fields reuse the names and labels of the HD fields but sit at their own offsets in the
// same block, so the two forms need separate field lists.
constexpr WireField kK3PictureFormat{.name = "pictureFormat", .label = "Video Pixel", .offset = kBlock + 1,
                                     .format = FieldFormat::kList, .values = kK3PictureFormats};
// Bytes 11-12 hold the rate itself in kbps, because 320 and 384 do not fit in one byte; the HD
// form sends a position 0-7 in byte 11 instead.
constexpr WireField kK3AudioBitrate{.name = "audioBitrate", .label = "Audio bitrate", .offset = kBlock + 2,
                                    .width = 2, .format = FieldFormat::kList, .values = kK3AudioBitrates};
// Byte 13, after the two-byte bitrate. Rate control at 14 and level at 15 each sit one byte later
// than in the HD form.
constexpr WireField kK3Profile{.name = "profile", .label = "Video Profile", .offset = kBlock + 4,
                               .format = FieldFormat::kList, .values = kK3Profiles};
constexpr WireField kK3RateControl{.name = "rateControl", .label = "Rate control", .offset = kBlock + 5,
                                   .format = FieldFormat::kList, .values = kRateControls};
// Here the level is always a level number (30 for Level 3), with no variant byte to consult.
constexpr WireField kK3Level{.name = "level", .label = "Video Level", .offset = kBlock + 6,
                             .format = FieldFormat::kList, .values = kLevelNumbers};
// Byte 18. Audio mode, frame mode and aspect follow at 23, 24 and 25.
constexpr WireField kK3Volume{.name = "volume", .label = "Volume", .offset = kBlock + 9, .maximum = 127};
constexpr WireField kK3AudioMode{.name = "audioMode", .label = "Audio Mode", .offset = kBlock + 14,
                                 .format = FieldFormat::kList, .values = kK3AudioModes};
constexpr WireField kK3FrameMode{.name = "frameMode", .label = "Frame Mode", .offset = kBlock + 15,
                                 .format = FieldFormat::kList, .values = kFrameModes};
constexpr WireField kK3Aspect{.name = "aspect", .label = "Aspect", .offset = kBlock + 16,
                              .format = FieldFormat::kList, .values = kK3Aspects};

// The SD module block (kind 1), from byte 8.
inline constexpr NamedValue kSdOptions[] = {{0, "Disable"}, {1, "Enable"}};
// Byte 10 of a kind-1 reply holds the position in this list.
inline constexpr NamedValue kSdPictureSizes[] = {{0, "D1"}, {1, "3/4D1"}, {2, "2/3D1"}, {3, "HD1"}, {4, "SIF"}};
inline constexpr NamedValue kSdSamplings[] = {{0, "44.1KHz"}, {1, "48KHz"}, {2, "32KHz"}};
inline constexpr NamedValue kSdAudioModes[] = {
    {0, "Stereo"}, {1, "Joint stereo"}, {2, "Dual channel"}, {3, "Single channel"}};
// The same byte 7 as kKind, but with a reserved role rather than a zeroed one, which matches
// kind-1 writes carrying 1 there.
constexpr WireField kSdKindField{.name = "kind", .label = "Module kind", .offset = kKindOffset,
                                 .role = FieldRole::kReserved};
// Byte 8, the first field of the kind-1 block, whose fields run up to byte 92.
constexpr WireField kSdStandard{.name = "videoStandard", .label = "Video standard", .offset = kSdBlock + 0,
                                .format = FieldFormat::kList, .values = SdEncoderBlocks::kVideoModes};
constexpr WireField kSdOption{.name = "videoOption", .label = "Video option", .offset = kSdBlock + 1,
                              .format = FieldFormat::kList, .values = kSdOptions};
constexpr WireField kSdPictureSize{.name = "pictureSize", .label = "Picture size", .offset = kSdBlock + 2,
                                   .format = FieldFormat::kList, .values = kSdPictureSizes};
constexpr WireField kSdAudioCoding{.name = "audioCoding", .label = "Audio Coding", .offset = kSdBlock + 3,
                                   .format = FieldFormat::kList, .values = SdEncoderBlocks::kLayers};
constexpr WireField kSdSampling{.name = "audioSampling", .label = "Audio Sampling", .offset = kSdBlock + 4,
                                .format = FieldFormat::kList, .values = kSdSamplings};
// Byte 13, reusing the HD position list, so a byte of 5 reads as 256Kbps.
constexpr WireField kSdAudioBitrate{.name = "audioBitrate", .label = "Audio bitrate", .offset = kSdBlock + 5,
                                    .format = FieldFormat::kList, .values = kAudioBitrates};
constexpr WireField kSdAudioMode{.name = "audioMode", .label = "Audio Mode", .offset = kSdBlock + 6,
                                 .format = FieldFormat::kList, .values = kSdAudioModes};
// Bytes 15-16. The program number and the four PIDs follow in two-byte steps up to byte 26.
constexpr WireField kSdVideoBitrate{.name = "videoBitrate", .label = "Total Bitrate", .offset = kSdBlock + 7,
                                    .width = 2, .unit = "Kbps"};
constexpr WireField kSdProgramNumber{.name = "programNumber", .label = "Program NO.", .offset = kSdBlock + 9,
                                     .width = 2};
constexpr WireField kSdPmtPid{.name = "pmtPid", .label = "PMT PID", .offset = kSdBlock + 11, .width = 2,
                              .format = FieldFormat::kHex};
constexpr WireField kSdVideoPid{.name = "videoPid", .label = "Video PID", .offset = kSdBlock + 13, .width = 2,
                                .format = FieldFormat::kHex};
constexpr WireField kSdAudioPid{.name = "audioPid", .label = "Audio PID", .offset = kSdBlock + 15, .width = 2,
                                .format = FieldFormat::kHex};
constexpr WireField kSdPcrPid{.name = "pcrPid", .label = "PCR PID", .offset = kSdBlock + 17, .width = 2,
                              .format = FieldFormat::kHex};
// Byte 27. Byte 28, before the provider name, carries no field.
constexpr WireField kSdRateControl{.name = "rateControl", .label = "Rate control", .offset = kSdBlock + 19,
                                   .format = FieldFormat::kList, .values = kRateControls};
constexpr WireField kSdProviderName{.name = "providerName", .label = "Provider Name", .offset = kSdBlock + 21,
                                    .width = 32, .format = FieldFormat::kText};
// Bytes 61-92, so the kind-1 reply ends exactly at kSdSize = 93.
constexpr WireField kSdProgramName{.name = "programName", .label = "Program Name", .offset = kSdBlock + 53,
                                   .width = 32, .format = FieldFormat::kText};

const WireLayout& Layout();       // HD module (and kind 0x88, kind 5)
// Chosen when byte 0 is not 0x88 and byte 7 is 3.
const WireLayout& Kind3Layout();  // guard: byte 7 = 3
// Chosen when byte 0 is not 0x88 and byte 7 is 1. Its fields stop at byte 92, so no program block
// at 140 applies.
const WireLayout& SdLayout();     // guard: byte 7 = 1; 93 bytes
// The form a read reply takes, by its head; null for a reply too short to tell.
const WireLayout* LayoutOfReply(std::span<const std::uint8_t> payload);

}  // namespace HdEncoderSettings
