#pragma once
#include <QMargins>
#include <QRect>

// Where the main window opens: its whole frame (title bar and borders
// included) inside the screen's available area, centred; on a small screen
// all of that area, on a large one a comfortable share of it but never less
// than 1024 by 768 where that fits. Returns the client geometry, as
// QWidget::setGeometry takes it.
QRect MainWindowGeometry(const QRect& available, const QMargins& frame);

// The frame a window manager adds before the window has been shown and its
// real frame is known: a title bar and thin borders.
QMargins EstimatedWindowFrame(int titleBarHeight, int borderWidth);
