/*
 * Fills a page registry with every built page family by calling each family's registration
 * function in turn.
 */
#include "pages/encoder/EncoderPages.h"
#include "pages/framework/PageRegistry.h"
#include "pages/modulator/ModulatorPages.h"
#include "pages/mux/MuxPages.h"
#include "pages/receiver/MultiIpPages.h"
#include "pages/receiver/GatewayPages.h"
#include "pages/receiver/ReceiverPages.h"
#include "pages/scrambler/ScramblerPages.h"
#include "pages/stb/StbPages.h"

// Each page family registers its classes here, one line per family.
void RegisterBuiltPages(PageRegistry& registry) {
  // A family added here also needs its class names in BuiltPageClasses, which a test compares with
  // this registry.
  RegisterModulatorPages(registry);
  RegisterMuxPages(registry);
  RegisterEncoderPages(registry);
  RegisterReceiverPages(registry);
  RegisterGatewayPages(registry);
  RegisterScramblerPages(registry);
  RegisterMultiIpPages(registry);
  RegisterStbPages(registry);
}
