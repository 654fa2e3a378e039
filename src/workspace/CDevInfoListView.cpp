/*
 * Shows one device's details as a fixed two-column table of seven label and value rows.
 * ShowDeviceInfo fills the value cells from the device record and records its id in shown_.
 * ShowDeviceVersion and ShowDeviceCode, fed by later replies, write only when the device's id
 * equals shown_, so a reply for another device never overwrites the rows. The constructor creates
 * every cell item once; later calls change only their text, and SetInformation and Information
 * rely on those items existing.
 */
#include "workspace/CDevInfoListView.h"

#include <QHeaderView>

#include "model/DeviceCatalogue.h"
#include "model/DeviceInfoText.h"
#include "model/Ipv4Address.h"
#include "workspace/WorkspaceIcons.h"

namespace {

// Labels are indexed by the Row enum, so label i sits on row i.
constexpr const char* kLabels[CDevInfoListView::kRowCount] = {"Type:",    "Name:",    "IP Add.:", "Port:",
                                                               "HW Ver.:", "SW Ver.:", "Code:"};

}  // namespace

CDevInfoListView::CDevInfoListView(QWidget* parent) : QTableWidget(kRowCount, 2, parent) {
  setObjectName(QStringLiteral("CDevInfoListView"));
  setHorizontalHeaderLabels({tr("Name"), tr("Information")});
  setColumnWidth(0, 75);
  setColumnWidth(1, 126);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  setIconSize(QSize(16, 16));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  for (int row = 0; row < kRowCount; ++row) {
    // Each label gets the icon DeviceInfoRowIcon picks for its row index.
    setItem(row, 0, new QTableWidgetItem(DeviceInfoRowIcon(row), tr(kLabels[row])));
    setItem(row, 1, new QTableWidgetItem);
  }
  // 75 pixels, or what the labels with their icons need in this font.
  resizeColumnToContents(0);
  // Example: labels needing 60 pixels get 75; labels needing 90 keep 90.
  if (columnWidth(0) < 75) setColumnWidth(0, 75);
}

void CDevInfoListView::ShowDeviceInfo(const DeviceNode& device, bool show) {
  if (!show) {
    // Setting shown_ back to the "none" value stops later version and code replies from matching
    // the deleted device.
    shown_ = 0;
    for (int row = kType; row <= kSoftwareVersion; ++row) SetInformation(row, {});
    return;
  }
  // Set before the version rows are written so ShowDeviceVersion's id check passes for this
  // device.
  shown_ = device.id;
  const auto type = FindDeviceType(device.typeCode);
  SetInformation(kType, type ? QString::fromUtf8(type->name.data(), qsizetype(type->name.size())) : QString());
  SetInformation(kName, QString::fromStdString(device.deviceName));
  SetInformation(kIpAddress, QString::fromStdString(FormatIpv4(device.ipAddress)));
  // The port is read once from its atomic and shown in decimal.
  SetInformation(kPort, QString::asprintf("%d", int(device.port.load())));
  // The versions shown are this device's own (from its last version reply),
  // never those of the device shown before.
  const std::uint32_t word = device.versionWord.load();
  // A zero word counts as "no version known" and empties both version rows.
  if (word != 0) {
    ShowDeviceVersion(device, word);
  } else {
    SetInformation(kHardwareVersion, {});
    SetInformation(kSoftwareVersion, {});
  }
  // The code row reads "0" until a poll reply passes through ShowDeviceCode.
  SetInformation(kCode, QStringLiteral("0"));
}

void CDevInfoListView::ShowDeviceVersion(const DeviceNode& device, std::uint32_t word) {
  // Replies for any device other than the shown one are dropped.
  if (device.id != shown_) return;
  SetInformation(kHardwareVersion, QString::fromStdString(FormatHardwareVersion(word)));
  SetInformation(kSoftwareVersion, QString::fromStdString(FormatSoftwareVersion(word)));
}

void CDevInfoListView::ShowDeviceCode(const DeviceNode& device, std::span<const std::uint8_t> code) {
  if (device.id != shown_) return;
  const QString text = QString::fromStdString(FormatIdentificationCode(code));
  SetInformation(kCode, text);
  item(kCode, 1)->setToolTip(text);  // long codes do not fit the column
}

// Expects a row below kRowCount, whose item the constructor created.
QString CDevInfoListView::Information(Row row) const { return item(row, 1)->text(); }

void CDevInfoListView::SetInformation(int row, const QString& text) {
  item(row, 1)->setText(text);
  item(row, 1)->setToolTip(text);  // a long name cut off by the column is there whole
}
