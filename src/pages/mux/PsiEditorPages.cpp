/*
 * Registers the PSI editor and the NIT editor pages with the page registry under their class
 * names.
 */
#include "pages/mux/PsiEditorPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/mux/CMuxNitEditView.h"
#include "pages/mux/CMuxPsiView.h"

void RegisterPsiEditorPages(PageRegistry& registry) {
  registry.Register("CMuxPsiView", MakePageFactory<CMuxPsiView>());
  registry.Register("CMuxNitEditView", MakePageFactory<CMuxNitEditView>());
}
