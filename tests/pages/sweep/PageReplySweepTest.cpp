/*
 * Runs PageSweeper over every page class the build registers, and checks that the sweep and its
 * frame comparison are able to fail. Each parameterised case does several steps: it shows one
 * device's pages in a CPageHost, switches to the target tab, and hands the visible page to the
 * sweeper together with two devices of the same type. The sweeper feeds the page replies and
 * compares the frames it sends in two runs of each case. The other tests check three things: the
 * target list holds each (class, parameter) pair once, FindFrameDifference reports each kind of
 * mismatch in both argument orders, and a page that keeps stale bytes yields faults.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <cctype>
#include <iostream>
#include <memory>
#include <set>

#include "PageSweeper.h"
#include "QtTestApp.h"
#include "SweepTargets.h"
#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/CPageHost.h"
#include "pages/framework/FakePageServices.h"

namespace {

// Both devices of a sweep get the same type code, because the sweeper primes the page with the
// second device's reply before it binds the first. Only the name tells them apart.
DevicePtr SweepDevice(std::uint16_t typeCode, const char* name) {
  auto device = std::make_shared<DeviceNode>();
  device->typeCode = typeCode;
  device->deviceName = name;
  device->liveness = 3;
  return device;
}

// Gives one indented line per kept fault for the failure message, or an empty string when there
// are none.
std::string Report(const PageSweeper::Result& result) {
  std::string text;
  for (const auto& f : result.faults) text += "\n  " + f;
  return text;
}

// Every page class the build registers, with every parameter the catalogue
// gives it, shown in the page host as the operator would see it.
class PageReplySweep : public ::testing::TestWithParam<SweepTarget> {};

// The page must be visible for the ASSERT below, so the host is shown and switched to the target
// tab before ExistingPage fetches the page at (typePosition, tabIndex).
TEST_P(PageReplySweep, EveryReplyCodeAndLength) {
  QtTestApp();
  const SweepTarget& target = GetParam();
  FakePageServices services;
  CPageHost host(services);
  auto first = SweepDevice(target.typeCode, "sweep-a");
  auto second = SweepDevice(target.typeCode, "sweep-b");
  host.ShowDevicePages(first);
  host.show();
  host.setCurrentIndex(int(target.tabIndex));
  CFormTemplateView* page = host.ExistingPage(target.typePosition, target.tabIndex);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->isVisible());

  // Codes gives the page's declared reply codes, or all 256 when it declares none. MaxLength gives
  // the largest matching layout size plus 16. Run then sweeps each code at each chosen length with
  // a 0xFF fill and a random fill.
  PageSweeper sweeper(*page, services, first, second);
  const auto codes = sweeper.Codes();
  const std::size_t maxLength = sweeper.MaxLength(codes);
  const auto result = sweeper.Run(codes, maxLength);
  std::cout << "sweep " << target.pageClass << " parameter " << target.parameter << ": " << codes.size()
            << " codes, lengths 0.." << maxLength << ", " << result.cases << " cases (each run twice), "
            << result.framesChecked << " frames compared\n";
  RecordProperty("cases", int(result.cases));
  // With no frames compared, no button press or timer tick reached the link, and an empty fault
  // list would prove nothing.
  EXPECT_GT(result.framesChecked, 0u) << "the page sent nothing: its Get and Set buttons were not found";
  EXPECT_TRUE(result.faults.empty()) << Report(result);
}

// gtest names allow only letters, digits and underscores. For example, class "A::B" with parameter
// 2 becomes "A__B_2". The unsigned char cast keeps isalnum defined for bytes above 127.
std::string TargetName(const ::testing::TestParamInfo<SweepTarget>& info) {
  std::string name = info.param.pageClass + "_" + std::to_string(info.param.parameter);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// BuiltSweepTargets runs when the suite is registered, giving one test per (class, parameter)
// pair.
INSTANTIATE_TEST_SUITE_P(Catalogue, PageReplySweep, ::testing::ValuesIn(BuiltSweepTargets()), TargetName);

// insert().second is false for a pair already seen, so any duplicate target fails here and names
// its class.
TEST(PageReplySweepTargets, EveryBuiltClassIsSweptWithEachOfItsParameters) {
  const auto targets = BuiltSweepTargets();
  ASSERT_FALSE(targets.empty());
  std::set<std::pair<std::string, int>> pairs;
  for (const auto& t : targets) EXPECT_TRUE(pairs.insert({t.pageClass, t.parameter}).second) << t.pageClass;
}

// The comparison itself must be able to fail.
TEST(PageReplySweepCheck, FramesOfTheTwoRunsMustMatchExactly) {
  // Each case is compared in both orders, so a frame present in only one list is found whichever
  // list is longer.
  const std::vector<SentFrame> base{{0x33, {}}, {0x34, {1, 2, 3}}};
  struct Case {
    std::vector<SentFrame> other;
    bool same;
  } cases[] = {
      {{{0x33, {}}, {0x34, {1, 2, 3}}}, true},
      {{{0x33, {}}, {0x34, {1, 2, 4}}}, false},     // one byte from elsewhere
      {{{0x33, {}}, {0x34, {1, 2, 3, 0}}}, false},  // one byte more
      {{{0x33, {}}, {0x35, {1, 2, 3}}}, false},
      {{{0x33, {}}}, false},                        // a write only one run sent
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!FindFrameDifference(base, c.other).has_value(), c.same);
    EXPECT_EQ(!FindFrameDifference(c.other, base).has_value(), c.same);
  }
}

// A page that keeps its record across bindings and takes short replies into
// it: the sweep must catch the stale bytes it writes back.
class StaleRecordPage : public CFormTemplateView {
 public:
  // Get sends 0x33 with no payload, and Set sends all 8 bytes of record_. Any byte of the record
  // left from an earlier reply therefore shows up in the Set frame.
  StaleRecordPage(PageServices& services, QWidget* parent) : CFormTemplateView(services, 0, parent) {
    auto* get = new QPushButton("Get", this);
    auto* set = new QPushButton("&Set", this);
    connect(get, &QPushButton::clicked, this, [this] { SendCommand(0x33); });
    connect(set, &QPushButton::clicked, this, [this] { SendCommand(0x34, record_, sizeof record_); });
  }
  std::vector<std::uint8_t> HandledReplyCodes() const override { return {0x33, 0x34}; }

 protected:
  // Only a 0x33 reply writes the record, and it writes at most 8 bytes. For example, a 3-byte
  // reply overwrites bytes 0..2, while bytes 3..7 keep the 0xA5 or 0x5A that the primed
  // full-length reply left. The two runs then send different Set frames.
  void OnDeviceResponse(const ReplyView& reply) override {
    if (reply.command() != 0x33) return;
    const std::size_t n = std::min(reply.size(), sizeof record_);
    reply.copyTo(0, n, record_);  // the fault: the rest of the record is left as it was
  }

 private:
  std::uint8_t record_[8] = {};
};

// With maxLength 12, every length 0..12 lies within the 16 short lengths the sweeper always takes,
// so 13 lengths are swept. Each is tried with two codes and two fills.
TEST(PageReplySweepCheck, CatchesAPageThatWritesStaleBytes) {
  QtTestApp();
  FakePageServices services;
  StaleRecordPage page(services, nullptr);
  page.show();
  PageSweeper sweeper(page, services, SweepDevice(0x4101, "a"), SweepDevice(0x4101, "b"));
  const auto codes = sweeper.Codes();
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{0x33, 0x34}));
  const auto result = sweeper.Run(codes, 12);
  EXPECT_EQ(result.cases, 2u * 13u * 2u);  // codes x lengths x fills
  EXPECT_FALSE(result.faults.empty());
}

}  // namespace
