/*
 * Tests how network information tables are built, stored and read back. ComposeNit turns a NitForm
 * into one section with its CRC. ParseNitBuffer reads the sections found in the 1024-byte slots of
 * a buffer back into a NitForm. NitReadSequence fills that buffer from segmented device replies.
 * CheckStream validates a transport-stream row and builds its descriptor bytes, and SplitStream
 * separates them again for editing. The final test chains these steps against the simulator: read,
 * add a row, compose, set and read back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../psi/PsiSectionFixtures.h"
#include "PsiSimHarness.h"
#include "TestSupport.h"
#include "link/Crc32Mpeg2.h"
#include "pages/mux/NitDialogChecks.h"
#include "pages/mux/NitExchangeForms.h"
#include "psi/LcnListFile.h"
#include "psi/NitBuffer.h"
#include "psi/NitDescriptors.h"
#include "psi/NitFile.h"

namespace {

namespace N = NitExchangeForms;

// Cable row at 474 MHz and 6.875 Msymbol/s. Modulation 3 is described as 64QAM in the next test.
NitDeliveryInput Cable474() {
  NitDeliveryInput in;
  in.type = NitDeliveryType::kCable;
  in.frequency = "474";
  in.symbolRate = "6.875";
  in.modulation = 3;
  return in;
}

TEST(NitCompose, TheSmallestNitAndItsChecksInOrder) {
  const NitComposeResult composed = ComposeNit(NitForm{});
  ASSERT_TRUE(composed.ok()) << composed.error;
  // Table id 0x40, then the section length of 0x019. That gives 3 + 25 = 28 bytes in all. Next
  // come network id 0, version byte 0xC1 (version 0, current), section numbers 0 and 0, and a
  // 12-byte network loop holding the name descriptor 0x40 of length 10.
  Bytes expected{0x40, 0xF0, 0x19, 0x00, 0x00, 0xC1, 0x00, 0x00, 0xF0, 0x0C, 0x40, 0x0A};
  const std::string name = "Digital TV";
  expected.insert(expected.end(), name.begin(), name.end());
  // An empty transport-stream loop, then four bytes that receive the CRC.
  expected.insert(expected.end(), {0xF0, 0x00, 0, 0, 0, 0});
  // The CRC covers everything except the last four bytes and is written into them.
  AppendCrc32(expected.data(), expected.size() - 4);
  EXPECT_EQ(composed.section, expected);
  EXPECT_EQ(composed.section.size(), 28u);

  const auto with = [](auto change) {
    NitForm form;
    change(form);
    return ComposeNit(form).error;
  };
  EXPECT_EQ(with([](NitForm& f) { f.networkId = ""; }), "Network ID error!");
  // An empty id and a five-digit id fail with the same length message. A non-hex digit gets its
  // own message.
  EXPECT_EQ(with([](NitForm& f) { f.networkId = "12345"; }), "Network ID error!");
  EXPECT_EQ(with([](NitForm& f) { f.networkId = "12g"; }), "Network ID should be 0-9,a-f or A-F!");
  EXPECT_EQ(with([](NitForm& f) { f.networkName = ""; }), "Network description should not be empty!");
  // The version is accepted from 0 to 31. The empty error for 31 marks success.
  EXPECT_EQ(with([](NitForm& f) { f.version = 32; }), "NIT version should be in 0-31.");
  EXPECT_EQ(with([](NitForm& f) { f.version = 31; }), "");
  EXPECT_EQ(with([](NitForm& f) { f.networkName = std::string(256, 'n'); }),
            "Network description can not be longer than 255 bytes!");
  // Above 1024 bytes is refused before anything is written.
  EXPECT_EQ(with([](NitForm& f) {
              // Each row has a 6-byte header and 13 descriptor bytes, so 60 rows take 1140 bytes,
              // above the 1024 allowed.
              f.streams.assign(60, NitTransportStream{1, 1, Bytes(13, 0x44)});
            }),
            "NIT table can not be larger than 1024 bytes!");
  // Odd private data is refused, not cut.
  EXPECT_NE(with([](NitForm& f) {
              f.networkDescriptorsOn = true;
              // "ABC" has an odd number of hex digits, so it cannot be whole bytes.
              f.networkDescriptors.push_back({0x41, "ABC"});
            }),
            "");
}

TEST(NitDescriptors, DeliveryDescriptorsAndTheirColumns) {
  const auto cable = BuildDeliveryDescriptor(Cable474());
  ASSERT_EQ(cable.error, "");
  // Cable descriptor 0x44 of length 11. The frequency is BCD 0474.0000, then 0xFFF2 and modulation
  // 3, and the top 28 bits of the last four bytes hold BCD 006.8750.
  EXPECT_EQ(cable.bytes, (Bytes{0x44, 0x0B, 0x04, 0x74, 0x00, 0x00, 0xFF, 0xF2, 0x03, 0x00, 0x68, 0x75, 0x05}));
  NitStreamColumns c = DescribeDelivery(cable.bytes);
  EXPECT_EQ(c.deliverySystem, "Cable");
  EXPECT_EQ(c.frequency, "0474.0000(MHz)");
  EXPECT_EQ(c.symbolRate, "006.8750");
  EXPECT_EQ(c.modulation, "64QAM");

  NitDeliveryInput satellite;
  satellite.type = NitDeliveryType::kSatellite;
  satellite.frequency = "12.015";
  satellite.symbolRate = "27.5";
  satellite.modulation = 1;
  satellite.polarization = 1;
  const auto sat = BuildDeliveryDescriptor(satellite);
  ASSERT_EQ(sat.error, "");
  // Satellite descriptor 0x43. The frequency is BCD 012.01500 GHz. Byte 0x21 carries vertical
  // polarization and QPSK, followed by BCD symbol rate 027.5000.
  EXPECT_EQ(sat.bytes, (Bytes{0x43, 0x0B, 0x01, 0x20, 0x15, 0x00, 0x00, 0x00, 0x21, 0x02, 0x75, 0x00, 0x00}));
  c = DescribeDelivery(sat.bytes);
  EXPECT_EQ(c.frequency, "012.01500(GHz)");
  EXPECT_EQ(c.polarization, "Linear Vertical");
  EXPECT_EQ(c.modulation, "QPSK");

  NitDeliveryInput terrestrial;
  terrestrial.type = NitDeliveryType::kTerrestrial;
  terrestrial.frequency = "474000000";
  terrestrial.modulation = 2;
  terrestrial.bandwidth = 0;
  terrestrial.transmissionMode = 1;
  terrestrial.guardInterval = 2;
  terrestrial.fecRate = 2;
  const auto ter = BuildDeliveryDescriptor(terrestrial);
  ASSERT_EQ(ter.error, "");
  // Terrestrial descriptor 0x5A. The frequency is in units of 10 Hz, so 474000000 Hz is stored as
  // 47400000 = 0x02D34440. Bytes 0x1F, 0x82 and 0x52 pack bandwidth, constellation, code rates,
  // guard interval and mode.
  EXPECT_EQ(ter.bytes, (Bytes{0x5A, 0x0B, 0x02, 0xD3, 0x44, 0x40, 0x1F, 0x82, 0x52, 0xFF, 0xFF, 0xFF, 0xFF}));
  c = DescribeDelivery(ter.bytes);
  EXPECT_EQ(c.frequency, "00474000000(Hz)");
  EXPECT_EQ(c.modulation, "64QAM");
  EXPECT_EQ(c.guardInterval, "1/8");
  EXPECT_EQ(c.transmissionMode, "8k Mode");
  EXPECT_EQ(c.fecRate, "3/4");

  // Refused rather than wrapped.
  const struct {
    const char* name;
    NitDeliveryInput input;
    const char* error;
  } refused[] = {
      {"cable above 4 digits", [] { auto i = Cable474(); i.frequency = "10000"; return i; }(),
       "RF Frequency should not be more than 10000M."},
      {"symbol above 3 digits", [] { auto i = Cable474(); i.symbolRate = "1000"; return i; }(),
       "Symbol rate should not be more than 999.9999M."},
      {"letters", [] { auto i = Cable474(); i.frequency = "47a"; return i; }(), "RF Frequency value should be '0-9' or '.'"},
      {"no modulation", [] { auto i = Cable474(); i.modulation = -1; return i; }(), "Please select modulation!"},
      {"terrestrial above 32 bits", [terrestrial] { auto i = terrestrial; i.frequency = "42949672951"; return i; }(),
       "RF Frequency should not be more than 42949672950Hz"},
  };
  for (const auto& r : refused) EXPECT_EQ(BuildDeliveryDescriptor(r.input).error, r.error) << r.name;
}

TEST(NitDescriptors, LcnDescriptorsBuildAndReadBack) {
  const std::vector<NitLcnEntry> rows{{0x0101, 1, 0, {}, 0}, {0x0102, 0x3FF, 0, {}, 0}};
  const auto plain = BuildLcnDescriptor(rows, false, false);
  ASSERT_EQ(plain.error, "");
  // Each entry is the service id, then a visible bit, five reserved ones and a 10-bit LCN. LCN 1
  // becomes 0xFC01 and 0x3FF becomes 0xFFFF.
  EXPECT_EQ(plain.bytes, (Bytes{0x83, 8, 0x01, 0x01, 0xFC, 0x01, 0x01, 0x02, 0xFF, 0xFF}));
  // NorDig 2.1: 14 bits, not masked to 10.
  const auto v21 = BuildLcnDescriptor({{0x0101, 0x1234, 0, {}, 0}}, false, true);
  ASSERT_EQ(v21.error, "");
  // In 0xD234 the top two bits are set and the low 14 hold 0x1234.
  EXPECT_EQ(v21.bytes, (Bytes{0x83, 4, 0x01, 0x01, 0xD2, 0x34}));
  auto read = ReadLcnDescriptor(v21.bytes);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->nordigV21);
  EXPECT_EQ(read->entries.at(0).lcn, 0x1234);
  // 1024 needs eleven bits.
  EXPECT_NE(BuildLcnDescriptor({{1, 1000 + 24, 0, {}, 0}}, false, false).error, "");  // above 10 bits
  // 64 four-byte entries make 256 bytes, above the one-byte descriptor length.
  EXPECT_NE(BuildLcnDescriptor(std::vector<NitLcnEntry>(64, {1, 1, 0, {}, 0}), false, false).error, "");

  const auto nordig = BuildLcnDescriptor({{0x0101, 5, 1, "Nor", 0x4E4F52}, {0x0102, 6, 1, "Nor", 0x4E4F52}}, true, false);
  ASSERT_EQ(nordig.error, "");
  // Descriptor 0x87 holds the list id 1, a name field, the 24-bit country code, then a length of 8
  // for the two four-byte entries.
  EXPECT_EQ(nordig.bytes, (Bytes{0x87, 18, 1, 4, 'N', 'o', 'r', 0x00, 0x4E, 0x4F, 0x52, 8, 0x01, 0x01, 0xFC, 5,
                                 0x01, 0x02, 0xFC, 6}));
  read = ReadLcnDescriptor(nordig.bytes);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->nordig87);
  ASSERT_EQ(read->entries.size(), 2u);
  EXPECT_EQ(read->entries[1].listName, "Nor");
  EXPECT_EQ(read->entries[1].countryCode, 0x4E4F52u);
  // A count running past its descriptor reads as nothing.
  EXPECT_FALSE(ReadLcnDescriptor(Bytes{0x87, 6, 1, 9, 'N', 0, 0, 0}));
}

TEST(NitBuffer, SectionsAtEachSlotAddRowsAndBrokenOnesAddNothing) {
  // Two sections in slots 0 and 1: one row in the first and two in the second. The network name
  // comes from the first.
  const Bytes first = MakeNit(Descriptor(0x40, TextBytes("Net")), {{0x10, CableDelivery()}});
  const Bytes second = MakeNit(Descriptor(0x40, TextBytes("Other")), {{0x11, SatelliteDelivery()}, {0x12, {}}});
  Bytes buffer(kNitBufferSize, 0);
  std::copy(first.begin(), first.end(), buffer.begin());
  std::copy(second.begin(), second.end(), buffer.begin() + 1024);
  NitForm form;
  NitParseResult result = ParseNitBuffer(buffer, form);
  EXPECT_TRUE(result.found);
  EXPECT_TRUE(result.broken.empty());
  EXPECT_EQ(form.networkName, "Net");
  ASSERT_EQ(form.streams.size(), 3u);
  EXPECT_EQ(form.streams[2].tsId, 0x12);

  // A section whose length runs past its slot adds nothing; the others still count.
  Bytes broken = second;
  broken[2] = 0xFF;
  // A length of 0x7FF cannot fit in a 1024-byte slot, so that slot is reported broken. The copy in
  // the third slot still adds its two rows.
  broken[1] = 0xF7;  // section_length 0x7FF
  std::copy(broken.begin(), broken.end(), buffer.begin() + 1024);
  std::copy(second.begin(), second.end(), buffer.begin() + 2048);
  result = ParseNitBuffer(buffer, form);
  ASSERT_EQ(result.broken.size(), 1u);
  // Three rows, not six, so each parse replaces the form's rows instead of adding to them.
  EXPECT_EQ(form.streams.size(), 3u);

  // No fixed arrays: 130 rows read back whole.
  NitForm many;
  // 130 rows of 6 bytes with no descriptors make 780 bytes, within one section.
  many.streams.assign(130, NitTransportStream{7, 1, {}});
  const NitComposeResult composed = ComposeNit(many);
  ASSERT_TRUE(composed.ok()) << composed.error;
  Bytes big(kNitBufferSize, 0);
  std::copy(composed.section.begin(), composed.section.end(), big.begin());
  ParseNitBuffer(big, form);
  EXPECT_EQ(form.streams.size(), 130u);

  EXPECT_FALSE(ParseNitBuffer(Bytes(kNitBufferSize, 0), form).found);
}

TEST(NitFile, SaveWritesTheWholeBufferAndReadRefusesLongerFiles) {
  TempDir dir;
  const std::string path = dir.File("net.nit");
  const NitComposeResult composed = ComposeNit(NitForm{});
  std::string error;
  ASSERT_TRUE(SaveNitFile(path, composed.section, &error)) << error;
  // The file holds the section followed by zeros, 5120 bytes in all, as the count below confirms.
  EXPECT_EQ(std::filesystem::file_size(path), 5120u);
  NitFileRead read = LoadNitFile(path);
  ASSERT_EQ(read.error, "");
  EXPECT_TRUE(std::equal(composed.section.begin(), composed.section.end(), read.buffer.begin()));
  EXPECT_EQ(std::count(read.buffer.begin() + std::ptrdiff_t(composed.section.size()), read.buffer.end(), 0),
            std::ptrdiff_t(5120 - composed.section.size()));

  const std::string longer = dir.File("long.nit");
  // One byte more than a saved file is refused and yields an empty buffer.
  std::ofstream(longer, std::ios::binary) << std::string(5121, '\x40');
  read = LoadNitFile(longer);
  EXPECT_EQ(read.error, "File length more than 2K! please confirm the file is correct.");
  EXPECT_TRUE(read.buffer.empty());
}

TEST(LcnListFile, LinesAndTheirErrors) {
  const struct {
    const char* name;
    const char* text;
    const char* error;
    std::vector<std::pair<unsigned, unsigned>> rows;
    std::size_t skipped;
  } cases[] = {
      {"header and both endings", "LCN List v1\r\n@lcn:0x101:5:\r\n@lcn:258:0X0A#\r\n", "", {{0x101, 5}, {258, 10}}, 0},
      {"bad header", "LCN Lost\n@lcn:1:1:\n", "Error benter!", {}, 0},
      {"empty file", "", "Error benter!", {}, 0},
      {"@end stops", "LCN List\n@lcn:1:1:\n@end\n@lcn:2:2:\n", "", {{1, 1}}, 0},
      {"other lines skipped", "LCN List\nnote\n@foo\n@lcn:1:x:\n@lcn:3:3:\n", "", {{3, 3}}, 0},
      {"out of range skipped", "LCN List\n@lcn:0x10000:1:\n@lcn:1:1024:\n@lcn:4:4#\n", "", {{4, 4}}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 0x3FF is the largest LCN accepted. Numbers may be decimal or hex with 0x or 0X, and an entry
    // may end with ':' or '#'.
    const LcnListRead read = ParseLcnList(c.text, 0x3FF);
    EXPECT_EQ(read.error, c.error);
    std::vector<std::pair<unsigned, unsigned>> rows;
    for (const auto& e : read.entries) rows.emplace_back(e.serviceId, e.lcn);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(read.skipped, c.skipped);
  }
  // firstSkipped keeps the text of the first skipped line without its line ending.
  EXPECT_EQ(ParseLcnList("LCN List\n@lcn:0x10000:1:\n", 0x3FF).firstSkipped, "@lcn:0x10000:1:");
  // A file that cannot be opened gives an error that starts with the path.
  EXPECT_EQ(LoadLcnListFile("/nonexistent/list.txt", 0x3FF).error.rfind("Error config.:/nonexistent/list.txt,", 0), 0u);
}

TEST(NitDialogs, ChecksInOrder) {
  using namespace NitDialogChecks;
  // A three-character tag fails on length before the hex check, and "0" passes both but is refused
  // as a tag.
  EXPECT_EQ(CheckPrivateDescriptor("123", "").error, "Tag length is 2 bytes");
  EXPECT_EQ(CheckPrivateDescriptor("g1", "").error, "should be 0-9,a-f or A-F!");
  EXPECT_EQ(CheckPrivateDescriptor("0", "").error, "Tag is error!");
  EXPECT_EQ(CheckPrivateDescriptor("41", std::string(512, 'A')).error, "Tag Max length is 255 bytes");
  EXPECT_EQ(CheckPrivateDescriptor("41", "ABC").error, "Data lenght error:3");
  // Hex data needs an even number of digits, at most 255 bytes, and is kept in upper case.
  EXPECT_EQ(CheckPrivateDescriptor("41", "abcd").descriptor.hexData, "ABCD");

  EXPECT_EQ(CheckLcn({"12345", "1", false, "", "", ""}, false, false).error,
            "Service ID should not be more than FFFF (65535)!");
  EXPECT_EQ(CheckLcn({"1", "9999", true, "", "", ""}, false, false).error, "LCN should not be more than 1023!");
  // The third argument (14-bit LCNs) lifts the 1023 bound.
  EXPECT_EQ(CheckLcn({"1", "9999", true, "", "", ""}, false, true).entry.lcn, 9999);
  EXPECT_EQ(CheckLcn({"1g", "1", false, "", "", ""}, false, false).error, "should be 0-9,a-f or A-F!");
  EXPECT_EQ(CheckLcn({"1", "1", false, "256", "", ""}, true, false).error, "Channel list id should be 0-255!");
  EXPECT_EQ(CheckLcn({"1", "1", false, "1", "", "16777216"}, true, false).error,
            "Country Code should be 0-16777215!");

  StreamInput in;
  in.tsId = "1";
  in.networkId = "0";
  in.deliveryInput = Cable474();
  // Filled delivery values are not enough; a delivery type must be selected.
  EXPECT_EQ(CheckStream(in).error, "Need Select Descriptor Type!");
  in.delivery = NitDeliveryType::kCable;
  in.lcnOn = true;
  in.lcns = {{0x101, 1, 0, {}, 0}};
  in.privates = {{0x5F, "00000028"}};
  const auto ok = CheckStream(in);
  ASSERT_EQ(ok.error, "");
  // 13 bytes of cable descriptor, 6 for the LCN descriptor with one entry, and 6 for the private
  // descriptor with four data bytes.
  EXPECT_EQ(ok.stream.descriptors.size(), 13u + 6u + 6u);
  // Editing the row again: the LCN is modelled, the private descriptor kept.
  const auto parts = SplitStream(ok.stream);
  ASSERT_TRUE(parts.lcn);
  ASSERT_EQ(parts.privates.size(), 1u);
  EXPECT_EQ(parts.privates[0].hexData, "00000028");
  // A delivery descriptor longer than its 13 bytes is still the one the
  // dialog replaces, never kept beside the new one.
  NitTransportStream longer;
  // Length 0x0D makes 15 bytes, two more than the descriptor built above.
  longer.descriptors = {0x44, 0x0D, 0x04, 0x74, 0x00, 0x00, 0xFF, 0xF1, 0x03, 0x00, 0x68, 0x75, 0x00, 0xAA, 0xBB};
  EXPECT_TRUE(SplitStream(longer).privates.empty());
  // Three private descriptors of 172 bytes plus 19 others make 535 bytes, above 510.
  in.privates.assign(3, {0x5F, std::string(2 * 170, 'A')});
  EXPECT_EQ(CheckStream(in).error, "The descriptors of a transport stream can not be larger than 510 bytes!");

  // Defaults follow the previous row: 474 MHz plus 8 gives 482, and ts id 1 plus 1 is shown as
  // "0002". With no previous row the frequency is 307.
  const auto defaults = NewStreamDefaults(&ok.stream, "0474.0000(MHz)");
  EXPECT_EQ(defaults.frequency, "482");
  EXPECT_EQ(defaults.tsId, "0002");
  EXPECT_EQ(NewStreamDefaults(nullptr, "").frequency, "307");
}

// Segments: one follow-up request, each segment at its slot; a segment out
// of range ends the read.
TEST(NitRead, SegmentsGoToTheirSlots) {
  Bytes buffer;
  NitReadSequence read(*N::Find(5), buffer);
  read.Start(2);
  const Bytes nit = MakeNit(Descriptor(0x40, TextBytes("Net")), {{0x10, CableDelivery()}});
  // Each payload starts with the channel byte given to Start. The first of two segments triggers a
  // single request for segment 2.
  PsiStep step = read.OnReply(1, 2, Concat({{2}, nit}));
  ASSERT_TRUE(step.send);
  EXPECT_EQ(step.send->payload, Bytes{2});
  EXPECT_EQ(step.send->segmentNumber, 2);
  step = read.OnReply(2, 2, Concat({{2}, nit}));
  EXPECT_TRUE(step.completed);
  NitForm form;
  ParseNitBuffer(buffer, form);
  // Both segments went to their own slots, one row each.
  EXPECT_EQ(form.streams.size(), 2u);

  read.Start(0);
  // A first reply numbered 5 of 5 ends the read without completing it or sending anything.
  step = read.OnReply(5, 5, Concat({{0}, nit}));
  EXPECT_TRUE(step.finished);
  EXPECT_FALSE(step.completed);
  EXPECT_FALSE(step.send);
  read.Start(0);
  // 1025 bytes after the channel byte cannot fit in one slot, so the read stops and is no longer
  // active.
  step = read.OnReply(1, 1, Concat({{0}, Bytes(1025, 0x40)}));
  EXPECT_FALSE(step.completed);
  EXPECT_FALSE(read.active());
  // An empty reply of a tagged form has not even its channel byte: an empty segment.
  read.Start(2);
  step = read.OnReply(1, 1, {});
  EXPECT_TRUE(step.completed);
}

// Against the simulator: Get, add a transport stream with LCNs, Set, Get back.
TEST(NitRead, AddedTransportStreamReadsBack) {
  PsiSimDevice device(0x4125);  // variant 5
  const NitExchangeForm& f = *N::Find(5);
  Bytes buffer;
  NitReadSequence read(f, buffer);
  // Each Get is one request that must bring back exactly one reply, which is fed to the sequence.
  const auto get = [&] {
    read.Start(1);
    auto replies = device.Send(NitReadSequence::Request(1));
    EXPECT_EQ(replies.size(), 1u);
    return read.OnReply(replies[0].segmentNumber, replies[0].segmentCount, replies[0].payload);
  };
  ASSERT_TRUE(get().completed);
  NitForm form;
  ASSERT_TRUE(ParseNitBuffer(buffer, form).found);
  ASSERT_EQ(form.streams.size(), 1u);

  NitDialogChecks::StreamInput in;
  in.delivery = NitDeliveryType::kCable;
  in.tsId = "2";
  in.networkId = "1";
  in.deliveryInput = Cable474();
  in.lcnOn = true;
  in.lcns = {{0x201, 7, 0, {}, 0}};
  const auto stream = NitDialogChecks::CheckStream(in);
  ASSERT_EQ(stream.error, "");
  form.streams.push_back(stream.stream);
  const NitComposeResult composed = ComposeNit(form);
  ASSERT_TRUE(composed.ok());
  // Set as segment 1 of 1, with channel byte 1 before the composed section.
  ASSERT_EQ(device.Send({N::kSet, 1, 1, Concat({{1}, composed.section})}).size(), 1u);

  ASSERT_TRUE(get().completed);
  NitForm back;
  ParseNitBuffer(buffer, back);
  ASSERT_EQ(back.streams.size(), 2u);
  // The LCN descriptor of the added row is found again after the device round trip.
  const auto lcn = NitDialogChecks::SplitStream(back.streams[1]).lcn;
  ASSERT_TRUE(lcn);
  EXPECT_EQ(lcn->entries.at(0).lcn, 7);
}

}  // namespace
