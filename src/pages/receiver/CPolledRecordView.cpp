/*
 * Adds a status poll to a single-record page. OnInitialUpdate starts the timer only when a device
 * is bound, and each tick sends the status command. Replies with that command are decoded with
 * statusLayout_ and passed to ShowStatus instead of going to the base class, while all other
 * replies go to the base class.
 */
#include "pages/receiver/CPolledRecordView.h"

CPolledRecordView::CPolledRecordView(PageServices& services, int parameter, const WireLayout& layout,
                                     const WireLayout& statusLayout, int waitLimitMs, QWidget* parent)
    : CSingleRecordView(services, parameter, layout, waitLimitMs, parent), statusLayout_(statusLayout) {}

std::vector<std::uint8_t> CPolledRecordView::HandledReplyCodes() const {
  std::vector<std::uint8_t> codes = CSingleRecordView::HandledReplyCodes();
  codes.push_back(statusLayout_.readCommand);
  return codes;
}

void CPolledRecordView::OnInitialUpdate() {
  if (boundDevice()) StartStatusPoll(kStatusTimer, kStatusPollMs);
  CSingleRecordView::OnInitialUpdate();
}

void CPolledRecordView::OnStatusPoll() { SendCommand(statusLayout_.readCommand); }

void CPolledRecordView::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() != statusLayout_.readCommand) {
    CSingleRecordView::OnDeviceResponse(reply);
    return;
  }
  if (const auto status = WireRecord::Decode(statusLayout_, reply.payload())) ShowStatus(*status);
}
