/*
 * Holds the fixed table of exchange forms, one per page parameter, and the lookups over it.
 */
#include "pages/mux/PsiExchangeForms.h"

#include <iterator>

namespace PsiExchangeForms {
namespace {

constexpr const char* kSingle[] = {"Channel A"};
constexpr const char* kFourLetters[] = {"Channel A", "Channel B", "Channel C", "Channel D"};
constexpr const char* kTwoLetters[] = {"Channel A", "Channel B"};
constexpr const char* kThreeNumbers[] = {"Channel-1", "Channel-2", "Channel-3"};
constexpr const char* kFourNumbers[] = {"Channel-1", "Channel-2", "Channel-3", "Channel-4"};

// Expands to a channel array and its element count, the last two fields of a form.
#define PSI_CHANNELS(list) list, std::size(list)
using C = PsiChannelChoice;
using L = PsiPmtList;

// Fields in order: parameter, channel choice, PMT list, tagged, PAT head, PMT head, fetch prefix,
// channel names. For example, parameter 102 tags every table with a channel byte, finds 9 bytes
// before the PAT and sends a 9-byte PAT request.
constexpr PsiExchangeForm kForms[] = {
    {0, C::kNone, L::kMuxPage, false, 0, 2, 1, PSI_CHANNELS(kSingle)},
    {16, C::kSource, L::kPatOneBased, false, 1, 2, 1, PSI_CHANNELS(kSingle)},
    {17, C::kList, L::kTagged, true, 1, 5, 1, PSI_CHANNELS(kFourLetters)},
    {19, C::kNone, L::kTagged, true, 1, 2, 1, PSI_CHANNELS(kSingle)},
    {38, C::kList, L::kTagged, true, 1, 5, 1, PSI_CHANNELS(kThreeNumbers)},
    {39, C::kList, L::kTagged, true, 1, 5, 1, PSI_CHANNELS(kTwoLetters)},
    {64, C::kNone, L::kPatOneBased, false, 0, 2, 1, PSI_CHANNELS(kSingle)},
    {65, C::kNone, L::kPatZeroBased, false, 0, 2, 1, PSI_CHANNELS(kSingle)},
    {96, C::kNone, L::kPatOneBased, false, 0, 2, 1, PSI_CHANNELS(kSingle)},
    {102, C::kModuleList, L::kTagged, true, 9, 5, 9, PSI_CHANNELS(kFourNumbers)},
};
#undef PSI_CHANNELS

}  // namespace

// Linear search; null when no form has the parameter.
const PsiExchangeForm* Find(int parameter) {
  for (const auto& form : kForms)
    if (form.parameter == parameter) return &form;
  return nullptr;
}

std::span<const PsiExchangeForm> All() { return kForms; }

std::size_t PmtHead(const PsiExchangeForm& form, std::uint16_t typeCode) {
  // Only parameter 19 with that device type gets the five-byte head; every other form keeps its
  // own.
  return form.parameter == 19 && typeCode == kLongPmtHeadType ? 5 : form.pmtHead;
}

std::vector<std::string> ModuleChannelNames(unsigned modules) {
  std::vector<std::string> names;
  // 2 modules give Channel-1 to Channel-8; 0 gives an empty list.
  for (unsigned i = 1; i <= 4 * modules; ++i) names.push_back("Channel-" + std::to_string(i));
  return names;
}

}  // namespace PsiExchangeForms
