#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct SimDeviceState;
struct WireLayout;

// A settings record a device type keeps. It is read with `readCode`, the read
// carrying `request` (the bytes that name the record, such as a channel;
// empty when a plain read names it), and written with `writeCode`, the write
// carrying `writePrefix` before the record and `writeSuffixSize` bytes after
// it. Reads answer the last write or, before any write and after a factory
// reset, `defaults`, framed as the layout says: `replyHead` before the record,
// in segment `replySegment`; a write is answered with `writeReply`.
struct SimRecord {
  std::uint8_t readCode = 0;
  std::uint8_t writeCode = 0;
  std::vector<std::uint8_t> request;
  std::vector<std::uint8_t> writePrefix;
  std::vector<std::uint8_t> defaults;
  const WireLayout* layout = nullptr;  // the layout it was declared from, if any
  std::vector<std::uint8_t> replyHead;
  std::uint8_t replySegment = 1;
  std::size_t writeSuffixSize = 0;
  std::vector<std::uint8_t> writeReply;
};

// A record of `layout`, named by `request` (the layout's request bytes with
// their fields filled in, WireFrameRecord) and written with `writePrefix`.
// The read reply starts with the request bytes where the record sits after
// some (an echoed channel number) and holds every guard byte; a write with a
// status byte is answered as accepted.
SimRecord SimRecordOf(const WireLayout& layout, std::vector<std::uint8_t> defaults,
                      std::span<const std::uint8_t> request, std::span<const std::uint8_t> writePrefix);
// The same with the layout's own request and write prefix bytes.
SimRecord SimRecordOf(const WireLayout& layout, std::vector<std::uint8_t> defaults);

// A simulated program of two streams (H.264 video, MPEG-2 audio) in a record
// whose layout names the SAS program fields: input and output names, service
// ID, PMT at `pmtPid` and PCR, video and audio PIDs after it, in and out the
// same. `head` goes into the layout's first field (output bits or channels);
// a scrambled program has both streams scrambled and `ecmPid` for CAS 1
// (0: none).
struct SimProgram {
  std::string name;
  bool outputName = true;  // false: the output name is left empty (shows the input name)
  std::uint32_t serviceId = 0;
  std::uint32_t pmtPid = 0x100;
  std::uint32_t head = 0;
  bool scrambled = false;
  std::uint32_t ecmPid = 0;
};
std::vector<std::uint8_t> SimProgramRecord(const WireLayout& layout, const SimProgram& program);

// Records a device keeps one per (channel or input, index), under their write
// code in the settings store: the stored one, else `defaults`.
std::vector<std::uint8_t> SimIndexedRecord(const SimDeviceState& state, std::uint8_t writeCode, unsigned channel,
                                           unsigned index, std::vector<std::uint8_t> (*defaults)(unsigned, unsigned));
void StoreSimIndexedRecord(SimDeviceState& state, std::uint8_t writeCode, unsigned channel, unsigned index,
                           std::span<const std::uint8_t> record);
