/*
 * Drives the Cqam4_sas page through PageFixture's fake services: each test answers requests with
 * hand-built replies and checks what the page sends next. Reading goes 0x24 for the CA settings,
 * eight 0x50 AC-table halves, then 0x21 program replies until the list ends. "Set" sends 0x25 with
 * the CAS block and, once it is accepted, one 0x23 per program; 0x20 serves "Parse" and 0x51 the
 * AC table. The variant decides request and record layouts, and a reply that does not match the
 * pending request is ignored while the page stays busy.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "../framework/FakePageServices.h"
#include "../framework/PageFixture.h"
#include "QtTestApp.h"
#include "pages/framework/CheckStateTree.h"
#include "pages/framework/ListCombo.h"
#include "pages/scrambler/Cqam4_sas.h"
#include "pages/scrambler/SasAcTable.h"

namespace {

using V = Cqam4_sas;
using Bytes = std::vector<std::uint8_t>;
using Mark = CheckStateTree::Mark;

// A program record of `size` bytes, its fields `shift` bytes on: byte 0 (or
// the 32-bit word of the 16-channel form) `head`, two streams in `states`.
Bytes Record(std::size_t size, std::size_t shift, std::uint32_t head, const char* name, std::uint32_t states) {
  // The name is written twice, at shift+1 and shift+33; each stream takes 5 bytes from shift+98,
  // its type first and its PID at offset 3, so 0x101 and 0x102.
  Bytes r(size, 0);
  // With a shift the head is a 32-bit word, otherwise a single byte 0.
  Put(r, 0, head, shift ? 4 : 1);
  for (std::size_t i = 0; name[i]; ++i) r[shift + 1 + i] = r[shift + 33 + i] = std::uint8_t(name[i]);
  Put(r, shift + 67, 101, 2);   // output service ID
  r[shift + 77] = 2;            // two streams
  // In these tests stream s's state lives in bits 2s and 2s+1 of this word, so 0x5 marks both
  // streams and 0x4 only stream 1.
  Put(r, shift + 90, states, 4);
  for (std::size_t s = 0; s < 2; ++s) {
    r[shift + 98 + 5 * s] = s ? 0x04 : 0x1B;
    Put(r, shift + 98 + 5 * s + 3, 0x101 + std::uint32_t(s), 2);
  }
  return r;
}

Bytes CaReply(std::uint8_t byte1 = 0) {
  // 16 header bytes, then the 202-byte CAS 1 block; byte 1 is read by the 16-channel variant,
  // where 0 or 5 gives "Module Error" and 2 gives two module groups.
  Bytes b(16 + 202, 0);
  b[1] = byte1;
  b[16] = 1;                                // CAS 1 enabled
  // The EMM PID is stored low byte first and shows as "1f0"; the Super CAS ID's bytes run high
  // byte first.
  b[16 + 13] = 0xF0, b[16 + 14] = 0x01;     // EMM PID 0x1F0
  b[16 + 1] = 0x4A, b[16 + 4] = 0x01;       // Super CAS ID 0x4A000001
  b[16 + 176] = 10;                         // encrypt period
  return b;
}

Bytes Half(std::uint8_t cas, std::uint8_t half, const Bytes& table) {
  // CAS and half are 0-based here; half 1 copies table bytes 1024-2047.
  Bytes b{cas, half};
  b.insert(b.end(), table.begin() + half * 1024, table.begin() + (half + 1) * 1024);
  return b;
}

const std::vector<AcEntry> kEntries = {{"Basic", {1}, 1}, {"Premium", {2, 3}, 1}};

class SasPage : public PageFixture {
 protected:
  SasPage() : PageFixture(0x4144, "sas") {}

  // 0x24 and the eight AC halves, checking their order.
  void ReadCaAndAc(V& page, const Bytes& ca = CaReply()) {
    // The 0x24 request is 17 zero bytes for the 16-channel form, 16 for an encoder and a single
    // zero byte otherwise.
    ASSERT_EQ(LastSent(0x24), page.variant() == SasVariant::kQam16 ? Bytes(17, 0)
                              : page.variant() == SasVariant::kEncoder ? Bytes(16, 0) : Bytes{0});
    Reply(page, 0x24, ca);
    const Bytes table = *SasAcTable::Encode(kEntries);
    // This page asks for the halves straight through, CAS 0 half 0 then half 1 and so on; only CAS
    // 0 gets kEntries, and the rest get empty tables.
    for (std::uint8_t n = 0; n < 8; ++n) {
      const std::uint8_t cas = n / 2, half = n % 2;
      ASSERT_EQ(LastSent(0x50), (Bytes{cas, half})) << int(n);
      Reply(page, 0x50, Half(cas, half, cas == 0 ? table : SasAcTable::Empty()));
    }
  }
  void ChannelReply(V& page, std::uint8_t channel, std::uint8_t index, std::uint8_t count, const Bytes& record,
                    bool multiplex) {
    // Reply head: channel, program index, count; the multiplex form adds 0x40 and the index again
    // before the record.
    Bytes b{channel, index, count};
    if (multiplex) b.insert(b.end(), {0x40, index});
    b.insert(b.end(), record.begin(), record.end());
    Reply(page, 0x21, b);
  }
  QTreeWidgetItem* Root(V& page, int c) { return page.tree()->topLevelItem(c); }
  // Messages raised while a reply was handled show after it.
  QStringList Messages() {
    QCoreApplication::processEvents();
    return services.prompts.messages();
  }
};

// Per-input: the halves in CAS order, then the programs channel by channel;
// a channel without programs is still asked once.
TEST_F(SasPage, PerInputReadChainAsksEveryChannel) {
  auto page = Bound<V>(0);
  ReadCaAndAc(*page);
  // The first program request names channel 0, program 0.
  ASSERT_EQ(LastSent(0x21), (Bytes{0, 0, 1}));
  ChannelReply(*page, 0, 0, 1, Record(322, 0, 1, "One", 0x5), false);
  ASSERT_EQ(LastSent(0x21), (Bytes{1, 0, 1}));
  // Channel 1 reports no programs, and the page moves on to channel 2.
  ChannelReply(*page, 1, 0, 0, Bytes(322, 0), false);
  ASSERT_EQ(LastSent(0x21), (Bytes{2, 0, 1}));
  ChannelReply(*page, 2, 5, 0, Bytes(322, 0), false);  // not the program asked for: ignored
  ASSERT_EQ(LastSent(0x21), (Bytes{2, 0, 1}));
  ChannelReply(*page, 2, 0, 0, Bytes(322, 0), false);
  ChannelReply(*page, 3, 0, 0, Bytes(322, 0), false);
  // Channel 3's empty reply ends the chain.
  ASSERT_FALSE(page->isBusy());
  ASSERT_EQ(Root(*page, 0)->childCount(), 1);
  EXPECT_EQ(Root(*page, 0)->child(0)->text(0), "One");
  // The record's head 1 and state word 0x5 give a checked program.
  EXPECT_EQ(CheckStateTree::MarkOf(Root(*page, 0)->child(0)), Mark::kChecked);
  // CAS 0's two AC entries fill the combo.
  EXPECT_EQ(Combo(*page, V::kAcIndexCombo)->count(), 2);
  // The EMM PID 0x1F0 from the CA reply shows in lower-case hex.
  EXPECT_EQ(Text(*page, V::kEmmPidEdit), "1f0");
}

// Multiplex byte 0: 0x05 lists the program under A and C; written back
// checked it becomes 0x15, unchecked 0x05 (the scrambled bit cleared).
TEST_F(SasPage, MultiplexChannelMaskAndScrambledBit) {
  device->typeCode = 0x4164;
  for (const auto& [checkAll, expected] : {std::pair{true, std::uint8_t(0x15)}, {false, std::uint8_t(0x05)}}) {
    services.sent.clear();
    auto page = Bound<V>(18);
    ReadCaAndAc(*page);
    // To end checked, start unchecked (head 0x05, states 0); to end unchecked, start scrambled
    // with both streams marked (0x15, 0x5), which takes two clicks.
    const std::uint8_t head = checkAll ? 0x05 : 0x15;
    const std::uint32_t states = checkAll ? 0x0 : 0x5;
    ChannelReply(*page, 0, 0, 1, Record(283, 0, head, "Mux", states), true);
    for (std::uint8_t c = 1; c < 4; ++c) ChannelReply(*page, c, 0, 0, Bytes(283, 0), true);
    ASSERT_FALSE(page->isBusy());
    ASSERT_EQ(Root(*page, 0)->childCount(), 1);
    ASSERT_EQ(Root(*page, 1)->childCount(), 0);
    ASSERT_EQ(Root(*page, 2)->childCount(), 1);
    QTreeWidgetItem* program = Root(*page, 0)->child(0);
    page->tree()->ClickMark(program);  // unchecked -> checked, or checked -> third
    if (!checkAll) page->tree()->ClickMark(program);  // third -> unchecked
    // Root C shows the same record: give it the same state.
    page->tree()->SetMark(Root(*page, 2)->child(0), CheckStateTree::MarkOf(program));
    for (int s = 0; s < Root(*page, 2)->child(0)->childCount(); ++s)
      if (CheckStateTree::HasMark(Root(*page, 2)->child(0)->child(s)))
        page->tree()->SetMark(Root(*page, 2)->child(0)->child(s), CheckStateTree::MarkOf(program));
    Click(*page, V::kSetButton);
    // The CA write carries the 202-byte CAS block; a reply of 0 accepts it and starts the program
    // writes.
    ASSERT_EQ(LastSent(0x25).size(), 202u);
    Reply(*page, 0x25, {0});
    const Bytes write = LastSent(0x23);
    ASSERT_EQ(write.size(), 3u + 283u);
    EXPECT_EQ(write[2], 2) << "the only record is the last";
    // write[3] is record byte 0: 0x10 is set only when the program ends checked.
    EXPECT_EQ(write[3], expected);
    // This multiplex acknowledgement ends the wait.
    Reply(*page, 0x23, {0x40, 0, 2});
    EXPECT_FALSE(page->isBusy());
  }
}

// Refusals end the wait at once, told and logged.
TEST_F(SasPage, RefusedWritesEndTheWait) {
  auto page = Bound<V>(0);
  ReadCaAndAc(*page);
  ChannelReply(*page, 0, 0, 1, Record(322, 0, 1, "One", 0x5), false);
  for (std::uint8_t c = 1; c < 4; ++c) ChannelReply(*page, c, 0, 0, Bytes(322, 0), false);
  services.prompts.Clear();

  Click(*page, V::kSetButton);
  // A 0x25 reply of 3 is a refusal: the page reports it and sends no program write.
  Reply(*page, 0x25, {3});
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(Messages(), QStringList{"Eorror:CA_RUN_QAM4"});

  services.prompts.Clear();
  Click(*page, V::kSetButton);
  Reply(*page, 0x25, {0});
  const Bytes write = LastSent(0x23);
  // Per-input writes carry channel and program index ahead of the 322-byte record.
  ASSERT_EQ(write.size(), 2u + 322u);
  EXPECT_EQ(write[0], 0);
  EXPECT_EQ(write[1], 0);
  // A nonzero third byte refuses program 0, which is told with 1-based numbering and a channel
  // letter.
  Reply(*page, 0x23, {0, 0, 1});
  EXPECT_FALSE(page->isBusy());
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].startsWith("The device refused program 1 of Channel A"));
  // The two refusals leave two logged events.
  EXPECT_EQ(services.events.size(), 2);
}

// "Parse" needs a channel root; an empty unlocked input is told.
TEST_F(SasPage, ParseOneChannel) {
  auto page = Bound<V>(0);
  ReadCaAndAc(*page);
  for (std::uint8_t c = 0; c < 4; ++c) ChannelReply(*page, c, 0, 0, Bytes(322, 0), false);
  const std::size_t sent = services.sent.size();
  services.prompts.Clear();
  // Without a selected channel root nothing is sent.
  Click(*page, V::kParseButton);
  EXPECT_EQ(Messages(), QStringList{"Please Select a Channel !"});
  EXPECT_EQ(services.sent.size(), sent);

  page->tree()->setCurrentItem(Root(*page, 2));
  Click(*page, V::kParseButton);
  // Parse on root C sends channel 2.
  ASSERT_EQ(LastSent(0x20), (Bytes{2, 0, 0}));
  Reply(*page, 0x20, {2, 0, 0, 0, 0x0B});  // input C's lock bit clear
  EXPECT_FALSE(page->isBusy());
  // Prompts pile up in the prompter, so the earlier message is still listed.
  EXPECT_EQ(Messages(), (QStringList{"Please Select a Channel !", "Input is Unlock!"}));

  Click(*page, V::kParseButton);
  Reply(*page, 0x20, {2, 0, 0, 1, 0x0F});
  ASSERT_EQ(LastSent(0x21), (Bytes{2, 0, 1}));
  ChannelReply(*page, 2, 0, 9, Record(322, 0, 0, "Parsed", 0), false);  // the count comes from the parse
  EXPECT_FALSE(page->isBusy());
  ASSERT_EQ(Root(*page, 2)->childCount(), 1);
  EXPECT_EQ(Root(*page, 2)->child(0)->text(0), "Parsed");
}

// The CAS tab and the ECM PID box refuse what is not a value; nothing is
// stored or sent.
TEST_F(SasPage, BadTypedValuesAreRefused) {
  auto page = Bound<V>(0);
  ReadCaAndAc(*page);
  ChannelReply(*page, 0, 0, 1, Record(322, 0, 1, "One", 0x5), false);
  for (std::uint8_t c = 1; c < 4; ++c) ChannelReply(*page, c, 0, 0, Bytes(322, 0), false);
  const struct {
    int id;
    QString text;
    QString message;
  } cases[] = {
      {V::kEmmPidEdit, "1g", "PID must be HEX !(1g)"},
      {V::kSuperCasIdEdit, "xyz", "PID must be HEX !(xyz)"},
      {V::kEmmPidEdit, "", "PID must be HEX !()"},
      {V::kEcmgPortEdit, "70000", "ECMG Port must be between 0 and 65535."},
  };
  // Each bad value is typed and Set is refused with its message; then the old text is restored so
  // the next case fails only on its own field.
  for (const auto& c : cases) {
    const QString before = Text(*page, c.id);
    Type(*page, c.id, c.text);
    ExpectRefused(*page, V::kSetButton, c.message);
    Type(*page, c.id, before);
  }

  page->tree()->setCurrentItem(Root(*page, 0)->child(0));
  // The ECM PID is checked before the name, and a refusal stores neither, so the valid new name is
  // not applied either.
  Type(*page, V::kEcmPidEdit, "12345");
  Type(*page, V::kProgramNameEdit, "Renamed");
  services.prompts.Clear();
  Click(*page, V::kProgramSetButton);
  EXPECT_EQ(services.prompts.messages(), QStringList{"ECM PID length should not be more than 4 characters."});
  EXPECT_EQ(Root(*page, 0)->child(0)->text(0), "One") << "nothing of the program stored";
  Type(*page, V::kEcmPidEdit, "1a2");
  Type(*page, V::kProgramNameEdit, QString(32, 'n'));
  services.prompts.Clear();
  Click(*page, V::kProgramSetButton);
  // Names are capped at 31 characters, so 32 is refused.
  EXPECT_EQ(services.prompts.messages(), QStringList{"Program Name: at most 31 characters."});
  Type(*page, V::kProgramNameEdit, "Renamed");
  Click(*page, V::kProgramSetButton);
  EXPECT_EQ(Root(*page, 0)->child(0)->text(0), "Renamed");
  auto& program = page->data().channel(0)[0];
  // The ECM PID typed as "1a2" is stored as hex 0x1a2 and read back through the program view at
  // index 0.
  EXPECT_EQ(page->data().View(program).EcmPid(0), 0x1a2);
}

// 16-channel: replies without the scrambler's byte 7 are someone else's;
// byte 10 = 255 ends the list; a click on the only checked stream clears
// the program's scrambled bit.
TEST_F(SasPage, Qam16ProgramsAndClicks) {
  device->typeCode = 0x4153;
  auto page = Bound<V>(102);
  ReadCaAndAc(*page, CaReply(1));
  Bytes request = LastSent(0x21);
  // The 16-channel request is 12 bytes: byte 7 = 1 marks it as the scrambler's, and bytes 8-9 hold
  // the program index.
  ASSERT_EQ(request, (Bytes{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
  Bytes reply(11, 0);
  reply[7] = 1;
  Bytes other = reply;
  other[7] = 0;
  other[10] = 255;
  // Byte 7 = 0 makes this reply not the page's, even though byte 10 = 255 would end the list.
  Reply(*page, 0x21, other);
  EXPECT_TRUE(page->isBusy()) << "the modulator page's reply is not ours";
  const Bytes record = Record(286, 3, 0x10001, "Q", 0x4);  // on QAM 1, scrambled, stream 1 checked
  Bytes program = reply;
  // The reply is an 11-byte head followed by the 286-byte record, whose fields sit 3 bytes on
  // behind its 32-bit head.
  program.insert(program.end(), record.begin(), record.end());
  Reply(*page, 0x21, program);
  reply[9] = 1;
  reply[10] = 255;
  // After program 0 the page asks for index 1, and that reply's byte 10 = 255 ends the list.
  ASSERT_EQ(LastSent(0x21)[9], 1);
  Reply(*page, 0x21, reply);
  ASSERT_FALSE(page->isBusy());
  ASSERT_EQ(page->tree()->topLevelItemCount(), 4);
  QTreeWidgetItem* item = Root(*page, 0)->child(0);
  ASSERT_NE(item, nullptr);
  // The item text joins QAM 1, the name and output service ID 101.
  EXPECT_EQ(item->text(0), "1:Q(101)");
  EXPECT_EQ(CheckStateTree::MarkOf(item), Mark::kChecked);
  // Unchecking the only checked stream unchecks the program and clears both the stored scrambled
  // bit and that stream's state bits.
  page->tree()->ClickMark(item->child(3));  // the only checked stream
  EXPECT_EQ(CheckStateTree::MarkOf(item), Mark::kUnchecked);
  const auto& stored = page->data().qam16Programs()[0].record;
  EXPECT_EQ(stored[2] & 1, 0) << "bit 16 cleared";
  EXPECT_EQ(stored[3 + 90] >> 2 & 3, 0);

  Click(*page, V::kSetButton);
  Reply(*page, 0x25, {0});
  const Bytes write = LastSent(0x23);
  // A write is a 12-byte head plus the 286-byte record; byte 10 names the program index.
  ASSERT_EQ(write.size(), 12u + 286u);
  EXPECT_EQ(write[7], 1);
  EXPECT_EQ(write[10], 0);
  Bytes ack(12, 0);
  Reply(*page, 0x23, ack);
  EXPECT_TRUE(page->isBusy()) << "a write reply without byte 7 = 1 is not ours";
  ack[7] = 1;
  Reply(*page, 0x23, ack);
  EXPECT_FALSE(page->isBusy());
}

TEST_F(SasPage, Qam16FirstReplyEndsListAndModuleErrors) {
  device->typeCode = 0x4153;
  // A module count of 0 or 5 in CA reply byte 1 ends the read at once.
  for (const std::uint8_t modules : {std::uint8_t(0), std::uint8_t(5)}) {
    auto page = Bound<V>(102);
    services.prompts.Clear();
    Reply(*page, 0x24, CaReply(modules));
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(Messages(), QStringList{"Module Error"});
  }
  auto page = Bound<V>(102);
  // Two modules give two groups in the combo.
  ReadCaAndAc(*page, CaReply(2));
  Bytes end(11, 0);
  end[7] = 1;
  end[10] = 255;
  // The first reply already ends the list, leaving four empty roots.
  Reply(*page, 0x21, end);
  ASSERT_FALSE(page->isBusy());
  ASSERT_EQ(page->tree()->topLevelItemCount(), 4);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Root(*page, r)->childCount(), 0);
  EXPECT_EQ(Combo(*page, V::kModuleGroupCombo)->count(), 2);
}

// A write names its program in one byte: a device listing more than 256
// programs gets the first 256 and a word, never a wrapped index.
TEST_F(SasPage, Qam16ListStopsAtTheProgramsAWriteCanName) {
  device->typeCode = 0x4153;
  auto page = Bound<V>(102);
  ReadCaAndAc(*page, CaReply(1));
  const Bytes record = Record(286, 3, 0x10001, "Q", 0x4);
  // Replies come for indexes 0 to 256, 257 in all; each request holds its index high byte first in
  // bytes 8-9.
  for (std::size_t index = 0; index <= 256; ++index) {
    const Bytes asked = LastSent(0x21);
    ASSERT_EQ(std::size_t(asked[8]) << 8 | asked[9], index);
    Bytes program(11, 0);
    program[7] = 1;
    program[8] = std::uint8_t(index >> 8), program[9] = std::uint8_t(index);
    program.insert(program.end(), record.begin(), record.end());
    Reply(*page, 0x21, program);
  }
  EXPECT_FALSE(page->isBusy());
  // Only 256 programs are kept, because a write names its index in the single byte 10.
  EXPECT_EQ(page->data().qam16Programs().size(), 256u);
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages().front().contains("more than 256 programs"));
  const std::size_t sent = services.sent.size();
  // Letting queued events run brings no further request.
  QCoreApplication::processEvents();
  EXPECT_EQ(services.sent.size(), sent) << "nothing asked past the cap";

  Click(*page, V::kSetButton);
  Reply(*page, 0x25, {0});
  Bytes ack(12, 0);
  ack[7] = 1;
  std::size_t writes = 0;
  // Each acknowledgement brings the next write; the cap of 300 only bounds the loop in case the
  // page never finishes.
  for (; page->isBusy() && writes < 300; ++writes) {
    ASSERT_EQ(LastSent(0x23)[10], std::uint8_t(writes)) << "program index in its byte";
    Reply(*page, 0x23, ack);
  }
  // One write goes out per kept program: 256.
  EXPECT_EQ(writes, 256u);
}

// Encoders: a short CA reply means no scrambler: "Set" and polls stay off.
TEST_F(SasPage, EncoderWithoutScrambler) {
  device->typeCode = 0x4236;
  auto page = Bound<V>(88);
  // A CA reply of 16 + 201 bytes, one short of the 218 CaReply builds, means no scrambler.
  Reply(*page, 0x24, Bytes(16 + 201, 0));
  EXPECT_FALSE(page->isBusy());
  EXPECT_EQ(Messages(), QStringList{"Don't support Scrambler !"});
  const std::size_t sent = services.sent.size();
  Click(*page, V::kSetButton);
  EXPECT_EQ(services.sent.size(), sent);
}

// 0x4208 asks whether it works as an encoder, once per binding.
TEST_F(SasPage, ProbedTypeDecidesPerBinding) {
  device->typeCode = 0x4208;
  auto page = Bound<V>(98);
  Bytes probe(12, 0);
  // The probe is a 16-channel-style request: byte 7 = 1, index 1 in bytes 8-9, byte 10 = 0xFF.
  probe[7] = 1, probe[9] = 1, probe[10] = 0xFF;
  ASSERT_EQ(LastSent(0x21), probe);
  Bytes reply = probe;
  // Reply byte 0 = 8 selects the encoder variant, and the read goes on with the encoder's 16-byte
  // 0x24.
  reply[0] = 8;
  Reply(*page, 0x21, reply);
  EXPECT_EQ(page->variant(), SasVariant::kEncoder);
  ASSERT_EQ(LastSent(0x24), Bytes(16, 0));

  auto other = OnlineTestDevice(0x4208, "other");
  // Rebinding drops the probed result: the variant falls back to multiplex until the new device
  // answers its own probe.
  page->BindDevice(other);
  EXPECT_EQ(page->variant(), SasVariant::kMultiplex);
  EXPECT_EQ(LastSent(0x21), probe);
  reply[0] = 0;
  // Byte 0 = 0 keeps multiplex, so 0x24 goes out in its single-byte form.
  DeliverTo(*page, other, 0x21, reply);
  EXPECT_EQ(page->variant(), SasVariant::kMultiplex);
  EXPECT_EQ(LastSent(0x24), Bytes{0});
  EXPECT_TRUE(Shown(*page, V::kEcmPidEdit)) << "0x4208 shows the ECM PID in the multiplex form";
}

// "AC Table": OK sends the two halves under a wait; a refused half is told.
TEST_F(SasPage, AcTableIsSentInTwoHalves) {
  auto page = Bound<V>(0);
  ReadCaAndAc(*page);
  for (std::uint8_t c = 0; c < 4; ++c) ChannelReply(*page, c, 0, 0, Bytes(322, 0), false);
  for (const bool refuse : {false, true}) {
    services.prompts.Clear();
    // The OK click is queued before Click so it runs inside the dialog's own event loop, once the
    // dialog is the active modal widget.
    QTimer::singleShot(0, [] {
      if (QWidget* dialog = QApplication::activeModalWidget())
        if (auto* ok = dialog->findChild<QPushButton*>("OK")) ok->click();
    });
    Click(*page, V::kAcTableButton);
    // Half 0 of CAS 0 is two head bytes then 1024 table bytes; the SAS table's count byte is its
    // byte 2, which is payload byte 4.
    Bytes first = LastSent(0x51);
    ASSERT_EQ(first.size(), 2u + 1024u);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(first[2 + 2], 2) << "two entries";
    ASSERT_TRUE(page->isBusy());
    // A 0 in the third reply byte accepts half 0, and the page then sends half 1.
    Reply(*page, 0x51, {0, 0, 0});
    EXPECT_EQ(LastSent(0x51)[1], 1);
    // A nonzero third byte refuses; either way the wait ends after half 1, and only a refusal is
    // told.
    Reply(*page, 0x51, {0, 1, std::uint8_t(refuse ? 1 : 0)});
    EXPECT_FALSE(page->isBusy());
    EXPECT_EQ(Messages().size(), refuse ? 1 : 0);
  }
}

}  // namespace
