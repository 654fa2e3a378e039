#pragma once
#include "pages/receiver/CIRD_CAM_decoder.h"

// "Program" tab of the four-channel decoder: the decoder page with one tab
// per channel, each read with 0x73 by its channel number (1-4) and written
// with 0x74 together with that number. A reply naming a channel outside 1-4
// is refused with the device's own error numbers, and a read of another
// channel than the tab shown is not taken for it.
class Cdecoder4 : public CIRD_CAM_decoder {
  Q_OBJECT

 public:
  Cdecoder4(PageServices& services, int parameter, QWidget* parent = nullptr);

 protected:
  void OnDeviceResponse(const ReplyView& reply) override;
  const WireLayout* LayoutForReply(const ReplyView& reply) const override;
  std::vector<std::uint8_t> ReadRequest() const override;

 private:
  // The channel number a reply names, if it carries one.
  std::optional<std::uint8_t> ReplyChannel(const ReplyView& reply) const;
};
