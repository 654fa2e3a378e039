#include "transfer/ExportTransfer.h"

#include "model/AtomicFile.h"

bool ExportTransfer::Start(const std::string& path) {
  if (!host().IsDeviceOnline() || path.empty() || busy()) return false;
  path_ = path;
  const auto header = device_.Serialize();
  contents_.assign(header.begin(), header.end());
  finished_ = false;
  total_ = kPlainSegments;
  mutableDisplay().counter = total_;
  mutableDisplay().progressMaximum = total_;
  SetProgress(0, 0);
  host().LogEvent(kStartEvent);
  awaited_ = 1;
  if (host().SendFrame(Request(1, true))) {
    mutableDisplay().exportEnabled = false;
    exporting_ = true;
    EnterBusy();
  }
  Publish();
  return exporting_;
}

TransferFrame ExportTransfer::Request(int segment, bool first) const {
  TransferFrame frame;
  frame.command = kExportCommand;
  frame.segmentNumber = std::uint8_t(segment);
  frame.segmentCount = numbered_ ? 255 : std::uint8_t(first ? kPlainSegments + 1 : total_);
  return frame;
}

void ExportTransfer::OnReply(const ReplyView& reply) {
  if (!exporting_ || reply.command() != kExportCommand) return;
  // A repeated or stray segment would corrupt the file: only the one asked
  // for is taken.
  if (reply.segmentNumber() != awaited_) return;
  numbered_ = reply.segmentCount() == 0xFF;
  const int segment = reply.segmentNumber();
  auto& shown = mutableDisplay();
  if (segment == 1) {
    total_ = numbered_ ? kNumberedSegments : kPlainSegments;
    shown.progressMaximum = total_;
  }
  shown.counter = numbered_ ? segment * 2 : segment;
  SetProgress(segment, segment * 100 / total_);
  const auto payload = reply.payload();
  contents_.insert(contents_.end(), payload.begin(), payload.end());
  if (segment < total_) {
    awaited_ = segment + 1;
    host().SendFrame(Request(awaited_, false));
    Publish();
    return;
  }
  Finish();
}

void ExportTransfer::Finish() {
  exporting_ = false;
  std::string error;
  const bool written = WriteFileAtomically(path_, contents_, &error);
  contents_.clear();
  if (!written) {
    mutableDisplay().exportEnabled = true;
    LeaveBusy();
    Publish();
    host().ShowMessage("Cannot write the config file: " + error);
    return;
  }
  SetProgress(total_, 100);
  host().LogEvent(kDoneEvent);
  finished_ = true;
  mutableDisplay().cancelText = "Close";
  LeaveBusy();
  Publish();
  host().ShowMessage(kDoneEvent);
}

void ExportTransfer::Stopped() {
  // Nothing has been written; the operator may try again.
  exporting_ = false;
  contents_.clear();
  mutableDisplay().exportEnabled = true;
}
