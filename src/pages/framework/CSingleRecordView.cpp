/*
 * Implements a page that edits one record over its device link. Get sends the read command with
 * ReadRequest's bytes and Set sends the write command with BuildPayload's bytes, each either
 * waiting up to waitLimitMs_ or sent without a wait. Replies arrive in OnDeviceResponse: a
 * separate write acknowledgement goes to WriteAccepted, and read replies are decoded by
 * TakeReadReply with the layout from LayoutForReply. Only a decoded reply replaces lastRead_,
 * marks the read need met and calls ShowRecord.
 */
#include "pages/framework/CSingleRecordView.h"

#include <QPushButton>

#include "link/LinkFrame.h"
#include "wire/WireFraming.h"
#include "pages/framework/FormBuilder.h"

CSingleRecordView::CSingleRecordView(PageServices& services, int parameter, const WireLayout& layout,
                                     int waitLimitMs, QWidget* parent)
    : CFormTemplateView(services, parameter, parent), lastRead_(layout), waitLimitMs_(waitLimitMs) {
  // The need declared here is met only by MarkRead(kRecordRead) after a read reply decodes.
  DeclareWriteNeeds(kRecordRead);
}

// Zero codes are skipped: a read command 0x21 with write command 0 gives {0x21}; equal nonzero
// codes are both pushed.
std::vector<std::uint8_t> CSingleRecordView::HandledReplyCodes() const {
  std::vector<std::uint8_t> codes;
  for (std::uint8_t code : {lastRead_.layout().readCommand, lastRead_.layout().writeCommand})
    if (code != 0) codes.push_back(code);
  return codes;
}

void CSingleRecordView::AddGetSetButtons(FormBuilder& form, int getId, int setId) {
  connect(form.Button(getId, QStringLiteral("Get")), &QPushButton::clicked, this, [this] { Get(); });
  connect(form.Button(setId, QStringLiteral("Set")), &QPushButton::clicked, this, [this] { Set(); });
}

// Copies the layout's initial request bytes; subclasses override this to send a selector instead.
std::vector<std::uint8_t> CSingleRecordView::ReadRequest() const {
  const auto& initial = lastRead_.layout().request.initial;
  return {initial.begin(), initial.end()};
}

// Empties the record but keeps its layout, so later replies still decode.
void CSingleRecordView::ClearDeviceData() { lastRead_ = WireRecord(lastRead_.layout()); }

// An unbound page sends nothing on its first showing.
void CSingleRecordView::OnInitialUpdate() {
  if (boundDevice()) Get();
}

void CSingleRecordView::OnShownAgain() { Get(); }

void CSingleRecordView::Get() {
  // Offline returns without a message or a wait.
  if (!DeviceOnline()) return;
  const std::vector<std::uint8_t> request = ReadRequest();
  if (waitOnRead_)
    SendAndWait(lastRead_.layout().readCommand, waitLimitMs_, request.data(), request.size());
  else
    SendCommand(lastRead_.layout().readCommand, request.data(), request.size());
}

void CSingleRecordView::Set() {
  if (!DeviceOnline() || !CheckReadBeforeWrite()) return;
  const auto payload = BuildPayload();
  // An empty optional means BuildPayload has already told the operator why.
  if (!payload) return;
  if (waitOnWrite_)
    SendAndWait(lastRead_.layout().writeCommand, waitLimitMs_, payload->data(), payload->size());
  else
    SendCommand(lastRead_.layout().writeCommand, payload->data(), payload->size());
}

const WireLayout* CSingleRecordView::LayoutForReply(const ReplyView& reply) const {
  (void)reply;
  return &lastRead_.layout();
}

void CSingleRecordView::OnDeviceResponse(const ReplyView& reply) {
  const WireLayout& own = lastRead_.layout();
  // The acknowledgement path applies only when the write code differs from the read code; a shared
  // code is handled as a read reply. Outside a wait, such a reply falls to the next check and is
  // dropped.
  if (reply.command() == own.writeCommand && own.writeCommand != own.readCommand && isBusy()) {
    if (WriteAccepted(own, reply.payload())) ReportSettingsWritten();
    return;
  }
  if (reply.command() != own.readCommand) return;
  TakeReadReply(reply);
  // Every read reply, whole, short or empty, is followed by the version request.
  if (versionAfterRead_) SendCommand(LinkFrame::kVersion);
}

void CSingleRecordView::TakeReadReply(const ReplyView& reply) {
  // An empty read reply only ends the wait.
  if (reply.size() == 0) return;
  // A subclass returning null here leaves lastRead_ and the controls untouched.
  const WireLayout* layout = LayoutForReply(reply);
  if (!layout) return;
  auto record = WireRecord::Decode(*layout, reply);
  if (!record) return;  // shorter than the layout: nothing to show
  // Assigned only after a successful decode, so a short reply never clears earlier data.
  lastRead_ = *record;
  MarkRead(kRecordRead);
  ShowRecord(lastRead_);
}
