#pragma once
#include <QObject>

// While a page waits for its device, the window takes no mouse or key input
// and shows the wait cursor, as a captured mouse would have it. Modal dialogs
// opened meanwhile (a message box) still work. Waits nest: input comes back
// when the last one ends.
class InputBlocker : public QObject {
 public:
  static void Acquire();
  static void Release();
  static bool Active();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
