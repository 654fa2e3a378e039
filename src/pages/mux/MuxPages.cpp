#include "pages/mux/MuxPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/mux/MuxChannelPages.h"
#include "pages/mux/MuxMonitorPages.h"
#include "pages/mux/PsiEditorPages.h"

// One line per group of the family's pages, as each is built.
void RegisterMuxPages(PageRegistry& registry) {
  RegisterMuxChannelPages(registry);
  RegisterMuxMonitorPages(registry);
  RegisterPsiEditorPages(registry);
}
