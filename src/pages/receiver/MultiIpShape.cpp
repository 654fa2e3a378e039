/*
 * Works out the tabs and rows the multi-IP page shows for each variant, and reads and sets bits of
 * its enable bitmap. OpeningPlan gives the shape before any read. OutputPlan and InputPlan reshape
 * it from the mode byte or channel count of a block just read, and fall back to the opening plan
 * where they do not vary. All tab titles are cut from one list of eight, taking the first n. The
 * bitmap helpers ignore channels whose byte lies past the end of the span.
 */
#include "pages/receiver/MultiIpShape.h"

#include <algorithm>

namespace MultiIpShape {

namespace {

// The titles of tabs five to eight drop the "Channel" prefix.
const std::vector<std::string> kEightTabs = {"Channel 1-16", "Channel 17-32", "Channel 33-48", "Channel 49-64",
                                             "65-80",        "81-96",         "97-112",        "113-128"};

// Asking for more tabs than exist gives all eight; for example, FirstTabs(10) returns eight
// titles.
std::vector<std::string> FirstTabs(std::size_t count) {
  return {kEightTabs.begin(), kEightTabs.begin() + std::ptrdiff_t(std::min(count, kEightTabs.size()))};
}

// The rows vector always has one entry per title, all set to the same count.
TabPlan Uniform(std::vector<std::string> titles, int rows) {
  TabPlan plan{std::move(titles), {}};
  plan.rows.assign(plan.titles.size(), rows);
  return plan;
}

// Rows of a gateway's tabs by its output mode: the first `fullTabs` tabs in
// full, or `firstRows` rows of the first tab only.
TabPlan GatewayRows(std::vector<std::string> titles, int fullTabs, int firstRows) {
  // For example, eight titles with fullTabs 2 give rows {16,16,0,0,0,0,0,0}. Eight titles with
  // fullTabs 0 and firstRows 4 give {4,0,0,0,0,0,0,0}.
  TabPlan plan{std::move(titles), {}};
  for (std::size_t t = 0; t < plan.titles.size(); ++t)
    plan.rows.push_back(fullTabs > 0 ? (int(t) < fullTabs ? kRowsPerTab : 0) : (t == 0 ? firstRows : 0));
  return plan;
}

}  // namespace

bool IsInputVariant(int parameter) { return parameter == kInput || parameter == kInputTransport; }

bool IsKnownVariant(int parameter) {
  return parameter == kGatewayOutput || parameter == kModulatorOutput || parameter == kIrdOutput ||
         IsInputVariant(parameter);
}

// Input variants show one tab of 8 rows on the eight-source modulator, and otherwise two full tabs
// (32 sources). The modulator shows one tab of 4 rows. The IRD shows no tabs until its mode is
// read. Every other parameter gets eight tabs, with 16 rows on the both-columns gateway and 8 rows
// elsewhere.
TabPlan OpeningPlan(int parameter, std::uint16_t typeCode) {
  if (IsInputVariant(parameter))
    return typeCode == kEightSourceModulator ? Uniform(FirstTabs(1), 8) : Uniform(FirstTabs(2), kRowsPerTab);
  if (parameter == kModulatorOutput) return Uniform({"Channel 1-4"}, 4);
  if (parameter == kIrdOutput) return {};
  return Uniform(kEightTabs, typeCode == kBothColumnsGateway ? kRowsPerTab : 8);
}

// The modulator ignores the mode. For the IRD, mode 4 gives one tab of 4 rows, mode 8 gives the
// "IP OUT" and "IP IN" tabs of 4 rows each, and any other mode gives two full tabs.
TabPlan OutputPlan(int parameter, std::uint16_t typeCode, std::uint8_t mode, const TabPlan& current) {
  if (parameter == kModulatorOutput) return OpeningPlan(parameter, typeCode);
  if (parameter == kIrdOutput) {
    if (mode == 4) return Uniform(FirstTabs(1), 4);
    if (mode == 8) return Uniform({"IP OUT", "IP IN"}, 4);
    return Uniform(FirstTabs(2), kRowsPerTab);
  }
  // Gateway modes 0, 16, 4 and 1 keep the titles already shown. Mode 2 replaces them with the
  // first four titles and mode 3 with all eight.
  std::vector<std::string> titles = current.titles;
  if (mode == 2) titles = FirstTabs(4);
  if (mode == 3) titles = FirstTabs(8);
  switch (mode) {
    case 0: return GatewayRows(titles, 0, 8);
    case 16: return GatewayRows(titles, 0, kRowsPerTab);
    case 4: return GatewayRows(titles, 0, 4);
    case 1: return GatewayRows(titles, 2, 0);
    case 2: return GatewayRows(titles, 4, 0);
    case 3: return GatewayRows(titles, 8, 0);
    default: {
      // A mode the page does not know keeps the rows it opened with.
      TabPlan plan = Uniform(titles, OpeningPlan(parameter, typeCode).rows.front());
      return plan;
    }
  }
}

// Tabs are chosen by count: above 48 gives 4, above 32 gives 3, and anything else, even 0, gives
// 2. For example, a count of 40 shows three full tabs.
TabPlan InputPlan(std::uint16_t typeCode, unsigned count) {
  if (typeCode == kEightSourceModulator) return OpeningPlan(kInput, typeCode);
  const std::size_t tabs = count > 48 ? 4 : count > 32 ? 3 : 2;
  return Uniform(FirstTabs(tabs), kRowsPerTab);
}

// For example, channel 10 is bit 2 of byte 1. A channel whose byte lies past the span reads as
// off.
bool EnableBit(std::span<const std::uint8_t> bitmap, std::size_t channel) {
  return channel / 8 < bitmap.size() && (bitmap[channel / 8] >> (channel % 8)) & 1;
}

// A channel whose byte lies past the span is ignored without any change.
void SetEnableBit(std::span<std::uint8_t> bitmap, std::size_t channel, bool on) {
  if (channel / 8 >= bitmap.size()) return;
  const auto bit = std::uint8_t(1u << (channel % 8));
  bitmap[channel / 8] = on ? std::uint8_t(bitmap[channel / 8] | bit) : std::uint8_t(bitmap[channel / 8] & ~bit);
}

// Tabs 0 and 1 are never refused. Bytes 0 to end−1 are scanned, where end is 2·tab for the left
// column and 2·tab+1 for the right, capped at the bitmap size. For example, tab 2, right column,
// scans bytes 0-4. If byte 3 is 0x7F, the result is 32.
std::optional<int> ColumnEnableRefusal(std::span<const std::uint8_t> bitmap, int tab, int column) {
  if (tab < 2) return std::nullopt;
  const std::size_t end = std::min(bitmap.size(), std::size_t(2 * tab + (column == 0 ? 0 : 1)));
  for (std::size_t k = 0; k < end; ++k)
    if (bitmap[k] != 0xFF) return int(8 * (k + 1));
  return std::nullopt;
}

}  // namespace MultiIpShape
