/*
 * Computes where the main window opens from the available screen area and its estimated frame.
 */
#include "workspace/MainWindowGeometry.h"

#include <algorithm>

namespace {

constexpr int kComfortableWidth = 1024;
constexpr int kComfortableHeight = 768;
// On a large screen the window takes this share of the available area.
constexpr int kSharePercent = 80;

}  // namespace

QRect MainWindowGeometry(const QRect& available, const QMargins& frame) {
  const QRect room = available.marginsRemoved(frame);
  // Example: a 1920 by 1080 area at the origin with margins 1, 30, 1, 1 leaves room 1918 by 1049;
  // the window becomes 1536 by 864 at (192, 122).
  const int width = std::min(room.width(), std::max(kComfortableWidth, available.width() * kSharePercent / 100));
  const int height =
      std::min(room.height(), std::max(kComfortableHeight, available.height() * kSharePercent / 100));
  return QRect(room.left() + (room.width() - width) / 2, room.top() + (room.height() - height) / 2, width, height);
}

QMargins EstimatedWindowFrame(int titleBarHeight, int borderWidth) {
  return QMargins(borderWidth, titleBarHeight + borderWidth, borderWidth, borderWidth);
}
