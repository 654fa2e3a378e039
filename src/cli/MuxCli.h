#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class CliDeviceLink;
class WireRecord;

// What the mux verbs share across the device kinds they serve: the channel
// multiplexers (MuxCommands.cpp), the multi-input multiplexers and the
// 16-channel QAM multiplex.
struct MuxOptions {
  std::string file, device;
  int channel = 0;  // 0: not given
  int program = 0;  // counted from 1 on every device; 0: not given
  std::string output;
  std::vector<std::string> fields;
  bool json = false;
};

struct MuxReply {
  std::vector<std::uint8_t> payload;
  std::uint8_t segment = 0;
};
// One request and its reply; a CliError when none comes or it is not a frame.
MuxReply AskMux(CliDeviceLink& link, std::uint8_t command, std::span<const std::uint8_t> payload);

// Lists programs as a table or, with `json`, as {"device", "programs"}.
void PrintMuxPrograms(const std::string& title, const std::string& who, const nlohmann::json& programs, bool json);
// One changed program: {"device", key: program} or "<Verb> channel C program P (name) on WHO".
void PrintMuxChange(const std::string& verb, const std::string& key, const std::string& who,
                    const nlohmann::json& program, bool json);

// A record with the SAS program fields (multi-input and 16-channel forms):
// its input or output values, channel and program counted from 1.
nlohmann::json SasProgramJson(const WireRecord& record, int channel, int program, bool input);

// The 1-based --channel, checked against 1..`limit`, as an index from 0.
int MuxChannelIndex(const MuxOptions& o, int limit);
// The 1-based --program, checked against 1..`limit`, as an index from 0.
int MuxProgramIndex(const MuxOptions& o, int limit);

// FIELD=VALUE as its two halves; a CliError without the "=".
std::pair<std::string, std::string> SplitMuxField(const std::string& assignment);
// The index from 0 of a numbered field such as stream2 (`prefix` "stream")
// among `size` entries; a CliError past them.
std::size_t MuxFieldIndex(const std::string& field, std::size_t prefix, std::size_t size);

// FIELD=VALUE changes through the multi-input program dialog's checks
// (name, serviceId, pmtPid, pcrPid, streamN, ecmN, selector); a CliError
// names the refusal and leaves the record as it was.
void EditSasProgram(WireRecord& record, const std::vector<std::string>& fields);

[[noreturn]] void ThrowMuxVerbRefused(const std::string& verb, const std::string& who);
// Runs the action named `verb` of a device kind's table.
template <class Device>
using MuxVerbAction = void (*)(Device&, const MuxOptions&);
template <class Device, std::size_t N>
void RunMuxVerbOf(const std::string& verb, Device& d, const MuxOptions& o,
                  const std::pair<std::string_view, MuxVerbAction<Device>> (&verbs)[N]) {
  for (const auto& [name, action] : verbs)
    if (name == verb) return action(d, o);
  ThrowMuxVerbRefused(verb, d.who());
}
// The verbs on a multi-input multiplexer (page parameter `parameter`) and on
// the 16-channel QAM multiplex; `verb` is inputs, analyse, outputs, select,
// remove or edit.
void RunMuxipVerb(const std::string& verb, const MuxOptions& o, CliDeviceLink& link, int parameter);
void RunQam16MuxVerb(const std::string& verb, const MuxOptions& o, CliDeviceLink& link);
