#pragma once
#include <QWidget>
#include <array>

class QLabel;
class QTimer;

// The status bar's CAPS, NUM and SCRL panes: each is drawn enabled while its
// lock is on. The state comes from the keyboard LEDs where the system shows
// them (/sys/class/leds); elsewhere it follows the lock keys pressed in the
// program, starting from "off".
class LockKeyIndicators : public QWidget {
  Q_OBJECT
 public:
  enum Lock { kCaps, kNum, kScroll };

  explicit LockKeyIndicators(QWidget* parent = nullptr);

  bool IsOn(Lock lock) const { return on_[lock]; }
  void SetOn(Lock lock, bool on);
  QLabel* pane(Lock lock) const { return panes_[lock]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReadLeds();

  std::array<QLabel*, 3> panes_{};
  std::array<bool, 3> on_{};
  std::array<QStringList, 3> ledFiles_;
  bool hasLeds_ = false;
  QTimer* poll_ = nullptr;
};
