#include "pages/framework/PageRegistry.h"

// Each page family registers its classes here, one line per family.
void RegisterBuiltPages(PageRegistry& registry) { (void)registry; }
