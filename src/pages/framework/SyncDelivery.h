#pragma once
#include <QString>

class Prompter;
class QWidget;

// Marks a synchronous delivery from the link thread (a page reply, a transfer
// reply, the restart tick): the link thread waits until it returns, so no
// message box may run its event loop meanwhile. Message boxes raised inside
// are queued and shown, in order, once the outermost delivery has returned.
// Scopes nest; user-interface thread only.
class SyncDelivery {
 public:
  SyncDelivery();
  ~SyncDelivery();
  SyncDelivery(const SyncDelivery&) = delete;
  SyncDelivery& operator=(const SyncDelivery&) = delete;

  static bool Active();
  // Shows the message now, or after the delivery when one is running. A
  // message whose parent window is gone by then is dropped with it.
  static void Message(Prompter& prompter, QWidget* parent, const QString& text, const QString& caption = {});
};
