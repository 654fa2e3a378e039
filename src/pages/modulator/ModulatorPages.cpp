#include "pages/modulator/ModulatorPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/modulator/CDVBTView.h"
#include "pages/modulator/CQamBaseView.h"
#include "pages/modulator/CmuxQAM.h"
#include "pages/modulator/Cdtmb4.h"
#include "pages/modulator/Cqam4.h"
#include "pages/modulator/Ctuner2qam.h"
#include "pages/framework/CUnbuiltPageView.h"

void RegisterModulatorPages(PageRegistry& registry) {
  registry.Register("CQamBaseView", MakePageFactory<CQamBaseView>());
  registry.Register("CmuxQAM", MakePageFactory<CmuxQAM>());
  registry.Register("CDVBTView", MakePageFactory<CDVBTView>());
  registry.Register("Cdtmb4", MakePageFactory<Cdtmb4>());
  registry.Register("Ctuner2qam", MakePageFactory<Ctuner2qam>());
  registry.Register("Cqam4", [](PageServices& services, int parameter, QWidget* parent) -> CFormTemplateView* {
    // The sixteen-channel variant is not built yet.
    if (parameter == 102) return new CUnbuiltPageView(services, parameter, QStringLiteral("Cqam4"), parent);
    return new Cqam4(services, parameter, parent);
  });
}
