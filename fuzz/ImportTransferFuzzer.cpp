// Erase and import driven by a fuzzed sequence of device replies: the
// acknowledgement of the block last sent, mixed with duplicates, strays,
// late acknowledgements of earlier blocks, other codes, refused sends and
// the time limit. When the input runs out the device answers properly to the
// end.
//
// Properties: the blocks go out in file order, each exactly once, erased
// (all 0xFF) blocks never; a block is sent only after the one before it was
// acknowledged; success is reported only when every block went out and the
// last was acknowledged; the awaited acknowledgement always moves the
// transfer on (no stall); a frame that cannot be queued, or the time limit,
// ends the transfer at once with busy cleared.
#include <algorithm>

#include "FakeTransferHost.h"
#include "FuzzSupport.h"
#include "transfer/ConfigFile.h"
#include "transfer/ImportTransfer.h"

namespace {
constexpr std::string_view kTarget = "import_transfer";
constexpr std::uint16_t kType = 0x4101;

struct Run {
  FakeTransferHost host;
  ImportTransfer transfer{host, kType};
  std::vector<std::uint8_t> file;
  std::vector<std::size_t> expectedBlocks;  // indices of the blocks that must go out, in order
  bool numbered = false;
  std::vector<FakeReply> delivered;
  std::size_t checkedSends = 0;
  bool lastAcknowledged = false;  // the block last sent has had its acknowledgement
  bool ended = false;             // a refused send or the time limit ended the import
  std::string trace;

  void Deliver(const FakeReply& reply) {
    const auto frame = reply.Frame(kType);
    const ReplyView view(frame.data(), frame.size());
    const std::size_t sentBefore = host.sent.size();
    const bool importing = transfer.busy() && !host.sent.empty() &&
                           host.sent.back().command == ConfigTransfer::kImportCommand;
    const bool awaited = importing && !lastAcknowledged && reply.command == ConfigTransfer::kImportCommand &&
                         reply.segmentNumber == host.sent.back().segmentNumber;
    const bool successBefore = host.Said(ImportTransfer::kImportDoneEvent);
    trace += " ack(" + std::to_string(reply.command) + "," + std::to_string(reply.segmentNumber) + ")";
    transfer.OnReply(view);
    delivered.push_back(reply);
    if (awaited) lastAcknowledged = true;
    CheckSends(sentBefore);
    if (awaited && !ended) {
      // No stall: the awaited acknowledgement sends the next block or finishes.
      FUZZ_PROPERTY(kTarget, "no-stall",
                    host.sent.size() > sentBefore || host.Said(ImportTransfer::kImportDoneEvent) || host.refusedSends,
                    trace);
    }
    if (!successBefore && host.Said(ImportTransfer::kImportDoneEvent)) {
      FUZZ_PROPERTY(kTarget, "success-only-when-complete",
                    checkedSends == expectedBlocks.size() && lastAcknowledged,
                    std::to_string(checkedSends) + " of " + std::to_string(expectedBlocks.size()) +
                        " blocks sent, last acknowledged " + std::to_string(lastAcknowledged) + ":" + trace);
    }
  }

  // Every frame sent since `from` is the next block of the file, sent only
  // once the block before it was acknowledged.
  void CheckSends(std::size_t from) {
    for (std::size_t i = from; i < host.sent.size(); ++i) {
      const TransferFrame& frame = host.sent[i];
      FUZZ_PROPERTY(kTarget, "import-codes-only", frame.command == ConfigTransfer::kImportCommand, trace);
      FUZZ_PROPERTY(kTarget, "each-block-once", checkedSends < expectedBlocks.size(),
                    "a frame beyond the last block:" + trace);
      FUZZ_PROPERTY(kTarget, "ack-before-next", checkedSends == 0 || lastAcknowledged,
                    "block " + std::to_string(expectedBlocks[checkedSends]) +
                        " sent before the previous one was acknowledged:" + trace);
      const std::size_t index = expectedBlocks[checkedSends];
      const std::size_t start = ConfigFile::kHeaderSize + index * ConfigFile::kBlockSize;
      const std::size_t end = std::min(file.size(), start + ConfigFile::kBlockSize);
      std::vector<std::uint8_t> payload;
      if (numbered) payload = {std::uint8_t((index + 1) >> 8), std::uint8_t(index + 1)};
      payload.insert(payload.end(), file.begin() + std::ptrdiff_t(start), file.begin() + std::ptrdiff_t(end));
      FUZZ_PROPERTY(kTarget, "each-block-once",
                    frame.payload == payload && frame.segmentNumber == std::uint8_t(index + 1),
                    "frame " + std::to_string(i) + " is not block " + std::to_string(index) + ":" + trace);
      ++checkedSends;
      lastAcknowledged = false;
    }
  }

  FakeReply CorrectAck() const {
    return {ConfigTransfer::kImportCommand, host.sent.empty() ? std::uint8_t(1) : host.sent.back().segmentNumber,
            host.sent.empty() ? std::uint8_t(1) : host.sent.back().segmentCount, {}};
  }
};

std::vector<std::uint8_t> MakeFile(FuzzInput& in) {
  const std::size_t blocks = 200 + in.u8() % 60;
  const std::size_t partial = in.flag() ? in.u16() % ConfigFile::kBlockSize : 0;
  std::vector<std::uint8_t> file(ConfigFile::kHeaderSize + blocks * ConfigFile::kBlockSize + partial, 0);
  file[96] = std::uint8_t(kType);
  file[97] = std::uint8_t(kType >> 8);
  // Erased stretches: runs of 0xFF blocks chosen by the input, the rest data.
  const std::uint32_t erasedMask = in.u32();
  const std::size_t total = (file.size() - ConfigFile::kHeaderSize + ConfigFile::kBlockSize - 1) / ConfigFile::kBlockSize;
  for (std::size_t b = 0; b < total; ++b) {
    const std::size_t start = ConfigFile::kHeaderSize + b * ConfigFile::kBlockSize;
    const std::size_t end = std::min(file.size(), start + ConfigFile::kBlockSize);
    const bool erased = b > 0 && (erasedMask >> (b * 7 % 32) & 1) && (erasedMask >> ((b / 9) % 32) & 1);
    for (std::size_t i = start; i < end; ++i) file[i] = erased ? 0xFF : std::uint8_t(b * 31 + i);
  }
  return file;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Run run;
  run.file = MakeFile(in);
  for (std::size_t b = 0; ConfigFile::kHeaderSize + b * ConfigFile::kBlockSize < run.file.size(); ++b) {
    const std::size_t start = ConfigFile::kHeaderSize + b * ConfigFile::kBlockSize;
    const std::size_t end = std::min(run.file.size(), start + ConfigFile::kBlockSize);
    const bool erased = std::all_of(run.file.begin() + std::ptrdiff_t(start), run.file.begin() + std::ptrdiff_t(end),
                                    [](std::uint8_t v) { return v == 0xFF; });
    // The first block goes out whatever it holds; later erased blocks are skipped.
    if (b == 0 || !erased) run.expectedBlocks.push_back(b);
  }

  // Erase; the device answers with or without the numbered-block mark.
  FUZZ_CHECK(kTarget, run.transfer.StartErase(), "erase refused");
  FUZZ_CHECK(kTarget, run.host.busy && run.host.sent.size() == 1, "erase not sent");
  FakeReply erased{ConfigTransfer::kEraseCommand, 1, 1, {}};
  if (in.flag()) erased.payload = {in.flag() ? std::uint8_t(0xFF) : in.u8()};
  run.numbered = !erased.payload.empty() && erased.payload[0] == 0xFF;
  const auto eraseFrame = erased.Frame(kType);
  run.transfer.OnReply(ReplyView(eraseFrame.data(), eraseFrame.size()));
  FUZZ_CHECK(kTarget, !run.host.busy && run.transfer.display().importEnabled, "erase did not finish");
  run.host.sent.clear();

  run.host.refuseNextSend = in.u8() == 0xA5;
  const bool started = run.transfer.StartImport(run.file);
  if (run.host.refusedSends) {
    FUZZ_PROPERTY(kTarget, "refused-send-ends", !started && !run.transfer.busy() && !run.host.busy, "first block refused");
    return 0;
  }
  FUZZ_CHECK(kTarget, started && run.transfer.busy() && run.host.busy, "import did not start");
  run.CheckSends(0);

  const std::size_t limit = run.expectedBlocks.size() * 4 + 64;
  for (std::size_t step = 0; step < limit && !in.empty() && run.transfer.busy(); ++step) {
    const std::uint8_t op = in.u8();
    switch (op % 10) {
      case 0: case 1: case 2: case 3:
        run.Deliver(run.CorrectAck());
        break;
      case 4:  // a duplicate of something the device sent before
        if (!run.delivered.empty()) run.Deliver(run.delivered[in.u16() % run.delivered.size()]);
        break;
      case 5: {  // a late acknowledgement of an earlier block
        if (run.host.sent.empty()) break;
        const auto& earlier = run.host.sent[in.u16() % run.host.sent.size()];
        run.Deliver({ConfigTransfer::kImportCommand, earlier.segmentNumber, earlier.segmentCount, {}});
        break;
      }
      case 6: {  // a stray acknowledgement with any numbers and payload
        FakeReply stray{ConfigTransfer::kImportCommand, in.u8(), in.u8(), {}};
        const auto payload = in.run(8);
        stray.payload.assign(payload.begin(), payload.end());
        run.Deliver(stray);
        break;
      }
      case 7: {  // another code altogether
        const std::uint8_t codes[] = {ConfigTransfer::kEraseCommand, ConfigTransfer::kExportCommand, 1, 2, 3, 4, 0x21};
        run.Deliver({codes[in.u8() % std::size(codes)], in.u8(), in.u8(), {in.u8()}});
        break;
      }
      case 8: {  // the next frame cannot be queued (queue full, device gone)
        run.host.refuseNextSend = true;
        run.Deliver(run.CorrectAck());
        if (run.host.refusedSends) {
          FUZZ_PROPERTY(kTarget, "refused-send-ends", !run.transfer.busy() && !run.host.busy && !run.host.messages.empty(),
                        "still busy after a block could not be queued:" + run.trace);
          FUZZ_PROPERTY(kTarget, "refused-send-ends", !run.host.Said(ImportTransfer::kImportDoneEvent), run.trace);
          run.ended = true;
          // When that property is skipped, stop here: what follows would only repeat it.
          run.transfer.Abort();
        } else {
          run.host.refuseNextSend = false;
        }
        break;
      }
      default:  // timer 4 fires
        if (op & 0x80) {
          run.transfer.OnTimeout();
          FUZZ_PROPERTY(kTarget, "timeout-ends", !run.transfer.busy() && !run.host.busy, run.trace);
          run.ended = true;
        }
        break;
    }
  }
  // The device now answers every block as it should.
  for (std::size_t step = 0; step < limit && run.transfer.busy(); ++step) run.Deliver(run.CorrectAck());

  FUZZ_PROPERTY(kTarget, "no-stall", !run.transfer.busy() && !run.host.busy, "still busy after every block was answered:" + run.trace);
  if (!run.ended)
    FUZZ_PROPERTY(kTarget, "no-stall", run.host.Said(ImportTransfer::kImportDoneEvent),
                  "answered to the end without success:" + run.trace);
  // Once it has ended, nothing the device sends makes it send again.
  const std::size_t sentAtEnd = run.host.sent.size();
  run.Deliver(run.CorrectAck());
  FUZZ_PROPERTY(kTarget, "quiet-after-end", run.host.sent.size() == sentAtEnd && !run.host.busy, run.trace);
  return 0;
}
