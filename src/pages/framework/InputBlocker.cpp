/*
 * Blocks the whole application's input with a counted, nesting hold. The first Acquire installs
 * one application-wide event filter and the wait cursor, and the last Release removes both. While
 * it is installed, the filter swallows key, mouse, wheel, shortcut and context-menu events that
 * are not aimed at the active modal widget or its children.
 */
#include "pages/framework/InputBlocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {
// Number of Acquire calls not yet matched by a Release; zero means input flows.
int holders = 0;
// Created by the first Acquire and reused by every later wait.
InputBlocker* filter = nullptr;

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}
}  // namespace

void InputBlocker::Acquire() {
  // Post-increment: only the step from 0 to 1 installs the filter and cursor.
  if (holders++ > 0) return;
  if (!filter) filter = new InputBlocker;
  qApp->installEventFilter(filter);
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void InputBlocker::Release() {
  // A Release at zero does nothing, so the count never goes negative. For example, 2 becomes 1 and
  // returns, while 1 becomes 0 and unblocks.
  if (holders == 0 || --holders > 0) return;
  qApp->removeEventFilter(filter);
  QApplication::restoreOverrideCursor();
}

bool InputBlocker::Active() { return holders > 0; }

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
  if (!IsInput(event->type())) return false;
  // A modal dialog raised during the wait must stay usable.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && (widget == modal || modal->isAncestorOf(widget))) return false;
  }
  return true;
}
