#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CliRunner.h"
#include "model/DeviceCatalogue.h"
#include "sim/DemoSession.h"
#include "sim/SimBehaviourTable.h"
#include "wire/WireFieldAccess.h"
#include "wire/WireFieldText.h"
#include "wire/WireLayoutRegistry.h"

namespace {

// Every declared layout that is read and written by commands of its own goes
// through `page get`, `page set` with every value read, and `page get` again
// against the demo head-end, and must read back as it was; then one numeric
// field is changed and must read back changed, the rest as it was.

// Layouts the simulator answers through handlers of their own (not as
// registered records): the demo devices that speak each, and the request
// (none: the layout's own request bytes).
struct HandledLayout {
  const char* layout;
  const char* device;
  std::vector<std::string> request;
};
const HandledLayout kHandledLayouts[] = {
    {"CiChannelSource", "CI Receiver 4CH", {"channel=2"}},
    {"CiChannelSource", "HD Decoder 4CH", {"channel=1"}},
    {"CiChannelPrograms", "CI Receiver 4CH", {"channel=3"}},
    {"Decoder4Channel", "HD Decoder 4CH", {"channel=2"}},
    {"Dvbt2ModulatorSettings", "DVB-T2 Transmitter", {}},
    {"EncoderOutput", "Encoder Local SD", {}},
    {"EncoderOutput16", "Encoder M28 16CH", {}},
    {"EncoderOutputCable", "Encoder 8in1 RF", {}},
    {"EncoderOutputTerrestrial", "Encoder 4in1 RF", {}},
    {"EncoderOutputDualRf12", "Encoder 12in1 RF", {}},
    {"EncoderOutputDualRf8", "Encoder 8in1 HD RF", {}},
    {"HdEncoderSettings", "Encoder Sports HD", {}},
    {"HdEncoderSettingsKind3", "Encoder 8in1 HD RF", {}},
    {"SdModuleSettings", "DTMB Modulator", {}},
    {"MuxInputProgram", "Multiplexer Main", {}},
    {"MuxOutputSettings", "IRD Hotbird 13E", {}},
    {"MuxOutputSettingsAB", "Multiplexer 2-Out", {}},
    {"MuxOutputSettingsMulti1", "Transcoder 8in1", {}},
    {"MuxOutputSettingsMulti2", "IRD Multiplexer 16CH", {}},
    {"MuxOutputSettingsMulti4", "IP Multiplexer Scrambler", {}},
    {"PidFilterBitmap", "Multiplexer Main", {}},
    {"PidFilterBitmapKeyed", "Multiplexer 2-Out", {}},
    {"PidPassthroughTable", "Multiplexer Main", {}},
    {"PidPassthroughTableKeyed", "Multiplexer 2-Out", {}},
    {"Qam16MultiplexProgram", "IP QAM Modulator", {}},
    {"QamScramblerProgramRecord", "Scrambler QAM", {}},
    {"SasCaBlock", "SAS QAM 4in1", {}},
    {"SasCaSettingsEncoder", "Encoder 8in1 RF", {}},
    {"SasCaSettingsQam16", "IP QAM Modulator", {}},
    {"SasEncoderAcIndexTable", "Encoder 8in1 RF", {}},
    {"SasInputProgramRecord", "SAS QAM 4in1", {}},
    {"SasMuxScramblerProgram", "IP Multiplexer Scrambler", {}},
    {"SasQam16ScramblerProgram", "IP QAM Modulator", {}},
    {"ScramblerProgramRecord", "Scrambler ASI", {}},
    {"StbCommandPart", "STB IR Controller", {}},
    {"TranscoderInputProgram", "Transcoder 8in1", {}},
};

// Layouts read and written by commands of their own that the round trip
// leaves out, with the reason.
struct LeftOut {
  const char* layout;
  const char* reason;
};
const LeftOut kLeftOut[] = {
    {"QpskModulatorSettings", "only the QPSK modulator (0x4102) speaks it, and the demo head-end has none"},
    {"SasMuxProgramRead", "the simulator answers the multi-input devices' 0x21 in the input-program form only"},
    {"MuxOutputProgram", "a demo multiplexer has no output program until one is selected into an output"},
    {"MuxOutputProgramAB", "a demo multiplexer has no output program until one is selected into an output"},
    {"TranscoderOutputProgram", "the demo transcoder has no output program until one is selected into an output"},
};

// Layouts whose values read back but whose fields no write changes, with the reason.
struct EditChoice {
  const char* layout;
  const char* reason;
};
const EditChoice kEditChoices[] = {
    {"MuxInputProgram", "its write (0x23) edits the program in the output; the input list reads as analysed"},
    {"TranscoderInputProgram", "its write (0x23) edits the program in the output; the input list reads as analysed"},
};

// Values a settings reply carries that move by themselves (live bitrates):
// paths beginning with `prefix` are not compared.
struct MovingValues {
  const char* layout;
  const char* prefix;
};
const MovingValues kMovingValues[] = {
    {"MuxOutputSettingsMulti1", "inputBitrates["},
    {"MuxOutputSettingsMulti2", "inputBitrates["},
    {"MuxOutputSettingsMulti4", "inputBitrates["},
};

struct Case {
  const WireLayout* layout;
  std::string device;
  std::vector<std::string> request;
};

bool ReadAndWritten(const WireLayout& layout) { return layout.readCommand != 0 && layout.writeCommand != 0; }

template <class Row>
const Row* FindRow(std::span<const Row> rows, std::string_view layout) {
  for (const Row& row : rows)
    if (layout == row.layout) return &row;
  return nullptr;
}

// The request fields of a record's read, as `--request` texts.
std::vector<std::string> RequestTexts(const WireLayout& layout, std::span<const std::uint8_t> request) {
  std::vector<std::string> out;
  if (request.size() < layout.request.size()) return out;
  for (const WireField& f : layout.request.fields)
    out.push_back(std::string(f.name) + "=" + LoadFieldText(request, 0, f));
  return out;
}

class LayoutRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    demo_ = StartDemo(&error).release();
    ASSERT_NE(demo_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }

  const DemoDevice* Device(std::string_view name) const {
    for (const DemoDevice& d : demo_->devices())
      if (d.served && d.deviceName == name) return &d;
    return nullptr;
  }

  // One case per layout, on the first served demo device that keeps it:
  // the simulator's records name the layouts each type keeps; layouts it
  // answers by handlers of their own are named above.
  std::vector<Case> Cases() const {
    const SimBehaviourTable table = StandardSimBehaviours();
    const auto layouts = AllWireLayouts();
    std::vector<Case> out;
    std::set<const WireLayout*> seen;
    for (const DemoDevice& d : demo_->devices()) {
      if (!d.served) continue;
      for (const SimRecord& r : table.Records(d.typeCode)) {
        if (!r.layout || !ReadAndWritten(*r.layout)) continue;
        if (std::find(layouts.begin(), layouts.end(), r.layout) == layouts.end()) continue;
        if (!seen.insert(r.layout).second) continue;
        out.push_back({r.layout, d.deviceName, RequestTexts(*r.layout, r.request)});
      }
    }
    for (const HandledLayout& h : kHandledLayouts) {
      const WireLayout* layout = FindWireLayout(h.layout);
      const DemoDevice* device = Device(h.device);
      EXPECT_TRUE(layout && device) << h.layout << " on " << h.device;
      if (layout && device) out.push_back({layout, device->deviceName, h.request});
    }
    return out;
  }

  CliResult Page(const std::string& verb, const Case& c, const std::vector<std::string>& assignments = {}) {
    std::vector<std::string> args = {"page", verb, "--inventory", demo_->inventoryPath(), "--device", c.device,
                                     "--layout", std::string(c.layout->name), "--timeout", "5"};
    args.insert(args.end(), {"--json", "--reveal-secrets"});
    // Each --request takes one value: the fields may follow it directly.
    for (const auto& r : c.request) args.insert(args.end(), {"--request", r});
    args.insert(args.end(), assignments.begin(), assignments.end());
    return RunProgram(SOLMARAN_CLI, args);
  }

  // The fields of a read, or why there are none.
  nlohmann::json Get(const Case& c, std::string& failure) {
    const auto r = Page("get", c);
    if (r.exitCode != 0) {
      failure = "get failed: " + r.err;
      return {};
    }
    return nlohmann::json::parse(r.out);
  }

  // Empty when the layout reads back as written, else what went wrong.
  std::string RoundTrip(const Case& c);

  static DemoSession* demo_;
};
DemoSession* LayoutRoundTrip::demo_ = nullptr;

// A field of a read, null when the read does not have it.
nlohmann::json At(const nlohmann::json& read, const std::string& path) {
  if (!read.is_object() || !read.contains("fields") || !read["fields"].contains(path)) return nullptr;
  return read["fields"][path];
}

// The field the edit check changes and its path: the first plain numeric
// field that names no request, count or guard byte and can move by one; in
// a layout of arrays alone, the first such field of an array's first record.
struct Edit {
  const WireField* field = nullptr;
  std::string path;
};
Edit EditField(const WireLayout& layout, const nlohmann::json& read) {
  std::set<std::string_view> excluded;
  for (const WireField& f : layout.request.fields) excluded.insert(f.name);
  for (const WireField& f : layout.writePrefix.fields) excluded.insert(f.name);
  for (const WireRecordArray& a : layout.arrays) excluded.insert(a.countField);
  const auto editable = [&](const WireField& f, std::size_t base, const std::string& path) {
    if (excluded.count(f.name) || f.role != FieldRole::kValue || f.secret || !f.copyOf.empty()) return false;
    if (f.format != FieldFormat::kDecimal && f.format != FieldFormat::kHex && f.format != FieldFormat::kScaled)
      return false;
    if (f.effectiveMaximum() <= f.minimum) return false;
    const std::size_t from = layout.recordOffset + base + f.offset;
    const bool guarded = std::any_of(layout.replyGuards.begin(), layout.replyGuards.end(), [&](const WireGuard& g) {
      return g.offset >= from && g.offset < from + f.width;
    });
    return !guarded && At(read, path).is_string() && !read["outOfRange"].contains(path);
  };
  for (const WireField& f : layout.fields)
    if (editable(f, 0, std::string(f.name))) return {&f, std::string(f.name)};
  for (const WireRecordArray& a : layout.arrays)
    for (const WireField& f : a.fields)
      if (const std::string path = std::string(a.name) + "[0]." + std::string(f.name); editable(f, a.PositionOf(0), path))
        return {&f, path};
  return {};
}

// A field an operator sets ("streams[2].pid" names the array's field): not
// reserved, zeroed or a copy of another.
bool Settable(const WireLayout& layout, const std::string& path) {
  std::string_view name = path;
  std::span<const WireField> fields = layout.fields;
  if (const auto dot = path.find("]."); dot != std::string::npos) {
    const WireRecordArray* array = layout.FindArray(std::string_view(path).substr(0, path.find('[')));
    if (!array) return false;
    fields = array->fields;
    name = std::string_view(path).substr(dot + 2);
  }
  for (const WireField& f : fields)
    if (f.name == name) return f.role == FieldRole::kValue && f.copyOf.empty();
  return false;
}

// What differs between two reads' fields, but for `edited` and its copies
// and for values that move by themselves.
std::string Differences(const WireLayout& layout, const nlohmann::json& before, const nlohmann::json& after,
                        const Edit& edited = {}) {
  std::set<std::string> except;
  if (edited.field) {
    except.insert(edited.path);
    for (const WireField& f : layout.fields)
      if (f.copyOf == edited.field->name) except.insert(std::string(f.name));
  }
  const auto moving = [&](const std::string& path) {
    return std::any_of(std::begin(kMovingValues), std::end(kMovingValues), [&](const MovingValues& m) {
      return layout.name == m.layout && path.rfind(m.prefix, 0) == 0;
    });
  };
  std::string out;
  for (const auto& [path, value] : before["fields"].items())
    if (!except.count(path) && !moving(path) && At(after, path) != value)
      out += "\n  " + path + ": " + value.dump() + " became " + At(after, path).dump();
  return out;
}

std::string LayoutRoundTrip::RoundTrip(const Case& c) {
  std::string failure;
  const nlohmann::json before = Get(c, failure);
  if (!failure.empty()) return failure;

  // Every value as read, as text: what get shows, set must take back.
  std::vector<std::string> all;
  for (const auto& [path, value] : before["fields"].items())
    if (value.is_string() && !before["outOfRange"].contains(path) && Settable(*c.layout, path))
      all.push_back(path + "=" + value.get<std::string>());
  auto r = Page("set", c, all);
  if (r.exitCode != 0) return "set of the values read failed: " + r.err;
  const nlohmann::json again = Get(c, failure);
  if (!failure.empty()) return failure;
  if (auto d = Differences(*c.layout, before, again); !d.empty()) return "read back otherwise:" + d;

  const EditChoice* choice = FindRow<EditChoice>(kEditChoices, c.layout->name);
  if (choice) return {};
  const Edit edit = EditField(*c.layout, before);
  if (!edit.field) return {};
  const std::string& path = edit.path;
  std::uint32_t value = 0;
  if (!ParseFieldText(*edit.field, At(before, path).get<std::string>(), value)) return path + " does not parse";
  const std::uint32_t edited = value < edit.field->effectiveMaximum() ? value + 1 : value - 1;
  const std::string text = FormatFieldValue(*edit.field, edited);
  r = Page("set", c, {path + "=" + text});
  if (r.exitCode != 0) return "set of " + path + "=" + text + " failed: " + r.err;
  const nlohmann::json after = Get(c, failure);
  if (!failure.empty()) return failure;
  if (At(after, path) != text) return path + " set to " + text + " reads " + At(after, path).dump();
  if (auto d = Differences(*c.layout, before, after, edit); !d.empty()) return "after editing " + path + ":" + d;
  return {};
}

TEST_F(LayoutRoundTrip, EveryReadAndWrittenLayoutIsCoveredOrLeftOutWithItsReason) {
  std::set<std::string_view> covered;
  for (const Case& c : Cases()) covered.insert(c.layout->name);
  for (const WireLayout* layout : AllWireLayouts()) {
    if (!ReadAndWritten(*layout)) continue;
    const bool left = FindRow<LeftOut>(kLeftOut, layout->name) != nullptr;
    EXPECT_NE(covered.count(layout->name) > 0, left)
        << layout->name << (left ? " is covered and listed as left out" : " is neither covered nor left out");
  }
}

TEST_F(LayoutRoundTrip, ValuesReadAreWrittenBackUnchangedAndAnEditReadsBack) {
  const std::vector<Case> cases = Cases();
  // Two devices at a time, each device's cases in turn (its layouts may share bytes).
  std::map<std::string, std::vector<std::size_t>> byDevice;
  for (std::size_t i = 0; i < cases.size(); ++i) byDevice[cases[i].device].push_back(i);
  std::vector<const std::vector<std::size_t>*> groups;
  for (const auto& [device, indexes] : byDevice) groups.push_back(&indexes);
  std::vector<std::string> failures(cases.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t g; (g = next++) < groups.size();)
      for (std::size_t i : *groups[g]) failures[i] = RoundTrip(cases[i]);
  };
  std::thread other(work);
  work();
  other.join();
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(failures[i], "") << cases[i].layout->name << " on " << cases[i].device;
}

}  // namespace
