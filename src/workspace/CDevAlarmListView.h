#pragma once
#include <QTableWidget>
#include <ctime>

#include "model/DeviceNode.h"
#include "model/EventLogFile.h"

class QMenu;
class Prompter;

// The event list: one row per device event, appended at the end, and the same
// event as a line of alarmlog.txt. The newest row stays in view unless the
// operator has scrolled up to read older ones.
class CDevAlarmListView : public QTableWidget {
  Q_OBJECT
 public:
  enum Column { kDeviceName, kIpAddress, kDeviceType, kAlarmInfo, kAlarmTime, kColumnCount };

  CDevAlarmListView(Prompter& prompter, const QString& logFilePath, QWidget* parent = nullptr);

  // Logs an event that happens now.
  void LogDeviceEvent(const DeviceNode& device, const QString& text);
  void LogDeviceEvent(const DeviceNode& device, const QString& text, const std::tm& localTime);

  // Context menu commands.
  void DeleteSelectedAlarms();
  void EmptyAll();  // asks first; alarmlog.txt is left as it is
  void Refresh();
  // The context menu; the caller owns it.
  QMenu* CreateContextMenu();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  Prompter& prompter_;
  EventLogFile log_;
  bool followNewest_ = true;
};
