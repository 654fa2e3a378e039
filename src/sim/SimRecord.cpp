/*
 * Builds SimRecord descriptions from a wire layout, fills simulated program records, and reads or
 * stores records kept per (channel, index) in the device's settings store. SimRecordOf copies the
 * layout's codes and framing and prepares the reply head and the write acknowledgement. The two
 * indexed functions build the same two-byte key, so what StoreSimIndexedRecord writes is what
 * SimIndexedRecord returns.
 */
#include "sim/SimRecord.h"

#include <algorithm>
#include <utility>

#include "sim/SimDeviceState.h"
#include "wire/WireLayout.h"
#include "wire/WireRecord.h"

SimRecord SimRecordOf(const WireLayout& layout, std::vector<std::uint8_t> defaults,
                      std::span<const std::uint8_t> request, std::span<const std::uint8_t> writePrefix) {
  SimRecord record;
  record.layout = &layout;
  record.readCode = layout.readCommand;
  record.writeCode = layout.writeCommand;
  record.request.assign(request.begin(), request.end());
  record.writePrefix.assign(writePrefix.begin(), writePrefix.end());
  record.defaults = std::move(defaults);
  // The reply head is recordOffset bytes and starts with as many request bytes as fit. A one-byte
  // request with offset 3 gives [channel, 0, 0]; a request longer than the offset is cut.
  record.replyHead.assign(layout.recordOffset, 0);
  std::copy_n(request.begin(), std::min(request.size(), record.replyHead.size()), record.replyHead.begin());
  // A layout replySegment of 0 keeps the default segment 1.
  if (layout.replySegment != 0) record.replySegment = layout.replySegment;
  record.writeSuffixSize = layout.writeSuffix.size();
  // A checked status gives a reply of offset + 1 zero bytes with the accepted value last;
  // otherwise the write reply stays empty.
  if (layout.writeStatus.checked) {
    record.writeReply.assign(layout.writeStatus.offset + 1, 0);
    record.writeReply[layout.writeStatus.offset] = layout.writeStatus.accepted;
  }
  return record;
}

SimRecord SimRecordOf(const WireLayout& layout, std::vector<std::uint8_t> defaults) {
  return SimRecordOf(layout, std::move(defaults), layout.request.initial, layout.writePrefix.initial);
}

std::vector<std::uint8_t> SimProgramRecord(const WireLayout& layout, const SimProgram& program) {
  WireRecord r(layout);
  // Fields are found by name and dereferenced directly, so the layout must define every one of
  // them and the "streams" array. The output name is filled only when outputName is set.
  r.Set(layout.fields[0], program.head);
  r.SetText("inputName", program.name);
  if (program.outputName) r.SetText("outputName", program.name);
  const std::uint32_t pmt = program.pmtPid;
  for (const auto& [field, value] : {std::pair{"inputServiceId", program.serviceId}, {"outputServiceId", program.serviceId},
                                     {"inputPmtPid", pmt}, {"outputPmtPid", pmt}, {"inputPcrPid", pmt + 1},
                                     {"outputPcrPid", pmt + 1}, {"streamCount", 2u}, {"ecmPid1", program.ecmPid}})
    r.Set(*layout.FindField(field), value);
  const WireRecordArray& streams = *layout.FindArray("streams");
  const std::uint32_t types[] = {0x1B, 0x04};
  // Streams get PIDs after the PMT: with pmtPid 0x100, the video gets 0x101 and the audio 0x102,
  // in and out alike, and 0x101 is also the PCR.
  for (std::size_t s = 0; s < 2; ++s) {
    r.SetElement(streams, s, streams.fields[0], types[s]);
    r.SetElement(streams, s, streams.fields[1], pmt + 1 + std::uint32_t(s));
    r.SetElement(streams, s, streams.fields[2], pmt + 1 + std::uint32_t(s));
  }
  if (program.scrambled) r.Set(*layout.FindField("streamScramble0"), 0x5);  // both streams scrambled
  return r.Encode();
}

std::vector<std::uint8_t> SimIndexedRecord(const SimDeviceState& state, std::uint8_t writeCode, unsigned channel,
                                           unsigned index, std::vector<std::uint8_t> (*defaults)(unsigned, unsigned)) {
  // The channel and index are each cut to one byte, so channel 257 and channel 1 share a key.
  const std::uint8_t key[] = {std::uint8_t(channel), std::uint8_t(index)};
  if (auto stored = state.settings.Stored(writeCode, key)) return *stored;
  return defaults(channel, index);
}

void StoreSimIndexedRecord(SimDeviceState& state, std::uint8_t writeCode, unsigned channel, unsigned index,
                           std::span<const std::uint8_t> record) {
  const std::uint8_t key[] = {std::uint8_t(channel), std::uint8_t(index)};
  state.settings.Write(writeCode, key, record);
}
