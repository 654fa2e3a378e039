/*
 * Builds and reads the items of the program tree. It holds a root and, for each program, a marked
 * item tagged with the program's number. Beneath each program item are info rows and stream items
 * whose tags encode both program and stream.
 */
#include "pages/scrambler/ScramblerProgramTree.h"

ScramblerProgramTree::ScramblerProgramTree(QWidget* parent) : CheckStateTree(parent) {
  setHeaderHidden(true);
  setMinimumWidth(240);
  Reset();
}

void ScramblerProgramTree::Reset() {
  clear();
  root_ = AddItem(nullptr, QStringLiteral("Program"), -1);
}

void ScramblerProgramTree::ShowRate(std::uint16_t packetsPerSecond) {
  // A packet is 188 bytes, or 1504 bits, so the product is in kbit/s: 1000 packets/s gives 1504,
  // shown as "Program: 1 .504Mbps" with the remainder padded to three digits.
  const std::uint32_t kbps = std::uint32_t(packetsPerSecond) * 1504 / 1000;
  root_->setText(0, QStringLiteral("%1: %2 .%3Mbps").arg(QStringLiteral("Program")).arg(kbps / 1000).arg(
                        kbps % 1000, 3, 10, QLatin1Char('0')));
}

std::size_t ScramblerProgramTree::SelectedProgram(std::size_t count) const {
  // The loop below climbs from a stream or info row up to its program item, which is a direct
  // child of the root.
  const QTreeWidgetItem* item = currentItem();
  while (item && item->parent() && item->parent() != root_) item = item->parent();
  if (!item || item == root_) return 0;
  const std::int64_t tag = ItemData(item);
  const std::size_t k = tag > 0 ? std::size_t(tag >> 8) : 0;
  return k >= 1 && k <= count ? k : 0;
}

void ScramblerProgramTree::AddProgram(std::size_t k, std::span<const std::uint8_t> record, const RecordFields& fields) {
  QString name = QString::fromStdString(LoadFieldText(record, 0, fields.name));
  if (name.isEmpty()) name = QStringLiteral("No Name");
  QTreeWidgetItem* program = AddMarkedItem(root_, name, kUnchecked, ProgramTag(k));
  AddItem(program, QStringLiteral("Service ID:%1").arg(LoadFieldValue(record, 0, fields.serviceId)), -1);
  AddItem(program, QStringLiteral("PMT PID:0x%1").arg(LoadFieldValue(record, 0, fields.pmtPid), 0, 16), -1);
  AddItem(program, QStringLiteral("PCR PID:0x%1").arg(LoadFieldValue(record, 0, fields.pcrPid), 0, 16), -1);
}

CheckStateTree::Mark ScramblerProgramTree::StreamMark(bool inBitmap, bool inMask) {
  if (inBitmap) return kThird;
  return inMask ? kChecked : kUnchecked;
}

std::optional<std::size_t> ScramblerProgramTree::StreamIndex(const QTreeWidgetItem* item) {
  if (!HasMark(item)) return std::nullopt;
  const std::int64_t low = ItemData(item) & 0xFF;
  // Program items carry a low byte of 0 and are refused here; stream i's low byte is i + 1.
  if (low < 1) return std::nullopt;
  return std::size_t(low - 1);
}
