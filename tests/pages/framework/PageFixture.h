#pragma once
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "FakePageServices.h"
#include "QtTestApp.h"
#include "link/LinkFrame.h"
#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/ListCombo.h"

// An online device of `typeCode` for page tests.
inline DevicePtr OnlineTestDevice(std::uint16_t typeCode, const std::string& name) {
  auto d = std::make_shared<DeviceNode>();
  d->deviceName = name;
  d->typeCode = typeCode;
  d->liveness = 3;
  return d;
}

// Hands `page` a reply from `device` as the link engine does: header at 0,
// payload at 7, CRC stripped.
inline void DeliverTo(CFormTemplateView& page, const DevicePtr& device, std::uint8_t command,
                      const std::vector<std::uint8_t>& payload, std::uint8_t segmentNumber = 1,
                      std::uint8_t segmentCount = 1) {
  auto frame = BuildLinkFrame(device->typeCode, command, segmentNumber, segmentCount, payload.data(),
                              std::uint16_t(payload.size()));
  frame.resize(frame.size() - LinkFrame::kCrcSize);
  page.DeliverReply(device, ReplyView(frame.data(), frame.size()));
}

// A page bound to one online device, shown, with replies injected as the
// link engine delivers them and the frames it sent recorded.
class PageFixture : public ::testing::Test {
 protected:
  using Bytes = std::vector<std::uint8_t>;

  PageFixture(std::uint16_t typeCode, const std::string& name) : device(OnlineTestDevice(typeCode, name)) {}
  static void SetUpTestSuite() { QtTestApp(); }

  template <class Page>
  std::unique_ptr<Page> Bound(int parameter) {
    auto page = std::make_unique<Page>(services, parameter);
    page->show();
    page->BindDevice(device);
    return page;
  }
  void Reply(CFormTemplateView& page, std::uint8_t command, const Bytes& payload, std::uint8_t segment = 1) {
    DeliverTo(page, device, command, payload, segment);
  }
  static QString Text(CFormTemplateView& page, int id) { return page.controlAs<QLineEdit>(id)->text(); }
  static void Type(CFormTemplateView& page, int id, const QString& text) {
    page.controlAs<QLineEdit>(id)->setText(text);
  }
  // As the operator types: the page's reactions to edits run.
  static void TypeAsOperator(CFormTemplateView& page, int id, const QString& text) {
    auto* edit = page.controlAs<QLineEdit>(id);
    edit->setText(text);
    emit edit->textEdited(text);
  }
  static void Click(CFormTemplateView& page, int id) { page.controlAs<QPushButton>(id)->click(); }
  static void Check(CFormTemplateView& page, int id, bool on) { page.controlAs<QCheckBox>(id)->setChecked(on); }
  static ListCombo* Combo(CFormTemplateView& page, int id) { return page.controlAs<ListCombo>(id); }
  static bool Shown(CFormTemplateView& page, int id) { return !page.control(id)->isHidden(); }

  // The payload of the last frame sent, which must carry `command`.
  Bytes LastSent(std::uint8_t command) const {
    EXPECT_FALSE(services.sent.empty());
    if (services.sent.empty()) return {};
    EXPECT_EQ(int(services.sent.back().command), int(command));
    return services.sent.back().payload;
  }
  std::vector<std::uint8_t> SentCommands() const {
    std::vector<std::uint8_t> out;
    for (const auto& s : services.sent) out.push_back(s.command);
    return out;
  }
  // "Set" refused with exactly `message`, nothing sent.
  void ExpectRefused(CFormTemplateView& page, int setButton, const QString& message) {
    services.prompts.Clear();
    const std::size_t before = services.sent.size();
    Click(page, setButton);
    EXPECT_EQ(services.prompts.messages(), QStringList{message});
    EXPECT_EQ(services.sent.size(), before);
  }

  FakePageServices services;
  DevicePtr device;
};

// Little-endian bytes of `value` written at `offset`.
inline void Put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) bytes[offset + i] = std::uint8_t(value >> (8 * i));
}
