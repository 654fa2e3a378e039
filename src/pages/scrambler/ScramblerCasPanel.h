#pragma once
#include <QGroupBox>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pages/scrambler/ScramblerPageFrame.h"

class CFormTemplateView;
class QFormLayout;
class QTabBar;

// The "CAS" group of the ASI scrambler pages: tabs "CAS 1" to "CAS 4" over
// one CA entry's boxes (ScramblerCasEntry) and the selected program's ECM
// PID and AC index. Its controls are registered with the page under the
// frame's ids; the page decides when a tab is shown and collected.
class ScramblerCasPanel : public QGroupBox, public ScramblerPageFrame {
  Q_OBJECT

 public:
  explicit ScramblerCasPanel(CFormTemplateView& page);

  QTabBar* tabs() const { return tabs_; }
  // Rows a page adds to the group (its status lamps, say).
  QFormLayout* form() const { return form_; }
  void ShowTitle(int cas);
  // Every box emptied, as before a read.
  void Clear();
  void ShowEntry(std::span<const std::uint8_t> entry);
  // The AC Index list: the names of the CAS's table, in table order.
  void SetAcNames(const std::vector<std::string>& names);
  // Program k's (1-64; 0 for none) name, ECM PID and AC index.
  void ShowProgram(std::span<const std::uint8_t> entry, std::size_t k, const QString& name);
  // The boxes into `entry`, program k's ECM PID and AC index with them when
  // k is not 0. Empty when stored; else the message (nothing stored).
  std::string StoreInto(std::span<std::uint8_t> entry, std::size_t k) const;

 private:
  CFormTemplateView& page_;
  QTabBar* tabs_ = nullptr;
  QFormLayout* form_ = nullptr;
};
