/*
 * Exercises CSingleRecordView through ProbeRecordPage, which fills in the page's hooks for the
 * read request, the reply layout, showing a record and building a write, and also checks ListCombo
 * on its own. Each page test binds a hand-built device and answers through Reply, which hands the
 * page a frame as the link engine would. It then checks what FakePageServices recorded and what
 * the page shows. Set echoes the record read last, so the tests answer a read before writing, and
 * each binding restarts the tracked levels.
 */
#include <gtest/gtest.h>

#include "QtTestApp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "FakePageServices.h"
#include "link/LinkFrame.h"
#include "pages/framework/CSingleRecordView.h"
#include "pages/framework/FormBuilder.h"
#include "pages/framework/ListCombo.h"

namespace {

// Both layouts share read command 0x40 and write command 0x41, so only the reply length tells them
// apart: kShort is one 4-byte field, and kLong adds a 2-byte field at offset 4 for 6 bytes.
constexpr WireField kShortFields[] = {{.name = "value", .offset = 0, .width = 4}};
constexpr WireLayout kShort{.name = "Short", .readCommand = 0x40, .writeCommand = 0x41, .size = 4,
                            .minimumLength = 4, .fields = kShortFields};
constexpr WireField kLongFields[] = {{.name = "value", .offset = 0, .width = 4}, {.name = "extra", .offset = 4, .width = 2}};
constexpr WireLayout kLong{.name = "Long", .readCommand = 0x40, .writeCommand = 0x41, .size = 6,
                           .minimumLength = 6, .fields = kLongFields};

// A record page that reads channel 7, waits 80 s, asks for the versions after
// each read and takes the long layout for replies that carry it.
class ProbeRecordPage : public CSingleRecordView {
 public:
  // The controls are built and the form finished before the version request and the level reset
  // are turned on. RestartOnBinding ties levels to BindDevice, as the first test shows by finding
  // levels empty after a second binding.
  explicit ProbeRecordPage(PageServices& s) : CSingleRecordView(s, 0, kShort, kWait80s, nullptr) {
    FormBuilder form(this);
    edit = form.Group("Settings").Edit(2001, "Value:");
    AddGetSetButtons(form);
    form.Finish();
    RequestVersionAfterRead(true);
    RestartOnBinding(levels);
  }
  const WireLayout* shownLayout = nullptr;
  MinMaxTracker levels;
  QLineEdit* edit = nullptr;

 protected:
  // Keeps the layout pointer so tests can compare it with &kShort or &kLong, and feeds the value
  // field into levels: replies of 1 and then 9 leave minimum 1 and maximum 9.
  void ShowRecord(const WireRecord& record) override {
    shownLayout = &record.layout();
    levels.Add(record.Get(kShortFields[0]));
  }
  // Echoes the last record read, re-encoded, so a Set after the 6-byte reply sends those same 6
  // bytes back.
  std::optional<std::vector<std::uint8_t>> BuildPayload() override {
    const auto bytes = lastRead().Encode();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }
  // In the tests, a 4-byte payload gets kShort and a 6-byte one gets kLong.
  const WireLayout* LayoutForReply(const ReplyView& reply) const override {
    return reply.size() >= kLong.size ? &kLong : &kShort;
  }
  std::vector<std::uint8_t> ReadRequest() const override { return {7}; }
};

// Liveness 3 is set because the tests expect this device's sends to be recorded, which
// FakePageServices does only for an online device.
DevicePtr Device() {
  auto d = std::make_shared<DeviceNode>();
  d->deviceName = "dev";
  d->typeCode = 0x4101;
  d->liveness = 3;
  return d;
}

// Builds a whole frame as segment 1 of 1 and cuts the CRC off its end before delivery, which is
// the form in which the page receives replies.
void Reply(CFormTemplateView& page, const DevicePtr& device, std::uint8_t command, std::vector<std::uint8_t> payload) {
  auto frame = BuildLinkFrame(0x4101, command, 1, 1, payload.data(), std::uint16_t(payload.size()));
  frame.resize(frame.size() - LinkFrame::kCrcSize);
  page.DeliverReply(device, ReplyView(frame.data(), frame.size()));
}

TEST(SingleRecordPage, ReadsWithItsRequestWaitsItsLimitAndAsksForVersionsAfterARead) {
  QtTestApp();
  FakePageServices services;
  ProbeRecordPage page(services);
  page.show();
  const DevicePtr device = Device();
  page.BindDevice(device);
  ASSERT_EQ(services.sent.size(), 1u);
  EXPECT_EQ(services.sent[0].command, 0x40);
  EXPECT_EQ(services.sent[0].payload, std::vector<std::uint8_t>{7});
  // Just after binding, nearly all of the 80 s wait is left, so more than 79000 ms remain.
  EXPECT_GT(page.remainingWait().count(), 79000);
  EXPECT_EQ(page.HandledReplyCodes(), (std::vector<std::uint8_t>{0x40, 0x41}));

  Reply(page, device, 0x40, {1, 0, 0, 0});
  // The answered read clears busy and, because versions were asked for after reads, sends the
  // version command as the second frame.
  EXPECT_FALSE(page.isBusy());
  EXPECT_EQ(page.shownLayout, &kShort);
  ASSERT_EQ(services.sent.size(), 2u);
  EXPECT_EQ(services.sent[1].command, LinkFrame::kVersion);

  page.Get();
  Reply(page, device, 0x40, {9, 0, 0, 0, 5, 0});
  EXPECT_EQ(page.shownLayout, &kLong);
  EXPECT_EQ(page.lastRead().receivedLength(), 6u);
  page.controlAs<QPushButton>(CSingleRecordView::kSetButtonId)->click();
  EXPECT_EQ(services.sent.back().command, 0x41);
  EXPECT_EQ(services.sent.back().payload, (std::vector<std::uint8_t>{9, 0, 0, 0, 5, 0}));
  // A write the device took is told quietly in the status bar, once.
  EXPECT_TRUE(services.prompts.notices().isEmpty());
  Reply(page, device, 0x41, {});
  Reply(page, device, 0x41, {});
  EXPECT_EQ(services.prompts.notices(), QStringList{"Settings written to dev"});

  // The levels seen start over with every binding.
  EXPECT_EQ(page.levels.minimum(), 1);
  EXPECT_EQ(page.levels.maximum(), 9);
  page.BindDevice(device);
  EXPECT_TRUE(page.levels.empty());
}

TEST(SingleRecordPage, KeysPressItsOnlyGetAndSet) {
  QtTestApp();
  FakePageServices services;
  ProbeRecordPage page(services);
  page.show();
  const DevicePtr device = Device();
  page.BindDevice(device);
  Reply(page, device, 0x40, {1, 0, 0, 0});
  const auto sent = services.sent.size();
  // PressButton finds the button by its caption and reports whether one was pressed; here it sends
  // a fresh read.
  EXPECT_TRUE(page.PressButton("Get"));  // F5
  EXPECT_EQ(services.sent.back().command, 0x40);
  Reply(page, device, 0x40, {1, 0, 0, 0});
  // Enter in an edit field writes, as "Set" does.
  QTest::keyClick(page.edit, Qt::Key_Return);
  EXPECT_EQ(services.sent.back().command, 0x41);
  EXPECT_GT(services.sent.size(), sent + 1);
  EXPECT_FALSE(page.PressButton("Apply"));
}

TEST(PageListCombo, KeepsTheValueAndFollowsAnExplicitMapping) {
  QtTestApp();
  ListCombo combo({"ASI", "DS3-1"});
  // With two entries, 5 selects nothing, and the refill to three entries still leaves it
  // unselected while wireValue keeps 5.
  combo.setWireValue(5);  // outside the list
  combo.setItems({"ASI", "DS3-1", "DS3-2"});
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(combo.wireValue(), 5u);  // still written back as read
  // Six entries cover index 5, so the kept value now selects it.
  combo.setItems({"A", "B", "C", "D", "E", "F"});
  EXPECT_EQ(combo.currentIndex(), 5);  // now in the list

  combo.setWireValue(1);
  combo.setCurrentIndex(2);  // the operator's choice survives a refill
  // Refilling with three entries keeps index 2, so wireValue follows that choice, 2, and not the
  // earlier 1.
  combo.setItems({"A", "B", "C"});
  EXPECT_EQ(combo.wireValue(), 2u);

  // A page whose rules map a value outside the list to an entry says so.
  combo.setOutOfListMapping([](std::uint32_t, int count) { return count - 1; });
  // With three entries the mapping returns 3 - 1 = 2, so 200 selects the last entry and wireValue
  // then reads 2, not 200.
  combo.setWireValue(200);
  EXPECT_EQ(combo.currentIndex(), 2);
  EXPECT_EQ(combo.wireValue(), 2u);
  combo.clearWireValue();
  EXPECT_FALSE(combo.wireValue().has_value());
}

}  // namespace
