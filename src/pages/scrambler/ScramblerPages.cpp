/*
 * Registers the three scrambler page classes with the page registry, each under its class name
 * with a factory that builds it.
 */
#include "pages/scrambler/ScramblerPages.h"

#include "pages/framework/PageRegistry.h"
#include "pages/scrambler/CScrambleView.h"
#include "pages/scrambler/Cqam4_sas.h"
#include "pages/scrambler/Scrambler_qam.h"

void RegisterScramblerPages(PageRegistry& registry) {
  registry.Register("Scrambler_qam", MakePageFactory<Scrambler_qam>());
  registry.Register("CScrambleView", MakePageFactory<CScrambleView>());
  registry.Register("Cqam4_sas", MakePageFactory<Cqam4_sas>());
}
