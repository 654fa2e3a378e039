/*
 * Fits the decoder page to four channels by tab: the read request is the tab's channel number, and
 * replies are matched by the channel byte they carry, found at an offset that depends on the
 * command. Replies for another channel get no layout, and a reply naming an invalid channel is
 * stopped with a message before the base view sees it.
 */
#include "pages/receiver/Cdecoder4.h"

#include "pages/receiver/CiDecoder.h"

namespace {

namespace D = CiDecoder;

// Where a reply names its channel: after the counts in a read, first in the
// write's acknowledgement.
constexpr std::size_t kReadChannelAt = D::kHeadSize;
constexpr std::size_t kWriteChannelAt = 0;

}  // namespace

Cdecoder4::Cdecoder4(PageServices& services, int parameter, QWidget* parent)
    : CIRD_CAM_decoder(services, parameter, D::ChannelLayout(), int(ReceiverChannel::kCount), QStringLiteral("Volume(0~100)"),
                       parent) {}

std::vector<std::uint8_t> Cdecoder4::ReadRequest() const { return {std::uint8_t(channelTab() + 1)}; }

std::optional<std::uint8_t> Cdecoder4::ReplyChannel(const ReplyView& reply) const {
  // A read reply carries its channel after the head (kHeadSize); every other command is read at
  // offset 0.
  const std::size_t at = reply.command() == D::kReadCommand ? kReadChannelAt : kWriteChannelAt;
  // A payload too short to hold the byte names no channel.
  if (reply.payload().size() <= at) return std::nullopt;
  return reply.payload()[at];
}

const WireLayout* Cdecoder4::LayoutForReply(const ReplyView& reply) const {
  const auto channel = ReplyChannel(reply);
  // A reply with no channel, or for a channel other than the tab shown, is given no layout.
  if (!channel || *channel != channelTab() + 1) return nullptr;
  return CIRD_CAM_decoder::LayoutForReply(reply);
}

void Cdecoder4::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() == D::kReadCommand || reply.command() == D::kWriteCommand) {
    // Refused whole: neither the controls change nor a write counts as done.
    const auto channel = ReplyChannel(reply);
    // A reply that names no channel is passed on unchecked.
    if (channel && !ReceiverChannel::IsValid(*channel)) {
      ShowMessage(reply.command() == D::kReadCommand ? QStringLiteral("Channel Error 9527")
                                                     : QStringLiteral("Channel Error 9528"));
      return;
    }
  }
  CIRD_CAM_decoder::OnDeviceResponse(reply);
}
