#include "pages/BuiltPageClasses.h"

#include <algorithm>

namespace {

// One line per built class, under its family; a family adds its classes here
// as it registers them with the desktop.
constexpr std::string_view kBuiltPageClasses[] = {
    // modulator
    "CQamBaseView",
    "CmuxQAM",
    // mux
    "CMuxNitEditView",
    "CMuxPsiView",
};

}  // namespace

std::span<const std::string_view> BuiltPageClasses() { return kBuiltPageClasses; }

bool IsPageClassBuilt(std::string_view pageClass) {
  return std::find(std::begin(kBuiltPageClasses), std::end(kBuiltPageClasses), pageClass) !=
         std::end(kBuiltPageClasses);
}
