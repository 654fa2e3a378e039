#include "pages/modulator/ModulatorPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/modulator/CQamBaseView.h"
#include "pages/modulator/CmuxQAM.h"

void RegisterModulatorPages(PageRegistry& registry) {
  registry.Register("CQamBaseView", MakePageFactory<CQamBaseView>());
  registry.Register("CmuxQAM", MakePageFactory<CmuxQAM>());
}
