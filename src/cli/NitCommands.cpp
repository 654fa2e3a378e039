/*
 * Implements the "nit" subcommands. show and lcn read local files, compose turns a JSON form into
 * a .nit file, get reads a device's NIT reply by reply into a file, and set composes a section and
 * sends it in one frame. The JSON that FormJson prints is the shape FormFromJson reads back, so
 * show --json output can feed compose and set --form. get and set go through OpenNitDevice, which
 * resolves the device, picks the exchange form from the page parameter and waits for the device to
 * be online before any frame is sent. One NitOptions object is shared by every subcommand's
 * callback.
 */
#include <cstdio>
#include <iostream>
#include <memory>

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"
#include "cli/CliTableExchange.h"
#include "link/ReplyView.h"
#include "model/AtomicFile.h"
#include "model/ReadRegularFile.h"
#include "pages/mux/NitDialogChecks.h"
#include "pages/mux/NitExchangeForms.h"
#include "psi/LcnListFile.h"
#include "psi/NitBuffer.h"
#include "psi/NitDescriptors.h"
#include "psi/NitFile.h"
#include "wire/HexText.h"

namespace {

namespace N = NitExchangeForms;

// One struct for all subcommands; each subcommand fills only the fields its own options bind.
struct NitOptions {
  std::string file, form, out, in, inventory, device, channel;
  bool json = false;
};

constexpr auto kOnlineLimit = std::chrono::seconds(5);
// The per-reply wait comes from the exchange forms' N::kWaitMs.
constexpr auto kReplyLimit = std::chrono::milliseconds(N::kWaitMs);
// A form file larger than 1 MiB is refused by ReadRegularFile.
constexpr std::size_t kMaxFormFile = 1 << 20;

std::string Hex(std::span<const std::uint8_t> bytes) { return BytesToHexText(bytes.data(), bytes.size()); }

// Uppercase hex with no padding: 10 gives "A" and 0x5F gives "5F".
std::string FormatHexByte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

nlohmann::json FormJson(const NitForm& form) {
  nlohmann::json descriptors = nlohmann::json::array();
  for (const auto& d : form.networkDescriptors) descriptors.push_back({{"tag", d.tag}, {"data", d.hexData}});
  nlohmann::json streams = nlohmann::json::array();
  for (const auto& s : form.streams) {
    // Delivery columns come from the stream's descriptors and are already formatted strings.
    const NitStreamColumns c = DescribeDelivery(s.descriptors);
    nlohmann::json stream{{"tsId", s.tsId},
                          {"originalNetworkId", s.originalNetworkId},
                          {"descriptors", Hex(s.descriptors)},
                          {"deliverySystem", c.deliverySystem},
                          {"frequency", c.frequency},
                          {"symbolRate", c.symbolRate},
                          {"modulation", c.modulation}};
    // The "lcn" key is added only when SplitStream finds an LCN part in the stream.
    if (const auto lcn = NitDialogChecks::SplitStream(s).lcn) {
      nlohmann::json rows = nlohmann::json::array();
      for (const auto& e : lcn->entries) rows.push_back({{"serviceId", e.serviceId}, {"lcn", e.lcn}});
      stream["lcn"] = rows;
    }
    streams.push_back(std::move(stream));
  }
  return {{"networkName", form.networkName},
          {"networkId", form.networkId},
          {"version", form.version},
          {"networkDescriptorsOn", form.networkDescriptorsOn},
          {"networkDescriptors", descriptors},
          {"streams", streams}};
}

// A missing key and a wrong type each become a CliError naming the file and the key, so nlohmann
// exceptions do not escape.
template <class T>
T Field(const nlohmann::json& j, const char* name, const std::string& where) {
  if (!j.contains(name)) throw CliError(where + ": no \"" + name + "\"");
  try {
    return j.at(name).get<T>();
  } catch (const nlohmann::json::exception&) {
    throw CliError(where + ": \"" + name + "\" has the wrong type");
  }
}

NitForm FormFromJson(const std::string& path) {
  const FileContents file = ReadRegularFile(path, kMaxFormFile);
  if (!file.ok()) throw CliError(file.error);
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(file.bytes);
  } catch (const nlohmann::json::exception& e) {
    throw CliError(path + ": " + e.what());
  }
  NitForm form;
  form.networkName = Field<std::string>(j, "networkName", path);
  form.networkId = Field<std::string>(j, "networkId", path);
  form.version = Field<int>(j, "version", path);
  // networkDescriptorsOn is optional and defaults to false; the descriptor and stream arrays
  // default to empty.
  form.networkDescriptorsOn = j.value("networkDescriptorsOn", false);
  for (const auto& d : j.value("networkDescriptors", nlohmann::json::array())) {
    // The numeric tag is turned back into hex text so it passes the same check as the dialog's
    // private descriptor entry.
    const auto checked = NitDialogChecks::CheckPrivateDescriptor(
        FormatHexByte(Field<unsigned>(d, "tag", path)), Field<std::string>(d, "data", path));
    if (!checked.error.empty()) throw CliError(path + ": network descriptor: " + checked.error);
    form.networkDescriptors.push_back(checked.descriptor);
  }
  for (const auto& s : j.value("streams", nlohmann::json::array())) {
    const unsigned ts = Field<unsigned>(s, "tsId", path), on = Field<unsigned>(s, "originalNetworkId", path);
    // Both ids must fit in 16 bits; 0x10000 is rejected here instead of being truncated by the
    // casts below.
    if (ts > 0xFFFF || on > 0xFFFF) throw CliError(path + ": a transport stream id above FFFF");
    const auto hex = Field<std::string>(s, "descriptors", path);
    NitTransportStream stream{std::uint16_t(ts), std::uint16_t(on),
                              hex.empty() ? std::vector<std::uint8_t>{} : ParseCliHex(hex, "descriptors")};
    // The bytes must split into whole descriptors and fit within NitForm::kMaxLoop.
    if (!SplitDescriptors(stream.descriptors) || stream.descriptors.size() > NitForm::kMaxLoop)
      throw CliError(path + ": the descriptors of transport stream " + std::to_string(ts) + " do not parse");
    form.streams.push_back(std::move(stream));
  }
  return form;
}

std::vector<std::uint8_t> ComposeOrThrow(const NitForm& form) {
  const NitComposeResult composed = ComposeNit(form);
  if (!composed.ok()) throw CliError(composed.error);
  return composed.section;
}

// found reports whether the buffer held a NIT, and each caller decides what to do without one;
// broken parts are printed as notes, not errors.
NitForm ReadNitFileForm(const std::string& path, bool& found) {
  const NitFileRead read = LoadNitFile(path);
  if (!read.error.empty()) throw CliError(path + ": " + read.error);
  NitForm form;
  const NitParseResult result = ParseNitBuffer(read.buffer, form);
  for (const auto& b : result.broken) std::cerr << "note: " << b << '\n';
  found = result.found;
  return form;
}

void Show(const NitOptions& o) {
  bool found = false;
  const NitForm form = ReadNitFileForm(o.file, found);
  if (!found) throw CliError(o.file + ": no NIT (the first byte is not 0x40)");
  // The JSON path returns here, so the text listing below is skipped.
  if (o.json) return PrintJson(std::cout, FormJson(form));
  std::cout << "network " << form.networkName << " id " << form.networkId << " version " << form.version << '\n';
  for (const auto& d : form.networkDescriptors) std::cout << "  descriptor " << FormatHexByte(d.tag) << ' ' << d.hexData << '\n';
  for (const auto& s : form.streams) {
    const NitStreamColumns c = DescribeDelivery(s.descriptors);
    std::printf("ts %04x onid %04x %s %s %s %s\n", s.tsId, s.originalNetworkId, c.deliverySystem.c_str(),
                c.frequency.c_str(), c.symbolRate.c_str(), c.modulation.c_str());
    // Flushed so the printf line is written before the std::cout lines that follow it.
    std::fflush(stdout);
    if (const auto lcn = NitDialogChecks::SplitStream(s).lcn)
      for (const auto& e : lcn->entries) std::cout << "  lcn service " << e.serviceId << " -> " << e.lcn << '\n';
  }
}

void Compose(const NitOptions& o) {
  const auto section = ComposeOrThrow(FormFromJson(o.form));
  std::string error;
  if (!SaveNitFile(o.out, section, &error)) throw CliError(o.out + ": " + error);
  // Reports both the section size and the fixed kNitBufferSize the file is saved in.
  std::cout << "wrote " << o.out << " (a " << section.size() << "-byte section in " << kNitBufferSize << " bytes)\n";
}

struct NitDevice {
  // Declared before link, so the inventory the link is built from is destroyed after the link.
  LoadedInventory loaded;
  std::unique_ptr<CliDeviceLink> link;
  const NitExchangeForm* form = nullptr;
};

void OpenNitDevice(NitDevice& d, const NitOptions& o) {
  LoadCliInventory(d.loaded, o.inventory, true);
  d.link = std::make_unique<CliDeviceLink>(d.loaded.inventory, ResolveCliDevice(d.loaded.inventory, o.device));
  // The page parameter selects the exchange form, and a parameter with no form is an error.
  const int parameter = CliPageParameter(*d.link->device(), "CMuxNitEditView");
  d.form = N::Find(parameter);
  if (!d.form) throw CliError("no NIT exchange form for page parameter " + std::to_string(parameter));
  d.link->WaitOnline(kOnlineLimit);
}

// The channel byte: A/B for the two-button variant, a list index, or the fixed byte.
std::uint8_t ChannelByte(const NitExchangeForm& form, const std::string& text) {
  if (form.choice == NitChannelChoice::kButtons) {
    // Two-button forms map empty, A or a to 1 and B or b to 2.
    if (text.empty() || text == "A" || text == "a") return 1;
    if (text == "B" || text == "b") return 2;
    throw CliError("--channel: A or B");
  }
  if (form.choice == NitChannelChoice::kList)
    return std::uint8_t(text.empty() ? 0 : ParseCliInteger(text, "--channel", 0, std::int64_t(form.channelCount) - 1));
  return form.getByte;
}

void Get(const NitOptions& o) {
  NitDevice d;
  OpenNitDevice(d, o);
  std::vector<std::uint8_t> buffer;
  // The read sequence assembles the NIT into buffer as replies arrive.
  NitReadSequence read(*d.form, buffer);
  const std::uint8_t channel = ChannelByte(*d.form, o.channel);
  // The first request goes to the chosen channel; each reply then yields the next frame until no
  // frame is returned.
  PsiFrame frame = NitReadSequence::Request(channel);
  read.Start(channel);
  for (;;) {
    const auto bytes = ExchangeTableFrame(*d.link, frame, kReplyLimit);
    const ReplyView reply(bytes.data(), bytes.size());
    if (reply.command() != N::kGet) throw CliError("unexpected reply " + std::to_string(reply.command()));
    // An empty payload is taken as the device having no NIT.
    if (reply.payload().empty()) throw CliError(d.link->who() + " has no NIT");
    // Replies count as untagged only for the N::kUntaggedReplyType device type and only when the
    // payload starts with 0x40.
    const bool untagged = d.link->device()->typeCode == N::kUntaggedReplyType && reply.payload()[0] == 0x40;
    const PsiStep step = read.OnReply(reply.segmentNumber(), reply.segmentCount(), reply.payload(), untagged);
    for (const auto& n : step.diagnostics) std::cerr << "note: " << n << '\n';
    // With no next frame, the read either completed and the loop ends, or it stopped early and the
    // verb fails.
    if (!step.send) {
      if (!step.completed) throw CliError("the NIT read did not complete");
      break;
    }
    frame = *step.send;
  }
  std::string error;
  // The assembled buffer is written atomically to --out.
  if (!WriteFileAtomically(o.out, buffer, &error)) throw CliError(o.out + ": " + error);
  std::cout << "wrote " << o.out << " (" << buffer.size() << " bytes)\n";
}

void Set(const NitOptions& o) {
  // Exactly one of --in and --form: giving both or neither is an error.
  if (o.in.empty() == o.form.empty()) throw CliError("give --in FILE.nit or --form FORM.json");
  NitForm form;
  if (!o.in.empty()) {
    bool found = false;
    form = ReadNitFileForm(o.in, found);
    if (!found) throw CliError(o.in + ": no NIT (the first byte is not 0x40)");
  } else {
    form = FormFromJson(o.form);
  }
  // The section is composed before the device is opened, so bad input fails without contacting the
  // device.
  const auto section = ComposeOrThrow(form);
  NitDevice d;
  OpenNitDevice(d, o);
  // A single frame, segment 1 of 1, carries an optional channel byte followed by the whole
  // section.
  PsiFrame frame{N::kSet, 1, 1, {}};
  if (d.form->setPrefix) frame.payload.push_back(ChannelByte(*d.form, o.channel));
  frame.payload.insert(frame.payload.end(), section.begin(), section.end());
  // The reply's contents are not inspected.
  ExchangeTableFrame(*d.link, frame, kReplyLimit);
  std::cout << "sent a " << section.size() << "-byte NIT to " << d.link->who() << '\n';
}

void Lcn(const NitOptions& o) {
  // 0x3FFF is the range limit passed to the loader; lines out of range are skipped and only
  // counted.
  const LcnListRead read = LoadLcnListFile(o.file, 0x3FFF);
  if (!read.error.empty()) throw CliError(read.error);
  if (read.skipped) std::cerr << "note: " << read.skipped << " lines out of range skipped, the first: " << read.firstSkipped << '\n';
  if (o.json) {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& e : read.entries) rows.push_back({{"serviceId", e.serviceId}, {"lcn", e.lcn}});
    return PrintJson(std::cout, {{"file", o.file}, {"entries", rows}, {"skipped", read.skipped}});
  }
  for (const auto& e : read.entries) std::cout << "service " << e.serviceId << " lcn " << e.lcn << '\n';
}

void AddDeviceOptions(CLI::App* command, NitOptions& o) {
  ::AddDeviceOptions(command, o.inventory, o.device);
  command->add_option("--channel", o.channel, "A or B (two-output multiplexer), or the channel list index");
}

}  // namespace

void RegisterNitCommands(CLI::App& app) {
  auto* nit = app.add_subcommand("nit", "Show, compose, read and write network information tables");
  // Exactly one nit subcommand must be given.
  nit->require_subcommand(1);
  // Each callback captures the shared pointer, so the options outlive this function until the
  // parsed command runs.
  auto o = std::make_shared<NitOptions>();

  auto* show = nit->add_subcommand("show", "Print the NIT of a .nit file or a bare section");
  show->add_option("FILE", o->file, "The file")->required();
  show->add_flag("--json", o->json, "Print the editor's form as JSON (what compose takes)");
  show->callback([o] { Show(*o); });

  auto* compose = nit->add_subcommand("compose", "Compose a .nit file from a form");
  compose->add_option("--form", o->form, "FORM.json as show --json prints it")->required();
  compose->add_option("--out", o->out, "FILE.nit")->required();
  compose->callback([o] { Compose(*o); });

  auto* get = nit->add_subcommand("get", "Read a device's NIT into a .nit file");
  AddDeviceOptions(get, *o);
  get->add_option("--out", o->out, "FILE.nit")->required();
  get->callback([o] { Get(*o); });

  auto* set = nit->add_subcommand("set", "Compose a NIT and write it to a device");
  AddDeviceOptions(set, *o);
  set->add_option("--in", o->in, "FILE.nit");
  set->add_option("--form", o->form, "FORM.json");
  set->callback([o] { Set(*o); });

  auto* lcn = nit->add_subcommand("lcn", "Read an LCN list file");
  lcn->add_option("FILE", o->file, "The list")->required();
  lcn->add_flag("--json", o->json, "Print JSON");
  lcn->callback([o] { Lcn(*o); });
}
