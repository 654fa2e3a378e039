#include "sim/SimRecord.h"

#include <algorithm>

#include "wire/WireLayout.h"

SimRecord SimRecordOf(const WireLayout& layout, std::vector<std::uint8_t> defaults,
                      std::span<const std::uint8_t> request, std::span<const std::uint8_t> writePrefix) {
  SimRecord record;
  record.layout = &layout;
  record.readCode = layout.readCommand;
  record.writeCode = layout.writeCommand;
  record.request.assign(request.begin(), request.end());
  record.writePrefix.assign(writePrefix.begin(), writePrefix.end());
  record.defaults = std::move(defaults);
  record.replyHead.assign(layout.recordOffset, 0);
  std::copy_n(request.begin(), std::min(request.size(), record.replyHead.size()), record.replyHead.begin());
  if (layout.replySegment != 0) record.replySegment = layout.replySegment;
  record.writeSuffixSize = layout.writeSuffix.size();
  if (layout.writeStatus.checked) {
    record.writeReply.assign(layout.writeStatus.offset + 1, 0);
    record.writeReply[layout.writeStatus.offset] = layout.writeStatus.accepted;
  }
  return record;
}

SimRecord SimRecordOf(const WireLayout& layout, std::vector<std::uint8_t> defaults) {
  return SimRecordOf(layout, std::move(defaults), layout.request.initial, layout.writePrefix.initial);
}
