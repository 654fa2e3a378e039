#include "pages/framework/PageRegistry.h"
#include "pages/modulator/ModulatorPages.h"
#include "pages/mux/MuxPages.h"
#include "pages/scrambler/ScramblerPages.h"

// Each page family registers its classes here, one line per family.
void RegisterBuiltPages(PageRegistry& registry) {
  RegisterModulatorPages(registry);
  RegisterMuxPages(registry);
  RegisterScramblerPages(registry);
}
