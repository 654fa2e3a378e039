/*
 * Registers the five gateway and adapter page classes with the page registry. Each one is keyed by
 * its class name and comes with a factory that builds that page type.
 */
#include "pages/receiver/GatewayPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/receiver/C4e1_asi.h"
#include "pages/receiver/CASIDistributorView.h"
#include "pages/receiver/CDS3AdapterView.h"
#include "pages/receiver/CIPGateWayView1.h"
#include "pages/receiver/Casi2ip.h"

void RegisterGatewayPages(PageRegistry& registry) {
  registry.Register("CIPGateWayView1", MakePageFactory<CIPGateWayView1>());
  registry.Register("Casi2ip", MakePageFactory<Casi2ip>());
  registry.Register("C4e1_asi", MakePageFactory<C4e1_asi>());
  registry.Register("CDS3AdapterView", MakePageFactory<CDS3AdapterView>());
  registry.Register("CASIDistributorView", MakePageFactory<CASIDistributorView>());
}
