/*
 * Checks the section store through its public calls. Whole sections may be up to 2048 bytes per
 * table. Tables arriving in 1024-byte segments appear only once the last segment lands. A refused
 * segment leaves the table empty, while an oversized whole section keeps the old one. PMT buffers
 * form a bounded grid created on demand.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "psi/PsiSectionStore.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// size bytes counting up from first and wrapping at 256, so a misplaced byte shows in comparisons.
Bytes Filled(std::size_t size, std::uint8_t first) {
  Bytes b(size);
  std::iota(b.begin(), b.end(), first);
  return b;
}

TEST(PsiSectionStore, TwoSegmentsAssembleAt1024) {
  PsiSectionStore store;
  const Bytes first = Filled(1024, 0);
  const Bytes second = Filled(100, 7);
  EXPECT_EQ(store.StoreSegment(PsiStoredTable::kNit, 1, 2, first, nullptr), PsiSectionStore::SegmentResult::kStored);
  // The first segment is held back: Length reports 0 until the segment count is reached.
  EXPECT_EQ(store.Length(PsiStoredTable::kNit), 0);  // absent until the last segment
  EXPECT_EQ(store.StoreSegment(PsiStoredTable::kNit, 2, 2, second, nullptr),
            PsiSectionStore::SegmentResult::kComplete);
  const auto section = store.Section(PsiStoredTable::kNit);
  // 1024 + 100 = 1124: segments are joined in number order with no gap between them.
  ASSERT_EQ(section.size(), 1124u);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), section.begin()));
  EXPECT_TRUE(std::equal(second.begin(), second.end(), section.begin() + 1024));
  // A single segment is a whole table.
  EXPECT_EQ(store.StoreSegment(PsiStoredTable::kSdt, 1, 1, second, nullptr),
            PsiSectionStore::SegmentResult::kComplete);
  EXPECT_EQ(store.Length(PsiStoredTable::kSdt), 100);
}

TEST(PsiSectionStore, SegmentRefusals) {
  struct Step {
    unsigned number, count;
    std::size_t size;
  };
  struct Case {
    const char* what;
    std::vector<Step> before;  // accepted first
    Step refused;
  };
  // With a 2048-byte buffer, every segment but the last must fill 1024 bytes, so at most two
  // segments fit, and 1024 + 1025 overruns by one byte.
  const std::vector<Case> cases = {
      {"segment number 0", {}, {0, 1, 10}},
      {"segment number above the count", {}, {3, 2, 10}},
      {"three segments for a 2048-byte buffer", {}, {1, 3, 1024}},
      {"a segment but the last shorter than 1024", {}, {1, 2, 1000}},
      {"segment 2 without segment 1", {}, {2, 2, 10}},
      {"a last segment that overruns the buffer", {{1, 2, 1024}}, {2, 2, 1025}},
      {"segment 2 again after the table was complete", {{1, 2, 1024}, {2, 2, 5}}, {2, 2, 5}},
  };
  // Each case starts from a stored 20-byte SDT, so the final Length check shows that a refused
  // segment also drops the table held before it.
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    PsiSectionStore store;
    ASSERT_TRUE(store.StoreSection(PsiStoredTable::kSdt, Filled(20, 1), nullptr));
    for (const auto& step : tc.before)
      ASSERT_NE(store.StoreSegment(PsiStoredTable::kSdt, step.number, step.count, Filled(step.size, 0), nullptr),
                PsiSectionStore::SegmentResult::kRefused);
    std::string error;
    EXPECT_EQ(store.StoreSegment(PsiStoredTable::kSdt, tc.refused.number, tc.refused.count,
                                 Filled(tc.refused.size, 0), &error),
              PsiSectionStore::SegmentResult::kRefused);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(store.Length(PsiStoredTable::kSdt), 0);
  }
}

TEST(PsiSectionStore, OversizedSectionsAreRefusedAndTheOldOneKept) {
  PsiSectionStore store;
  ASSERT_TRUE(store.StoreSection(PsiStoredTable::kPat, Filled(16, 0), nullptr));
  std::string error;
  // 2049 is one past the limit; the refusal keeps the earlier 16-byte section, and exactly 2048 is
  // still accepted.
  EXPECT_FALSE(store.StoreSection(PsiStoredTable::kPat, Filled(2049, 0), &error));
  EXPECT_EQ(store.Length(PsiStoredTable::kPat), 16);
  EXPECT_TRUE(store.StoreSection(PsiStoredTable::kPat, Filled(2048, 0), nullptr));
  EXPECT_FALSE(store.StorePmt(0, 0, Filled(2049, 0), &error));
  EXPECT_EQ(store.PmtLength(0, 0), 0);
}

TEST(PsiSectionStore, PmtSlotsAreCreatedOnUseAndBounded) {
  PsiSectionStore store;
  // Slots form 16 rows (0 to 15) of 128 columns (0 to 127); either index out of range gives no
  // buffer.
  EXPECT_EQ(store.MutablePmtBuffer(16, 0), nullptr);
  EXPECT_EQ(store.MutablePmtBuffer(0, 128), nullptr);
  EXPECT_FALSE(store.StorePmt(16, 0, Filled(10, 0), nullptr));
  // Rows 9-16 serve the channels of 16-channel multiplexers.
  ASSERT_TRUE(store.StorePmt(15, 3, Filled(10, 0), nullptr));
  auto* buffer = store.MutablePmtBuffer(7, 127);
  ASSERT_NE(buffer, nullptr);
  // A buffer reached through MutablePmtBuffer already has its full 2048 bytes, zero filled, before
  // anything is stored.
  EXPECT_EQ(std::count(buffer->begin(), buffer->end(), 0), 2048);
  ASSERT_TRUE(store.StorePmt(2, 5, Filled(30, 9), nullptr));
  EXPECT_EQ(store.Pmt(2, 5).size(), 30u);
  EXPECT_EQ(store.Pmt(2, 5)[0], 9);
  // ClearPmts drops the buffers along with their contents.
  store.ClearPmts();
  EXPECT_TRUE(store.Pmt(2, 5).empty());
  EXPECT_FALSE(store.SetPmtLength(2, 5, 10));  // the buffer went with the list
}

}  // namespace
