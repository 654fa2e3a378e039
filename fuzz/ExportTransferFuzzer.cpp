// Export driven by a fuzzed sequence of device replies: the segment asked
// for, mixed with duplicates, strays, segments of the wrong size, other
// codes, refused sends and the time limit. When the input runs out the device
// answers properly to the end.
//
// Properties: each segment is asked for once, in order; a segment of the
// wrong size never advances the export and ends it with a message and no
// file; success means a file holding the device's record and exactly the
// segments asked for, one that import accepts; the awaited segment always
// moves the export on (no stall); a refused send or the time limit ends it
// at once with busy cleared and no file.
#include <filesystem>

#include "FakeTransferHost.h"
#include "FuzzSupport.h"
#include "transfer/ConfigFile.h"
#include "transfer/ExportTransfer.h"

namespace {
constexpr std::string_view kTarget = "export_transfer";
constexpr std::uint16_t kType = 0x4101;

DeviceRecord Device() {
  DeviceRecord device;
  device.nodeName = "474 MHz";
  device.deviceName = "qam-1";
  device.typeCode = kType;
  device.ipAddress = 0x7F000101;
  device.port = 2009;
  return device;
}

// The device's segment `n` (from 1): its data depends on n, so a segment in
// the wrong place shows in the file.
std::vector<std::uint8_t> SegmentData(int n, std::size_t size) {
  std::vector<std::uint8_t> data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = std::uint8_t(n * 7 + i * 13 + (i >> 8));
  return data;
}

struct Run {
  FakeTransferHost host;
  ExportTransfer transfer{host, Device()};
  std::string path = ScratchPath("export.qam");
  bool numbered = false;
  int total = ExportTransfer::kPlainSegments;
  std::size_t segmentBytes = 1024;
  std::vector<FakeReply> delivered;
  int accepted = 0;     // segments the device sent when asked, with the right size
  bool wrongSize = false;  // the segment asked for came with the wrong size
  bool ended = false;      // a refused send or the time limit
  std::string trace;

  int Asked() const { return host.sent.empty() ? 0 : int(host.sent.size()); }

  void Deliver(const FakeReply& reply) {
    const auto frame = reply.Frame(kType);
    const ReplyView view(frame.data(), frame.size());
    const std::size_t sentBefore = host.sent.size();
    const bool exporting = transfer.busy();
    const bool awaitedNumber = exporting && reply.command == ConfigTransfer::kExportCommand &&
                               reply.segmentNumber == std::uint8_t(accepted + 1) && Asked() == accepted + 1;
    const bool rightSize = reply.payload.size() == segmentBytes;
    trace += " seg(" + std::to_string(reply.command) + "," + std::to_string(reply.segmentNumber) + "," +
             std::to_string(reply.segmentCount) + "," + std::to_string(reply.payload.size()) + ")";
    transfer.OnReply(view);
    delivered.push_back(reply);
    for (std::size_t i = sentBefore; i < host.sent.size(); ++i) {
      const auto& request = host.sent[i];
      FUZZ_PROPERTY(kTarget, "each-segment-once",
                    request.command == ConfigTransfer::kExportCommand && int(i) + 1 <= total &&
                        request.segmentNumber == std::uint8_t(i + 1),
                    "request " + std::to_string(i + 1) + " asks for segment " + std::to_string(request.segmentNumber) +
                        ":" + trace);
    }
    if (awaitedNumber && !rightSize) {
      wrongSize = true;
      FUZZ_PROPERTY(kTarget, "wrong-size-ends", host.sent.size() == sentBefore && !transfer.busy() && !host.busy,
                    "a segment of " + std::to_string(reply.payload.size()) + " bytes was taken:" + trace);
      FUZZ_PROPERTY(kTarget, "wrong-size-ends", !host.messages.empty(), "ended without a message:" + trace);
      ended = true;
    } else if (awaitedNumber) {
      ++accepted;
      // No stall: the awaited segment asks for the next one or finishes.
      if (!ended)
        FUZZ_PROPERTY(kTarget, "no-stall",
                      host.sent.size() > sentBefore || !transfer.busy() || host.refusedSends, trace);
    }
    if (host.Said(ExportTransfer::kDoneEvent)) {
      FUZZ_PROPERTY(kTarget, "wrong-size-never-succeeds", !wrongSize, trace);
    }
  }

  FakeReply Correct() const {
    const int n = Asked();
    return {ConfigTransfer::kExportCommand, std::uint8_t(n), std::uint8_t(numbered ? 0xFF : 1),
            SegmentData(n, segmentBytes)};
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  Run run;
  std::error_code ec;
  std::filesystem::remove(run.path, ec);
  run.numbered = in.flag();
  if (run.numbered) {
    run.total = ExportTransfer::kNumberedSegments;
    run.segmentBytes = 2048;
  }

  run.host.refuseNextSend = in.u8() == 0xA5;
  const bool started = run.transfer.Start(run.path);
  if (run.host.refusedSends) {
    FUZZ_PROPERTY(kTarget, "refused-send-ends", !started && !run.transfer.busy() && !run.host.busy, "first request refused");
    return 0;
  }
  FUZZ_CHECK(kTarget, started && run.transfer.busy() && run.host.sent.size() == 1, "export did not start");

  const int limit = run.total * 4 + 64;
  for (int step = 0; step < limit && !in.empty() && run.transfer.busy(); ++step) {
    const std::uint8_t op = in.u8();
    switch (op % 10) {
      case 0: case 1: case 2: case 3:
        run.Deliver(run.Correct());
        break;
      case 4:  // a duplicate of something the device sent before
        if (!run.delivered.empty()) run.Deliver(run.delivered[in.u16() % run.delivered.size()]);
        break;
      case 5: {  // a stray segment: another number, any size (a device keeps its variant)
        FakeReply stray = run.Correct();
        stray.segmentNumber = std::uint8_t(stray.segmentNumber + 1 + in.u8() % 255);
        stray.payload = SegmentData(stray.segmentNumber, in.u16() % 2200);
        run.Deliver(stray);
        break;
      }
      case 6: {  // the segment asked for, with the wrong size
        FakeReply wrong = run.Correct();
        std::size_t bytes = in.u16() % 2200;
        if (bytes == run.segmentBytes) bytes = run.segmentBytes - 1 - in.u8() % 64;
        wrong.payload.resize(bytes);
        run.Deliver(wrong);
        break;
      }
      case 7: {  // another code altogether
        const std::uint8_t codes[] = {ConfigTransfer::kEraseCommand, ConfigTransfer::kImportCommand, 1, 2, 3, 4};
        run.Deliver({codes[in.u8() % std::size(codes)], in.u8(), in.u8(), {in.u8()}});
        break;
      }
      case 8:  // the next request cannot be queued
        run.host.refuseNextSend = true;
        run.Deliver(run.Correct());
        if (run.host.refusedSends) {
          FUZZ_PROPERTY(kTarget, "refused-send-ends", !run.transfer.busy() && !run.host.busy && !run.host.messages.empty(),
                        "still busy after a request could not be queued:" + run.trace);
          run.ended = true;
          // When that property is skipped, stop here: what follows would only repeat it.
          run.transfer.Abort();
        } else {
          run.host.refuseNextSend = false;
        }
        break;
      default:  // timer 4 fires
        if (op & 0x80) {
          run.transfer.OnTimeout();
          FUZZ_PROPERTY(kTarget, "timeout-ends", !run.transfer.busy() && !run.host.busy, run.trace);
          run.ended = true;
        }
        break;
    }
  }
  for (int step = 0; step < limit && run.transfer.busy(); ++step) run.Deliver(run.Correct());

  FUZZ_PROPERTY(kTarget, "no-stall", !run.transfer.busy() && !run.host.busy, "still busy after every segment was sent:" + run.trace);
  const bool succeeded = run.host.Said(ExportTransfer::kDoneEvent);
  const bool fileExists = std::filesystem::exists(run.path, ec);
  if (!run.ended && !run.wrongSize)
    FUZZ_PROPERTY(kTarget, "no-stall", succeeded, "answered to the end without success:" + run.trace);
  if (!succeeded) {
    FUZZ_PROPERTY(kTarget, "no-file-on-failure", !fileExists, run.trace);
    return 0;
  }
  // The file: the device's record, then every segment once, in order.
  const auto file = ReadScratch(run.path);
  std::vector<std::uint8_t> expected;
  const auto header = Device().Serialize();
  expected.assign(header.begin(), header.end());
  for (int n = 1; n <= run.total; ++n) {
    const auto segment = SegmentData(n, run.segmentBytes);
    expected.insert(expected.end(), segment.begin(), segment.end());
  }
  FUZZ_PROPERTY(kTarget, "file-holds-the-segments", file.size() == expected.size() &&
                                                        std::equal(file.begin() + 114, file.end(), expected.begin() + 114),
                "file of " + std::to_string(file.size()) + " bytes:" + run.trace);
  FUZZ_PROPERTY(kTarget, "file-holds-the-segments", ConfigFile::Validate(file, kType).ok, run.trace);
  return 0;
}
