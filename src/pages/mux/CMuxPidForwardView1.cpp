/*
 * Moves the chunked passthrough table through ChunkedTableTransfer. Get and Set ask the transfer
 * for its first step, and Send sends each reading or writing step's request and starts a wait.
 * OnDeviceResponse feeds each matching reply back into the transfer and passes the returned step
 * to Send; this repeats until the transfer leaves those two states, and then Finish ends the wait.
 * When a read completes, the table is decoded into rows for output 1. The transfer object holds
 * all progress between calls, so ClearDeviceData rebuilds it.
 */
#include "pages/mux/CMuxPidForwardView1.h"

#include "pages/mux/CMuxPidAddDlg.h"
#include "pages/mux/OutputMaskText.h"
#include "pages/mux/PidPassthroughChunked.h"

namespace C = PidPassthroughChunked;

namespace {
// The largest module count a wide transfer may report; a count outside 1..4 stops the exchange.
constexpr unsigned kMaxModules = 4;
}

CMuxPidForwardView1::CMuxPidForwardView1(PageServices& services, int parameter, QWidget* parent)
    : CMuxPidListView(services, parameter,
                      {QStringLiteral("Input"), QStringLiteral("Old PID"), QStringLiteral("New PID"),
                       QStringLiteral("Output")},
                      false, parent),
      transfer_(parameter == 102 ? C::kSize102 : C::kSize,
                parameter == 102 ? ChunkedTableTransfer::kPrefix102 : 0) {}

std::vector<std::uint8_t> CMuxPidForwardView1::HandledReplyCodes() const { return {C::kReadCommand, C::kWriteCommand}; }
std::uint8_t CMuxPidForwardView1::ReadCommand() const { return C::kReadCommand; }
std::uint8_t CMuxPidForwardView1::WriteCommand() const { return C::kWriteCommand; }

QStringList CMuxPidForwardView1::RowTexts(const PidRow& row) const {
  // The input is padded to two digits, for example 5 shows as "05", matching the dialog's labels.
  return {QStringLiteral("%1").arg(row.entry.input, 2, 10, QLatin1Char('0')), QString::number(row.entry.oldPid, 16),
          QString::number(row.entry.newPid, 16), OutputMaskText(row.entry.outputs)};
}

bool CMuxPidForwardView1::EditRow(PidRow& row, bool) {
  return CMuxPidAddDlg1(row, services().prompter(), this).exec() == QDialog::Accepted;
}

std::size_t CMuxPidForwardView1::MaxRows() const { return C::kMaxEntries; }
QString CMuxPidForwardView1::FullText() const { return QStringLiteral("PID passthrough table must be less than 200 !"); }

std::optional<std::vector<PidRow>> CMuxPidForwardView1::DecodeTable(std::span<const std::uint8_t> table,
                                                                    unsigned out) const {
  // A table shorter than its header is refused with nullopt.
  if (table.size() < C::kHeadSize) return std::nullopt;
  std::vector<PidRow> rows;
  for (const PidPassthroughEntry& e : DecodeChunkedPassthrough(table, wide())) rows.push_back({out, e});
  return rows;
}

std::vector<std::uint8_t> CMuxPidForwardView1::EncodeTable(const std::vector<PidRow>& rows) const {
  std::vector<PidPassthroughEntry> entries;
  for (const PidRow& row : rows) entries.push_back(row.entry);
  return EncodeChunkedPassthrough(entries, wide());
}

void CMuxPidForwardView1::ClearDeviceData() {
  // A new transfer discards any partial read or write before the base class clears its data.
  transfer_ = ChunkedTableTransfer(wide() ? C::kSize102 : C::kSize, wide() ? ChunkedTableTransfer::kPrefix102 : 0);
  CMuxPidListView::ClearDeviceData();
}

void CMuxPidForwardView1::Get() { Send(transfer_.StartRead()); }

void CMuxPidForwardView1::Set() {
  // Too many rows are refused with a message before any command is sent.
  if (rows().size() > MaxRows()) {
    ShowMessage(FullText());
    return;
  }
  Send(transfer_.StartWrite(EncodeTable(rows())));
}

void CMuxPidForwardView1::Send(const ChunkedTableTransfer::Step& step) {
  using State = ChunkedTableTransfer::State;
  // A step in any other state, such as done or failed, ends the exchange through Finish instead of
  // sending.
  if (step.state != State::kReading && step.state != State::kWriting) return Finish(step);
  const std::uint8_t command = step.state == State::kReading ? C::kReadCommand : C::kWriteCommand;
  // A SendCommand result other than 1 ends the wait without a message.
  if (SendCommand(command, step.request.data(), step.request.size()) != 1) return EndCommandWait();
  BeginCommandWait(WaitMs());
}

void CMuxPidForwardView1::Finish(const ChunkedTableTransfer::Step& step) {
  using State = ChunkedTableTransfer::State;
  // Only a failed step shows its message; a finished step ends quietly.
  if (step.state == State::kFailed) ShowMessage(QString::fromStdString(step.message));
  EndCommandWait();
}

void CMuxPidForwardView1::OnDeviceResponse(const ReplyView& reply) {
  using State = ChunkedTableTransfer::State;
  // Replies that arrive outside a wait are ignored.
  if (!isBusy()) return;
  const State state = transfer_.state();
  // The reply must match the direction: a read reply while reading or a write reply while writing.
  // Anything else is ignored, and the wait keeps running.
  if (!(state == State::kReading && reply.command() == C::kReadCommand) &&
      !(state == State::kWriting && reply.command() == C::kWriteCommand))
    return;
  const ChunkedTableTransfer::Step step =
      state == State::kReading ? transfer_.OnReadReply(reply.payload()) : transfer_.OnWriteReply(reply.payload());
  // This check runs only once a count is reported. For example, a count of 0 or 5 shows "Module
  // Error", resets the transfer and ends the wait, and the step is never sent.
  if (wide() && transfer_.moduleCount() && (*transfer_.moduleCount() < 1 || *transfer_.moduleCount() > kMaxModules)) {
    ShowMessage(QStringLiteral("Module Error"));
    transfer_ = ChunkedTableTransfer(C::kSize102, ChunkedTableTransfer::kPrefix102);
    return EndCommandWait();
  }
  if (state == State::kReading && step.state == State::kDone) {
    // Rows are tagged with output 1. A table with more than MaxRows entries is still shown, with a
    // warning first.
    if (const auto rows = DecodeTable(transfer_.table(), 1)) {
      if (rows->size() > MaxRows()) ShowMessage(FullText());
      SetRows(*rows);
      MarkRead(1);
    }
  }
  // Both read and write replies continue here: Send issues the next request or finishes.
  Send(step);
}
