/*
 * Holds received program records in two ordered maps, input keyed by (channel, program index) and
 * output by (output, channel, program index). Stores check the address first and replace any
 * record already there. Lookups return null when absent; HasOutput and IpIndexUsers scan every
 * output, and OutputProgram reads the output map by position in key order.
 */
#include "pages/mux/MuxChannelStore.h"

#include <iterator>

#include "pages/mux/ProgramNameText.h"
#include "pages/mux/ProgramRecord.h"

namespace P = ProgramRecord;

void MuxChannelStore::ClearInputChannel(unsigned channel) {
  // erase returns the following iterator, so each branch advances exactly once; every program of
  // that channel goes.
  for (auto it = input_.begin(); it != input_.end();)
    it = it->first.first == channel ? input_.erase(it) : std::next(it);
}

bool MuxChannelStore::StoreInput(unsigned channel, unsigned programIndex, WireRecord record) {
  if (!ValidAddress(channel, programIndex)) return false;
  // A repeated address overwrites, so re-analysing a channel never duplicates a program.
  input_.insert_or_assign({channel, programIndex}, std::move(record));
  return true;
}

bool MuxChannelStore::StoreOutput(unsigned out, unsigned channel, unsigned programIndex, WireRecord record) {
  // Only outputs 1 and 2 exist: StoreOutput(3, 1, 1, r) returns false and stores nothing.
  if (!ValidAddress(channel, programIndex) || out < 1 || out > 2) return false;
  output_.insert_or_assign({out, channel, programIndex}, std::move(record));
  return true;
}

void MuxChannelStore::RemoveOutput(unsigned out, unsigned channel, unsigned programIndex) {
  output_.erase({out, channel, programIndex});
}

const WireRecord* MuxChannelStore::Input(unsigned channel, unsigned programIndex) const {
  const auto it = input_.find({channel, programIndex});
  return it == input_.end() ? nullptr : &it->second;
}

const WireRecord* MuxChannelStore::Output(unsigned out, unsigned channel, unsigned programIndex) const {
  const auto it = output_.find({out, channel, programIndex});
  return it == output_.end() ? nullptr : &it->second;
}

WireRecord* MuxChannelStore::Output(unsigned out, unsigned channel, unsigned programIndex) {
  const auto it = output_.find({out, channel, programIndex});
  return it == output_.end() ? nullptr : &it->second;
}

bool MuxChannelStore::HasOutput(unsigned channel, unsigned programIndex) const {
  // The output number leads the key, so a channel and program can only be found by a full scan; a
  // match in either output counts.
  for (const auto& [key, record] : output_)
    if (std::get<1>(key) == channel && std::get<2>(key) == programIndex) return true;
  return false;
}

std::vector<IpIndexUser> MuxChannelStore::IpIndexUsers() const {
  std::vector<IpIndexUser> users;
  for (const auto& [key, record] : output_)
    if (const unsigned index = record.Get(P::kIpIndex); index != 0)
      users.push_back({std::get<1>(key), std::get<2>(key), index});
  return users;
}

MuxOutputProgram MuxChannelStore::OutputProgram(std::size_t index) const {
  MuxOutputProgram program;
  if (index >= output_.size()) return program;
  // Position 0 is the lowest (output, channel, program) key; std::next walks the map linearly.
  const auto& [key, record] = *std::next(output_.begin(), std::ptrdiff_t(index));
  program.channel = std::get<1>(key);
  program.programIndex = std::get<2>(key);
  program.programNumber = std::uint16_t(record.Get(P::kOutputServiceId));
  program.pmtPid = std::uint16_t(record.Get(P::kOutputPmtPid));
  program.pcrPid = std::uint16_t(record.Get(P::kOutputPcrPid));
  auto name = record.GetBytes(P::kOutputName);
  // An empty output name, or one starting with a zero byte, falls back to the input name.
  if (name.empty() || name[0] == 0) name = record.GetBytes(P::kInputName);
  program.serviceName = ProgramNameText::Show(name, false);
  const std::size_t streams = record.ElementCount(P::kStreams);
  for (std::size_t k = 0; k < streams; ++k)
    program.streams.push_back({std::uint8_t(record.GetElement(P::kStreams, k, P::kStreamType)),
                               std::uint16_t(record.GetElement(P::kStreams, k, P::kStreamOutputPid))});
  return program;
}
