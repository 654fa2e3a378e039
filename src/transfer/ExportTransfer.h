#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/ConfigTransfer.h"
#include "model/DeviceRecord.h"

// Export of a device's configuration into a file: the device's record as
// header, then the payloads of the export segments in order. Every segment
// must be the one asked for and of the variant's size; a wrong size ends the
// export. The file is written (beside the target, then renamed over it) only
// when the last segment has arrived, and after that reply has been handed
// back, so a failed export leaves no file that looks complete and the link
// thread never waits for the disk.
class ExportTransfer : public ConfigTransfer {
 public:
  static constexpr std::string_view kStartEvent = "Start export ...";
  static constexpr std::string_view kDoneEvent = "Export config form device succeed!";
  static constexpr int kPlainSegments = 250;
  static constexpr int kNumberedSegments = 175;  // large segments, marked by count 0xFF
  static constexpr std::size_t kPlainSegmentBytes = 1024;
  static constexpr std::size_t kNumberedSegmentBytes = 2048;

  ExportTransfer(TransferHost& host, const DeviceRecord& device) : ConfigTransfer(host), device_(device) {}

  // False (nothing done) when the device is offline, the path is empty or a
  // transfer is running.
  bool Start(const std::string& path);
  void OnReply(const ReplyView& reply) override;

  bool numbered() const { return numbered_; }
  bool finished() const { return finished_; }
  // What each segment must hold: 1024 bytes, or 2048 in the numbered variant.
  static std::size_t SegmentBytes(bool numbered);

 private:
  TransferFrame Request(int segment, bool first) const;
  void Finish();
  void Stopped() override;

  DeviceRecord device_;
  std::string path_;
  std::vector<std::uint8_t> contents_;
  bool exporting_ = false;
  bool writing_ = false;  // every segment is in; the file write is due
  bool finished_ = false;
  bool numbered_ = false;
  int total_ = kPlainSegments;
  int awaited_ = 0;  // the segment last asked for
};
