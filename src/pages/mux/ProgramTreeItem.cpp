/*
 * Fills Qt tree items from decoded program records and input CA lists. FillProgramItem rewrites
 * one program's item: its label comes from the program name, followed by children for the service
 * ID, the PMT and PCR PIDs, each stream with its PID, and the CA entries. It takes the input or
 * output side of each field pair as the form says. AddCaInfoItem hangs a CA Info branch, with each
 * entry's system ID and PID, under a given parent.
 */
#include "pages/mux/ProgramTreeItem.h"

#include <QTreeWidgetItem>

#include "pages/mux/MuxInputCaList.h"
#include "pages/mux/MuxProgramEdit.h"
#include "pages/mux/ProgramNameText.h"
#include "pages/mux/ProgramRecord.h"
#include "wire/WireRecord.h"

namespace P = ProgramRecord;

namespace {

// Lowercase hex with no padding: 0x1FFF shows as 0x1fff, and zero as 0x0.
QString Hex(std::uint32_t value) { return QStringLiteral("0x%1").arg(value, 0, 16); }

QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text) {
  // The new item belongs to its parent, which deletes it along with itself.
  auto* item = new QTreeWidgetItem(parent);
  item->setText(0, text);
  return item;
}

}  // namespace

void FillProgramItem(QTreeWidgetItem& item, unsigned programIndex, const WireRecord& record,
                     const ProgramTreeForm& form) {
  const bool input = form.input;
  auto name = record.GetBytes(input ? P::kInputName : P::kOutputName);
  // An output program with an empty name, meaning no bytes or a zero first byte, is labelled with
  // its input name instead.
  if (!input && (name.empty() || name[0] == 0)) name = record.GetBytes(P::kInputName);
  item.setText(0, QStringLiteral("%1 %2").arg(programIndex).arg(
                      QString::fromStdString(ProgramNameText::Show(name, form.keepCodeType))));
  // Old children are deleted first, so refilling an item does not duplicate its rows.
  qDeleteAll(item.takeChildren());
  Child(&item, QStringLiteral("Service ID:%1").arg(record.Get(input ? P::kInputServiceId : P::kOutputServiceId)));
  Child(&item, QStringLiteral("PMT PID:%1").arg(Hex(record.Get(input ? P::kInputPmtPid : P::kOutputPmtPid))));
  Child(&item, QStringLiteral("PCR PID:%1").arg(Hex(record.Get(input ? P::kInputPcrPid : P::kOutputPcrPid))));
  const std::size_t streams = record.ElementCount(P::kStreams);
  for (std::size_t k = 0; k < streams; ++k) {
    const auto type = std::uint8_t(record.GetElement(P::kStreams, k, P::kStreamType));
    // A naming function supplied by the form overrides the built-in stream type names.
    QTreeWidgetItem* stream =
        Child(&item, form.streamName ? form.streamName(type) : QString::fromLatin1(StreamTypeName(type)));
    Child(stream, QStringLiteral("PID:%1").arg(
                      Hex(record.GetElement(P::kStreams, k, input ? P::kStreamInputPid : P::kStreamOutputPid))));
  }
  const std::size_t cas = record.ElementCount(P::kCaSystems);
  // Without CA entries no CA rows are added.
  if (cas == 0) return;
  const auto& caPids = input ? P::kInputCaPids : P::kOutputCaPids;
  // With flatDecimalCa the entries sit straight under the program, numbered from 0, with decimal
  // values: system ID 0x0B00 shows as 2816. Otherwise they sit under a CA node, numbered from 1,
  // in hex.
  QTreeWidgetItem* caParent = form.flatDecimalCa ? &item : Child(&item, QStringLiteral("CA"));
  for (std::size_t i = 0; i < cas; ++i) {
    // System IDs are shared by both sides; the PID comes from the input or output run at the same
    // index.
    const std::uint32_t id = record.GetElement(P::kCaSystems, i, P::kCaSystemFields[0]);
    const std::uint32_t pid = record.GetElement(caPids, i, P::kCaPidFields[0]);
    const auto value = [&](std::uint32_t v) { return form.flatDecimalCa ? QString::number(v) : Hex(v); };
    QTreeWidgetItem* ca = Child(caParent, QStringLiteral("CA %1").arg(form.flatDecimalCa ? i : i + 1));
    Child(ca, QStringLiteral("CA system id: %1").arg(value(id)));
    Child(ca, QStringLiteral("CA PID: %1").arg(value(pid)));
  }
}

void AddCaInfoItem(QTreeWidgetItem& parent, const WireRecord& caList) {
  namespace L = MuxInputCaList;
  const std::size_t entries = caList.ElementCount(L::kEntries);
  // An empty list adds no CA Info node.
  if (entries == 0) return;
  QTreeWidgetItem* info = Child(&parent, QStringLiteral("CA Info"));
  for (std::size_t i = 0; i < entries; ++i) {
    QTreeWidgetItem* ca = Child(info, QStringLiteral("CA %1").arg(i + 1));
    Child(ca, QStringLiteral("CA system ID:%1").arg(Hex(caList.GetElement(L::kEntries, i, L::kEntryId))));
    Child(ca, QStringLiteral("CA PID:%1").arg(Hex(caList.GetElement(L::kEntries, i, L::kEntryPid))));
  }
}
