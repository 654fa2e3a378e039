#include "transfer/ExportTransfer.h"

#include "model/AtomicFile.h"

bool ExportTransfer::Start(const std::string& path) {
  if (!host().IsDeviceOnline() || path.empty() || busy()) return false;
  path_ = path;
  const auto header = device_.Serialize();
  contents_.assign(header.begin(), header.end());
  finished_ = false;
  numbered_ = false;
  total_ = kPlainSegments;
  mutableDisplay().counter = total_;
  mutableDisplay().progressMaximum = total_;
  SetProgress(0, 0);
  host().LogEvent(kStartEvent);
  awaited_ = 1;
  if (!Send(Request(1, true))) return false;
  mutableDisplay().exportEnabled = false;
  exporting_ = true;
  EnterBusy();
  Publish();
  return true;
}

TransferFrame ExportTransfer::Request(int segment, bool first) const {
  TransferFrame frame;
  frame.command = kExportCommand;
  frame.segmentNumber = std::uint8_t(segment);
  frame.segmentCount = numbered_ ? 255 : std::uint8_t(first ? kPlainSegments + 1 : total_);
  return frame;
}

std::size_t ExportTransfer::SegmentBytes(bool numbered) {
  return numbered ? kNumberedSegmentBytes : kPlainSegmentBytes;
}

void ExportTransfer::OnReply(const ReplyView& reply) {
  if (!exporting_ || writing_ || reply.command() != kExportCommand) return;
  // A repeated, stale or stray segment would corrupt the file: only the one
  // asked for is taken, once.
  if (reply.segmentNumber() != awaited_) return;
  const int segment = reply.segmentNumber();
  // The first segment tells the variant; the rest of the export keeps it.
  const bool numbered = segment == 1 ? reply.segmentCount() == 0xFF : numbered_;
  // A segment of another size cannot belong to a configuration the device
  // would take back; the length field and the bytes received must agree too.
  const auto payload = reply.payload();
  if (payload.size() != SegmentBytes(numbered) || reply.declaredLength() != payload.size()) {
    StopWith({}, "The device sent export segment " + std::to_string(segment) + " with " +
                     std::to_string(reply.declaredLength()) + " bytes announced and " +
                     std::to_string(payload.size()) + " received instead of " +
                     std::to_string(SegmentBytes(numbered)) + "; the export was stopped and no file was written.");
    return;
  }
  numbered_ = numbered;
  auto& shown = mutableDisplay();
  if (segment == 1) {
    total_ = numbered_ ? kNumberedSegments : kPlainSegments;
    shown.progressMaximum = total_;
  }
  shown.counter = numbered_ ? segment * 2 : segment;
  SetProgress(segment, segment * 100 / total_);
  contents_.insert(contents_.end(), payload.begin(), payload.end());
  if (segment < total_) {
    awaited_ = segment + 1;
    if (Send(Request(awaited_, false))) Publish();
    return;
  }
  // The disk write waits until the reply has been handed back to the link.
  writing_ = true;
  Publish();
  host().RunAfterReply([this] { Finish(); });
}

void ExportTransfer::Finish() {
  if (!writing_) return;  // stopped meanwhile
  writing_ = false;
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
  writing_ = false;
  contents_.clear();
  mutableDisplay().exportEnabled = true;
}
