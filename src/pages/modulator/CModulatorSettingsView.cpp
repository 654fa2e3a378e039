#include "pages/modulator/CModulatorSettingsView.h"

CModulatorSettingsView::CModulatorSettingsView(PageServices& services, int parameter, const WireLayout& layout,
                                               QWidget* parent)
    : CFormTemplateView(services, parameter, parent), lastRead_(layout) {
  DeclareWriteNeeds(kSettingsRead);
}

void CModulatorSettingsView::ClearDeviceData() { lastRead_ = WireRecord(lastRead_.layout()); }

void CModulatorSettingsView::OnInitialUpdate() {
  if (boundDevice()) Get();
}

void CModulatorSettingsView::showEvent(QShowEvent* event) {
  const bool waiting = isBusy();
  CFormTemplateView::showEvent(event);
  // Every showing reads again, unless a read is already on its way.
  if (boundDevice() && !waiting && !isBusy()) Get();
}

std::vector<std::uint8_t> CModulatorSettingsView::HandledReplyCodes() const {
  return {lastRead_.layout().readCommand, lastRead_.layout().writeCommand};
}

void CModulatorSettingsView::Get() {
  if (!DeviceOnline()) return;
  SendAndWait(lastRead_.layout().readCommand, kCommandWaitMs);
}

void CModulatorSettingsView::Set() {
  if (!DeviceOnline() || !CheckReadBeforeWrite()) return;
  const auto payload = BuildPayload();
  if (!payload) return;
  SendAndWait(lastRead_.layout().writeCommand, kCommandWaitMs, payload->data(), payload->size());
}

void CModulatorSettingsView::OnDeviceResponse(const ReplyView& reply) {
  // An empty read reply and the write acknowledgement only end the wait (the base does that).
  if (reply.command() != lastRead_.layout().readCommand || reply.size() == 0) return;
  auto record = WireRecord::Decode(lastRead_.layout(), reply);
  if (!record) return;  // shorter than the layout: nothing to show
  lastRead_ = *record;
  MarkRead(kSettingsRead);
  ShowRecord(lastRead_);
}
