#pragma once
#include <QObject>

#include "link/DeviceLink.h"

// The windows the link engine's deliveries are addressed to (device pages and
// the configuration transfer dialog), by token. Tokens come from one counter
// and are never reused, so a delivery for a window that has gone finds
// nothing rather than another window.
class WindowRegistry {
 public:
  static WindowToken Register(QObject* window);
  static void Unregister(WindowToken token);
  static QObject* Find(WindowToken token);
  // The window of `token` if it is a T, else null.
  template <class T>
  static T* FindAs(WindowToken token) {
    return qobject_cast<T*>(Find(token));
  }
};
