/*
 * Registers the STB key controller page with the page registry.
 */
#include "pages/stb/StbPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/stb/CStbKeyCtrl.h"

void RegisterStbPages(PageRegistry& registry) { registry.Register("CStbKeyCtrl", MakePageFactory<CStbKeyCtrl>()); }
