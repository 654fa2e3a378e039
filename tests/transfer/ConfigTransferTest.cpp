/*
 * Tests ExportTransfer and ImportTransfer through FakeDevice, which plays both the device and the
 * dialog host. A transfer hands frames to SendFrame, which queues them; Pump answers each queued
 * frame as the device would and feeds the answer back through OnReply, which may queue the next
 * frame, so one Pump call can run a whole transfer. The fake records what the dialog saw (events,
 * messages, percent texts, busy changes) so tests can check progress, ordering and every way a
 * transfer can stop. An import needs a finished erase first, which EraseFinished performs. Flags
 * on the fake make the device go silent, repeat answers, refuse frames or hold back post-reply
 * work.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <filesystem>

#include "TestSupport.h"
#include "link/LinkFrame.h"
#include "transfer/ConfigFile.h"
#include "transfer/ExportTransfer.h"
#include "transfer/ImportTransfer.h"

namespace {

constexpr std::uint16_t kQamType = 0x4101;

// A device's side of the transfer and the dialog's side of the host, in one:
// frames the transfer sends are queued, Pump() lets the device answer them
// one by one and hands each answer to the transfer.
class FakeDevice : public TransferHost {
 public:
  // Flash is sized in whole ConfigFile::kBlockSize blocks. The fill i*7 + i/1024 changes both
  // within and across 1024-byte runs, so a segment stored at the wrong place or stored twice shows
  // up in a byte comparison.
  explicit FakeDevice(std::size_t blocks) : flash(blocks * ConfigFile::kBlockSize) {
    for (std::size_t i = 0; i < flash.size(); ++i) flash[i] = std::uint8_t(i * 7 + i / 1024);
  }

  // Device behaviour.
  std::vector<std::uint8_t> flash;
  bool online = true;
  bool numberedExport = false;     // export segments marked with count 0xFF
  bool numberedImport = false;     // erase reply asks for numbered blocks
  int answersLeft = -1;            // goes silent after this many answers (-1: never)
  int answerCopies = 1;            // every answer arrives this many times
  // Compared with sent.size(), the count of frames already accepted: 0 refuses the very first
  // frame, and 5 lets five through and refuses the sixth.
  std::size_t refuseFrom = SIZE_MAX;  // frames from this index on are not queued
  SendResult refusal = SendResult::kQueueFull;
  bool deferWork = false;          // hold RunAfterReply work until RunDeferred()
  std::vector<std::uint8_t> imported;  // flash as written by the import
  // One entry per import frame, in the order the device stored them, so a resent or skipped block
  // shows up as a repeated or missing number.
  std::vector<std::size_t> importedBlocks;
  std::size_t acksAnswered = 0;  // import blocks the device has acknowledged

  // What the dialog saw.
  std::vector<TransferFrame> sent;
  std::vector<std::string> events;
  std::vector<std::string> messages;
  std::vector<std::size_t> acksBeforeMessage;  // acksAnswered when each message was shown
  std::vector<std::string> percents;
  TransferDisplay shown;
  // Mirrors SetBusy. Because SetBusy fails the test when the same state is set twice, every
  // transfer must pair one true with one false.
  bool busy = false;
  int busyChanges = 0;

  bool IsDeviceOnline() override { return online; }
  // A refused frame is neither recorded in sent nor queued, so Pump never answers it; the transfer
  // learns of the refusal only from the returned SendResult.
  SendResult SendFrame(const TransferFrame& frame) override {
    if (sent.size() >= refuseFrom) return refusal;
    sent.push_back(frame);
    queue_.push_back(frame);
    return SendResult::kQueued;
  }
  // With deferWork set, the closure waits for RunDeferred, standing in for a host that runs such
  // work only after OnReply has returned; otherwise it runs at once, inside the reply.
  void RunAfterReply(std::function<void()> work) override {
    if (deferWork) deferred_.push_back(std::move(work));
    else work();
  }
  void RunDeferred() {
    auto work = std::move(deferred_);
    // A moved-from vector is only valid, not guaranteed empty, so it is cleared. Work that defers
    // more work then lands in a fresh list, not in the one being run.
    deferred_.clear();
    for (auto& w : work) w();
  }
  std::size_t deferredCount() const { return deferred_.size(); }
  void SetBusy(bool b) override {
    EXPECT_NE(busy, b) << "busy state set twice";
    busy = b;
    ++busyChanges;
  }
  void LogEvent(std::string_view text) override { events.emplace_back(text); }
  void ShowMessage(std::string_view text) override {
    messages.emplace_back(text);
    acksBeforeMessage.push_back(acksAnswered);
  }
  void DisplayChanged(const TransferDisplay& d) override {
    shown = d;
    percents.push_back(d.percentText);
  }

  // Answers frames in FIFO order. Because OnReply may push the next request onto queue_ while the
  // loop runs, the loop continues until the transfer ends or the device falls silent. Once
  // answersLeft is 0, frames are dropped unanswered and the transfer is left waiting for
  // OnTimeout.
  void Pump(ConfigTransfer& transfer) {
    while (!queue_.empty()) {
      const TransferFrame frame = queue_.front();
      queue_.pop_front();
      if (answersLeft == 0) continue;
      if (answersLeft > 0) --answersLeft;
      const auto answer = Answer(frame);
      // An answerCopies value above 1 hands the same reply over again, as a retransmission would.
      for (int copy = 0; copy < answerCopies; ++copy) Deliver(transfer, answer);
    }
  }

  // Hands a frame to the transfer as the link would: header, payload, no CRC.
  void Deliver(ConfigTransfer& transfer, const std::vector<std::uint8_t>& frame) {
    transfer.OnReply(ReplyView(frame.data(), frame.size()));
  }

  // BuildLinkFrame's result ends in kCrcSize CRC bytes. They are cut off so the bytes match what
  // Deliver hands to OnReply.
  std::vector<std::uint8_t> Frame(std::uint8_t command, std::uint8_t segment, std::uint8_t count,
                                   const std::vector<std::uint8_t>& payload) const {
    auto frame = BuildLinkFrame(kQamType, command, segment, count, payload.data(), std::uint16_t(payload.size()));
    frame.resize(frame.size() - LinkFrame::kCrcSize);
    return frame;
  }

  // Plain export moves flash in 250 segments, numbered export in 175. 250 blocks give 1024-byte
  // segments; 350 blocks in the numbered tests give 350 * 1024 / 175 = 2048.
  std::size_t SegmentSize() const { return flash.size() / std::size_t(numberedExport ? 175 : 250); }

 private:
  // The fake answers an erase with command 24, an import block with 25 and an export request with
  // 23. Any other command gets an empty frame.
  std::vector<std::uint8_t> Answer(const TransferFrame& frame) {
    switch (frame.command) {
      case ConfigTransfer::kEraseCommand:
        // Flash as just erased, all 0xFF, so blocks the importer skips still compare equal to a
        // 0xFF-filled file.
        imported.assign(flash.size(), 0xFF);
        importedBlocks.clear();
        lastBlock_ = 0;
        // The erase reply's single payload byte picks the import form: 0xFF asks for numbered
        // blocks and 0x00 for plain ones, which ImportTransfer::numbered() then reports.
        return Frame(24, 1, 1, {std::uint8_t(numberedImport ? 0xFF : 0x00)});
      case ConfigTransfer::kImportCommand: {
        std::size_t block;
        std::size_t skip = 0;
        if (numberedImport) {
          // Numbered blocks carry their block number high byte first in the first two payload
          // bytes, which are skipped when copying. For example, 0x00, 0x04 is block 4.
          block = std::size_t(frame.payload[0] << 8 | frame.payload[1]);
          skip = 2;
        } else {
          // The header carries the low 8 bits; the device counts on from the last block.
          block = lastBlock_ + 1;
          while ((block & 0xFF) != frame.segmentNumber) ++block;
        }
        // Remembering the block lets plain numbering run past 255. After block 255, header number
        // 0 matches block 256 because 256 & 0xFF is 0; a skipped block is passed over too, so last
        // 2 with header 4 gives block 4.
        lastBlock_ = block;
        importedBlocks.push_back(block);
        ++acksAnswered;
        // Blocks count from 1, so block 4 lands at 3 * kBlockSize. The loop's bound keeps a
        // payload longer than the remaining flash from writing past imported.
        const std::size_t at = (block - 1) * ConfigFile::kBlockSize;
        for (std::size_t i = skip; i < frame.payload.size() && at + i - skip < imported.size(); ++i)
          imported[at + i - skip] = frame.payload[i];
        // The acknowledgement echoes the header's segment number; the stale-acknowledgement test
        // shows the importer ignores one that does not match the block it awaits.
        return Frame(25, frame.segmentNumber, 1, {});
      }
      case ConfigTransfer::kExportCommand: {
        const std::size_t size = SegmentSize();
        // Segment n covers bytes (n-1)*size up to n*size. The count byte, 0xFF or 250, is what
        // marks the numbered variant to the exporter.
        const std::size_t at = (frame.segmentNumber - 1) * size;
        std::vector<std::uint8_t> data(flash.begin() + std::ptrdiff_t(at), flash.begin() + std::ptrdiff_t(at + size));
        return Frame(23, frame.segmentNumber, numberedExport ? 0xFF : 250, data);
      }
    }
    return {};
  }

  // Frames sent but not yet answered: SendFrame pushes to the back and Pump pops from the front.
  std::deque<TransferFrame> queue_;
  std::vector<std::function<void()>> deferred_;
  std::size_t lastBlock_ = 0;
};

// The record ExportTransfer writes at the start of each file, ahead of the flash data at offset
// 114. Tests compare files against its Serialize() output.
DeviceRecord QamRecord() {
  DeviceRecord record;
  record.nodeName = "North";
  record.deviceName = "qam-1";
  record.typeCode = kQamType;
  record.ipAddress = 0x7F000005;
  record.port = 2009;
  return record;
}

// The type is set separately so size and type checks can be driven on their own. The default fill
// of 0x5A keeps every block from being all 0xFF, so no block is skipped unless a test writes 0xFF
// itself.
std::vector<std::uint8_t> ConfigBytes(std::uint16_t type, std::size_t length, std::uint8_t fill = 0x5A) {
  std::vector<std::uint8_t> file(length, fill);
  DeviceRecord record = QamRecord();
  record.typeCode = type;
  const auto header = record.Serialize();
  std::copy(header.begin(), header.end(), file.begin());
  return file;
}

// An import may start only after this erase has completed. The fake's erase reply also fixes
// whether the import that follows is numbered.
void EraseFinished(FakeDevice& device, ImportTransfer& transfer) {
  ASSERT_TRUE(transfer.StartErase());
  EXPECT_TRUE(device.busy);
  EXPECT_EQ(device.events.back(), "Start erase config ...");
  device.Pump(transfer);
  EXPECT_FALSE(device.busy);
  EXPECT_EQ(device.events.back(), "Erase config flash succeed!");
  EXPECT_EQ(device.shown.percentText, "100%");
  EXPECT_TRUE(device.shown.importEnabled);
}

TEST(ConfigTransfer, ExportThenImportRoundTripsByteForByte) {
  TempDir dir;
  const std::string path = dir.File("qam-1.qam");
  FakeDevice device(250);

  ExportTransfer exporter(device, QamRecord());
  ASSERT_TRUE(exporter.Start(path));
  EXPECT_TRUE(device.busy);
  EXPECT_FALSE(device.shown.exportEnabled);
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before the last segment";
  device.Pump(exporter);
  EXPECT_FALSE(device.busy);
  EXPECT_TRUE(exporter.finished());
  EXPECT_EQ(device.events, (std::vector<std::string>{"Start export ...", "Export config form device succeed!"}));
  EXPECT_EQ(device.messages, (std::vector<std::string>{"Export config form device succeed!"}));
  EXPECT_EQ(device.shown.counter, 250);
  EXPECT_EQ(device.shown.percentText, "100%");
  EXPECT_EQ(device.shown.cancelText, "Close");
  ASSERT_EQ(device.sent.size(), 250u);
  // The first export request carries count 251 and later ones 250; the import below uses the same
  // scheme.
  EXPECT_EQ(device.sent[0].segmentCount, 251);
  EXPECT_EQ(device.sent[1].segmentCount, 250);
  EXPECT_EQ(device.sent[249].segmentNumber, 250);

  const auto file = ReadBytes(path);
  // A 114-byte header followed by 250 segments of 1024 bytes, 256114 bytes in all.
  ASSERT_EQ(file.size(), 114u + 250u * 1024u);
  const auto header = QamRecord().Serialize();
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
  EXPECT_TRUE(std::equal(device.flash.begin(), device.flash.end(), file.begin() + 114));

  FakeDevice target(250);
  target.flash = device.flash;
  ImportTransfer importer(target, kQamType);
  // Before an erase, StartImport refuses and sends nothing.
  EXPECT_FALSE(importer.StartImport(path)) << "no import before an erase";
  EXPECT_TRUE(target.sent.empty());
  EraseFinished(target, importer);
  target.events.clear();
  ASSERT_TRUE(importer.StartImport(path));
  EXPECT_TRUE(target.busy);
  EXPECT_EQ(target.shown.counter, 250);
  target.Pump(importer);
  EXPECT_FALSE(target.busy);
  EXPECT_EQ(target.imported, device.flash);
  EXPECT_EQ(target.events, (std::vector<std::string>{"Start import ...", "Import config to device succeed!"}));
  EXPECT_EQ(target.messages, (std::vector<std::string>{"Import config to device succeed!"}));
  EXPECT_EQ(target.shown.percentText, "100%#3");
  EXPECT_EQ(target.shown.cancelText, "Close");
  EXPECT_FALSE(target.shown.importEnabled);
  // Segment count byte: block count + 1 first, then the block count (low 8 bits of 251 and 250).
  ASSERT_EQ(target.sent.size(), 1u + 250u);
  EXPECT_EQ(target.sent[1].segmentCount, 251);
  EXPECT_EQ(target.sent[2].segmentCount, 250);
}

TEST(ConfigTransfer, ImportProgressTexts) {
  FakeDevice device(250);
  ImportTransfer importer(device, kQamType);
  EraseFinished(device, importer);
  device.percents.clear();
  ASSERT_TRUE(importer.StartImport(ConfigBytes(kQamType, 114 + 250 * 1024)));
  device.Pump(importer);
  // One text when the import starts, then one per acknowledged block.
  ASSERT_EQ(device.percents.size(), 1u + 250u);
  EXPECT_EQ(device.percents[0], "0%");
  EXPECT_EQ(device.percents[1], "0%#1");    // 1 x 100 / 250
  EXPECT_EQ(device.percents[125], "50%#1");
  // 249 * 100 / 250 is 99.6, which integer division truncates to 99.
  EXPECT_EQ(device.percents[249], "99%#1");
  EXPECT_EQ(device.percents[250], "100%#3");
  EXPECT_EQ(device.shown.progressMaximum, 250);
  EXPECT_EQ(device.shown.progressPosition, 250);
}

TEST(ConfigTransfer, FileSizeAndTypeAreChecked) {
  struct Case {
    std::size_t length;
    std::uint16_t type;
    const char* message;  // empty: accepted
  };
  // 204914 is 114 + 200 * 1024 and 512114 is 114 + 500 * 1024, the smallest and largest accepted
  // lengths. One byte outside either limit, or a header-only file, gets the size message; a wrong
  // type names both codes.
  const Case cases[] = {
      {204913, kQamType, "Invalid config file2!"},
      {204914, kQamType, ""},
      {512114, kQamType, ""},
      {512115, kQamType, "Invalid config file2!"},
      {114, kQamType, "Invalid config file2!"},
      {204914, 0x4125, "Invalid config file!:type:4125=4101"},
  };
  for (const auto& c : cases) {
    FakeDevice device(1);
    ImportTransfer importer(device, kQamType);
    EraseFinished(device, importer);
    device.sent.clear();
    const bool started = importer.StartImport(ConfigBytes(c.type, c.length));
    // An empty message marks a case that must start.
    EXPECT_EQ(started, *c.message == '\0') << c.length;
    if (*c.message) {
      EXPECT_EQ(device.messages, std::vector<std::string>{c.message});
      EXPECT_TRUE(device.sent.empty());
      EXPECT_FALSE(device.busy);
    }
  }
  // The message names the file's type first, then the device's.
  const auto check = ConfigFile::Validate(ConfigBytes(0x4101, 204914), 0x4125);
  EXPECT_EQ(check.message, "Invalid config file!:type:4101=4125");
}

TEST(ConfigTransfer, ErasedBlocksAreSkippedAndTheSegmentNumberJumps) {
  for (bool numbered : {false, true}) {
    FakeDevice device(250);
    device.numberedImport = numbered;
    auto file = ConfigBytes(kQamType, 114 + 250 * 1024);
    // Block 3 is filled with 0xFF; the fake's erase already fills flash with 0xFF, so the
    // comparison at the end still holds though the block is never sent.
    std::fill_n(file.begin() + 114 + 2 * 1024, 1024, 0xFF);  // block 3
    ImportTransfer importer(device, kQamType);
    EraseFinished(device, importer);
    EXPECT_EQ(importer.numbered(), numbered);
    device.sent.clear();
    ASSERT_TRUE(importer.StartImport(file));
    device.Pump(importer);
    ASSERT_GE(device.sent.size(), 3u);
    // sent was cleared after the erase, so sent[1] is block 2 and sent[2] is block 4, which
    // follows it directly.
    EXPECT_EQ(device.sent[1].segmentNumber, 2);
    EXPECT_EQ(device.sent[2].segmentNumber, 4) << "block 3 is all 0xFF and is not sent";
    // 249 is 250 blocks less the one skipped.
    EXPECT_EQ(device.sent.size(), 249u);
    EXPECT_EQ(device.importedBlocks[2], 4u);
    if (numbered) {
      EXPECT_EQ(device.sent[0].segmentCount, 255);
      EXPECT_EQ(device.sent[2].segmentCount, 255);
      EXPECT_EQ(device.sent[2].payload[0], 0x00);
      EXPECT_EQ(device.sent[2].payload[1], 0x04);
      // 1026 is 2 block-number bytes plus a 1024-byte block.
      EXPECT_EQ(device.sent[2].payload.size(), 1026u);
    }
    EXPECT_TRUE(std::equal(device.imported.begin(), device.imported.end(), file.begin() + 114));
    EXPECT_EQ(device.shown.percentText, "100%#3");
  }
}

TEST(ConfigTransfer, TrailingErasedBlocksEndTheImportWhileSkipping) {
  FakeDevice device(250);
  auto file = ConfigBytes(kQamType, 114 + 250 * 1024 + 100);  // a short 251st block
  // From block 249 on, everything is 0xFF, including the short tail, so the import ends after
  // block 248 with nothing left to send.
  std::fill(file.begin() + 114 + 248 * 1024, file.end(), 0xFF);
  ImportTransfer importer(device, kQamType);
  EraseFinished(device, importer);
  device.sent.clear();
  ASSERT_TRUE(importer.StartImport(file));
  device.Pump(importer);
  EXPECT_EQ(device.sent.size(), 248u);
  EXPECT_EQ(device.shown.percentText, "100%#2");  // 251 x 100 / 250
  EXPECT_EQ(device.events.back(), "Import config to device succeed!");

  // A short last block with data is still sent.
  FakeDevice other(251);
  auto withTail = ConfigBytes(kQamType, 114 + 250 * 1024 + 100);
  ImportTransfer second(other, kQamType);
  EraseFinished(other, second);
  other.sent.clear();
  ASSERT_TRUE(second.StartImport(withTail));
  other.Pump(second);
  ASSERT_EQ(other.sent.size(), 251u);
  EXPECT_EQ(other.sent.back().payload.size(), 100u);
  EXPECT_EQ(other.sent.back().segmentNumber, 251 & 0xFF);
}

TEST(ConfigTransfer, NumberedExportEndsAfter175SegmentsAndCountsDouble) {
  TempDir dir;
  // 350 blocks in 175 segments give 2048 bytes per segment. The counter shows 350 while the
  // progress bar runs to 175.
  FakeDevice device(175 * 2);  // 2048-byte segments
  device.numberedExport = true;
  ExportTransfer exporter(device, QamRecord());
  ASSERT_TRUE(exporter.Start(dir.File("big.qam")));
  device.Pump(exporter);
  EXPECT_TRUE(exporter.numbered());
  EXPECT_EQ(device.sent.size(), 175u);
  EXPECT_EQ(device.sent[0].segmentCount, 251);
  EXPECT_EQ(device.sent[1].segmentCount, 255);
  EXPECT_EQ(device.shown.counter, 350);
  EXPECT_EQ(device.shown.progressMaximum, 175);
  EXPECT_EQ(device.shown.percentText, "100%");
  EXPECT_EQ(ReadBytes(dir.File("big.qam")).size(), 114u + 175u * 2048u);
  // Halfway: 88 x 100 / 175.
  EXPECT_EQ(device.percents[88], "50%");
}

TEST(ConfigTransfer, RepeatedSegmentIsNotAppendedTwice) {
  TempDir dir;
  FakeDevice device(250);
  ExportTransfer exporter(device, QamRecord());
  ASSERT_TRUE(exporter.Start(dir.File("x.qam")));
  // The device answers segment 1 twice (a retransmission) before the rest.
  const auto first = device.Frame(23, 1, 250, std::vector<std::uint8_t>(1024, 0xAB));
  device.Deliver(exporter, first);
  device.Deliver(exporter, first);
  EXPECT_EQ(device.sent.size(), 2u) << "the repeat asks for nothing";
  // Refilling flash with 0xAB makes every later segment 0xAB as well. The exact file size then
  // proves segment 1 was stored once.
  device.flash.assign(device.flash.size(), 0xAB);
  device.Pump(exporter);  // answers the queued requests for segments 1 (again, ignored) and 2 on
  const auto file = ReadBytes(dir.File("x.qam"));
  ASSERT_EQ(file.size(), 114u + 250u * 1024u);
  EXPECT_TRUE(std::all_of(file.begin() + 114, file.end(), [](std::uint8_t b) { return b == 0xAB; }));
}

TEST(ConfigTransfer, DuplicatedAcknowledgementsSendEveryBlockOnceAndSucceedOnlyAtTheEnd) {
  for (bool numbered : {false, true}) {
    SCOPED_TRACE(numbered ? "numbered" : "plain");
    FakeDevice device(250);
    device.numberedImport = numbered;
    // Every acknowledgement arrives twice. The importer must neither resend a block nor move two
    // blocks ahead on the duplicate.
    device.answerCopies = 2;
    const auto file = ConfigBytes(kQamType, 114 + 250 * 1024, 0x33);
    ImportTransfer importer(device, kQamType);
    EraseFinished(device, importer);
    device.sent.clear();
    ASSERT_TRUE(importer.StartImport(file));
    device.Pump(importer);
    std::vector<std::size_t> expected(250);
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i + 1;
    EXPECT_EQ(device.importedBlocks, expected) << "every block exactly once, in order";
    ASSERT_EQ(device.messages, std::vector<std::string>{"Import config to device succeed!"});
    // acksBeforeMessage records acksAnswered when the message appeared, so the message appeared
    // only after all 250 blocks were acknowledged.
    EXPECT_EQ(device.acksBeforeMessage.back(), 250u) << "success only after the last block was acknowledged";
  }
}

TEST(ConfigTransfer, StaleAcknowledgementOrSegmentIsIgnored) {
  FakeDevice device(250);
  ImportTransfer importer(device, kQamType);
  EraseFinished(device, importer);
  device.sent.clear();
  ASSERT_TRUE(importer.StartImport(ConfigBytes(kQamType, 114 + 250 * 1024)));
  device.Deliver(importer, device.Frame(25, 1, 1, {}));  // block 1 acknowledged
  ASSERT_EQ(device.sent.size(), 2u);
  // Neither a repeated acknowledgement for block 1 nor one for a block never sent may trigger
  // another frame.
  device.Deliver(importer, device.Frame(25, 1, 1, {}));  // late copy
  device.Deliver(importer, device.Frame(25, 7, 1, {}));  // stray
  EXPECT_EQ(device.sent.size(), 2u);

  TempDir dir;
  FakeDevice source(250);
  ExportTransfer exporter(source, QamRecord());
  ASSERT_TRUE(exporter.Start(dir.File("x.qam")));
  const std::vector<std::uint8_t> data(1024, 0x11);
  source.Deliver(exporter, source.Frame(23, 1, 250, data));
  source.Deliver(exporter, source.Frame(23, 2, 250, data));
  source.Deliver(exporter, source.Frame(23, 1, 250, data));  // stale
  source.Deliver(exporter, source.Frame(23, 9, 250, data));  // not asked for
  // Requests for segments 1, 2 and 3 only: the stale segment 1 and the unrequested segment 9 ask
  // for nothing.
  EXPECT_EQ(source.sent.size(), 3u);
  EXPECT_EQ(source.sent.back().segmentNumber, 3);
  EXPECT_TRUE(exporter.busy());
}

TEST(ConfigTransfer, WrongSizedExportSegmentEndsTheExportWithoutAFile) {
  struct Case {
    const char* what;
    int atSegment;
    std::size_t bytes;
    std::optional<std::uint16_t> declared;  // a length field that lies
    bool numbered = false;
  };
  const Case cases[] = {
      {"short first segment", 1, 864, {}},
      {"long segment in the middle", 100, 2614, {}},
      {"length field says more than arrived", 5, 1000, 1024},
      {"length field says less than arrived", 5, 1024, 1000},
      {"plain size in the numbered variant", 3, 1024, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.File("qam-1.qam");
    WriteBytes(path, std::vector<std::uint8_t>(10, 0x77));  // an older export stays as it was
    FakeDevice device(c.numbered ? 350 : 250);
    device.numberedExport = c.numbered;
    ExportTransfer exporter(device, QamRecord());
    ASSERT_TRUE(exporter.Start(path));
    for (int segment = 1; segment < c.atSegment; ++segment) {
      ASSERT_TRUE(exporter.busy());
      // Correctly sized segments lead up to the faulty one, so the failure is tested at the start,
      // in the middle and in the numbered variant.
      auto answer = device.Frame(23, std::uint8_t(segment), c.numbered ? 0xFF : 250,
                                 std::vector<std::uint8_t>(ExportTransfer::SegmentBytes(c.numbered), 1));
      device.Deliver(exporter, answer);
    }
    auto wrong = device.Frame(23, std::uint8_t(c.atSegment), c.numbered ? 0xFF : 250,
                              std::vector<std::uint8_t>(c.bytes, 2));
    if (c.declared) {
      // Frame bytes 5 and 6 are overwritten high byte first with the declared length, so the
      // length field disagrees with the payload actually delivered.
      wrong[5] = std::uint8_t(*c.declared >> 8);
      wrong[6] = std::uint8_t(*c.declared);
    }
    device.Deliver(exporter, wrong);
    EXPECT_FALSE(exporter.busy());
    EXPECT_FALSE(device.busy);
    EXPECT_FALSE(exporter.finished());
    ASSERT_EQ(device.messages.size(), 1u);
    EXPECT_NE(device.messages[0].find("no file was written"), std::string::npos) << device.messages[0];
    // The older file keeps its 10 bytes: a failed export must not replace or truncate it.
    EXPECT_EQ(ReadBytes(path), std::vector<std::uint8_t>(10, 0x77));
    EXPECT_EQ(std::count(device.events.begin(), device.events.end(), "Export config form device succeed!"), 0);
    EXPECT_TRUE(device.shown.exportEnabled);
    const auto sent = device.sent.size();
    // After the stop, even a well-formed next segment gets no further request.
    device.Deliver(exporter, device.Frame(23, std::uint8_t(c.atSegment + 1), 250, std::vector<std::uint8_t>(1024)));
    EXPECT_EQ(device.sent.size(), sent) << "a stopped export takes nothing more";
  }
}

TEST(ConfigTransfer, FrameThatCannotBeQueuedEndsTheTransferAtOnce) {
  struct Case {
    const char* what;
    bool exporting;
    bool erase;  // the refused frame is the erase
    std::size_t refuseFrom;
    SendResult refusal;
  };
  // For imports, refuseFrom 1 lets the erase through and refuses the first block, while 5 lets the
  // erase and four blocks through. For exports, 0 refuses the very first request.
  const Case cases[] = {
      {"erase refused", false, true, 0, SendResult::kOffline},
      {"first import block refused", false, false, 1, SendResult::kQueueFull},
      {"fifth import block refused", false, false, 5, SendResult::kNoDevice},
      {"first export request refused", true, false, 0, SendResult::kOffline},
      {"a later export request refused", true, false, 3, SendResult::kQueueFull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    FakeDevice device(250);
    device.refusal = c.refusal;
    std::unique_ptr<ConfigTransfer> transfer;
    if (c.exporting) {
      device.refuseFrom = c.refuseFrom;
      auto exporter = std::make_unique<ExportTransfer>(device, QamRecord());
      exporter->Start(dir.File("x.qam"));
      transfer = std::move(exporter);
    } else {
      auto importer = std::make_unique<ImportTransfer>(device, kQamType);
      device.refuseFrom = c.refuseFrom;
      if (c.erase) {
        EXPECT_FALSE(importer->StartErase());
      } else {
        EraseFinished(device, *importer);
        importer->StartImport(ConfigBytes(kQamType, 114 + 250 * 1024));
      }
      transfer = std::move(importer);
    }
    device.Pump(*transfer);
    EXPECT_FALSE(transfer->busy());
    EXPECT_FALSE(device.busy);
    ASSERT_EQ(device.messages.size(), 1u);
    // The message joins kNotSentMessage, the refusal's own text and a full stop.
    EXPECT_EQ(device.messages[0], std::string(ConfigTransfer::kNotSentMessage) +
                                      std::string(SendResult(c.refusal).Refusal()) + ".");
    // No file is left in the folder, whether final or partial.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(ConfigTransfer, ExportWritesItsFileOnlyAfterTheLastReplyWasHandedBack) {
  TempDir dir;
  const std::string path = dir.File("qam-1.qam");
  FakeDevice device(250);
  device.deferWork = true;
  ExportTransfer exporter(device, QamRecord());
  ASSERT_TRUE(exporter.Start(path));
  device.Pump(exporter);
  // The file write is the one task passed to RunAfterReply. Until it runs, the exporter stays busy
  // and the file does not exist.
  EXPECT_EQ(device.deferredCount(), 1u);
  EXPECT_FALSE(std::filesystem::exists(path)) << "no disk write inside the reply";
  EXPECT_TRUE(exporter.busy());
  device.RunDeferred();
  EXPECT_TRUE(exporter.finished());
  EXPECT_FALSE(device.busy);
  EXPECT_EQ(ReadBytes(path).size(), 114u + 250u * 1024u);

  // Stopped between the last reply and the write: nothing is written.
  FakeDevice other(250);
  other.deferWork = true;
  ExportTransfer cancelled(other, QamRecord());
  ASSERT_TRUE(cancelled.Start(dir.File("b.qam")));
  other.Pump(cancelled);
  // Aborting before the deferred work runs makes that work write nothing and leaves the export
  // unfinished.
  cancelled.Abort();
  other.RunDeferred();
  EXPECT_FALSE(cancelled.finished());
  EXPECT_FALSE(std::filesystem::exists(dir.File("b.qam")));
}

TEST(ConfigTransfer, SilentDeviceTimesOutAndLeavesNoFile) {
  TempDir dir;
  const std::string path = dir.File("qam-1.qam");
  FakeDevice device(250);
  // The device answers 100 requests and then drops the rest, so the export stalls until OnTimeout.
  device.answersLeft = 100;
  ExportTransfer exporter(device, QamRecord());
  ASSERT_TRUE(exporter.Start(path));
  device.Pump(exporter);
  EXPECT_TRUE(exporter.busy());
  EXPECT_TRUE(device.busy);
  exporter.OnTimeout();
  EXPECT_FALSE(exporter.busy());
  EXPECT_FALSE(device.busy);
  EXPECT_EQ(device.events.back(), "Operation timeout");
  ASSERT_EQ(device.messages.size(), 1u);
  EXPECT_NE(device.messages[0].find("stopped"), std::string::npos);
  EXPECT_TRUE(device.shown.exportEnabled);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file, no temporary file";
  // A late segment after the timeout changes nothing.
  const std::size_t sentBefore = device.sent.size();
  // Segment 101 is the one the stalled export was waiting for, yet after the timeout it is
  // ignored.
  device.Deliver(exporter, device.Frame(23, 101, 250, std::vector<std::uint8_t>(1024)));
  EXPECT_EQ(device.sent.size(), sentBefore);

  FakeDevice target(250);
  ImportTransfer importer(target, kQamType);
  EraseFinished(target, importer);
  target.answersLeft = 10;
  ASSERT_TRUE(importer.StartImport(ConfigBytes(kQamType, 114 + 250 * 1024)));
  target.Pump(importer);
  importer.OnTimeout();
  EXPECT_FALSE(target.busy);
  EXPECT_EQ(target.events.back(), "Operation timeout");
  // After a timeout mid-import, import stays disabled until a new erase.
  EXPECT_FALSE(target.shown.importEnabled) << "a half-written flash needs a new erase";
  importer.OnTimeout();  // a second expiry does nothing
  EXPECT_EQ(target.events.back(), "Operation timeout");
  EXPECT_EQ(std::count(target.events.begin(), target.events.end(), "Operation timeout"), 1);
}

TEST(ConfigTransfer, AbortOrDestructionMidTransferClearsBusy) {
  TempDir dir;
  FakeDevice device(250);
  // Five answers, so the export is mid-transfer when Abort is called.
  device.answersLeft = 5;
  {
    ExportTransfer exporter(device, QamRecord());
    ASSERT_TRUE(exporter.Start(dir.File("a.qam")));
    device.Pump(exporter);
    exporter.Abort();
    EXPECT_FALSE(device.busy);
    EXPECT_EQ(device.events.back(), "Config transfer cancelled");
  }
  FakeDevice other(250);
  {
    ImportTransfer importer(other, kQamType);
    ASSERT_TRUE(importer.StartErase());
    EXPECT_TRUE(other.busy);
  }
  // Destroying the importer while its erase is pending must clear busy. SetBusy's double-set check
  // also makes sure it is cleared only once.
  EXPECT_FALSE(other.busy) << "the dialog went away mid-erase";
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ConfigTransfer, OfflineDeviceOrEmptyPathDoNothing) {
  FakeDevice device(250);
  device.online = false;
  ExportTransfer exporter(device, QamRecord());
  ImportTransfer importer(device, kQamType);
  EXPECT_FALSE(exporter.Start("/tmp/x.qam"));
  EXPECT_FALSE(importer.StartErase());
  device.online = true;
  EXPECT_FALSE(exporter.Start(""));
  EXPECT_TRUE(device.sent.empty());
  EXPECT_TRUE(device.events.empty());
  // No event and no busy change either: refused starts leave the dialog exactly as it was.
  EXPECT_EQ(device.busyChanges, 0);
}

TEST(ConfigTransfer, ExportThatCannotBeWrittenSaysSo) {
  TempDir dir;
  FakeDevice device(250);
  ExportTransfer exporter(device, QamRecord());
  // The folder does not exist, so the transfer runs but the final write fails, and the failure is
  // reported by message instead of the success event.
  ASSERT_TRUE(exporter.Start(dir.File("missing-folder/x.qam")));
  device.Pump(exporter);
  EXPECT_FALSE(device.busy);
  EXPECT_FALSE(exporter.finished());
  ASSERT_EQ(device.messages.size(), 1u);
  EXPECT_NE(device.messages[0].find("Cannot write the config file"), std::string::npos);
  EXPECT_EQ(std::count(device.events.begin(), device.events.end(), "Export config form device succeed!"), 0);
}

TEST(ConfigFileNames, ExtensionsAndSafeNames) {
  EXPECT_EQ(ConfigFile::Extension(0x4101), "qam");
  EXPECT_EQ(ConfigFile::Extension(0x4111), "mux_qam");
  EXPECT_EQ(ConfigFile::Extension(0x5217), "ci4ird");
  EXPECT_EQ(ConfigFile::Extension(0x4125), "config");
  EXPECT_EQ(ConfigFile::DefaultFileName("qam-1", 0x4102), "qam-1.qpsk");
  // Slashes in the device name become underscores while the dots stay. A name of exactly ".." is
  // replaced by "device" with the type's extension.
  EXPECT_EQ(ConfigFile::DefaultFileName("../etc/passwd", 0x4101), ".._etc_passwd.qam");
  EXPECT_EQ(ConfigFile::DefaultFileName("..", 0x2101), "device.mux");
}

}  // namespace
