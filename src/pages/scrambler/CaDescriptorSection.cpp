/*
 * Parses a CAT or PMT section into a PSI field tree, then lists up to kMaxListed CA descriptors
 * (tag 0x09) from its descriptor loop, keeping a pointer to each one's tag item beside the decoded
 * values. SetPrivateData checks the hex text, edits the tree through the field editor and lists
 * again. Build serialises the whole tree back into section bytes, including any descriptors that
 * were never listed.
 */
#include "pages/scrambler/CaDescriptorSection.h"

#include "psi/ProgramSummary.h"
#include "psi/PsiFieldEdit.h"
#include "psi/PsiFieldTree.h"
#include "psi/PsiHexText.h"
#include "psi/PsiSectionBuilder.h"
#include "psi/PsiSectionParsers.h"

namespace {

constexpr std::uint8_t kCaDescriptorTag = 0x09;
constexpr std::size_t kCaFieldBytes = 4;  // ca_system_id, reserved bits and ca_pid
constexpr std::string_view kNotHex = "should be 0-9,a-f or A-F!";

// The CAT shows a CA descriptor's fields; the PMT its data as one hex item.
std::size_t CatPrivateChild() { return 4; }
std::size_t PmtDataChild() { return 1; }

std::vector<std::uint8_t> BytesOf(std::string_view hex) {
  std::vector<std::uint8_t> out;
  HexTextToBytes(TrimHexValue(hex), out);
  return out;
}

}  // namespace

CaDescriptorSection::CaDescriptorSection(Table table, std::span<const std::uint8_t> section)
    : table_(table), tree_(std::make_unique<PsiFieldTree>()) {
  ProgramSummary summary;
  const PsiParseResult result =
      table == Table::kCat ? ParseCatToTree(*tree_, summary, section.data(), section.size())
                           : ParsePmtToTree(*tree_, summary, section.data(), section.size(), 1, 1);
  // An unreadable section leaves node_ null, so List finds nothing and Build refuses.
  if (!result.shown) return;
  node_ = table == Table::kCat ? &tree_->table(PsiTable::kCat)
                               : tree_->FindProgramNode(PsiFieldTree::ProgramNodeTag(1, 1));
  List();
}

CaDescriptorSection::~CaDescriptorSection() = default;

void CaDescriptorSection::List() {
  items_.clear();
  descriptors_.clear();
  if (!node_) return;
  const std::string_view loopName = table_ == Table::kCat ? "descriptors" : "program_info_descriptors";
  PsiItem* loop = nullptr;
  // There is no break here, so when several children carry the loop name, the last one is used.
  for (const auto& child : node_->children())
    if (child->name() == loopName) loop = child.get();
  if (!loop) return;
  for (const auto& item : loop->children()) {
    // Only the first kMaxListed CA descriptors are listed and editable; later ones stay in the
    // tree as they were.
    if (descriptors_.size() == kMaxListed) break;
    const auto tag = ParseHexNumber(TrimHexValue(item->value()));
    // Items whose value is not a hex number, or whose tag is not 0x09, are skipped.
    if (!tag || *tag != kCaDescriptorTag) continue;
    Descriptor d;
    d.tag = kCaDescriptorTag;
    if (table_ == Table::kCat) {
      // A CAT descriptor needs a child at the private-data index; field values that don't parse
      // are read as 0.
      if (item->childCount() <= CatPrivateChild()) continue;
      d.caSystemId = std::uint16_t(ParseHexNumber(TrimHexValue(item->child(1).value())).value_or(0));
      d.caPid = std::uint16_t(ParseHexNumber(TrimHexValue(item->child(3).value())).value_or(0));
      d.privateData = BytesOf(item->child(CatPrivateChild()).value());
    } else {
      if (item->childCount() <= PmtDataChild()) continue;
      const std::vector<std::uint8_t> data = BytesOf(item->child(PmtDataChild()).value());
      if (data.size() < kCaFieldBytes) continue;
      d.caSystemId = std::uint16_t(data[0] << 8 | data[1]);
      // Example: data 0B 00 E1 23 gives caSystemId 0x0B00 and caPid (0xE1 & 0x1F) << 8 | 0x23 =
      // 0x0123, so the top three bits of byte 2 are dropped.
      d.caPid = std::uint16_t((data[2] & 0x1F) << 8 | data[3]);
      d.privateData.assign(data.begin() + kCaFieldBytes, data.end());
    }
    // For example, six private bytes give a length of 10.
    d.length = std::uint8_t(kCaFieldBytes + d.privateData.size());
    // items_ and descriptors_ grow together, so index i names the same descriptor in both;
    // SetPrivateData relies on this.
    items_.push_back(item.get());
    descriptors_.push_back(std::move(d));
  }
}

std::string CaDescriptorSection::SetPrivateData(std::size_t index, std::string_view hexText) {
  // The limits count hex characters, so 128 characters is 64 bytes. On any of these three refusals
  // the tree is not touched.
  if (hexText.size() > kMaxPrivateText) return "Private data length should not be more than 128.";
  if (hexText.size() % 2 != 0) return "Private data length should be even number.";
  if (!IsHexText(hexText)) return "Private data " + std::string(kNotHex);
  if (index >= items_.size()) return {};
  PsiItem& tagItem = *items_[index];
  PsiEditResult result;
  if (table_ == Table::kCat) {
    result = ApplyFieldEdit(tagItem.child(CatPrivateChild()), hexText);
  } else {
    const std::string data(TrimHexValue(tagItem.child(PmtDataChild()).value()));
    // In a PMT the private data follows the four CA field bytes inside one hex item. The first
    // eight hex characters of the current value are kept and the new text is appended after them.
    result = ApplyFieldEdit(tagItem.child(PmtDataChild()), data.substr(0, 2 * kCaFieldBytes) + std::string(hexText));
  }
  // Only a refused edit is reported; any other status counts as stored, and the list is rebuilt
  // from the tree.
  if (result.status == PsiEditStatus::kRefused) return result.message;
  List();
  return {};
}

std::optional<std::vector<std::uint8_t>> CaDescriptorSection::Build(std::string* error) const {
  if (!node_) {
    if (error) *error = "The section could not be read.";
    return std::nullopt;
  }
  // The buffer is sized to the device section limit and then trimmed to the length that was built.
  std::vector<std::uint8_t> out(kPsiDeviceSectionLimit, 0);
  const PsiBuildResult built = BuildSectionFromTree(*node_, out.data(), out.size());
  if (!built.ok()) {
    if (error) *error = built.error;
    return std::nullopt;
  }
  out.resize(built.length);
  return out;
}
