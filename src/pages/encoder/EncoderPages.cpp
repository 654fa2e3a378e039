/*
 * Registers eleven encoder page classes with the page registry. Each class is registered under a
 * string spelled exactly as its class name, paired with the factory MakePageFactory builds for
 * that class.
 */
#include "pages/encoder/EncoderPages.h"

#include "pages/encoder/CEncoderASIView.h"
#include "pages/encoder/CEncoderAudioView.h"
#include "pages/encoder/CEncoderIPOutView.h"
#include "pages/encoder/CEncoderPublicView.h"
#include "pages/encoder/CEncoderSystemView.h"
#include "pages/encoder/CEncoderVideoView.h"
#include "pages/encoder/Cencoder8.h"
#include "pages/encoder/CencoderHDav.h"
#include "pages/encoder/CencoderHDsystems.h"
#include "pages/encoder/Cmagnum.h"
#include "pages/encoder/encoderHD4in1_av.h"
#include "pages/framework/PageRegistry.h"

// Adding a page takes one more call here, with both its name string and its factory.
void RegisterEncoderPages(PageRegistry& registry) {
  registry.Register("CEncoderPublicView", MakePageFactory<CEncoderPublicView>());
  registry.Register("CEncoderVideoView", MakePageFactory<CEncoderVideoView>());
  registry.Register("CEncoderAudioView", MakePageFactory<CEncoderAudioView>());
  registry.Register("CEncoderSystemView", MakePageFactory<CEncoderSystemView>());
  registry.Register("CEncoderIPOutView", MakePageFactory<CEncoderIPOutView>());
  registry.Register("Cencoder8", MakePageFactory<Cencoder8>());
  registry.Register("Cmagnum", MakePageFactory<Cmagnum>());
  registry.Register("encoderHD4in1_av", MakePageFactory<encoderHD4in1_av>());
  registry.Register("CEncoderASIView", MakePageFactory<CEncoderASIView>());
  registry.Register("CencoderHDav", MakePageFactory<CencoderHDav>());
  registry.Register("CencoderHDsystems", MakePageFactory<CencoderHDsystems>());
}
