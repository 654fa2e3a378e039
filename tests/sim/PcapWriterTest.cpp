#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "TestSupport.h"
#include "sim/PcapWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// The one's-complement sum of a header that carries its right checksum is all ones.
std::uint16_t OnesSum(const std::uint8_t* bytes, std::size_t length) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < length; i += 2) sum += std::uint32_t(bytes[i] << 8 | bytes[i + 1]);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return std::uint16_t(sum);
}

TEST(PcapWriterTest, FileHeaderAndRecordBytes) {
  EXPECT_EQ(PcapWriter::FileHeader(), (Bytes{0xD4, 0xC3, 0xB2, 0xA1, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x65, 0x00, 0x00, 0x00}));

  // The poll of a 0x1101 device from 127.0.0.1:40000 to 127.0.0.32:2009 at
  // 1700000000.25 s; checksums worked out apart from the writer.
  const Bytes poll{0x11, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0xA7, 0xB1, 0x0A, 0x5E};
  const auto when = PcapWriter::Clock::time_point(std::chrono::microseconds(1700000000250000LL));
  const Bytes expected{
      0x00, 0xF1, 0x53, 0x65, 0x90, 0xD0, 0x03, 0x00, 0x27, 0x00, 0x00, 0x00, 0x27, 0x00, 0x00, 0x00,  // record header
      0x45, 0x00, 0x00, 0x27, 0x00, 0x07, 0x40, 0x00, 0x40, 0x11, 0x3C, 0x9E, 0x7F, 0x00, 0x00, 0x01,  // IPv4
      0x7F, 0x00, 0x00, 0x20,                                                                          //
      0x9C, 0x40, 0x07, 0xD9, 0x00, 0x13, 0x3A, 0xD9,                                                  // UDP
      0x11, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0xA7, 0xB1, 0x0A, 0x5E};
  EXPECT_EQ(PcapWriter::Record({0x7F000001, 40000}, {0x7F000020, 2009}, poll, when, 7), expected);
}

TEST(PcapWriterTest, RefusesWhatNoIpv4PacketCarries) {
  TempDir dir;
  auto writer = PcapWriter::Create(dir.File("big.pcap"), nullptr);
  ASSERT_TRUE(writer);
  EXPECT_TRUE(writer->Add({0x7F000001, 1}, {0x7F000002, 2}, Bytes(PcapWriter::kMaxUdpPayload)));
  EXPECT_FALSE(writer->Add({0x7F000001, 1}, {0x7F000002, 2}, Bytes(PcapWriter::kMaxUdpPayload + 1)));
  EXPECT_EQ(writer->recordsWritten(), 1u);

  std::string error;
  EXPECT_FALSE(PcapWriter::Create(dir.File("no/such/folder/x.pcap"), &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// Threads writing at once never interleave records, and each record is in
// the file once Add returns (nothing waits in a buffer for a close).
TEST(PcapWriterTest, RecordsFromSeveralThreadsStayWhole) {
  TempDir dir;
  const std::string path = dir.File("cap.pcap");
  auto writer = PcapWriter::Create(path, nullptr);
  ASSERT_TRUE(writer);
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&writer, t] {
      for (int i = 0; i < kEach; ++i)
        writer->Add({0x7F000001, std::uint16_t(1000 + t)}, {0x7F000002, 2009}, Bytes(std::size_t(1 + i + t * 7), std::uint8_t(t)));
    });
  for (auto& t : threads) t.join();

  const Bytes file = ReadAll(path);  // read while the writer is still open
  ASSERT_GE(file.size(), 24u);
  std::size_t at = 24, records = 0;
  while (at + 16 <= file.size()) {
    const std::uint32_t captured = Le32(file, at + 8);
    ASSERT_EQ(captured, Le32(file, at + 12));
    ASSERT_LE(at + 16 + captured, file.size());
    const std::uint8_t* ip = file.data() + at + 16;
    EXPECT_EQ(OnesSum(ip, 20), 0xFFFF) << "IPv4 header checksum of record " << records;
    EXPECT_EQ(std::uint32_t(ip[2] << 8 | ip[3]), captured);
    const std::uint16_t sourcePort = std::uint16_t(ip[20] << 8 | ip[21]);
    const std::size_t payload = captured - 28;
    // Every payload byte is its thread's number, which the source port tells.
    for (std::size_t i = 0; i < payload; ++i) ASSERT_EQ(ip[28 + i], sourcePort - 1000);
    at += 16 + captured;
    ++records;
  }
  EXPECT_EQ(at, file.size());
  EXPECT_EQ(records, std::size_t(kThreads * kEach));
}

}  // namespace
