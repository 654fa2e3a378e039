#pragma once
#include <QTabWidget>
#include <cstdint>
#include <vector>

#include "pages/framework/PageServices.h"

class CFormTemplateView;
struct DeviceTypeInfo;

// The tab window of device pages: one tab and one page object per catalogue
// row. Page objects are created the first time their row is shown, which
// keeps start-up fast; only the selected device's tabs are in the tab strip.
class CPageHost : public QTabWidget {
  Q_OBJECT

 public:
  CPageHost(PageServices& services, QWidget* parent = nullptr);

  // Shows the tabs of the device's type, binds their pages to it (the first
  // page becomes the device's page window) and unbinds the pages of every
  // other type. Only the first page reads now; the others read when shown.
  void ShowDevicePages(const DevicePtr& device);
  // The device is being removed: the tabs it is shown with are hidden and
  // every page bound to it is unbound, whatever its type is by now.
  void HideDevicePages(const DevicePtr& device);

  std::size_t tabRecordCount() const { return rows_.size(); }  // one per catalogue row
  // The page of a catalogue row (created on demand), by type position and tab index.
  CFormTemplateView* Page(int typePosition, std::size_t tabIndex);
  // The page object of a row if it was created already.
  CFormTemplateView* ExistingPage(int typePosition, std::size_t tabIndex) const;
  int shownTypePosition() const { return shownType_; }
  // The device whose tabs are shown (0: none).
  DeviceId shownDevice() const { return shownDevice_; }

 private:
  struct Row {
    int typePosition;
    std::size_t tabIndex;
    int tabId;
    CFormTemplateView* page = nullptr;
  };
  Row* FindRow(int typePosition, std::size_t tabIndex);
  const Row* FindRow(int typePosition, std::size_t tabIndex) const;
  void UnbindAll();
  void ClearStrip();

  PageServices& services_;
  std::vector<Row> rows_;
  std::vector<std::size_t> firstRowOfType_;
  int shownType_ = -1;
  DeviceId shownDevice_ = 0;
};
