/*
 * Counts nested synchronous deliveries. Message shows a box at once when no delivery is running
 * and queues it otherwise. The outermost destructor hands the whole queue to a zero-delay timer,
 * so the boxes open from the event loop in the order they were raised.
 */
#include "pages/framework/SyncDelivery.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

#include "workspace/Prompter.h"

namespace {

struct Pending {
  Prompter* prompter;
  QPointer<QWidget> parent;
  // Tells a deliberately null parent from a parent destroyed since, whose QPointer has turned
  // null.
  bool hasParent;
  QString text;
  QString caption;
};

int depth = 0;
std::vector<Pending> pending;

void ShowPending(const std::vector<Pending>& messages) {
  // A message whose parent widget was deleted meanwhile is skipped.
  for (const Pending& m : messages)
    if (m.parent || !m.hasParent) m.prompter->Message(m.parent, m.text, m.caption);
}

}  // namespace

SyncDelivery::SyncDelivery() { ++depth; }

SyncDelivery::~SyncDelivery() {
  // Only the outermost scope with messages queued schedules them. std::exchange empties the queue
  // at once, so messages from a later delivery form their own batch.
  if (--depth > 0 || pending.empty()) return;
  // Shown from the event loop, after the link thread has been let go.
  QTimer::singleShot(0, QCoreApplication::instance(),
                     [messages = std::exchange(pending, {})] { ShowPending(messages); });
}

bool SyncDelivery::Active() { return depth > 0; }

void SyncDelivery::Message(Prompter& prompter, QWidget* parent, const QString& text, const QString& caption) {
  if (depth == 0) {
    prompter.Message(parent, text, caption);
    return;
  }
  // The parent is captured as a QPointer, so deleting the widget before the timer runs is noticed.
  pending.push_back({&prompter, parent, parent != nullptr, text, caption});
}
