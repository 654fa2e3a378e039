#include "pages/mux/MuxPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/mux/PsiEditorPages.h"

// One line per page class of the family, as each is built.
void RegisterMuxPages(PageRegistry& registry) {
  RegisterPsiEditorPages(registry);
}
