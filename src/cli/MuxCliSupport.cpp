/*
 * Holds helpers shared by the mux verbs: one request and reply through AskMux, the printing of
 * program lists and of single changes, and the conversion of a SAS program WireRecord to JSON. It
 * also checks the channel and program options and parses FIELD=VALUE assignments, which
 * EditSasProgram applies through the program dialog's checks. Every refusal is thrown as a
 * CliError.
 */
#include <iostream>

#include "cli/CliDeviceLink.h"
#include "cli/CliSupport.h"
#include "cli/MuxCli.h"
#include "link/ReplyView.h"
#include "pages/mux/MuxProgramInfoEdit.h"
#include "wire/WireRecord.h"

namespace {

// Each exchange waits up to 20 seconds for the reply.
constexpr auto kReplyLimit = std::chrono::seconds(20);

// A field absent from the record's layout reads as 0, so the same JSON shape serves layouts that
// lack, for example, some ECM PIDs.
std::uint32_t FieldValue(const WireRecord& r, std::string_view name) {
  const WireField* f = r.layout().FindField(name);
  return f ? r.Get(*f) : 0;
}

// The result of GetText is not examined; when the layout has no inputName, the text stays empty.
std::string InputName(const WireRecord& r) {
  std::string text;
  r.GetText("inputName", text);
  return text;
}

}  // namespace

// Only checks that the reply is a frame. The payload is copied out together with the segment
// number, which callers can read for more than the data.
MuxReply AskMux(CliDeviceLink& link, std::uint8_t command, std::span<const std::uint8_t> payload) {
  const auto frame = link.Exchange(command, payload, kReplyLimit);
  const ReplyView reply(frame.data(), frame.size());
  if (!reply.valid()) throw CliError("the device's reply is not a frame");
  return {std::vector<std::uint8_t>(reply.payload().begin(), reply.payload().end()), reply.segmentNumber()};
}

// Text mode expects each program to carry channel, program, name, serviceId, pmtPid and streams.
// The output prefix appears only when the program has one. The PMT PID is printed in hex, and
// std::dec is restored so that later numbers print in decimal.
void PrintMuxPrograms(const std::string& title, const std::string& who, const nlohmann::json& programs, bool json) {
  if (json) {
    PrintJson(std::cout, {{"device", who}, {"programs", programs}});
    return;
  }
  std::cout << title << " of " << who << ": " << programs.size() << " program(s)\n";
  for (const auto& p : programs) {
    std::cout << "  " << (p.contains("output") ? std::string(p["output"]) + " " : std::string()) << "channel "
              << p["channel"] << " program " << p["program"] << ": " << std::string(p["name"]) << " (service "
              << p["serviceId"] << ", PMT 0x" << std::hex << unsigned(p["pmtPid"]) << std::dec << ", "
              << p["streams"].size() << " stream(s))\n";
  }
}

void PrintMuxChange(const std::string& verb, const std::string& key, const std::string& who,
                    const nlohmann::json& program, bool json) {
  // Returns the void result of PrintJson, so JSON mode prints nothing else.
  if (json) return PrintJson(std::cout, {{"device", who}, {key, program}});
  std::cout << verb << " channel " << program["channel"] << " program " << program["program"] << " ("
            << std::string(program["name"]) << ") on " << who << "\n";
}

// The stream array's first field is the type, and the second or third is the input or the output
// PID, depending on side. Field names are built from the side, so the output side reads
// "outputPmtPid". Only the output side gets ecmPids, and a missing ECM field reads as 0.
nlohmann::json SasProgramJson(const WireRecord& r, int channel, int program, bool input) {
  const char* side = input ? "input" : "output";
  nlohmann::json streams = nlohmann::json::array();
  if (const WireRecordArray* array = r.layout().FindArray("streams"))
    for (std::size_t k = 0, n = r.ElementCount(*array); k < n; ++k)
      streams.push_back({{"type", r.GetElement(*array, k, array->fields[0])},
                         {"pid", r.GetElement(*array, k, array->fields[input ? 1 : 2])}});
  nlohmann::json j{{"channel", channel},
                   {"program", program},
                   {"name", input ? InputName(r) : MuxProgramInfoEdit::ShownName(r)},
                   {"serviceId", FieldValue(r, std::string(side) + "ServiceId")},
                   {"pmtPid", FieldValue(r, std::string(side) + "PmtPid")},
                   {"pcrPid", FieldValue(r, std::string(side) + "PcrPid")},
                   {"streams", streams}};
  if (!input) {
    nlohmann::json ecm = nlohmann::json::array();
    for (const char* f : {"ecmPid1", "ecmPid2", "ecmPid3", "ecmPid4"}) ecm.push_back(FieldValue(r, f));
    j["ecmPids"] = ecm;
  }
  return j;
}

// 0 means the option was not given. Otherwise the value is round-tripped through ParseCliInteger
// to check it against 1..limit and returned counted from 0, so --channel 3 gives 2.
int MuxChannelIndex(const MuxOptions& o, int limit) {
  if (o.channel == 0) throw CliError("--channel is needed (1-" + std::to_string(limit) + ")");
  return int(ParseCliInteger(std::to_string(o.channel), "channel", 1, limit)) - 1;
}

int MuxProgramIndex(const MuxOptions& o, int limit) {
  if (o.program == 0) throw CliError("--program is needed (the program index, from 1)");
  return int(ParseCliInteger(std::to_string(o.program), "program", 1, limit)) - 1;
}

// Only the first "=" splits, so "name=a=b" sets name to "a=b".
std::pair<std::string, std::string> SplitMuxField(const std::string& assignment) {
  const auto eq = assignment.find('=');
  if (eq == std::string::npos) throw CliError("a field reads FIELD=VALUE, got " + assignment);
  return {assignment.substr(0, eq), assignment.substr(eq + 1)};
}

std::size_t MuxFieldIndex(const std::string& field, std::size_t prefix, std::size_t size) {
  // The upper bound is at least 1, so ParseCliInteger always gets a valid range; the size test
  // below then refuses every index when size is 0. For example, "stream2" with prefix 6 parses "2"
  // and returns 1, while "stream1" on a program with no streams gives "the program has no
  // stream1".
  const auto n = ParseCliInteger(field.substr(prefix), field, 1, std::int64_t(std::max<std::size_t>(size, 1)));
  if (std::size_t(n) > size) throw CliError("the program has no " + field);
  return std::size_t(n) - 1;
}

// All assignments are made on a form read from the record and applied once at the end, so a
// refusal on any of them leaves the record untouched. A field named twice keeps its last value.
void EditSasProgram(WireRecord& record, const std::vector<std::string>& fields) {
  if (fields.empty()) throw CliError("nothing to change: give FIELD=VALUE");
  MuxProgramInfoForm form = MuxProgramInfoEdit::Read(record);
  for (const std::string& assignment : fields) {
    const auto [field, value] = SplitMuxField(assignment);
    if (field == "name") {
      form.outputName = value;
    } else if (field == "serviceId") {
      form.serviceId = value;
    } else if (field == "pmtPid") {
      form.pmtPid = value;
    } else if (field == "pcrPid") {
      form.pcrPid = value;
    } else if (field == "selector") {
      if (!form.hasSelector) throw CliError("this program carries no output selector");
      form.selector = value;
    } else if (field.rfind("stream", 0) == 0 || field.rfind("ecm", 0) == 0) {
      // Both prefixes matched above, so the first letter tells them apart; "stream" takes 6
      // characters before the number, and "ecm" takes 3.
      const bool stream = field[0] == 's';
      const std::size_t n = MuxFieldIndex(field, stream ? 6 : 3, stream ? form.streams.size() : form.ecmPids.size());
      (stream ? form.streams[n].outputPid : form.ecmPids[n]) = value;
    } else {
      throw CliError("unknown field " + field + " (name, serviceId, pmtPid, pcrPid, streamN, ecmN, selector)");
    }
  }
  if (const FieldResult r = MuxProgramInfoEdit::Apply(record, form); !r) throw CliError(r.message);
}

void ThrowMuxVerbRefused(const std::string& verb, const std::string& who) {
  throw CliError("mux " + verb + " does not apply to " + who);
}
