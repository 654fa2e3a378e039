/*
 * Runs PSI fetch and commit sequences with no link. Editor pairs the form chosen by a parameter
 * number with shared tables, a fetch sequence and a commit sequence that both read and fill those
 * tables. Its PsiSimDevice answers each frame from the standard simulator behaviours. Start gives
 * a sequence's first step, and each reply goes to OnReply, which returns the next frame, any
 * diagnostics and whether it finished. Run repeats this until a step sends nothing. The tests
 * check request bytes per form, range checks on replies, segmented tables, commit order and the
 * input checks of the edit dialogs.
 */
#include <gtest/gtest.h>

#include "../../psi/PsiTreeHelpers.h"
#include "PsiSimHarness.h"
#include "pages/mux/PsiCommitSequence.h"
#include "pages/mux/PsiDialogChecks.h"
#include "pages/mux/PsiFetchSequence.h"
#include "psi/PsiDisplayText.h"
#include "psi/PsiFieldEdit.h"
#include "psi/PsiStructuralEdits.h"

namespace {

namespace F = PsiExchangeForms;

// Members are built in declaration order, so form and tables exist before fetch and commit are
// given references to them.
struct Editor {
  // Find's result is dereferenced unchecked, so the parameter must name a known form.
  Editor(int parameter, std::uint16_t typeCode)
      : form(*F::Find(parameter)), fetch(form, typeCode, tables), commit(form, tables), device(typeCode) {}

  // Clears sent first so only this fetch's frames remain. The result is the completed flag of the
  // last step.
  bool Fetch(std::uint8_t selection) {
    device.sent.clear();
    const auto steps = device.Run(fetch, fetch.Start(selection));
    return steps.back().completed;
  }
  // Rebuild returns an empty string on success, otherwise error text. A failed rebuild sends
  // nothing and returns false.
  bool Commit() {
    if (!commit.Rebuild().empty()) return false;
    device.sent.clear();
    return device.Run(commit, commit.Start()).back().completed;
  }
  std::vector<std::string> ServiceNames() {
    std::vector<PsiItem*> names;
    CollectItems(tables.tree.table(PsiTable::kSdt), "service_name(", names);
    std::vector<std::string> out;
    for (PsiItem* name : names) out.push_back(PsiNameForDisplay(name->value()));
    return out;
  }

  const PsiExchangeForm& form;
  PsiEditorTables tables;
  PsiFetchSequence fetch;
  PsiCommitSequence commit;
  PsiSimDevice device;
};

// Flattens a frame to its command byte followed by its payload, the form the expected request
// lists use.
Bytes Sent(const PsiFrame& frame) {
  Bytes out{frame.command};
  out.insert(out.end(), frame.payload.begin(), frame.payload.end());
  return out;
}

// Fetch, rename a service, commit, fetch back: the variants of the demo's
// multiplexing QAM modulator (0), QAM modulator (16), 4in1 modulator (17)
// and IP QAM modulator (102).
TEST(PsiSequences, RenamedServiceCommitsAndReadsBack) {
  // Each case gives the form parameter, the simulated device type and the fetch selection. On
  // tagged forms the selection also becomes the first payload byte of the PAT that is set.
  const struct {
    int parameter;
    std::uint16_t type;
    std::uint8_t selection;
  } cases[] = {{0, 0x4111, 0}, {16, 0x4101, F::kSourceLocal}, {17, 0x4125, 2}, {102, 0x4153, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameter);
    Editor editor(c.parameter, c.type);
    ASSERT_TRUE(editor.Fetch(c.selection));
    EXPECT_EQ(editor.tables.summary.programCount(), 2);
    const PsiItem& pmts = editor.tables.tree.table(PsiTable::kPmts);
    ASSERT_EQ(pmts.childCount(), 2u);
    for (const auto& node : pmts.children()) EXPECT_GT(node->childCount(), 0u) << node->label();
    EXPECT_GT(editor.tables.tree.table(PsiTable::kCat).childCount(), 0u);
    EXPECT_GT(editor.tables.tree.table(PsiTable::kNit).childCount(), 0u);
    ASSERT_EQ(editor.ServiceNames(), (std::vector<std::string>{"Service 1", "Service 2"}));

    // Index 1 picks the second service_name(, so Service 2 becomes News 24.
    PsiItem* name = FindItem(editor.tables.tree.table(PsiTable::kSdt), "service_name(", 1);
    ASSERT_TRUE(ApplyFieldEdit(*name, "News 24").applied());
    ASSERT_TRUE(editor.Commit());
    // PAT, both PMTs, CAT, NIT, SDT; the tagged forms carry the channel.
    ASSERT_EQ(editor.device.sent.size(), 6u);
    // PAT first, SDT last.
    EXPECT_EQ(editor.device.sent[0].command, F::kSetPat);
    EXPECT_EQ(editor.device.sent[5].command, F::kSetSdt);
    if (editor.form.tagged) {
      EXPECT_EQ(editor.device.sent[0].payload[0], c.selection);
    }

    // A fresh Editor takes over the device state the commit changed, so the read-back sees the
    // stored edit rather than a new default device.
    Editor back(c.parameter, c.type);
    back.device.state = std::move(editor.device.state);
    ASSERT_TRUE(back.Fetch(c.selection));
    EXPECT_EQ(back.ServiceNames(), (std::vector<std::string>{"Service 1", "News 24"}));
  }
}

TEST(PsiSequences, RequestsFollowTheVariantsForms) {
  {
    // Variant 16 from the input: the source byte in every request.
    Editor editor(16, 0x4101);
    // The source byte 1 follows every command: 0x27 PAT, two 0x29 PMT requests by index, then
    // 0x2D, 0x2F and 0x2B for the CAT, NIT and SDT.
    ASSERT_TRUE(editor.Fetch(F::kSourceInput));
    std::vector<Bytes> sent;
    for (const auto& frame : editor.device.sent) sent.push_back(Sent(frame));
    EXPECT_EQ(sent, (std::vector<Bytes>{{0x27, 1}, {0x29, 1, 1}, {0x29, 1, 2}, {0x2D, 1}, {0x2F, 1}, {0x2B, 1}}));
    EXPECT_EQ(editor.tables.tree.root().label(), "PSI/SI(from TS)");
    EXPECT_EQ(editor.ServiceNames(), (std::vector<std::string>{"Input 1", "Input 2"}));
  }
  {
    // Variant 64: local PMTs by 1-based index, the other tables without payload.
    Editor editor(64, 0x5106);
    ASSERT_TRUE(editor.Fetch(0));
    std::vector<Bytes> sent;
    for (const auto& frame : editor.device.sent) sent.push_back(Sent(frame));
    // The PMT requests carry 2 and then the 1-based index. The CAT, NIT and SDT requests carry no
    // payload.
    EXPECT_EQ(sent, (std::vector<Bytes>{{0x27, 0}, {0x29, 2, 1}, {0x29, 2, 2}, {0x2D}, {0x2F}, {0x2B}}));
  }
  {
    // Variant 102: nine request bytes, the channel last.
    Editor editor(102, 0x4153);
    // Start builds the first frame without touching the device.
    const PsiStep start = editor.fetch.Start(6);
    EXPECT_EQ(start.send->payload, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 6}));
  }
}

TEST(PsiSequences, ModuleCountSetsTheChannelsOrStopsTheFetch) {
  Editor editor(102, 0x4153);
  // Byte 1 of the first reply is the module count. Three modules give twelve channel names, four
  // per module.
  editor.fetch.Start(0);
  Bytes reply(9, 0);
  reply[1] = 3;
  const PsiStep three = editor.fetch.OnReply(0x27, 1, 1, reply);
  EXPECT_TRUE(three.channelsChanged);
  EXPECT_EQ(editor.tables.moduleCount, 3u);
  EXPECT_EQ(F::ModuleChannelNames(3).size(), 12u);
  EXPECT_EQ(F::ModuleChannelNames(3).back(), "Channel-12");
  // No PAT: straight to the CAT.
  ASSERT_TRUE(three.send);
  EXPECT_EQ(three.send->command, 0x2D);

  // Restarts and answers with a count of 5. The fetch ends with a message and no next frame, and
  // becomes inactive.
  editor.fetch.Start(0);
  reply[1] = 5;
  const PsiStep five = editor.fetch.OnReply(0x27, 1, 1, reply);
  EXPECT_EQ(five.message, "Module Error");
  EXPECT_TRUE(five.finished);
  EXPECT_FALSE(five.send);
  EXPECT_FALSE(editor.fetch.active());
}

// Replies shorter than their head, and PMTs whose channel or index is out of
// range, are left out; the fetch goes on with the next request.
TEST(PsiSequences, ShortAndOutOfRangeRepliesAreLeftOut) {
  // One PMT for program 1 with one stream, placed behind the different heads below.
  const Bytes pmt = MakePmt(1, 0x101, {}, {{0x02, 0x101, {}}});
  const auto withHead = [&](Bytes head) { return Concat({head, pmt}); };
  // Tagged form 17 has a 5-byte head in which channel 3 is kept but 4 is not, and index 128 is
  // refused. Plain form 16 keeps index 128 and refuses 0 and 129. A reply no longer than its head
  // is never kept.
  const struct {
    const char* name;
    int parameter;
    Bytes reply;
    bool stored;
  } cases[] = {
      {"tagged reply of 4 bytes", 17, {0, 0, 0, 0}, false},
      {"tagged channel 4", 17, withHead({4, 0, 0, 0, 0}), false},
      {"tagged channel 3", 17, withHead({3, 0, 0, 0, 0}), true},
      {"tagged index 128", 17, withHead({0, 128, 0, 0, 0}), false},
      {"tagged table_id not a PMT", 17, Concat({{0, 0, 0, 0, 0}, MakePat({{1, 0x100}})}), false},
      {"plain reply of 1 byte", 16, {1}, false},
      {"plain index 0", 16, withHead({1, 0}), false},
      {"plain index 129", 16, withHead({1, 129}), false},
      {"plain index 128", 16, withHead({1, 128}), true},
      {"mux channel 17", 0, withHead({17, 1}), false},
      {"mux channel 12", 0, withHead({12, 1}), true},
      {"65 index beyond the PAT's programs", 65, withHead({2, 0}), false},
      {"65 index 1", 65, withHead({1, 0}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Editor editor(c.parameter, 0x4125);
    // Only form 0 is given these output programs, whose first fields are 12 and 1. Mux channel 12
    // is then kept and 17 is not.
    std::vector<MuxOutputProgram> programs{{12, 1, 0, 0, 0, "A", {}}, {1, 1, 0, 0, 0, "B", {}}};
    // Form 16 starts from the local source, all others with 0.
    editor.fetch.Start(c.parameter == 16 ? F::kSourceLocal : 0, c.parameter == 0 ? &programs : nullptr);
    Bytes head(editor.form.patHead, 0);
    // A PAT of two programs, so a second PMT request must follow whatever happens to the first.
    PsiStep step = editor.fetch.OnReply(0x27, 1, 1, Concat({head, PatOfPrograms(2)}));
    ASSERT_TRUE(step.send);
    ASSERT_EQ(step.send->command, 0x29);
    step = editor.fetch.OnReply(0x29, 1, 1, c.reply);
    ASSERT_TRUE(step.send);
    EXPECT_EQ(step.send->command, 0x29);  // the next PMT all the same
    bool stored = false;
    // Scans every channel row and slot of the store. A PMT counts as stored exactly when the step
    // left no diagnostics.
    for (std::size_t row = 0; row < PsiSectionStore::kChannelRows; ++row)
      for (std::size_t slot = 0; slot < PsiSectionStore::kSlots; ++slot) stored |= editor.tables.store.PmtLength(row, slot) > 0;
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(stored, step.diagnostics.empty());
  }
}

// A NIT in two segments asks once for the second and is shown once; a
// segment out of order drops the table and the fetch moves on to the SDT.
TEST(PsiSequences, SegmentedTables) {
  Editor editor(17, 0x4125);
  // Starts with selection 1 and answers the PAT and CAT with one byte each, so the next request is
  // for the NIT.
  const auto toNit = [&] {
    editor.fetch.Start(1);
    editor.fetch.OnReply(0x27, 1, 1, Bytes{1});
    return editor.fetch.OnReply(0x2D, 1, 1, Bytes{1});
  };
  Bytes nit = MakeNit(Descriptor(0x40, TextBytes("Net")), {{0x10, CableDelivery()}});
  ASSERT_EQ(toNit().send->command, 0x2F);
  // The first segment carries the head byte and only the NIT's first 10 bytes. The same request
  // goes out again for segment 2 of 2.
  PsiStep step = editor.fetch.OnReply(0x2F, 1, 2, Concat({{1}, Bytes(nit.begin(), nit.begin() + 10)}));
  ASSERT_TRUE(step.send);
  EXPECT_EQ(Sent(*step.send), (Bytes{0x2F, 1}));
  EXPECT_EQ(step.send->segmentNumber, 2);
  EXPECT_EQ(step.send->segmentCount, 2);
  EXPECT_FALSE(step.finished);
  // One section across both segments: stored and shown whole, the SDT next.
  step = editor.fetch.OnReply(0x2F, 2, 2, Concat({{1}, Bytes(nit.begin() + 10, nit.end())}));
  ASSERT_TRUE(step.send);
  EXPECT_EQ(step.send->command, 0x2B);
  // The stored length equals the whole NIT, so the two halves were joined into one section.
  EXPECT_EQ(editor.tables.store.Length(PsiStoredTable::kNit), std::int32_t(nit.size()));
  EXPECT_GT(editor.tables.tree.table(PsiTable::kNit).childCount(), 0u);

  // Two sections, one per segment: the first is shown, the commit leaves the NIT out.
  ASSERT_EQ(toNit().send->command, 0x2F);
  // Each segment holds a whole NIT. Only the first is stored, the table is marked partial and a
  // diagnostic is raised.
  editor.fetch.OnReply(0x2F, 1, 2, Concat({{1}, nit}));
  step = editor.fetch.OnReply(0x2F, 2, 2, Concat({{1}, nit}));
  EXPECT_EQ(editor.tables.store.Length(PsiStoredTable::kNit), std::int32_t(nit.size()));
  EXPECT_TRUE(editor.tables.nitPartial);
  EXPECT_FALSE(step.diagnostics.empty());

  // Segment 2 first: refused, the NIT left out, the SDT next.
  ASSERT_EQ(toNit().send->command, 0x2F);
  step = editor.fetch.OnReply(0x2F, 2, 2, Concat({{1}, nit}));
  ASSERT_TRUE(step.send);
  EXPECT_EQ(step.send->command, 0x2B);
  EXPECT_EQ(editor.tables.store.Length(PsiStoredTable::kNit), 0);
  // The wait ends only after the last SDT segment.
  step = editor.fetch.OnReply(0x2B, 1, 2, Bytes{1, 0x42});
  EXPECT_FALSE(step.finished);
  step = editor.fetch.OnReply(0x2B, 2, 2, Bytes{1, 0x00});
  EXPECT_TRUE(step.finished);

  // After a timeout a reply changes and sends nothing.
  toNit();
  // Abandon stands for the timeout, and the later NIT reply is not handled.
  editor.fetch.Abandon();
  step = editor.fetch.OnReply(0x2F, 1, 1, Concat({{1}, nit}));
  EXPECT_FALSE(step.handled);
  EXPECT_FALSE(step.send);
  EXPECT_EQ(editor.tables.store.Length(PsiStoredTable::kNit), 0);
}

// The commit sends every program node's PMT in node order, none of a deleted
// node, and nothing at all when a table does not rebuild.
TEST(PsiSequences, CommitFollowsTheProgramNodes) {
  Editor editor(17, 0x4125);
  ASSERT_TRUE(editor.Fetch(0));
  PsiItem& pmts = editor.tables.tree.table(PsiTable::kPmts);
  ASSERT_EQ(pmts.childCount(), 2u);
  // Deleting the first program node empties PMT slot (0,0) on rebuild, leaving one PMT to commit.
  ASSERT_TRUE(DeletePatEntry(pmts.child(0)).applied());
  ASSERT_EQ(editor.commit.Rebuild(), "");
  EXPECT_EQ(editor.commit.pmtCount(), 1u);
  EXPECT_EQ(editor.tables.store.PmtLength(0, 0), 0);
  editor.device.sent.clear();
  ASSERT_TRUE(editor.device.Run(editor.commit, editor.commit.Start()).back().completed);
  std::vector<Bytes> heads;
  for (const auto& frame : editor.device.sent) heads.push_back({frame.command, frame.payload[0], frame.payload[1]});
  // Command, then payload bytes 0 and 1. A single 0x2A frame goes out, for the remaining PMT.
  EXPECT_EQ(heads, (std::vector<Bytes>{{0x28, 0, 0x00}, {0x2A, 0, 1}, {0x2E, 0, 0x01}, {0x30, 0, 0x40}, {0x2C, 0, 0x42}}));

  // A value that does not build: refused, nothing to send.
  FindItem(editor.tables.tree.table(PsiTable::kPat), "transport_stream_id")->setValue("zz");
  EXPECT_NE(editor.commit.Rebuild(), "");
  EXPECT_FALSE(editor.commit.HasPat());
  EXPECT_FALSE(editor.commit.Start().send);
}

TEST(PsiSequences, CommitOfPlainTablesSkipsEmptyOnes) {
  // With NIT and SDT emptied, form 96 commits only the PAT, two PMTs and the CAT.
  Editor editor(96, 0x3102);
  ASSERT_TRUE(editor.Fetch(0));
  editor.tables.tree.table(PsiTable::kNit).ClearChildren();
  editor.tables.tree.table(PsiTable::kSdt).ClearChildren();
  ASSERT_TRUE(editor.Commit());
  std::vector<Bytes> heads;
  for (const auto& frame : editor.device.sent) heads.push_back({frame.command, frame.payload[0], frame.payload[1]});
  EXPECT_EQ(heads, (std::vector<Bytes>{{0x28, 0x00, 0xB0}, {0x2A, 1, 1}, {0x2A, 1, 2}, {0x2E, 0x01, 0xB0}}));
}

TEST(PsiDialogChecks, TypedValuesAreRefusedNotMasked) {
  using namespace PsiDialogChecks;
  const struct {
    const char* type;
    const char* pid;
    std::vector<std::pair<std::string, std::string>> rows;
    const char* error;
  } cases[] = {
      {"", "100", {}, "Element Type is empty!"},
      {"0g", "100", {}, "Elem. Type:(0X) should be 0-9,a-f or A-F!"},
      {"1ff", "100", {}, "Elem. Type:(0X) should be 00-FF!"},
      {"02", "", {}, "PID is empty!"},
      {"02", "x1", {}, "PID(0x): should be 0-9,a-f or A-F!"},
      {"02", "2000", {}, "PID(0x): should be 0-1FFF!"},
      {"02", "1fff", {{"0A", "656E6700"}}, ""},
      {"02", "100", {{"0A", "656"}}, "Data lenght error:3"},
      {"02", "100", std::vector<std::pair<std::string, std::string>>(2, {"0A", std::string(400, 'A')}),
       "The descriptors should not be longer than 400 bytes!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "/" + c.pid);
    // The cases show the order of checks: type empty, hex and range; PID empty, hex and 0-1FFF
    // range; then an odd digit count in a descriptor's data, and the total descriptor length. Each
    // case expects the first error met.
    const Element element = CheckElement(c.type, c.pid, c.rows);
    EXPECT_EQ(element.error, c.error);
  }
  // Lowercase hex is taken. 656e6700 is four bytes, so the descriptor is built as tag 0x0A, length
  // 4, then the data.
  const Element ok = CheckElement("1b", "1fff", {{"0a", "656e6700"}});
  EXPECT_EQ(ok.streamType, 0x1B);
  EXPECT_EQ(ok.pid, 0x1FFF);
  EXPECT_EQ(ok.descriptors, (Bytes{0x0A, 4, 0x65, 0x6E, 0x67, 0x00}));

  // CheckDescriptorRow returns only the error text. CheckDescriptor returns a result with the
  // error and the data hex as typed.
  EXPECT_EQ(CheckDescriptorRow("", "00"), "Descriptor Type(0X) should not be empty!");
  EXPECT_EQ(CheckDescriptorRow("0x", "00"), "Descriptor Type(0X) should be 0-9,a-f or A-F!");
  EXPECT_EQ(CheckDescriptorRow("0a", "0z"), "Descriptor Data(0X) should be 0-9,a-f or A-F!");
  EXPECT_EQ(CheckDescriptor("", "00").error, "Element Type is empty!");
  EXPECT_EQ(CheckDescriptor("41", "001").error, "Data lenght error:3");
  EXPECT_EQ(CheckDescriptor("141", "00").error, "Type: should be 00-FF!");
  EXPECT_EQ(CheckDescriptor("41", "00ff").hexData, "00ff");
}

}  // namespace
