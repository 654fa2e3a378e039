#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pages/framework/CheckStateTree.h"
#include "wire/WireField.h"
#include "wire/WireFieldAccess.h"

// The program tree of the ASI scrambler pages: a "Program" root, per program
// its name with service ID, PMT and PCR PID, and one marked child per stream.
// A stream's mark: third state when its PID is in the PID bitmap, else
// checked when its program's mask has its bit. The page's data class gives
// programCount, program(k), StreamCount/Type/Pid, Mask/SetMask and the
// bitmap calls.
class ScramblerProgramTree : public CheckStateTree {
  Q_OBJECT

 public:
  // Where a program record keeps what the tree shows.
  struct RecordFields {
    const WireField& name;
    const WireField& serviceId;
    const WireField& pmtPid;
    const WireField& pcrPid;
  };
  using StreamNamer = std::string_view (*)(std::uint8_t type);

  explicit ScramblerProgramTree(QWidget* parent = nullptr);

  // Item data: program k is k << 8, its stream i is (k << 8) | (i + 1).
  static std::int64_t ProgramTag(std::size_t k) { return std::int64_t(k) << 8; }
  static std::int64_t StreamTag(std::size_t k, std::size_t i) { return ProgramTag(k) | std::int64_t(i + 1); }

  QTreeWidgetItem* root() const { return root_; }
  // Only the root, captioned "Program".
  void Reset();
  // The root shows the output rate: packets per second of 188 bytes, as Mbps.
  void ShowRate(std::uint16_t packetsPerSecond);
  // The program (1 to `count`) the current item belongs to, or 0.
  std::size_t SelectedProgram(std::size_t count) const;

  template <class Data>
  void Build(const Data& data, const RecordFields& fields, StreamNamer streamName);
  // The marks into the masks and a fresh PID bitmap (third state: by PID).
  template <class Data>
  void CollectMasks(Data& data) const;

 private:
  void AddProgram(std::size_t k, std::span<const std::uint8_t> record, const RecordFields& fields);
  static Mark StreamMark(bool inBitmap, bool inMask);
  // Stream i of a program item, or nothing for its other children.
  static std::optional<std::size_t> StreamIndex(const QTreeWidgetItem* item);

  QTreeWidgetItem* root_ = nullptr;
};

template <class Data>
void ScramblerProgramTree::Build(const Data& data, const RecordFields& fields, StreamNamer streamName) {
  const QString rootText = root_ ? root_->text(0) : QString();
  Reset();
  if (!rootText.isEmpty()) root_->setText(0, rootText);
  for (std::size_t k = 1; k <= data.programCount(); ++k) {
    AddProgram(k, data.program(k), fields);
    QTreeWidgetItem* program = root_->child(root_->childCount() - 1);
    const std::uint32_t mask = data.Mask(k);
    std::vector<Mark> marks;
    for (std::size_t i = 0; i < data.StreamCount(k); ++i) {
      const std::uint16_t pid = data.StreamPid(k, i);
      const std::string_view type = streamName(data.StreamType(k, i));
      const Mark mark = StreamMark(data.PidInBitmap(pid), (mask >> i & 1u) != 0);
      AddMarkedItem(program,
                    QStringLiteral("%1 PID:0x%2").arg(QString::fromUtf8(type.data(), qsizetype(type.size()))).arg(pid, 0, 16),
                    mark, StreamTag(k, i));
      marks.push_back(mark);
    }
    SetMark(program, MarkFromChildren(marks));
  }
  root_->setExpanded(true);
}

template <class Data>
void ScramblerProgramTree::CollectMasks(Data& data) const {
  data.ClearBitmap();
  for (int p = 0; p < root_->childCount(); ++p) {
    QTreeWidgetItem* program = root_->child(p);
    const std::size_t k = std::size_t(ItemData(program) >> 8);
    // The tree may outlive the programs of a read that ended early.
    if (k < 1 || k > data.programCount()) continue;
    std::uint32_t mask = data.Mask(k);
    for (int c = 0; c < program->childCount(); ++c) {
      const auto i = StreamIndex(program->child(c));
      if (!i || *i >= data.StreamCount(k) || *i >= 32) continue;
      const Mark mark = MarkOf(program->child(c));
      if (mark == kChecked) mask |= 1u << *i;
      else mask &= ~(1u << *i);
      if (mark == kThird) data.SetPidInBitmap(data.StreamPid(k, *i));
    }
    data.SetMask(k, mask);
  }
}
