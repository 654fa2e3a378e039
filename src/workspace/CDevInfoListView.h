#pragma once
#include <QTableWidget>
#include <cstdint>
#include <span>

#include "model/DeviceNode.h"

// The information list: seven fixed rows (type, name, address, port,
// hardware and software versions, identification code) about one device.
class CDevInfoListView : public QTableWidget {
  Q_OBJECT
 public:
  enum Row { kType, kName, kIpAddress, kPort, kHardwareVersion, kSoftwareVersion, kCode, kRowCount };

  explicit CDevInfoListView(QWidget* parent = nullptr);

  // show: fills the rows from the device's record and sets "Code:" to "0".
  // !show (the device was deleted): empties rows 0 to 5; "Code:" stays.
  void ShowDeviceInfo(const DeviceNode& device, bool show);
  // Rows 4 and 5 from a version reply of the device the list shows.
  void ShowDeviceVersion(const DeviceNode& device, std::uint32_t versionWord);
  // The identification code of a poll reply, when the list shows that device.
  void ShowDeviceCode(const DeviceNode& device, std::span<const std::uint8_t> code);

  // The device the list shows; 0 when none.
  DeviceId shownDevice() const { return shown_; }
  QString Information(Row row) const;

 private:
  void SetInformation(int row, const QString& text);

  DeviceId shown_ = 0;
};
