/*
 * Registers the multi-IP page class with the page registry under its class name.
 */
#include "pages/receiver/MultiIpPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/receiver/CMultiIPout.h"

void RegisterMultiIpPages(PageRegistry& registry) {
  registry.Register("CMultiIPout", MakePageFactory<CMultiIPout>());
}
