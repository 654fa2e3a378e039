/*
 * Runs the CI program analysis as a small state machine and builds the write payloads from its
 * results. `Chain::Ask` records the command whose reply is awaited. `OnReply` ignores any other
 * reply; for the awaited one it stores the CAT entries, the output parameter bytes or a program
 * record, and returns either the next request or the end with a message. The free functions then
 * turn the chain's stored records into the operate and service-id payloads, let typed output
 * parameters replace read values through the output layout, and parse typed service ids. A `Form`
 * switches between the standard receiver and the multiplexing one: record size, source command,
 * messages.
 */
#include "pages/receiver/CiAnalysis.h"

#include <algorithm>

#include "link/LinkFrame.h"
#include "wire/FieldEntry.h"
#include "wire/WireFieldText.h"
#include "wire/WireRecord.h"

namespace CiAnalysis {

namespace {

// The four editable fields occupy bytes 0-9; the reserved block covers bytes 10-73, making up the
// 74 bytes of `kOutputSize`.
constexpr WireField kOutputFields[] = {kTsId, kNetworkId, kIpInsert, kBitrate,
                                       {.name = "reserved", .label = "Reserved", .offset = 10, .width = 64,
                                        .format = FieldFormat::kBytes, .role = FieldRole::kReserved}};
constexpr std::uint8_t kSourceRequest[] = {1};
constexpr WireField kSourceField[] = {{.name = "source", .label = "Source", .offset = 0, .minimum = 1, .maximum = 5}};
constexpr WireLayout kOutputLayout{.name = "CiOutputParameters",
                             .description = "Output parameters of a CI receiver's source (written inside 0x22)",
                             .readCommand = kOutput,
                             .size = kOutputSize,
                             .minimumLength = kOutputSize,
                             .fields = kOutputFields,
                             .request = {.initial = kSourceRequest, .fields = kSourceField}};

// Request bytes are source, program index and a trailing 0; program replies carry three head bytes
// before the record, hence `recordOffset` 3.
constexpr std::uint8_t kProgramRequest[] = {1, 1, 0};
constexpr WireField kProgramRequestFields[] = {
    {.name = "source", .label = "Source", .offset = 0, .minimum = 1, .maximum = 5},
    {.name = "index", .label = "Program", .offset = 1, .minimum = 1, .maximum = 128}};
constexpr WireLayout kMuxProgramLayout{.name = "CiMuxProgram",
                                       .description = "One analysed program of the multiplexing CI receiver",
                                       .readCommand = CiAnalysis::kProgram,
                                       .size = kMuxRecordSize,
                                       .minimumLength = kMuxRecordSize,
                                       .fields = {},
                                       .request = {.initial = kProgramRequest, .fields = kProgramRequestFields},
                                       .recordOffset = 3};
constexpr WireLayout kProgramLayout{.name = "CiProgram",
                                    .description = "One analysed program of a CI receiver, by source and index",
                                    .readCommand = CiAnalysis::kProgram,
                                    .size = CiProgramRecord::kSize,
                                    .minimumLength = CiProgramRecord::kSize,
                                    .fields = {},
                                    .request = {.initial = kProgramRequest, .fields = kProgramRequestFields},
                                    .recordOffset = 3};

}  // namespace

std::string SourceName(int source) {
  switch (source) {
    case 1: return "DVB-ASI";
    case 2: return "DVB-S/S2";
    case 3: return "DVB-C";
    case 4: return "TS IP";
    default: return "UNKNOW";
  }
}

const WireLayout& OutputLayout() { return kOutputLayout; }
const WireLayout& ProgramLayout() { return kProgramLayout; }
const WireLayout& MuxProgramLayout() { return kMuxProgramLayout; }

// Every request the chain sends goes through here, because `OnReply` only accepts the command
// stored in `awaited_`.
Request Chain::Ask(std::uint8_t command, std::vector<std::uint8_t> payload) {
  awaited_ = command;
  return {command, std::move(payload)};
}

// A parse drops the stored records, CAT and count, but keeps the last output parameters until a
// new 0x33 reply replaces them.
Request Chain::StartParse(int source) {
  source_ = source;
  records_.clear();
  cat_.clear();
  count_ = 0;
  return Ask(kProbe, {std::uint8_t(source), 1, 0});
}

// A refresh keeps the program records; they are cleared when the 0x33 reply arrives.
Request Chain::StartRefresh(int source) {
  source_ = source;
  cat_.clear();
  return Ask(kCat, {std::uint8_t(source)});
}

// Records are keyed by 1-based program index; a program never read gives nullptr.
const std::vector<std::uint8_t>* Chain::Record(std::size_t index) const {
  const auto it = records_.find(index);
  return it == records_.end() ? nullptr : &it->second;
}

std::vector<std::uint8_t>* Chain::MutableRecord(std::size_t index) {
  const auto it = records_.find(index);
  return it == records_.end() ? nullptr : &it->second;
}

Step Chain::OnReply(std::uint8_t command, std::span<const std::uint8_t> p) {
  // A reply that is not the awaited one returns an empty step: no next request and not ended.
  if (!awaited_ || command != *awaited_) return {};
  const auto end = [this](std::string message = {}) {
    // Clearing `awaited_` makes `running()` false and makes the chain ignore any later reply.
    awaited_.reset();
    return Step{std::nullopt, true, std::move(message)};
  };
  const auto next = [](Request request) { return Step{std::move(request), false, {}}; };
  switch (command) {
    case kProbe: {
      // A probe reply too short to hold source and status ends the chain without a message.
      if (p.size() < 2) return end();
      const int source = p[0];
      // Status 255 ends the chain with a refusal naming the source.
      if (p[1] == 255) {
        if (source - 1 < 5)
          return end("No this source2(" + SourceName(source) + "),please choose other source:" +
                     std::to_string(source - 1));
        return end("No this source1(UNKNOW),please choose other source.");
      }
      // Status 0 means the source has no input. The multiplexing form words this by input kind:
      // source 1 is ASI, every other source is RF.
      if (p[1] == 0 && form_.inputKindMessages) return end(source == 1 ? "ASI:no input." : "RF:no input.");
      if (p[1] == 0) return end("Source " + SourceName(source) + " no input.");
      // The CAT request uses the chain's own source, not the source echoed in the reply.
      return next(Ask(kCat, {std::uint8_t(source_)}));
    }
    case kCat: {
      if (p.size() >= 2) {
        // The entry count is capped by the entries actually present. For example, a 10-byte reply
        // claiming 5 entries yields (10 - 2) / 4 = 2. Each entry is two little-endian 16-bit
        // values.
        const std::size_t entries = std::min<std::size_t>(p[1], (p.size() - 2) / 4);
        for (std::size_t i = 0; i < entries; ++i)
          cat_.push_back({std::uint16_t(p[2 + 4 * i] | (p[3 + 4 * i] << 8)),
                          std::uint16_t(p[4 + 4 * i] | (p[5 + 4 * i] << 8))});
      }
      // A short or empty CAT reply still moves on to the output parameters.
      return next(Ask(kOutput, {std::uint8_t(source_)}));
    }
    case kOutput: {
      // A reply shorter than 74 bytes leaves the previous output parameters in place.
      if (p.size() >= kOutputSize) {
        output_.emplace();
        std::copy_n(p.begin(), kOutputSize, output_->begin());
      }
      records_.clear();
      count_ = 0;
      // `counter_` names the next program to ask for; the request below asks for program 1.
      counter_ = 1;
      return next(Ask(kProgram, {std::uint8_t(source_), 1, 0}));
    }
    case kProgram: {
      // With a count of 3, the replies raise `counter_` to 2, 3 and 4, so programs 2 and 3 are
      // requested and the third reply ends the chain. The count comes from each reply's third
      // byte, capped at 128.
      ++counter_;
      if (p.size() >= 3) count_ = std::min<std::size_t>(p[2], kMaxPrograms);
      const std::size_t whole = 3 + form_.recordSize;
      // A record is stored only if the reply holds the whole record and names a source 1-5 and an
      // index 1-128; otherwise the index stays unread.
      if (p.size() >= whole && p[0] >= 1 && p[0] <= 5 && p[1] >= 1 && p[1] <= kMaxPrograms)
        records_[p[1]] = std::vector<std::uint8_t>(p.begin() + 3, p.begin() + std::ptrdiff_t(whole));
      if (counter_ <= count_) return next(Ask(kProgram, {std::uint8_t(source_), std::uint8_t(counter_), 0}));
      awaited_.reset();
      // The chain ends yet still hands back a version request; `awaited_` is already cleared, so
      // that reply is not taken as part of the chain.
      return {Request{LinkFrame::kVersion, {}}, true, {}};
    }
    default: return {};
  }
}

OperateOutcome BuildOperate(const Chain& chain, const std::array<std::uint8_t, kOutputSize>& output) {
  OperateOutcome out = BuildOperations(chain);
  // The output parameters are appended only when no program is missing, so a refusal keeps an
  // empty payload.
  if (out.refusal.empty()) out.payload.insert(out.payload.end(), output.begin(), output.end());
  return out;
}

Request ChooseSource(const Form& form, int source) {
  // The standard form sends source, 1, 0; any other form sends its own command with the source
  // byte alone.
  if (form.chooseSource == kChooseSource) return {kChooseSource, {std::uint8_t(source), 1, 0}};
  return {form.chooseSource, {std::uint8_t(source)}};
}

OperateOutcome BuildOperations(const Chain& chain) {
  OperateOutcome out;
  // The payload is 1, the count, then each record's first byte in index order. The first unread
  // index clears it and refuses.
  out.payload = {1, std::uint8_t(chain.programCount())};
  for (std::size_t index = 1; index <= chain.programCount(); ++index) {
    const auto* record = chain.Record(index);
    if (!record) {
      out.refusal = "Program " + std::to_string(index) + " was not read: parse the source again before setting.";
      out.payload.clear();
      return out;
    }
    out.payload.push_back((*record)[0]);
  }
  return out;
}

std::vector<std::uint8_t> BuildServiceId(std::size_t index, std::span<const std::uint8_t> record) {
  std::vector<std::uint8_t> out(2 + record.size());
  out[0] = 1;
  // The index fits one byte, since stored indexes never exceed 128.
  out[1] = std::uint8_t(index);
  std::copy(record.begin(), record.end(), out.begin() + 2);
  return out;
}

const WireField* OutputEditField(std::string_view name) {
  // Only these four fields can be typed; the reserved block is not offered.
  for (const WireField* field : {&kTsId, &kNetworkId, &kIpInsert, &kBitrate})
    if (field->name == name) return field;
  return nullptr;
}

OutputOutcome EditOutput(const std::array<std::uint8_t, kOutputSize>& read, std::span<const OutputEdit> edits) {
  OutputOutcome out;
  // Decoding the bytes as read means the untyped fields are re-encoded unchanged.
  WireRecord output = *WireRecord::Decode(kOutputLayout, read);
  for (const OutputEdit& edit : edits)
    if (auto result = ApplyFieldEntry(output, *edit.field, edit.text); !result) {
      // The first edit that fails stops the loop; the refusal is returned and `bytes` stays all
      // zero.
      out.refusal = result.message;
      return out;
    }
  const auto encoded = output.Encode();
  std::copy_n(encoded.begin(), out.bytes.size(), out.bytes.begin());
  return out;
}

std::optional<std::uint16_t> ParseServiceId(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::uint32_t value = 0;
  // Spaces at either end are trimmed. Empty text or more than four characters is refused before
  // parsing with the service-id field's format.
  if (text.empty() || text.size() > 4 || !ParseFieldText(CiProgramRecord::kServiceId, text, value))
    return std::nullopt;
  return std::uint16_t(value);
}

void SetOperation(std::vector<std::uint8_t>& record, std::uint8_t operation) {
  record[CiProgramRecord::kOperation.offset] = operation;
}

void SetServiceId(std::vector<std::uint8_t>& record, std::uint16_t serviceId) {
  const std::size_t at = CiProgramRecord::kServiceId.offset;
  // The id is stored low byte first, e.g. 0x1234 becomes 0x34, 0x12.
  record[at] = std::uint8_t(serviceId);
  record[at + 1] = std::uint8_t(serviceId >> 8);
}

}  // namespace CiAnalysis
