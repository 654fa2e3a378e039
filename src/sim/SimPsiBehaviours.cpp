// PSI/SI tables of the multiplexing devices: per channel a PAT, its PMTs, a
// CAT, a NIT and an SDT, answered in the form of the type's PSI and NIT
// editors. Commits replace the sections (kept in the settings store under the
// commit code and the table's address, so save and reload apply to them);
// before any commit each channel serves tables of its own. Both editors of a
// device share its NIT.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "link/Crc32Mpeg2.h"
#include "model/DeviceCatalogue.h"
#include "pages/mux/NitExchangeForms.h"
#include "pages/mux/PsiExchangeForms.h"
#include "sim/SimDeviceState.h"
#include "sim/SimStandardBehaviours.h"

namespace {

namespace F = PsiExchangeForms;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kSourceInput = F::kSourceInput;
constexpr unsigned kProgramsPerChannel = 2;
constexpr unsigned kModules = 2;
constexpr auto kParseDelay = std::chrono::milliseconds(1500);

// What the type's pages expect.
struct PsiDeviceForm {
  const PsiExchangeForm* psi = nullptr;
  const NitExchangeForm* nit = nullptr;
  std::uint16_t typeCode = 0;

  // True when get requests for CAT, NIT and SDT carry a leading table-set byte that the reply
  // echoes. That holds for tagged or source-choice PSI pages, or for a NIT page that names a reply
  // channel.
  bool tableByte() const {
    return (psi && (psi->tagged || psi->choice == PsiChannelChoice::kSource)) ||
           (nit && nit->replyChannel);
  }
  // True when commits carry a leading table-set byte before the section.
  bool setByte() const { return (psi && psi->tagged) || (nit && nit->setPrefix); }
  // The table set of untagged requests: the local tables.
  std::uint8_t localSet() const {
    return (psi && psi->choice == PsiChannelChoice::kSource) || (nit && nit->getByte == F::kSourceLocal) ? F::kSourceLocal : 0;
  }
};

// Scans every tab of the type, and a later matching tab overrides an earlier one. A type with
// neither page yields both pointers null, which RegisterSimPsiBehaviours skips.
PsiDeviceForm FormOf(const DeviceTypeInfo& type) {
  PsiDeviceForm form;
  form.typeCode = type.typeCode;
  for (std::size_t i = 0; i < type.tabCount(); ++i) {
    const DevicePageInfo tab = type.tab(i);
    if (tab.pageClass == "CMuxPsiView") form.psi = F::Find(tab.parameter);
    if (tab.pageClass == "CMuxNitEditView") form.nit = NitExchangeForms::Find(tab.parameter);
  }
  return form;
}

// Section writing: header through the given bytes, section_length set, CRC appended.
Bytes Section(std::uint8_t tableId, std::uint16_t idExtension, Bytes body, std::uint8_t flagsHigh = 0xB0) {
  // Eight header bytes: table id, two length bytes filled in below, the id extension big-endian,
  // one fixed byte, then two zero bytes.
  Bytes s{tableId, 0, 0, std::uint8_t(idExtension >> 8), std::uint8_t(idExtension), 0xC1, 0, 0};
  s.insert(s.end(), body.begin(), body.end());
  // section_length counts from after the length field through the CRC: the total size plus 4 CRC
  // bytes, minus the 3 leading bytes. For DefaultCat's 6-byte body that is 8 + 6 + 4 - 3 = 15.
  const std::size_t length = s.size() + 4 - 3;
  // The length's high bits are ORed under flagsHigh. The CRC space is zero-filled first, then
  // AppendCrc32 computes over everything before it.
  s[1] = std::uint8_t(flagsHigh | (length >> 8));
  s[2] = std::uint8_t(length);
  s.resize(s.size() + 4);
  AppendCrc32(s.data(), s.size() - 4);
  return s;
}

void Put16(Bytes& b, unsigned value) {
  b.push_back(std::uint8_t(value >> 8));
  b.push_back(std::uint8_t(value));
}

// Program numbers group by set: set 0 gives 0x101 and 0x102, and set 2 gives 0x301 and 0x302. PMT
// PIDs are 0x110 and 0x120 for programs 1 and 2 in every set.
std::uint16_t ProgramNumber(std::uint8_t set, unsigned k) { return std::uint16_t(0x100 * (set + 1) + k); }
std::uint16_t PmtPid(unsigned k) { return std::uint16_t(0x100 + 0x10 * k); }

Bytes DefaultPat(std::uint8_t set) {
  Bytes body;
  for (unsigned k = 1; k <= kProgramsPerChannel; ++k) {
    Put16(body, ProgramNumber(set, k));
    Put16(body, 0xE000 | PmtPid(k));
  }
  // Each entry is a program number and its PMT PID with the top three bits set; the id extension
  // is set + 1.
  return Section(0x00, std::uint16_t(set + 1), body);
}

Bytes DefaultPmt(std::uint16_t programNumber, std::uint16_t pmtPid) {
  Bytes body;
  // The PCR and both streams sit just above the PMT PID. For PID 0x110 the PCR is 0x111, stream
  // type 0x02 is on 0x111, and 0x04 is on 0x112.
  Put16(body, 0xE000 | (pmtPid + 1));  // PCR PID
  Put16(body, 0xF000);                 // no program info
  const std::pair<std::uint8_t, unsigned> streams[] = {{0x02, 1u}, {0x04, 2u}};
  for (const auto& [type, offset] : streams) {
    body.push_back(type);
    Put16(body, 0xE000 | (pmtPid + offset));
    Put16(body, 0xF000);
  }
  return Section(0x02, programNumber, body);
}

Bytes DefaultCat() {
  // One CA descriptor: CA system 0x0B00 on PID 0x1FF0.
  return Section(0x01, 0xFFFF, {0x09, 0x04, 0x0B, 0x00, 0xFF, 0xF0});
}

Bytes DefaultNit() {
  const std::string name = "Digital TV";
  Bytes body;
  // The first loop holds one descriptor of 2 tag and length bytes plus the name, which is 12 bytes
  // for this 10-character name.
  Put16(body, 0xF000 | (2 + name.size()));
  body.push_back(0x40);
  body.push_back(std::uint8_t(name.size()));
  body.insert(body.end(), name.begin(), name.end());
  // One transport stream: cable, 474 MHz, 64QAM, 6.875 MS/s.
  const Bytes cable{0x44, 0x0B, 0x04, 0x74, 0x00, 0x00, 0xFF, 0xF2, 0x03, 0x00, 0x68, 0x75, 0x05};
  // The stream loop length covers the stream id, the network id and the descriptor length (6
  // bytes) plus the 13 cable bytes, giving 19.
  Put16(body, 0xF000 | (6 + cable.size()));
  Put16(body, 0x0001);
  Put16(body, 0x0001);
  Put16(body, 0xF000 | cable.size());
  body.insert(body.end(), cable.begin(), cable.end());
  return Section(0x40, 0x0001, body);
}

Bytes DefaultSdt(std::uint8_t set) {
  Bytes body{0x00, 0x01, 0xFF};  // original_network_id, reserved
  for (unsigned k = 1; k <= kProgramsPerChannel; ++k) {
    const std::string provider = "Solmaran";
    // Services of the input set are named Input 1 and Input 2, and those of other sets Service 1
    // and Service 2. The descriptor length counts the type byte and two length bytes plus both
    // strings.
    const std::string name = (set == kSourceInput ? "Input " : "Service ") + std::to_string(k);
    Bytes descriptor{0x48, std::uint8_t(3 + provider.size() + name.size()), 0x01, std::uint8_t(provider.size())};
    descriptor.insert(descriptor.end(), provider.begin(), provider.end());
    descriptor.push_back(std::uint8_t(name.size()));
    descriptor.insert(descriptor.end(), name.begin(), name.end());
    Put16(body, ProgramNumber(set, k));
    body.push_back(0xFC);
    Put16(body, 0x8000 | descriptor.size());  // running, free to air
    body.insert(body.end(), descriptor.begin(), descriptor.end());
  }
  return Section(0x42, std::uint16_t(set + 1), body, 0xF0);
}

// The stored section of a commit code and address, or the default.
Bytes Stored(const SimDeviceState& state, std::uint8_t setCode, Bytes address, Bytes fallback) {
  // A stored section is returned as it is, with no check. The fallback is built by the caller
  // whether or not it is used.
  if (auto stored = state.settings.Stored(setCode, std::span<const std::uint8_t>(address))) return *stored;
  return fallback;
}

Bytes Pat(const SimDeviceState& state, std::uint8_t set) { return Stored(state, F::kSetPat, {set}, DefaultPat(set)); }

// The PMT of program `index` (1-based) of a set: a commit's, or one made for
// the PAT's program at that place.
Bytes Pmt(const SimDeviceState& state, std::uint8_t set, unsigned channel, unsigned index) {
  const Bytes address{set, std::uint8_t(channel), std::uint8_t(index)};
  if (auto stored = state.settings.Stored(F::kSetPmt, address)) return *stored;
  const Bytes pat = Pat(state, set);
  // Entries start after the 8-byte header and stop before the 4-byte CRC. A PAT shorter than 4
  // bytes gives end 0, so there are no entries.
  const std::size_t end = pat.size() >= 4 ? pat.size() - 4 : 0;
  unsigned seen = 0;
  for (std::size_t at = 8; at + 4 <= end; at += 4) {
    const unsigned number = unsigned(pat[at]) << 8 | pat[at + 1];
    // Entries with program number 0 are skipped and not counted, so index counts only the other
    // programs.
    if (number == 0) continue;
    // The PID is the low 13 bits of the entry's second word; the default entry bytes E1 10 give
    // 0x110.
    if (++seen == index) return DefaultPmt(std::uint16_t(number), std::uint16_t((pat[at + 2] & 0x1F) << 8 | pat[at + 3]));
  }
  // An index past the PAT's programs yields an empty section.
  return {};
}

Bytes Table(const SimDeviceState& state, std::uint8_t getCode, std::uint8_t set) {
  switch (getCode) {
    case F::kGetCat: return Stored(state, F::kSetCat, {set}, DefaultCat());
    case F::kGetNit: return Stored(state, F::kSetNit, {set}, DefaultNit());
    // Every code other than CAT and NIT is answered as an SDT.
    default: return Stored(state, F::kSetSdt, {set}, DefaultSdt(set));
  }
}

Bytes Join(Bytes head, const Bytes& section) {
  head.insert(head.end(), section.begin(), section.end());
  return head;
}

void AnswerPat(const PsiDeviceForm& form, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  // The selected set is the payload's last byte, or 0 when the payload is empty.
  const std::uint8_t selection = request.payload.empty() ? 0 : request.payload.back();
  const PsiExchangeForm* psi = form.psi;
  if (psi && psi->choice == PsiChannelChoice::kModuleList) {
    // Module-list form: a 9-byte head with the module count in byte 1 and the selection in byte 8,
    // followed by the PAT.
    Bytes head(9, 0);
    head[1] = kModules;
    head[8] = selection;
    out.Reply(F::kGetPat, 1, 1, Join(head, Pat(state, selection)));
  } else if (psi && (psi->tagged || psi->choice == PsiChannelChoice::kSource)) {
    out.Reply(F::kGetPat, 1, 1, Join({selection}, Pat(state, selection)));
  } else {
    // Other forms ignore the selection and serve the local set's PAT bare.
    out.Reply(F::kGetPat, 1, 1, Pat(state, form.localSet()));
  }
}

void AnswerPmt(const PsiDeviceForm& form, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  // Without a PSI page, or with fewer than two payload bytes, the reply is empty.
  if (!form.psi || request.payload.size() < 2) return out.Reply(F::kGetPmt, 1, 1, {});
  const std::uint8_t first = request.payload[0], second = request.payload[1];
  switch (form.psi->pmtList) {
    case PsiPmtList::kMuxPage:
      // Here the first byte is the channel and the second the 1-based program index within the
      // local set.
      return out.Reply(F::kGetPmt, 1, 1, Join({first, second}, Pmt(state, form.localSet(), first, second)));
    case PsiPmtList::kPatOneBased: {
      const std::uint8_t set = form.psi->choice == PsiChannelChoice::kSource ? first : form.localSet();
      return out.Reply(F::kGetPmt, 1, 1, Join({1, second}, Pmt(state, set, 1, second)));
    }
    case PsiPmtList::kPatZeroBased:
      // The second byte is zero-based, so 0 asks for the first PAT program and Pmt receives index
      // 1; the reply echoes it followed by 0.
      return out.Reply(F::kGetPmt, 1, 1, Join({second, 0}, Pmt(state, form.localSet(), 1, second + 1u)));
    case PsiPmtList::kTagged: {
      // The head length comes from the type's form, and only its first two bytes are filled in.
      Bytes head(F::PmtHead(*form.psi, form.typeCode), 0);
      head[0] = first;
      head[1] = second;
      return out.Reply(F::kGetPmt, 1, 1, Join(head, Pmt(state, first, 1, second + 1u)));
    }
  }
}

void AnswerTable(const PsiDeviceForm& form, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const std::uint8_t code = request.header.command;
  const std::uint8_t set = request.payload.empty() ? form.localSet() : request.payload[0];
  // The reply carries the set byte only when the form uses one and the request supplied it.
  const bool tagged = form.tableByte() && !request.payload.empty();
  // A request byte 0 of an untagged NIT editor still means the local tables.
  const std::uint8_t key = tagged ? set : form.localSet();
  const Bytes section = Table(state, code, key);
  out.Reply(code, 1, 1, tagged ? Join({set}, section) : section);
}

// The table's address of a commit; the section follows `head` bytes.
void Commit(const PsiDeviceForm& form, SimDeviceState& state, const SimRequest& request, SimReplies& out) {
  const std::uint8_t code = request.header.command;
  const auto payload = request.payload;
  // NIT commits follow the NIT page's set prefix; the other tables follow the PSI page's tag.
  const bool tagged = code == F::kSetNit ? form.setByte() : form.psi && form.psi->tagged;
  Bytes address;
  std::size_t head = tagged ? 1 : 0;
  if (code == F::kSetPmt) {
    // PMT commits always skip two head bytes, whether the form is tagged or not.
    head = 2;
    if (payload.size() >= 2 && form.psi) {
      const std::uint8_t first = payload[0], second = payload[1];
      switch (form.psi->pmtList) {
        case PsiPmtList::kMuxPage: address = {form.localSet(), first, second}; break;
        case PsiPmtList::kPatOneBased: address = {form.localSet(), 1, second}; break;
        // As in AnswerPmt for the zero-based forms, a second byte of 0 is stored at index 1.
        case PsiPmtList::kPatZeroBased: address = {form.localSet(), 1, std::uint8_t(second + 1)}; break;
        case PsiPmtList::kTagged: address = {first, 1, std::uint8_t(second + 1)}; break;
      }
    }
  } else {
    address = {tagged && !payload.empty() ? payload[0] : form.localSet()};
  }
  // Nothing is stored when a PMT commit lacks a PSI page or a two-byte head, or when no section
  // bytes follow the head. The device still acknowledges with an empty reply.
  if (!address.empty() && payload.size() > head) state.settings.Write(code, address, payload.subspan(head));
  out.Reply(code, 1, 1, {});
}

}  // namespace

void RegisterSimPsiBehaviours(SimBehaviourTable& table) {
  for (const DeviceTypeInfo& type : DeviceTypes()) {
    const PsiDeviceForm form = FormOf(type);
    if (!form.psi && !form.nit) continue;
    // with binds the type's form, captured by value, to one answer function, giving the handler
    // shape the table takes.
    const auto with = [form](void (*answer)(const PsiDeviceForm&, SimDeviceState&, const SimRequest&, SimReplies&)) {
      return [form, answer](SimDeviceState& state, const SimRequest& request, SimReplies& out) {
        answer(form, state, request, out);
      };
    };
    // NIT get and set are registered for every type with either page, while the PSI tables and
    // Parse are registered only when a PSI page exists.
    table.Register(type.typeCode, F::kGetNit, with(AnswerTable));
    table.Register(type.typeCode, F::kSetNit, with(Commit));
    if (!form.psi) continue;
    table.Register(type.typeCode, F::kGetPat, with(AnswerPat));
    table.Register(type.typeCode, F::kGetPmt, with(AnswerPmt));
    table.Register(type.typeCode, F::kGetCat, with(AnswerTable));
    table.Register(type.typeCode, F::kGetSdt, with(AnswerTable));
    for (std::uint8_t code : {F::kSetPat, F::kSetPmt, F::kSetCat, F::kSetSdt}) table.Register(type.typeCode, code, with(Commit));
    // "Parse" reads the input stream for a while before it answers.
    table.Register(type.typeCode, F::kParse, [](SimDeviceState&, const SimRequest&, SimReplies& out) {
      out.Reply(F::kParse, 1, 1, {}, kParseDelay);
    });
  }
}
