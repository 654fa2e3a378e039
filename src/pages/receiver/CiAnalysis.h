#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pages/receiver/CiProgramRecord.h"
#include "wire/WireLayout.h"

// The CI receiver's program analysis, step by step, for the program page
// and the command-line tool alike: 0x20 asks whether the source has input,
// 0x24 reads its CAT, 0x33 its output parameters, then 0x21 once per program;
// version (2) after the last. "Refresh" starts at 0x24. Each reply gives the
// next request, or the end with the message to show, if any.
namespace CiAnalysis {

constexpr std::uint8_t kProbe = 0x20;
constexpr std::uint8_t kProgram = 0x21;
constexpr std::uint8_t kOperate = 0x22;
constexpr std::uint8_t kServiceId = 0x23;
constexpr std::uint8_t kCat = 0x24;
constexpr std::uint8_t kOutput = 0x33;
constexpr std::uint8_t kChooseSource = 0x35;
constexpr std::size_t kMaxPrograms = 128;
constexpr std::size_t kOutputSize = 74;
constexpr std::size_t kProgramReplySize = 3 + CiProgramRecord::kSize;

// How a page speaks the analysis. The multiplexing receiver's program page
// keeps a shorter record (the named fields all fit), chooses the source with
// 0x25 and the source number alone, writes the output parameters apart with
// 0x34 after the operations, and names the missing input by its kind.
constexpr std::uint8_t kMuxChooseSource = 0x25;
constexpr std::uint8_t kMuxOutput = 0x34;
constexpr std::size_t kMuxRecordSize = 2013;
struct Form {
  std::size_t recordSize = CiProgramRecord::kSize;
  std::uint8_t chooseSource = kChooseSource;
  bool separateOutput = false;
  bool inputKindMessages = false;
};
inline constexpr Form kMuxForm{kMuxRecordSize, kMuxChooseSource, true, true};

// 1 "DVB-ASI", 2 "DVB-S/S2", 3 "DVB-C", 4 "TS IP", else "UNKNOW".
std::string SourceName(int source);

// The output parameters (0x33 with the source number; written inside 0x22).
const WireLayout& OutputLayout();
// One program (0x21: source, index, 0; the reply's three head bytes, then the record).
const WireLayout& ProgramLayout();
// The same for the multiplexing receiver's 2013-byte record.
const WireLayout& MuxProgramLayout();
constexpr WireField kTsId{.name = "tsId", .label = "TS ID", .offset = 0, .width = 2, .format = FieldFormat::kHex};
constexpr WireField kNetworkId{.name = "networkId", .label = "NET. ID", .offset = 2, .width = 2,
                               .format = FieldFormat::kHex};
constexpr WireField kIpInsert{.name = "ipInsert", .label = "IP Insert", .offset = 4, .width = 2};
constexpr WireField kBitrate{.name = "bitrate", .label = "Total Bitrate", .offset = 6, .width = 4,
                             .format = FieldFormat::kScaled, .decimals = 3, .unit = "Mbps"};

struct Request {
  std::uint8_t command = 0;
  std::vector<std::uint8_t> payload;
};

struct Step {
  std::optional<Request> next;  // nothing: the chain has ended (or the reply was not its own)
  bool ended = false;
  std::string message;  // for the operator, when the chain ended on a refusal
};

class Chain {
 public:
  explicit Chain(const Form& form = {}) : form_(form) {}

  // "Parse": clears everything, asks 0x20 for `source` (1-5).
  Request StartParse(int source);
  // "Refresh": asks 0x24 for `source` (counted from 1).
  Request StartRefresh(int source);
  // The reply to the request last sent; any other reply changes nothing.
  Step OnReply(std::uint8_t command, std::span<const std::uint8_t> payload);
  bool running() const { return awaited_.has_value(); }
  std::optional<std::uint8_t> awaited() const { return awaited_; }

  int source() const { return source_; }
  std::size_t programCount() const { return count_; }
  // The stored record of program `index` (1-based), empty when not read.
  const std::vector<std::uint8_t>* Record(std::size_t index) const;
  std::vector<std::uint8_t>* MutableRecord(std::size_t index);
  const std::vector<CiProgramRecord::CaEntry>& cat() const { return cat_; }
  const std::optional<std::array<std::uint8_t, kOutputSize>>& output() const { return output_; }
  std::optional<std::array<std::uint8_t, kOutputSize>>& output() { return output_; }

 private:
  Request Ask(std::uint8_t command, std::vector<std::uint8_t> payload);

  Form form_;
  int source_ = 0;
  std::optional<std::uint8_t> awaited_;
  std::size_t counter_ = 0;
  std::size_t count_ = 0;
  std::map<std::size_t, std::vector<std::uint8_t>> records_;
  std::vector<CiProgramRecord::CaEntry> cat_;
  std::optional<std::array<std::uint8_t, kOutputSize>> output_;
};

// "Set" (top): 1, the count, each program's operation byte, the output
// parameters. Refused, naming the program, while a program of the count was
// not read (its operation would go out as 0, "Bypass").
struct OperateOutcome {
  std::string refusal;
  std::vector<std::uint8_t> payload;
};
OperateOutcome BuildOperate(const Chain& chain, const std::array<std::uint8_t, kOutputSize>& output);
// The same without the output parameters (the multiplexing form writes them apart).
OperateOutcome BuildOperations(const Chain& chain);
// Choosing source `source` (1-5) in the page's form.
Request ChooseSource(const Form& form, int source);
// "Set" of the service id: 1, the index, the whole record (2091 bytes).
std::vector<std::uint8_t> BuildServiceId(std::size_t index, std::span<const std::uint8_t> record);

// The output parameters the operator may type: TS ID, network id, IP
// insertion, total bitrate (by field name; nothing for any other name).
const WireField* OutputEditField(std::string_view name);
inline constexpr const char* kOutputEditNames = "tsId, networkId, ipInsert, bitrate";
struct OutputEdit {
  const WireField* field = nullptr;
  std::string text;
};
// The output parameters as read with the typed values in; each text is
// checked by its field and a refusal names the field and its range. The
// bytes nobody types go back as read.
struct OutputOutcome {
  std::string refusal;
  std::array<std::uint8_t, kOutputSize> bytes{};
};
OutputOutcome EditOutput(const std::array<std::uint8_t, kOutputSize>& read, std::span<const OutputEdit> edits);

// A typed service id: one to four hexadecimal digits, else nothing.
inline constexpr const char* kNotHexMessage = "Not HEX(0~9,A,B,C,D)";
std::optional<std::uint16_t> ParseServiceId(std::string_view text);
// The program's operation (0-3) and service id in its stored record.
void SetOperation(std::vector<std::uint8_t>& record, std::uint8_t operation);
void SetServiceId(std::vector<std::uint8_t>& record, std::uint16_t serviceId);

}  // namespace CiAnalysis
