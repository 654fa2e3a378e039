#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class PsiFieldTree;
class PsiItem;

// The CA descriptors of a CAT (descriptor loop) or of a PMT (program-info
// loop), read through the PSI section codec, with their private data
// editable; the section is rebuilt with its lengths and a new CRC.
class CaDescriptorSection {
 public:
  enum class Table { kCat, kPmt };
  static constexpr std::size_t kMaxListed = 4;
  static constexpr std::size_t kMaxPrivateText = 128;

  struct Descriptor {
    std::uint8_t tag = 0;
    std::uint8_t length = 0;
    std::uint16_t caSystemId = 0;
    std::uint16_t caPid = 0;
    std::vector<std::uint8_t> privateData;
  };

  // A section of another table, or one the codec cannot read, lists nothing.
  CaDescriptorSection(Table table, std::span<const std::uint8_t> section);
  ~CaDescriptorSection();

  Table table() const { return table_; }
  bool readable() const { return node_ != nullptr; }
  const std::vector<Descriptor>& descriptors() const { return descriptors_; }

  // Empty when stored; else the message (nothing changed).
  std::string SetPrivateData(std::size_t index, std::string_view hexText);
  // The section as edited, CRC included; nothing (with the reason) when it
  // cannot be built.
  std::optional<std::vector<std::uint8_t>> Build(std::string* error = nullptr) const;

 private:
  void List();

  Table table_;
  std::unique_ptr<PsiFieldTree> tree_;
  PsiItem* node_ = nullptr;
  std::vector<PsiItem*> items_;  // the descriptor_tag items listed
  std::vector<Descriptor> descriptors_;
};
