/*
 * Reads a device's PSI tables into the editor's shared PsiEditorTables, one request per reply.
 * Start clears the previous fetch, seeds the PMTs node from the multiplex page where the form uses
 * it, and asks for the PAT. OnReply routes each reply by stage_ to OnPat, OnPmt or OnTable. OnPat
 * stores the PAT, PlanPmts lists the PMT requests, and NextPmtOrTables walks them with cursor_
 * before RequestTable asks for the CAT, NIT and SDT in turn. Start must come before OnReply, and a
 * reply whose command does not fit the stage is left unhandled.
 */
#include "pages/mux/PsiFetchSequence.h"

#include <string>

#include "psi/PsiSectionParsers.h"

namespace F = PsiExchangeForms;

namespace {

// Bound on the 1-based channel of multiplex-page programs and replies.
constexpr unsigned kMaxPlainChannel = 16;
// Upper bound on program indexes; longer program lists are cut at this many requests.
constexpr unsigned kMaxIndex = 128;
// Channels per module for the tagged PMT check.
constexpr unsigned kTaggedChannels = 4;
constexpr std::size_t kSegmentLimit = PsiSectionStore::kSegmentSize;
constexpr const char* kProgramNumberPrefix = "program_number(16bits)0x:";

void Note(PsiStep& step, const PsiParseResult& result) {
  if (!result.diagnostic.empty()) step.diagnostics.push_back(result.diagnostic);
}

// A node is shown by its program_number line once its PMT arrived.
void RelabelByProgramNumber(PsiItem& node) {
  for (const auto& child : node.children())
    if (child->label().rfind(kProgramNumberPrefix, 0) == 0) {
      node.setLabel(child->label());
      return;
    }
}

// Length of the first section of `bytes` (header and CRC included), or the
// whole when its section_length runs past them.
std::size_t FirstSectionLength(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 3) return bytes.size();
  // The 12-bit section_length counts the bytes after the 3-byte header: bytes[1] = 0xB0 and
  // bytes[2] = 0x1D give 3 + 29 = 32.
  const std::size_t length = 3 + (std::size_t(bytes[1] & 0x0F) << 8 | bytes[2]);
  // Clamped so the caller never cuts past the bytes it has.
  return length < bytes.size() ? length : bytes.size();
}

}  // namespace

std::vector<std::uint8_t> PsiFetchSequence::TablePayload() const {
  // No byte when TableByte says the form sends none; otherwise tagged forms send the echoed
  // channel and the others send the selection.
  if (!TableByte()) return {};
  return {form_.tagged ? tables_.channel : selection_};
}

PsiStep PsiFetchSequence::Start(std::uint8_t selection, const std::vector<MuxOutputProgram>* programs) {
  selection_ = selection;
  // Held as the channel until a tagged PAT reply overwrites it with the echoed one.
  tables_.channel = selection;
  tables_.fromInput = form_.choice == PsiChannelChoice::kSource && selection == F::kSourceInput;
  tables_.nitPartial = tables_.sdtPartial = false;
  // Everything from the previous fetch goes, so a table the device no longer sends does not linger
  // in the store or the tree.
  tables_.store.ClearAll();
  tables_.store.ClearPmts();
  for (PsiTable table : {PsiTable::kPat, PsiTable::kCat, PsiTable::kNit, PsiTable::kSdt})
    tables_.tree.table(table).ClearChildren();
  tables_.tree.ClearProgramNodes();
  tables_.summary = {};

  // Program nodes come from the page's output list only for the mux-page form when a list is
  // given; otherwise PlanPmts builds them from the PAT.
  fromMuxPage_ = form_.pmtList == PsiPmtList::kMuxPage && programs;
  if (fromMuxPage_)
    for (const MuxOutputProgram& program : *programs) {
      // Programs outside channel 1-16 or index 1-128 get no node, and a second program with the
      // same channel and index is dropped.
      if (program.channel < 1 || program.channel > kMaxPlainChannel || program.programIndex < 1 ||
          program.programIndex > kMaxIndex)
        continue;
      const auto tag = PsiFieldTree::ProgramNodeTag(program.channel, program.programIndex);
      if (tables_.tree.FindProgramNode(tag)) continue;
      tables_.tree.table(PsiTable::kPmts)
          .AddChild("ASI " + std::to_string(program.channel) + ": " + program.serviceName, tag);
    }
  tables_.tree.table(PsiTable::kPmts).setExpanded(true);

  PsiStep step;
  // The request is fetchPrefix bytes, all zero except the last, which carries the selection: a
  // prefix of 9 gives eight zeros, then the selection.
  PsiFrame frame{F::kGetPat, 1, 1, std::vector<std::uint8_t>(form_.fetchPrefix, 0)};
  frame.payload.back() = selection;
  step.send = std::move(frame);
  stage_ = Stage::kPat;
  cursor_ = 0;
  pmts_.clear();
  return step;
}

PsiStep PsiFetchSequence::OnReply(std::uint8_t command, std::uint8_t segmentNumber, std::uint8_t segmentCount,
                                  std::span<const std::uint8_t> payload) {
  switch (stage_) {
    // Each stage takes only its own get code.
    case Stage::kPat:
      if (command == F::kGetPat) return OnPat(payload);
      break;
    case Stage::kPmts:
      if (command == F::kGetPmt) return OnPmt(payload);
      break;
    case Stage::kCat:
      if (command == F::kGetCat) return OnTable(segmentNumber, segmentCount, payload);
      break;
    case Stage::kNit:
      if (command == F::kGetNit) return OnTable(segmentNumber, segmentCount, payload);
      break;
    case Stage::kSdt:
      if (command == F::kGetSdt) return OnTable(segmentNumber, segmentCount, payload);
      break;
    case Stage::kIdle:
      break;
  }
  // Default step: not handled, nothing to send.
  return {};
}

PsiStep PsiFetchSequence::OnPat(std::span<const std::uint8_t> payload) {
  PsiStep step;
  step.handled = true;
  if (form_.choice == PsiChannelChoice::kModuleList) {
    // The module-list form reads the module count from the second reply byte; 0, or more than
    // kMaxModules, ends the fetch with a message.
    const unsigned modules = payload.size() > 1 ? payload[1] : 0;
    if (modules == 0 || modules > F::kMaxModules) {
      step.message = "Module Error";
      step.finished = true;
      stage_ = Stage::kIdle;
      return step;
    }
    // Flags a change of channel list only when the count differs from the stored one.
    step.channelsChanged = modules != tables_.moduleCount;
    tables_.moduleCount = modules;
  }
  // The echoed channel is the last head byte, for example payload[8] for a 9-byte head; it is read
  // even when no section follows.
  if (form_.tagged && payload.size() >= form_.patHead) tables_.channel = payload[form_.patHead - 1];

  // A reply no longer than its head carries no PAT, and the plan then has only the nodes seeded in
  // Start to work from.
  if (payload.size() > form_.patHead) {
    const auto section = payload.subspan(form_.patHead);
    std::string error;
    // A PAT the store refuses is not parsed; only a diagnostic reports it.
    if (tables_.store.StoreSection(PsiStoredTable::kPat, section, &error))
      Note(step, ParsePatToTree(tables_.tree, tables_.summary, section.data(), section.size()));
    else
      step.diagnostics.push_back("PAT: " + error);
  }
  PlanPmts();
  return NextPmtOrTables(std::move(step));
}

void PsiFetchSequence::PlanPmts() {
  // Replaces any earlier plan and restarts the cursor.
  pmts_.clear();
  cursor_ = 0;
  const auto& programs = tables_.summary.programs;
  // The source byte tells 1-based PAT requests whether to read from the input or locally.
  const std::uint8_t source = tables_.fromInput ? F::kSourceInput : F::kSourceLocal;
  PsiItem& pmtNode = tables_.tree.table(PsiTable::kPmts);
  switch (form_.pmtList) {
    case PsiPmtList::kMuxPage:
      // Without page programs, the nodes are made from the PAT, all on channel 1 with indexes from
      // 1 up.
      if (!fromMuxPage_)
        for (std::size_t k = 0; k < programs.size() && k < kMaxIndex; ++k)
          pmtNode.AddChild("ASI 1: Program Number " + std::to_string(programs[k].programNumber),
                           PsiFieldTree::ProgramNodeTag(1, unsigned(k + 1)));
      // Each node's request carries its tag bytes, the high byte first and the low byte second.
      for (const auto& node : pmtNode.children())
        pmts_.push_back({std::uint8_t(node->tag() >> 8), std::uint8_t(node->tag())});
      break;
    case PsiPmtList::kPatOneBased:
      for (std::size_t k = 1; k <= programs.size() && k <= kMaxIndex; ++k)
        pmts_.push_back({source, std::uint8_t(k)});
      break;
    case PsiPmtList::kPatZeroBased:
      // Zero-based requests still get nodes tagged 1-based: program k is requested as index k and
      // shown under index k + 1.
      for (std::size_t k = 0; k < programs.size() && k < kMaxIndex; ++k) {
        pmtNode.AddChild("Program Number " + std::to_string(programs[k].programNumber),
                         PsiFieldTree::ProgramNodeTag(1, unsigned(k + 1)));
        pmts_.push_back({0, std::uint8_t(k)});
      }
      break;
    case PsiPmtList::kTagged:
      for (std::size_t k = 0; k < programs.size() && k < kMaxIndex; ++k)
        pmts_.push_back({tables_.channel, std::uint8_t(k)});
      break;
  }
}

PsiStep PsiFetchSequence::NextPmtOrTables(PsiStep step) {
  // cursor_ counts the requests already answered; OnPmt increments it before calling back here.
  if (cursor_ < pmts_.size()) {
    const PmtRequest& next = pmts_[cursor_];
    step.send = PsiFrame{F::kGetPmt, 1, 1, {next.first, next.second}};
    stage_ = Stage::kPmts;
    return step;
  }
  // When the plan is done or empty, the CAT follows.
  return RequestTable(Stage::kCat, std::move(step));
}

PsiStep PsiFetchSequence::RequestTable(Stage stage, PsiStep step) {
  // Indexed by the stage's value; only the CAT, NIT and SDT stages reach here, and the zeros fill
  // the positions before them.
  static constexpr std::uint8_t kCodes[] = {0, 0, 0, F::kGetCat, F::kGetNit, F::kGetSdt};
  stage_ = stage;
  // A new table starts with no joined segments and expects segment 1.
  segments_.clear();
  nextSegment_ = 1;
  step.send = PsiFrame{kCodes[std::size_t(stage)], 1, 1, TablePayload()};
  return step;
}

void PsiFetchSequence::StorePmt(std::size_t row, std::size_t slot, unsigned channel, unsigned index,
                                std::span<const std::uint8_t> section, bool relabel, PsiStep& step) {
  std::string error;
  if (!tables_.store.StorePmt(row, slot, section, &error)) {
    step.diagnostics.push_back("PMT: " + error);
    return;
  }
  Note(step, ParsePmtToTree(tables_.tree, tables_.summary, section.data(), section.size(), channel, index));
  if (relabel)
    if (PsiItem* node = tables_.tree.FindProgramNode(PsiFieldTree::ProgramNodeTag(channel, index)))
      RelabelByProgramNumber(*node);
}

PsiStep PsiFetchSequence::OnPmt(std::span<const std::uint8_t> payload) {
  PsiStep step;
  step.handled = true;
  // Advanced before any check, so a refused or empty reply still moves on to the next request
  // rather than stalling.
  ++cursor_;
  // Variant 19 reads the five-byte head only for the long-head device type.
  const std::size_t head = F::PmtHead(form_, typeCode_);
  if (payload.size() <= head) {
    step.diagnostics.push_back("PMT reply of " + std::to_string(payload.size()) + " bytes holds no table");
    return NextPmtOrTables(std::move(step));
  }
  const auto section = payload.subspan(head);
  // The first two head bytes give the reply's channel and index; how they are read depends on the
  // form.
  const unsigned first = payload[0], second = payload[1];
  const auto refuse = [&](const std::string& why) {
    step.diagnostics.push_back("PMT reply not stored: " + why);
  };
  switch (form_.pmtList) {
    case PsiPmtList::kMuxPage:
      // Both bytes are 1-based and must name a node seeded from the page; the row and slot are one
      // lower.
      if (first < 1 || first > kMaxPlainChannel || second < 1 || second > kMaxIndex)
        refuse("channel " + std::to_string(first) + ", index " + std::to_string(second));
      else if (!tables_.tree.FindProgramNode(PsiFieldTree::ProgramNodeTag(first, second)))
        refuse("no program node for channel " + std::to_string(first) + ", index " + std::to_string(second));
      else
        StorePmt(first - 1, second - 1, first, second, section, false, step);
      break;
    case PsiPmtList::kPatOneBased:
      // Only the second byte, a 1-based index, counts; the channel is taken as 1.
      if (second < 1 || second > kMaxIndex)
        refuse("index " + std::to_string(second));
      else
        StorePmt(0, second - 1, 1, second, section, true, step);
      break;
    case PsiPmtList::kPatZeroBased:
      // The first byte is a 0-based index below both 128 and the PAT's program count: first = 0 is
      // stored in slot 0 under index 1.
      if (first >= kMaxIndex || first >= unsigned(tables_.summary.programCount()))
        refuse("index " + std::to_string(first));
      else
        StorePmt(0, first, 1, first + 1, section, false, step);
      break;
    case PsiPmtList::kTagged: {
      // Module-list forms accept 4 channels per reported module; the others accept 4.
      const unsigned channels =
          form_.choice == PsiChannelChoice::kModuleList ? kTaggedChannels * tables_.moduleCount : kTaggedChannels;
      if (first >= channels || second >= kMaxIndex)
        refuse("channel " + std::to_string(first) + ", index " + std::to_string(second));
      else if (head == 5 && section[0] != 0x02)
        refuse("table_id " + std::to_string(section[0]));
      else
        StorePmt(0, second, 1, second, section, form_.parameter != 19, step);
      break;
    }
  }
  return NextPmtOrTables(std::move(step));
}

PsiStep PsiFetchSequence::OnTable(std::uint8_t segmentNumber, std::uint8_t segmentCount,
                                  std::span<const std::uint8_t> payload) {
  PsiStep step;
  step.handled = true;
  // Forms that send a table byte get one back before the section.
  const std::size_t head = TableByte() ? 1 : 0;
  const auto bytes = payload.size() > head ? payload.subspan(head) : std::span<const std::uint8_t>{};
  // A count or number of 0 is taken as 1, so an unsegmented reply goes straight to FinishTable.
  const unsigned count = segmentCount ? segmentCount : 1;
  const unsigned number = segmentNumber ? segmentNumber : 1;
  const char* name = stage_ == Stage::kCat ? "CAT" : stage_ == Stage::kNit ? "NIT" : "SDT";
  if (count > 1) {
    // Segments must come in order, within their count and their buffer.
    if (number != nextSegment_ || number > count || bytes.size() > kSegmentLimit ||
        segments_.size() + bytes.size() > PsiSectionStore::kBufferSize) {
      step.diagnostics.push_back(std::string(name) + " segment " + std::to_string(number) + " of " +
                                 std::to_string(count) + " refused; the table is left out");
      segments_.clear();
      FinishTable({}, step);
      return step;
    }
    segments_.insert(segments_.end(), bytes.begin(), bytes.end());
    // With count 3, segment 1 is joined and segment 2 of 3 is requested with the same payload;
    // after segment 3, the joined bytes are finished.
    if (number < count) {
      nextSegment_ = number + 1;
      const std::uint8_t code = stage_ == Stage::kNit ? F::kGetNit : stage_ == Stage::kSdt ? F::kGetSdt : F::kGetCat;
      step.send = PsiFrame{code, std::uint8_t(number + 1), std::uint8_t(count), TablePayload()};
      return step;
    }
    FinishTable(std::move(segments_), step);
    return step;
  }
  FinishTable({bytes.begin(), bytes.end()}, step);
  return step;
}

void PsiFetchSequence::FinishTable(std::vector<std::uint8_t> bytes, PsiStep& step) {
  static constexpr struct {
    PsiStoredTable stored;
    PsiParseResult (*parse)(PsiFieldTree&, ProgramSummary&, const std::uint8_t*, std::size_t);
    const char* name;
  } kTables[] = {{PsiStoredTable::kCat, ParseCatToTree, "CAT"},
                 {PsiStoredTable::kNit, ParseNitToTree, "NIT"},
                 {PsiStoredTable::kSdt, ParseSdtToTree, "SDT"}};
  const Stage stage = stage_;
  // Indexed from the CAT, so the stage must be CAT, NIT or SDT.
  const auto& table = kTables[std::size_t(stage) - std::size_t(Stage::kCat)];
  // segments_ may have been moved into bytes; clearing it leaves a known empty state.
  segments_.clear();
  // An empty table, or a refused run of segments, stores and parses nothing but still moves on.
  if (!bytes.empty()) {
    // Several sections (one per segment): the first is shown; the table stays
    // out of a commit, which would otherwise send only that part.
    const std::size_t first = FirstSectionLength(bytes);
    if (first < bytes.size()) {
      (stage == Stage::kNit ? tables_.nitPartial : tables_.sdtPartial) = stage != Stage::kCat;
      step.diagnostics.push_back(std::string(table.name) +
                                 " arrived as several sections: the first is shown and a commit leaves it out");
      // Only the first section is kept, stored and parsed.
      bytes.resize(first);
    }
    std::string error;
    if (tables_.store.StoreSection(table.stored, bytes, &error))
      Note(step, table.parse(tables_.tree, tables_.summary, bytes.data(), bytes.size()));
    else
      step.diagnostics.push_back(std::string(table.name) + ": " + error);
  }
  if (stage == Stage::kCat) {
    step = RequestTable(Stage::kNit, std::move(step));
  } else if (stage == Stage::kNit) {
    step = RequestTable(Stage::kSdt, std::move(step));
  } else {
    // Source-choice forms label the root by where the tables came from.
    if (form_.choice == PsiChannelChoice::kSource)
      tables_.tree.root().setLabel(tables_.fromInput ? "PSI/SI(from TS)" : "PSI/SI(Local)");
    stage_ = Stage::kIdle;
    // Finished and completed only after the SDT; a module error finishes without completing.
    step.finished = step.completed = true;
  }
}
