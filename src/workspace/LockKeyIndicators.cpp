/*
 * Builds the three lock panes and keeps them current in one of two ways: where keyboard LEDs are
 * listed under /sys/class/leds it polls their brightness files every half second, otherwise it
 * watches key presses through an application-wide event filter and toggles its own state. Both
 * paths end in SetOn, which updates the state and the pane together.
 */
#include "workspace/LockKeyIndicators.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {

struct LockInfo {
  const char* text;
  const char* ledSuffix;  // LED name ending in /sys/class/leds
  Qt::Key key;
};

constexpr LockInfo kLocks[] = {
    {"CAPS", "::capslock", Qt::Key_CapsLock},
    {"NUM", "::numlock", Qt::Key_NumLock},
    {"SCRL", "::scrolllock", Qt::Key_ScrollLock},
};

constexpr int kLedPollMs = 500;
const QString kLedFolder = QStringLiteral("/sys/class/leds");

}  // namespace

LockKeyIndicators::LockKeyIndicators(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  const QStringList leds = QDir(kLedFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // Each LED folder whose name ends in the lock's suffix is collected, so several keyboards give
  // several files for one lock.
  for (int i = 0; i < 3; ++i) {
    auto* pane = new QLabel(QString::fromLatin1(kLocks[i].text), this);
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pane->setAlignment(Qt::AlignCenter);
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
    pane->setEnabled(false);
    layout->addWidget(pane);
    panes_[i] = pane;
    for (const QString& led : leds)
      if (led.endsWith(QLatin1String(kLocks[i].ledSuffix)))
        ledFiles_[i] << kLedFolder + QLatin1Char('/') + led + QStringLiteral("/brightness");
    hasLeds_ = hasLeds_ || !ledFiles_[i].isEmpty();
  }
  if (hasLeds_) {
    poll_ = new QTimer(this);
    connect(poll_, &QTimer::timeout, this, &LockKeyIndicators::ReadLeds);
    poll_->start(kLedPollMs);
    // Read once now so the panes are right before the first timer tick.
    ReadLeds();
  } else if (qApp) {
    qApp->installEventFilter(this);
  }
}

void LockKeyIndicators::SetOn(Lock lock, bool on) {
  on_[lock] = on;
  panes_[lock]->setEnabled(on);
}

void LockKeyIndicators::ReadLeds() {
  for (int i = 0; i < 3; ++i) {
    bool on = false;
    for (const QString& path : ledFiles_[i]) {
      QFile file(path);
      // A lock counts as on if any of its files reads a brightness above zero; an unreadable file
      // counts as off.
      if (file.open(QIODevice::ReadOnly) && file.readAll().trimmed().toInt() > 0) on = true;
    }
    SetOn(Lock(i), on);
  }
}

bool LockKeyIndicators::eventFilter(QObject* watched, QEvent* event) {
  // Each key event reaches the filter once per receiver in its propagation;
  // count it only at the window that first receives it.
  QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  if (event->type() == QEvent::KeyPress && first && watched == first) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeats are ignored, so holding a lock key toggles it only once.
    if (!key->isAutoRepeat())
      for (int i = 0; i < 3; ++i)
        if (key->key() == kLocks[i].key) SetOn(Lock(i), !on_[i]);
  }
  return QWidget::eventFilter(watched, event);
}
