/*
 * Drives the erase and then the block-by-block import of a configuration file. StartErase sends
 * one erase frame, and its reply decides numbered_ and enables import. StartImport validates the
 * file and sends block 0. Each matching acknowledgement makes OnImportAcknowledged send the next
 * block that is not all 0xFF, until the file is exhausted. An early stop clears the file and
 * disables import, so a new erase is needed.
 */
#include "transfer/ImportTransfer.h"

#include <algorithm>

#include "transfer/ConfigFile.h"

bool ImportTransfer::StartErase() {
  if (!host().IsDeviceOnline() || busy()) return false;
  numbered_ = false;
  // The frame goes out before any state changes. If it is refused, Send has already stopped the
  // transfer and shown the reason, so nothing here needs undoing.
  if (!Send({kEraseCommand, 1, 1, {}})) return false;
  mutableDisplay().progressMaximum = 100;
  SetProgress(0, 0);
  host().LogEvent(kEraseStartEvent);
  phase_ = Phase::kErasing;
  EnterBusy();
  Publish();
  return true;
}

bool ImportTransfer::StartImport(const std::string& path) {
  if (!host().IsDeviceOnline() || path.empty() || busy() || !display().importEnabled) return false;
  auto file = ConfigFile::Read(path);
  if (!file.ok) {
    host().ShowMessage(file.message);
    return false;
  }
  return StartImport(std::move(file.bytes));
}

bool ImportTransfer::StartImport(std::vector<std::uint8_t> file) {
  if (!host().IsDeviceOnline() || busy() || !display().importEnabled) return false;
  const auto check = ConfigFile::Validate(file, deviceTypeCode_);
  if (!check.ok) {
    host().ShowMessage(check.message);
    return false;
  }
  // Validate guarantees at least 200 blocks, so the later divisions by blockCount_ never divide by
  // zero.
  file_ = std::move(file);
  blockCount_ = check.blockCount;
  mutableDisplay().counter = long(blockCount_);
  segment_ = 1;
  mutableDisplay().progressMaximum = int(blockCount_);
  SetProgress(0, 0);
  host().LogEvent(kImportStartEvent);
  if (!SendBlock(BlockFrame(0, true))) return false;
  mutableDisplay().importEnabled = false;
  phase_ = Phase::kImporting;
  EnterBusy();
  Publish();
  return true;
}

bool ImportTransfer::SendBlock(const TransferFrame& frame) {
  awaitedSegment_ = frame.segmentNumber;
  return Send(frame);
}

TransferFrame ImportTransfer::BlockFrame(std::size_t index, bool first) const {
  TransferFrame frame;
  frame.command = kImportCommand;
  const std::size_t number = index + 1;
  // The header byte keeps only the low 8 bits: index 299 is number 300, so the header byte is 44,
  // while the numbered prefix below carries the full number as 0x01 0x2C, high byte first.
  frame.segmentNumber = std::uint8_t(number);
  // The header's count byte carries the block count's low 8 bits, as devices expect.
  frame.segmentCount = numbered_ ? 255 : std::uint8_t(first ? blockCount_ + 1 : blockCount_);
  const std::size_t start = ConfigFile::kHeaderSize + index * ConfigFile::kBlockSize;
  // Clamped to the file's end, so a part-block after the whole blocks is sent shorter.
  const std::size_t end = std::min(file_.size(), start + ConfigFile::kBlockSize);
  const std::size_t prefix = numbered_ ? 2 : 0;
  frame.payload.resize(prefix + (end - start));
  if (numbered_) {
    frame.payload[0] = std::uint8_t(number >> 8);
    frame.payload[1] = std::uint8_t(number);
  }
  std::copy(file_.begin() + std::ptrdiff_t(start), file_.begin() + std::ptrdiff_t(end),
            frame.payload.begin() + std::ptrdiff_t(prefix));
  return frame;
}

void ImportTransfer::OnReply(const ReplyView& reply) {
  if (phase_ == Phase::kErasing && reply.command() == kEraseCommand) OnEraseDone(reply);
  // Only the acknowledgement of the block last sent moves the import on: a
  // repeated or stale one would send the next block before the device has
  // taken this one.
  else if (phase_ == Phase::kImporting && reply.command() == kImportCommand &&
           reply.segmentNumber() == awaitedSegment_)
    OnImportAcknowledged();
}

void ImportTransfer::OnEraseDone(const ReplyView& reply) {
  const auto first = reply.u8(0);
  // A reply with no payload byte reads as the plain variant.
  numbered_ = first && *first == 0xFF;
  SetProgress(100, 100);
  host().LogEvent(kEraseDoneEvent);
  mutableDisplay().importEnabled = true;
  segment_ = 1;
  phase_ = Phase::kIdle;
  LeaveBusy();
  Publish();
}

void ImportTransfer::OnImportAcknowledged() {
  // segment_ counts the blocks read so far: with 200 blocks and block 0 acknowledged, this gives 1
  // * 100 / 200 = 0 percent.
  const int percentOfAcknowledged = int(segment_ * 100 / blockCount_);
  SetProgress(int(segment_), percentOfAcknowledged, "#1");
  mutableDisplay().counter = long(segment_);
  // Read on; blocks of nothing but 0xFF (erased flash) are not sent.
  bool skipped = false;
  for (;;) {
    const std::size_t start = ConfigFile::kHeaderSize + segment_ * ConfigFile::kBlockSize;
    if (start >= file_.size()) break;
    const std::size_t end = std::min(file_.size(), start + ConfigFile::kBlockSize);
    // Counted before the skip test, so skipped blocks still advance the count and segment numbers
    // stay tied to file offsets.
    ++segment_;
    if (std::all_of(file_.begin() + std::ptrdiff_t(start), file_.begin() + std::ptrdiff_t(end),
                    [](std::uint8_t b) { return b == 0xFF; })) {
      skipped = true;
      continue;
    }
    if (SendBlock(BlockFrame(segment_ - 1, false))) Publish();
    return;
  }
  // "#2" when blocks after the last one sent were skipped as erased, "#3" otherwise.
  SetProgress(int(blockCount_), int(segment_ * 100 / blockCount_), skipped ? "#2" : "#3");
  host().LogEvent(kImportDoneEvent);
  segment_ = 1;
  phase_ = Phase::kIdle;
  file_.clear();
  mutableDisplay().cancelText = "Close";
  mutableDisplay().importEnabled = false;
  LeaveBusy();
  Publish();
  host().ShowMessage(kImportDoneEvent);
}

void ImportTransfer::Stopped() {
  // A half-written flash needs a fresh erase before the next import.
  phase_ = Phase::kIdle;
  file_.clear();
  // Unlike an export's stop, import stays off until StartErase completes again.
  mutableDisplay().importEnabled = false;
}
