/*
 * Registers each modulator page class with the page registry under its own class name, pairing
 * that name with a factory that builds the class.
 */
#include "pages/modulator/ModulatorPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/modulator/CDVBTView.h"
#include "pages/modulator/CQamBaseView.h"
#include "pages/modulator/CmuxQAM.h"
#include "pages/modulator/Cdtmb4.h"
#include "pages/modulator/Cqam4.h"
#include "pages/modulator/Cqam16.h"
#include "pages/modulator/Ctuner2qam.h"

// Seven pages; a new one needs both its include and a line here.
void RegisterModulatorPages(PageRegistry& registry) {
  registry.Register("CQamBaseView", MakePageFactory<CQamBaseView>());
  registry.Register("CmuxQAM", MakePageFactory<CmuxQAM>());
  registry.Register("CDVBTView", MakePageFactory<CDVBTView>());
  registry.Register("Cdtmb4", MakePageFactory<Cdtmb4>());
  registry.Register("Ctuner2qam", MakePageFactory<Ctuner2qam>());
  registry.Register("Cqam4", MakePageFactory<Cqam4>());
  registry.Register("Cqam16", MakePageFactory<Cqam16>());
}
