/*
 * Turns the edited field tree back into sections and sends them to the device, one request per
 * reply. Rebuild builds the PAT, CAT, NIT, SDT and every PMT into a scratch store. Only when all
 * of them built does it replace the shared store in PsiEditorTables and record the PMTs that have
 * bytes, in send order. Start then sends the PAT, and each matching OnReply moves stage_ through
 * the PAT, the recorded PMTs and the trailing tables that hold a section, via Next. Rebuild must
 * come before Start, since HasPat reads the flag it sets.
 */
#include "pages/mux/PsiCommitSequence.h"

#include "psi/PsiSectionBuilder.h"

namespace F = PsiExchangeForms;

namespace {

// Ties a tree table to its stored slot, its set command and the name put before a build error.
struct TableCommit {
  PsiTable node;
  PsiStoredTable stored;
  std::uint8_t code;
  const char* name;
};

constexpr TableCommit kPat{PsiTable::kPat, PsiStoredTable::kPat, F::kSetPat, "PAT"};
constexpr TableCommit kTrailing[] = {{PsiTable::kCat, PsiStoredTable::kCat, F::kSetCat, "CAT"},
                                     {PsiTable::kNit, PsiStoredTable::kNit, F::kSetNit, "NIT"},
                                     {PsiTable::kSdt, PsiStoredTable::kSdt, F::kSetSdt, "SDT"}};

// Builds `node` into `out`; 0 bytes for a node without fields.
bool BuildInto(const PsiItem& node, PsiSectionStore::Buffer& out, std::int32_t& length, std::string& error) {
  // Zeroed first so a childless node or a failed build leaves length 0.
  length = 0;
  if (node.childCount() == 0) return true;
  // Writes straight into the buffer, at most kPsiDeviceSectionLimit bytes.
  const auto built = BuildSectionFromTree(node, out.data(), kPsiDeviceSectionLimit);
  if (!built.ok()) {
    error = built.error;
    return false;
  }
  length = std::int32_t(built.length);
  return true;
}

}  // namespace

bool PsiCommitSequence::PmtPlace(std::uint32_t tag, PmtSend& place) const {
  // The tag's high byte names the row and its low byte the slot. Under kMuxPage, tag 0x0203 gives
  // row 1, slot 2, addressed as bytes 2 and 3. Under kPatZeroBased, a low byte of 1 gives slot 0,
  // addressed as 0, 0. Under kTagged the low byte is already 0-based and the first byte is the
  // echoed channel.
  const unsigned high = (tag >> 8) & 0xFF, low = tag & 0xFF;
  switch (form_.pmtList) {
    case PsiPmtList::kMuxPage:
    case PsiPmtList::kPatOneBased:
      if (high == 0 || low == 0 || high > PsiSectionStore::kChannelRows || low > PsiSectionStore::kSlots) return false;
      place = {high - 1, low - 1, std::uint8_t(high), std::uint8_t(low)};
      return true;
    case PsiPmtList::kPatZeroBased:
      if (low == 0) return false;
      place = {0, low - 1, 0, std::uint8_t(low - 1)};
      return true;
    case PsiPmtList::kTagged:
      if (low >= PsiSectionStore::kSlots) return false;
      place = {0, low, tables_.channel, std::uint8_t(low)};
      return true;
  }
  return false;
}

std::string PsiCommitSequence::Rebuild() {
  PsiSectionStore& store = tables_.store;
  // Reset before building, so a refused rebuild leaves no PMT list, no running commit and HasPat
  // false.
  pmts_.clear();
  stage_ = kIdle;
  rebuilt_ = false;
  // Built in a scratch store first: a refused table leaves nothing to send.
  PsiSectionStore built;
  std::string error;
  // The PAT comes first, then the trailing tables in the order they are sent.
  for (const TableCommit* table : {&kPat, &kTrailing[0], &kTrailing[1], &kTrailing[2]}) {
    // A table fetched as several sections is not built, so the commit does not resend it from the
    // first section alone.
    if ((table->node == PsiTable::kNit && tables_.nitPartial) || (table->node == PsiTable::kSdt && tables_.sdtPartial))
      continue;
    std::int32_t length = 0;
    if (!BuildInto(tables_.tree.table(table->node), built.MutableBuffer(table->stored), length, error))
      return std::string(table->name) + ": " + error;
    built.SetLength(table->stored, length);
  }
  // Every program node that holds a PMT, in node order; slots of deleted
  // nodes stay empty.
  for (const auto& node : tables_.tree.table(PsiTable::kPmts).children()) {
    PmtSend place{};
    // Nodes with no fields and tags naming no slot are passed over.
    if (node->childCount() == 0 || !PmtPlace(node->tag(), place)) continue;
    PsiSectionStore::Buffer* buffer = built.MutablePmtBuffer(place.row, place.slot);
    std::int32_t length = 0;
    if (!buffer || !BuildInto(*node, *buffer, length, error)) return node->label() + ": " + error;
    built.SetPmtLength(place.row, place.slot, length);
    // Only PMTs with bytes join the send order, so an emptied node sends nothing.
    if (length > 0) pmts_.push_back(place);
  }
  // Only now does the built store replace the shared one.
  store = std::move(built);
  rebuilt_ = true;
  return {};
}

std::vector<std::uint8_t> PsiCommitSequence::Prefixed(std::span<const std::uint8_t> section) const {
  std::vector<std::uint8_t> payload;
  // Tagged forms put the channel byte first: channel 2 and a 17-byte section give an 18-byte
  // payload starting with 0x02.
  if (form_.tagged) payload.push_back(tables_.channel);
  payload.insert(payload.end(), section.begin(), section.end());
  return payload;
}

PsiStep PsiCommitSequence::Start() {
  PsiStep step;
  if (!HasPat()) return step;
  // Stage 0 awaits the PAT's set reply.
  stage_ = 0;
  step.send = PsiFrame{F::kSetPat, 1, 1, Prefixed(tables_.store.Section(PsiStoredTable::kPat))};
  return step;
}

PsiStep PsiCommitSequence::OnReply(std::uint8_t command) {
  static constexpr std::uint8_t kCodes[] = {F::kSetPat, F::kSetPmt, F::kSetCat, F::kSetNit, F::kSetSdt};
  if (stage_ == kIdle) return {};
  // The stage's awaited code: the PAT, a PMT, or one of the trailing tables.
  const std::size_t pmtEnd = 1 + pmts_.size();
  // With two PMTs, pmtEnd is 3: stage 0 awaits 0x28, stages 1 and 2 await 0x2A, and stage 3 onward
  // awaits the trailing code that Next set stage_ to.
  const std::uint8_t awaited = stage_ == 0                      ? kCodes[0]
                               : std::size_t(stage_) < pmtEnd ? kCodes[1]
                                                              : kTrailing[std::size_t(stage_) - pmtEnd].code;
  // A reply with another code is not the sequence's and leaves the stage unchanged.
  if (command != awaited) return {};
  PsiStep step;
  step.handled = true;
  ++stage_;
  return Next(std::move(step));
}

PsiStep PsiCommitSequence::Next(PsiStep step) {
  const std::size_t pmtEnd = 1 + pmts_.size();
  if (std::size_t(stage_) < pmtEnd) {
    // Reached only with stage_ at least 1, since OnReply increments before calling, so stage_ - 1
    // indexes pmts_.
    const PmtSend& pmt = pmts_[std::size_t(stage_) - 1];
    // The PMT frame carries the two address bytes from PmtPlace before the section.
    std::vector<std::uint8_t> payload{pmt.first, pmt.second};
    const auto section = tables_.store.Pmt(pmt.row, pmt.slot);
    payload.insert(payload.end(), section.begin(), section.end());
    step.send = PsiFrame{F::kSetPmt, 1, 1, std::move(payload)};
    return step;
  }
  // The trailing tables that hold a section, in order.
  for (std::size_t k = std::size_t(stage_) - pmtEnd; k < std::size(kTrailing); ++k) {
    if (tables_.store.Length(kTrailing[k].stored) <= 0) continue;
    // stage_ jumps past the tables without a section, so OnReply awaits the code of the frame
    // actually sent.
    stage_ = int(pmtEnd + k);
    step.send = PsiFrame{kTrailing[k].code, 1, 1, Prefixed(tables_.store.Section(kTrailing[k].stored))};
    return step;
  }
  // Nothing left to send: the sequence goes idle and the step reports that the commit ran to its
  // end.
  stage_ = kIdle;
  step.finished = step.completed = true;
  return step;
}
