/*
 * Tests the simulator's configuration image in two ways: directly through SimConfigImage, checking
 * which block each import frame lands in, and over loopback, where a ManagerSocket plays the
 * manager's side of erase, import and export in lock step. With a plain layout the block comes
 * from the frame's segment number, which wraps past 255, so the image must tell a continuing run
 * from a new first block. With a numbered layout the block comes from two big-endian bytes at the
 * start of the payload. In the fixture, SetUp starts the simulator before each test adds its one
 * device, and every Ask waits for exactly one reply.
 */
#include <gtest/gtest.h>

#include "SimManagerSocket.h"
#include "sim/DeviceSimulator.h"
#include "sim/SimConfigImage.h"

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The content depends on both the block number and the offset, so a block that lands in the wrong
// place shows up in a comparison. For example, Block(1) starts 7, 8, 9.
Bytes Block(int n, std::size_t size = SimConfigImage::kBlockBytes) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = std::uint8_t(n * 7 + i);
  return b;
}

// An erase entry adds nothing to `blocks`, which is why the erase case lists three blocks for four
// frames.
struct PlainImportCase {
  const char* name;
  std::vector<std::pair<int, int>> frames;  // segment number, segment count; {0, 0} = erase
  std::vector<int> blocks;                  // block each import frame lands in
};

TEST(SimConfigImageTest, PlainImportFramesLandInTheBlockTheirSegmentNumberStandsFor) {
  // Only the first frame carries the higher count, 301 & 0xFF = 45; the rest carry 300 & 0xFF =
  // 44. Block 257 therefore arrives as segment 1 with count 44 and must land in 257, not restart
  // at 1, while segment 1 with a new count (the 201 case) does start over.
  std::vector<std::pair<int, int>> wrap;
  std::vector<int> wrapBlocks;
  for (int block = 1; block <= 300; ++block) {
    if (block == 256) continue;  // all 0xFF: the sender skips it
    wrap.emplace_back(block & 0xFF, block == 1 ? 301 & 0xFF : 300 & 0xFF);
    wrapBlocks.push_back(block);
  }
  const PlainImportCase cases[] = {
      {"in order", {{1, 251}, {2, 250}, {3, 250}}, {1, 2, 3}},
      {"skipped block", {{1, 251}, {2, 250}, {4, 250}, {7, 250}}, {1, 2, 4, 7}},
      {"past 255, with block 256 skipped", wrap, wrapBlocks},
      {"a new first block starts over", {{1, 251}, {2, 250}, {3, 250}, {1, 201}, {2, 200}}, {1, 2, 3, 1, 2}},
      {"an erase starts over", {{1, 251}, {2, 250}, {0, 0}, {1, 250}}, {1, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 175 segments of 2048 bytes hold 175 * 2048 / 1024 = 350 blocks of 1024 bytes.
    SimConfigImage image(SimTransferLayout{false, 175, 2048});  // room for 350 plain blocks
    image.Erase();
    std::vector<int> landed;
    for (const auto& [segment, count] : c.frames) {
      if (segment == 0 && count == 0) {
        image.Erase();
        continue;
      }
      // Block(segment) is only filler: the test checks where each frame lands, not what it writes.
      landed.push_back(image.Import(std::uint8_t(segment), std::uint8_t(count), Block(segment)).block);
    }
    EXPECT_EQ(landed, c.blocks);
  }
}

TEST(SimConfigImageTest, NumberedImportTakesTheBlockNumberFromThePayload) {
  SimConfigImage image(SimTransferLayout::LargeSegments());
  image.Erase();
  // 0x01, 0x2C is big-endian 300. The segment number 44 passed below is 300 & 0xFF and plays no
  // part in the placement.
  Bytes frame = {0x01, 0x2C};  // block 300
  const Bytes data = Block(300);
  frame.insert(frame.end(), data.begin(), data.end());
  EXPECT_EQ(image.Import(44, 0xFF, frame).block, 300);
  const Bytes bytes = image.Bytes();
  // Blocks are numbered from 1, so block 300 starts at 299 * 1024.
  EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin() + 299 * 1024));
  EXPECT_EQ(bytes[298 * 1024], 0xFF) << "untouched blocks stay erased";

  // A block number of 0 in the result means the frame was refused.
  EXPECT_EQ(image.Import(1, 0xFF, Bytes{0x00}).block, 0) << "no room for the number";
  EXPECT_EQ(image.Import(1, 0xFF, Bytes{0x00, 0x00, 1, 2}).block, 0) << "block 0 does not exist";
  // 0x015F is 351, one past the 350 blocks this layout holds. beyondImage tells this case apart
  // from a malformed frame.
  const auto beyond = image.Import(95, 0xFF, Bytes{0x01, 0x5F, 1, 2});  // block 351
  EXPECT_EQ(beyond.block, 0);
  EXPECT_TRUE(beyond.beyondImage);
  EXPECT_EQ(image.Bytes(), bytes) << "nothing written by refused frames";
}

// The manager's side of the transfer, in lock step over loopback.
class SimConfigTransferTest : public ::testing::Test {
 protected:
  SimDevicePtr Add(SimTransferLayout layout) {
    SimDeviceConfig c;
    c.typeCode = 0x4101;
    c.address = 0x7F000C01;
    c.transfer = layout;
    std::string error;
    SimDevicePtr d = sim.AddDevice(c, &error);
    EXPECT_TRUE(d) << error;
    return d;
  }
  // When no reply comes, the failure is recorded and an empty Received is returned, so the test
  // carries on instead of stopping.
  ManagerSocket::Received Ask(const SimDevicePtr& d, std::uint8_t command, const Bytes& payload, int segment,
                              int count) {
    auto reply = manager.Ask(d->address(), d->port(), d->typeCode(), command, payload, std::uint8_t(segment),
                             std::uint8_t(count));
    if (!reply) {
      ADD_FAILURE() << "no reply to code " << int(command) << " segment " << segment;
      return {};
    }
    EXPECT_TRUE(reply->view().valid());
    EXPECT_EQ(reply->view().command(), command);
    return *reply;
  }
  // A file's blocks, with `blank` all 0xFF as a blank stretch of flash.
  static std::vector<Bytes> FileBlocks(int count, int blank) {
    std::vector<Bytes> blocks;
    for (int n = 1; n <= count; ++n) blocks.push_back(n == blank ? Bytes(1024, 0xFF) : Block(n));
    return blocks;
  }
  static Bytes Join(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }

  void SetUp() override { ASSERT_TRUE(sim.Start()); }
  DeviceSimulator sim;
  ManagerSocket manager;
};

TEST_F(SimConfigTransferTest, PlainDeviceExportsWhatWasImported) {
  const SimDevicePtr d = Add(SimTransferLayout::Plain());
  const auto erased = Ask(d, LinkFrame::kTransferErase, {}, 1, 1);
  // An erase on a numbered device answers with {0xFF} (see the next test). The plain device
  // answers with an empty payload.
  EXPECT_TRUE(erased.payload().empty()) << "plain devices do not ask for numbered blocks";

  // Block 100 is all 0xFF and is never sent. The export still matches because the erase left that
  // block blank.
  const auto blocks = FileBlocks(250, 100);
  for (int n = 1; n <= 250; ++n) {
    if (n == 100) continue;  // the sender skips blank blocks
    // The segment count is 251 on the first frame and 250 after it, and the acknowledgement echoes
    // the segment number.
    const auto ack = Ask(d, LinkFrame::kTransferImport, blocks[n - 1], n & 0xFF, n == 1 ? 251 : 250);
    EXPECT_EQ(ack.view().segmentNumber(), n & 0xFF);
  }

  std::vector<Bytes> exported;
  for (int s = 1; s <= 250; ++s) {
    const auto segment = Ask(d, LinkFrame::kTransferExport, {}, s, s == 1 ? 251 : 250);
    EXPECT_EQ(segment.view().segmentNumber(), s);
    // Export always reports the count as 250, whichever count was asked with.
    EXPECT_EQ(segment.view().segmentCount(), 250);
    EXPECT_EQ(segment.payload().size(), 1024u);
    exported.push_back(segment.payload());
  }
  EXPECT_EQ(Join(exported), Join(blocks));
  EXPECT_EQ(d->ConfigImage(), Join(blocks));
}

TEST_F(SimConfigTransferTest, NumberedDeviceExportsLargeSegmentsOfWhatWasImported) {
  const SimDevicePtr d = Add(SimTransferLayout::LargeSegments());
  const auto erased = Ask(d, LinkFrame::kTransferErase, {}, 1, 1);
  EXPECT_EQ(erased.payload(), Bytes{0xFF});

  const auto blocks = FileBlocks(350, 260);
  for (int n = 1; n <= 350; ++n) {
    if (n == 260) continue;
    // The two-byte block number goes in front of the data, for example {0x01, 0x2C} for block 300.
    Bytes frame = {std::uint8_t(n >> 8), std::uint8_t(n)};
    frame.insert(frame.end(), blocks[n - 1].begin(), blocks[n - 1].end());
    Ask(d, LinkFrame::kTransferImport, frame, n & 0xFF, 255);
  }

  std::vector<Bytes> exported;
  // 175 export segments of 2048 bytes cover all 350 imported blocks. Skipped block 260 comes back
  // blank from the erase.
  for (int s = 1; s <= 175; ++s) {
    const auto segment = Ask(d, LinkFrame::kTransferExport, {}, s, 255);
    EXPECT_EQ(segment.view().segmentNumber(), s);
    EXPECT_EQ(segment.view().segmentCount(), 0xFF);
    exported.push_back(segment.payload());
  }
  EXPECT_EQ(Join(exported), Join(blocks));
}

TEST_F(SimConfigTransferTest, EraseBlanksTheImageAndSegmentsOutsideItGoUnanswered) {
  const SimDevicePtr d = Add(SimTransferLayout::Plain());
  const auto before = Ask(d, LinkFrame::kTransferExport, {}, 1, 251);
  // A fresh device exports its own pattern, so the blank export after the erase proves the erase
  // did it.
  EXPECT_NE(before.payload(), Bytes(1024, 0xFF)) << "a fresh device exports its pattern";
  Ask(d, LinkFrame::kTransferErase, {}, 1, 1);
  EXPECT_EQ(Ask(d, LinkFrame::kTransferExport, {}, 250, 250).payload(), Bytes(1024, 0xFF));
  // Segments 0 and 251 fall outside 1..250. Each must get no reply within 150 ms.
  for (const int segment : {0, 251}) {
    manager.Send(d->address(), d->port(), d->typeCode(), LinkFrame::kTransferExport, {}, std::uint8_t(segment), 250);
    EXPECT_FALSE(manager.Receive(150ms)) << segment;
  }
}

}  // namespace
