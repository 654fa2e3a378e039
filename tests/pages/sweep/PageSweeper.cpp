#include "PageSweeper.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <set>

#include "link/LinkFrame.h"
#include "link/ReplyView.h"
#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/FakePageServices.h"
#include "wire/WireLayoutRegistry.h"

namespace {

constexpr std::size_t kFaultsKept = 10;
constexpr std::size_t kSlack = 16;
constexpr std::size_t kShortLengths = 16;
constexpr std::size_t kLengthStride = 16;
// Lengths swept: the sweep runs under the sanitizers in CI, where a case of
// a large table page costs up to 70 ms. A page gets this many (code, length)
// pairs, within the bounds of lengths per code.
constexpr std::size_t kLengthCodePairs = 384;
constexpr std::size_t kMinLengthsPerCode = 40;
constexpr std::size_t kMaxLengthsPerCode = 96;

// The frame as the engine hands it over: header at 0, payload at 7, CRC
// stripped. It is a heap block of exactly that size, so a read past the
// reply lands in the sanitizer's red zone.
std::unique_ptr<std::uint8_t[]> Frame(std::uint16_t typeCode, std::uint8_t code,
                                      const std::vector<std::uint8_t>& payload) {
  auto frame = std::make_unique<std::uint8_t[]>(LinkFrame::kHeaderSize + payload.size());
  frame[0] = std::uint8_t(typeCode >> 8);
  frame[1] = std::uint8_t(typeCode);
  frame[LinkFrame::kSegmentNumberOffset] = 1;
  frame[LinkFrame::kSegmentCountOffset] = 1;
  frame[LinkFrame::kCommandOffset] = code;
  frame[LinkFrame::kLengthOffset] = std::uint8_t(payload.size() >> 8);
  frame[LinkFrame::kLengthOffset + 1] = std::uint8_t(payload.size());
  std::copy(payload.begin(), payload.end(), frame.get() + LinkFrame::kHeaderSize);
  return frame;
}

// The page handles the layout's read or write replies (`codes` sorted).
bool Handles(const std::vector<std::uint8_t>& codes, const WireLayout& layout) {
  return std::binary_search(codes.begin(), codes.end(), layout.readCommand) ||
         std::binary_search(codes.begin(), codes.end(), layout.writeCommand);
}

QString Plain(QString text) { return text.remove(QLatin1Char('&')).trimmed(); }

}  // namespace

PageSweeper::PageSweeper(CFormTemplateView& page, FakePageServices& services, DevicePtr first, DevicePtr second)
    : page_(page), services_(services), devices_{std::move(first), std::move(second)} {}

std::vector<std::uint8_t> PageSweeper::Codes() const {
  auto codes = page_.HandledReplyCodes();
  if (codes.empty()) {
    codes.resize(256);
    for (int c = 0; c < 256; ++c) codes[std::size_t(c)] = std::uint8_t(c);
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

std::size_t PageSweeper::MaxLength(const std::vector<std::uint8_t>& codes) const {
  std::size_t matching = 0, any = 0;
  for (const WireLayout* layout : AllWireLayouts()) {
    any = std::max(any, layout->size);
    if (Handles(codes, *layout)) matching = std::max(matching, layout->size);
  }
  return (matching ? matching : any) + kSlack;
}

void PageSweeper::EndAnyWait(const DevicePtr& device) {
  // An operator cannot click while the page waits; the wait running out is
  // what lets them, and a restart notice ends it the same way.
  if (page_.isBusy()) page_.DeliverRestartTick(device);
}

void PageSweeper::Press(const QString& prefix, bool wholeCaption) {
  // A click may rebuild the page's controls: hold the buttons weakly.
  std::vector<QPointer<QPushButton>> buttons;
  for (QPushButton* button : page_.findChildren<QPushButton*>()) {
    const QString text = Plain(button->text());
    if (wholeCaption ? text == prefix : text.startsWith(prefix)) buttons.emplace_back(button);
  }
  for (const auto& button : buttons) {
    if (!button) continue;
    EndAnyWait(page_.boundDevice());
    button->click();
    ProcessEvents();
  }
}

void PageSweeper::ProcessEvents() {
  // A page's timers tick only when the sweep says so: a poll period that ran
  // out while a slow case was handled would make two runs of a case differ.
  for (QTimer* timer : page_.findChildren<QTimer*>())
    if (timer->isActive()) timer->setInterval(std::numeric_limits<int>::max());
  QCoreApplication::processEvents();
}

void PageSweeper::TickTimers() {
  // Status pages have no buttons: one tick of each running timer stands in
  // for the operator watching a poll period go by.
  EndAnyWait(page_.boundDevice());
  std::vector<QPointer<QTimer>> timers;
  for (QTimer* timer : page_.findChildren<QTimer*>())
    if (timer->isActive()) timers.emplace_back(timer);
  for (const auto& timer : timers)
    if (timer) QMetaObject::invokeMethod(timer, "timeout");
  ProcessEvents();
}

void PageSweeper::Deliver(const DevicePtr& device, std::uint8_t code, const std::vector<std::uint8_t>& payload) {
  const auto frame = Frame(device->typeCode, code, payload);
  page_.DeliverReply(device, ReplyView(frame.get(), LinkFrame::kHeaderSize + payload.size()));
  ProcessEvents();  // messages deferred from the reply
}

std::vector<SentFrame> PageSweeper::RunCase(const DevicePtr& device, const DevicePtr& primed,
                                                    std::uint8_t primeByte, std::size_t primeLength,
                                                    std::uint8_t code, const std::vector<std::uint8_t>& payload) {
  // The other device's full-length reply first: whatever of it survives the
  // binding below shows up as bytes that differ between the two runs.
  page_.BindDevice(primed);
  Deliver(primed, code, std::vector<std::uint8_t>(primeLength, primeByte));
  EndAnyWait(primed);

  page_.BindDevice(device);
  services_.sent.clear();
  Deliver(device, code, payload);
  Press(QStringLiteral("Get"));
  Press(QStringLiteral("Set"));
  Press(QStringLiteral("Refresh"));  // pages whose read is a refresh (the multiplex trees)
  Press(QStringLiteral("Read"), true);  // pages whose read and write are "Read" and "Send"
  Press(QStringLiteral("Send"), true);
  TickTimers();
  EndAnyWait(device);

  std::vector<SentFrame> frames;
  for (auto& s : services_.sent) frames.push_back({s.command, std::move(s.payload)});
  services_.sent.clear();
  services_.events.clear();
  services_.prompts.Clear();
  return frames;
}

std::vector<std::size_t> PageSweeper::Lengths(const std::vector<std::uint8_t>& codes, std::size_t maxLength) const {
  // Faults sit where a reply ends just before, at or after something a page
  // reads. Swept first: the short lengths; then the edges of each handled
  // layout's head, minimum and size and of its first and last records, the
  // largest length; then every field's and record's edge and a coarse
  // stride, each spread evenly over what is left of the budget, so a page
  // with large tables stays quick.
  std::set<std::size_t> always, more;
  const auto edge = [](std::set<std::size_t>& into, std::size_t n) {
    for (std::size_t d = n == 0 ? 0 : n - 1; d <= n + 1; ++d) into.insert(d);
  };
  for (std::size_t n = 0; n <= kShortLengths; ++n) always.insert(n);
  always.insert(maxLength);
  for (std::size_t n = 0; n <= maxLength; n += kLengthStride) more.insert(n);
  // Pages whose replies no layout describes (PSI sections) get the short
  // lengths and the stride only: other layouts' edges mean nothing to them.
  for (const WireLayout* layout : AllWireLayouts()) {
    if (!Handles(codes, *layout)) continue;
    const std::size_t base = layout->recordOffset;
    for (std::size_t n : {base, base + layout->minimumLength, base + layout->size, layout->MinimumReplyLength()})
      edge(always, n);
    for (const WireField& field : layout->fields) edge(more, base + field.end());
    for (const WireRecordArray& array : layout->arrays) {
      for (std::size_t i : {std::size_t(0), std::size_t(1), array.maxCount}) edge(always, base + array.PositionOf(i));
      for (std::size_t i = 0; i <= array.maxCount; ++i) edge(more, base + array.PositionOf(i));
    }
  }
  for (std::size_t n : always) more.erase(n);

  // A page that handles many codes gets fewer lengths per code.
  const std::size_t budget =
      std::clamp(kLengthCodePairs / std::max<std::size_t>(codes.size(), 1), kMinLengthsPerCode, kMaxLengthsPerCode);
  std::set<std::size_t> chosen;
  for (std::size_t n = 0; n <= std::min(kShortLengths, maxLength); ++n) chosen.insert(n);
  const auto fill = [&](const std::set<std::size_t>& from) {
    std::vector<std::size_t> rest;
    for (std::size_t n : from)
      if (n <= maxLength && !chosen.count(n)) rest.push_back(n);
    const std::size_t room = budget > chosen.size() ? budget - chosen.size() : 0;
    if (rest.size() <= room) {
      chosen.insert(rest.begin(), rest.end());
    } else {
      for (std::size_t i = 0; i < room; ++i) chosen.insert(rest[i * rest.size() / room]);  // spread evenly
    }
  };
  fill(always);
  fill(more);
  return {chosen.begin(), chosen.end()};
}

PageSweeper::Result PageSweeper::Run(const std::vector<std::uint8_t>& codes, std::size_t maxLength) {
  Result result;
  const std::vector<std::size_t> lengths = Lengths(codes, maxLength);
  for (std::uint8_t code : codes) {
    for (std::size_t length : lengths) {
      // Seeded by case, so a fault reproduces on its own.
      std::mt19937 random(std::uint32_t(code) << 16 | std::uint32_t(length));
      std::vector<std::uint8_t> ones(length, 0xFF), noise(length);
      for (auto& b : noise) b = std::uint8_t(random());

      for (const auto* payload : {&ones, &noise}) {
        const auto first = RunCase(devices_[0], devices_[1], 0xA5, maxLength, code, *payload);
        const auto second = RunCase(devices_[0], devices_[1], 0x5A, maxLength, code, *payload);
        ++result.cases;
        result.framesChecked += first.size();
        const auto difference = FindFrameDifference(first, second);
        if (difference && result.faults.size() < kFaultsKept) {
          char label[96];
          std::snprintf(label, sizeof label, "reply 0x%02x, %zu bytes of %s: ", unsigned(code), length,
                        payload == &ones ? "0xFF" : "random bytes");
          result.faults.push_back(label + *difference);
        }
      }
    }
  }
  return result;
}
