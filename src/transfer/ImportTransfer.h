#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/ConfigTransfer.h"

// Erase, then import a configuration file into the device. The import is
// offered only after an erase has finished; the erase reply says whether the
// device wants numbered blocks. Each block waits for its own acknowledgement:
// the device echoes the block's segment byte in it.
class ImportTransfer : public ConfigTransfer {
 public:
  static constexpr std::string_view kEraseStartEvent = "Start erase config ...";
  static constexpr std::string_view kEraseDoneEvent = "Erase config flash succeed!";
  static constexpr std::string_view kImportStartEvent = "Start import ...";
  static constexpr std::string_view kImportDoneEvent = "Import config to device succeed!";

  ImportTransfer(TransferHost& host, std::uint16_t deviceTypeCode)
      : ConfigTransfer(host), deviceTypeCode_(deviceTypeCode) {}

  // False (nothing done) when the device is offline or busy with a transfer.
  bool StartErase();
  // False when nothing was started: offline, empty path, no finished erase,
  // a file that cannot be read or is refused (the refusal is shown).
  bool StartImport(const std::string& path);
  bool StartImport(std::vector<std::uint8_t> file);

  void OnReply(const ReplyView& reply) override;

  bool numbered() const { return numbered_; }
  std::size_t blockCount() const { return blockCount_; }

 private:
  enum class Phase { kIdle, kErasing, kImporting };
  void OnEraseDone(const ReplyView& reply);
  void OnImportAcknowledged();
  // The block at `index` (0-based) with the numbered prefix where wanted.
  TransferFrame BlockFrame(std::size_t index, bool first) const;
  // Sends a block and awaits its acknowledgement; false when it was not sent.
  bool SendBlock(const TransferFrame& frame);
  void Stopped() override;

  std::uint16_t deviceTypeCode_;
  Phase phase_ = Phase::kIdle;
  bool numbered_ = false;
  std::vector<std::uint8_t> file_;
  std::size_t blockCount_ = 0;
  std::size_t segment_ = 0;  // blocks read so far
  std::uint8_t awaitedSegment_ = 0;  // header segment byte of the block last sent
};
