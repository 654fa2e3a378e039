/*
 * Builds a page with a two-column list and a "Get" button. Get clears the list and sends a read
 * request, and only the matching reply, taken while the page waits, is turned into rows: each
 * present PID as a 1-based index and its hex value.
 */
#include "pages/mux/CpidMonitor.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "pages/framework/ReportList.h"
#include "pages/mux/PidMonitorBitmap.h"
#include "wire/WireFraming.h"

namespace {

namespace P = PidMonitorBitmap;

}  // namespace

CpidMonitor::CpidMonitor(PageServices& services, int parameter, QWidget* parent)
    : CFormTemplateView(services, parameter, parent), list_(new ReportList(this)) {
  list_->SetColumns({{QStringLiteral("Index"), 50}, {QStringLiteral("PID"), 80}});
  RegisterControl(kPidList, list_);
  auto* get = new QPushButton(QStringLiteral("Get"), this);
  RegisterControl(kGetButton, get);
  connect(get, &QPushButton::clicked, this, [this] { Get(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addWidget(get, 0, Qt::AlignLeft);
}

std::vector<std::uint8_t> CpidMonitor::HandledReplyCodes() const { return {P::kReadCommand}; }

void CpidMonitor::ClearDeviceData() { list_->ClearRows(); }

void CpidMonitor::OnInitialUpdate() {
  // Only a page bound to a device asks on first display; later showings always call Get, which
  // itself returns when the device is offline.
  if (boundDevice()) Get();
}

void CpidMonitor::OnShownAgain() { Get(); }

void CpidMonitor::Get() {
  if (!DeviceOnline()) return;
  list_->ClearRows();
  // The request is kRequestSize zero bytes; only the command code distinguishes it.
  const std::uint8_t request[P::kRequestSize] = {};
  SendAndWait(P::kReadCommand, kWaitMs, request, sizeof request);
}

void CpidMonitor::OnDeviceResponse(const ReplyView& reply) {
  // Only the reply to our own request; a short bitmap is no bitmap (its
  // missing bytes would read as stale PIDs).
  if (reply.command() != P::kReadCommand || !isBusy()) return;
  const auto bytes = RecordBytesOfReply(P::Layout(), reply.payload());
  int index = 0;
  // Pre-increment numbers rows from 1; the PID also rides along as the row's data.
  for (std::uint16_t pid : P::PresentPids(bytes))
    list_->AddRow({QString::number(++index), QString::number(pid, 16)}, pid);
}
