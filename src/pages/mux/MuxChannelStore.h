#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "pages/mux/MuxProgramEdit.h"
#include "pages/mux/MuxProgramSource.h"
#include "wire/WireRecord.h"

// The programs a multiplex channel page holds for its device: per input
// channel the analysed programs, per output (1, or A and B) and channel the
// selected ones, each kept whole as received so an edit sends back every
// byte it does not change. Channels and program indexes from the wire are
// checked here before anything is stored.
class MuxChannelStore {
 public:
  static constexpr unsigned kMaxChannels = 16;
  static constexpr unsigned kMaxPrograms = 128;

  static bool ValidAddress(unsigned channel, unsigned programIndex) {
    return channel >= 1 && channel <= kMaxChannels && programIndex >= 1 && programIndex <= kMaxPrograms;
  }

  void Clear() { input_.clear(), output_.clear(); }
  void ClearInputChannel(unsigned channel);
  void ClearOutputs() { output_.clear(); }

  // False (nothing stored) for an address outside the storage.
  bool StoreInput(unsigned channel, unsigned programIndex, WireRecord record);
  bool StoreOutput(unsigned out, unsigned channel, unsigned programIndex, WireRecord record);
  void RemoveOutput(unsigned out, unsigned channel, unsigned programIndex);

  const WireRecord* Input(unsigned channel, unsigned programIndex) const;
  const WireRecord* Output(unsigned out, unsigned channel, unsigned programIndex) const;
  WireRecord* Output(unsigned out, unsigned channel, unsigned programIndex);
  bool HasOutput(unsigned channel, unsigned programIndex) const;

  // Every output program that uses an IP output index.
  std::vector<IpIndexUser> IpIndexUsers() const;
  // Output programs in tree order (output, channel, program index).
  std::size_t OutputCount() const { return output_.size(); }
  MuxOutputProgram OutputProgram(std::size_t index) const;

 private:
  using Key = std::tuple<unsigned, unsigned, unsigned>;
  std::map<std::pair<unsigned, unsigned>, WireRecord> input_;
  std::map<Key, WireRecord> output_;
};
