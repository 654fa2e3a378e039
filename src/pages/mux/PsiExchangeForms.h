#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// How a PSI editor variant (its page parameter) exchanges tables with its
// device. Plain variants send bare sections; channel-tagged variants put the
// channel before every section and number PMTs from 0.
enum class PsiChannelChoice {
  kNone,        // no choice shown; requests carry 0 or nothing
  kSource,      // "Get From Input" / "Get From Local": requests carry the source byte
  kList,        // "Channel:" list; requests carry the list index
  kModuleList,  // "Channel-%d" for 1 to 4 x the reported module count
};

// Where the program nodes under "PMTs" come from.
enum class PsiPmtList {
  kMuxPage,       // the multiplex page's output programs (else the PAT's, channel 1, 1..N)
  kPatOneBased,   // the PAT's programs, requested as 1..N, the reply's channel taken as 1
  kPatZeroBased,  // the PAT's programs, requested as 0..N-1 (reply byte 0 = index)
  kTagged,        // the PAT's programs, 0..N-1, channel-tagged replies
};

struct PsiExchangeForm {
  int parameter;
  PsiChannelChoice choice;
  PsiPmtList pmtList;
  bool tagged;                 // table requests and replies carry a channel byte
  std::size_t patHead;         // bytes before the PAT in the 0x27 reply
  std::size_t pmtHead;         // bytes before the PMT in the 0x29 reply
  std::size_t fetchPrefix;     // length of the 0x27 request (its last byte the selection)
  const char* const* channels; // the drop-down entries
  std::size_t channelCount;
};

namespace PsiExchangeForms {

inline constexpr std::uint8_t kParse = 0x20;
inline constexpr std::uint8_t kGetPat = 0x27, kSetPat = 0x28;
inline constexpr std::uint8_t kGetPmt = 0x29, kSetPmt = 0x2A;
inline constexpr std::uint8_t kGetSdt = 0x2B, kSetSdt = 0x2C;
inline constexpr std::uint8_t kGetCat = 0x2D, kSetCat = 0x2E;
inline constexpr std::uint8_t kGetNit = 0x2F, kSetNit = 0x30;

inline constexpr std::uint8_t kSourceInput = 1;
inline constexpr std::uint8_t kSourceLocal = 2;
inline constexpr unsigned kMaxModules = 4;
inline constexpr int kWaitMs = 20000;
inline constexpr int kParseWaitMs = 80000;

// The form of a page parameter; null for one no device uses.
const PsiExchangeForm* Find(int parameter);
// Every form, for the simulator and the tests.
std::span<const PsiExchangeForm> All();

// The device whose PMT replies carry the channel-tagged head of five bytes in
// the otherwise two-byte variant 19.
inline constexpr std::uint16_t kLongPmtHeadType = 0x3104;
std::size_t PmtHead(const PsiExchangeForm& form, std::uint16_t typeCode);

// "Channel-1" .. "Channel-<4 x modules>" for the module-list variant.
std::vector<std::string> ModuleChannelNames(unsigned modules);

}  // namespace PsiExchangeForms
