/*
 * Paints a fixed-size box with a "Position:" line and a "Y：" line followed by the value to three
 * decimals. setValue stores the value and schedules a repaint; mouse moves over the box shift it
 * to follow the cursor.
 */
#include "pages/framework/CToolTipDlg.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Half opacity over the graph.
const QColor kBackground(0xFF, 0xFF, 0x7F, 128);
const QColor kText(0x00, 0x00, 0xFF);

}  // namespace

CToolTipDlg::CToolTipDlg(QWidget* parent) : QWidget(parent) {
  // Mouse tracking delivers moves with no button held.
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  setMouseTracking(true);
  resize(kWidth, kHeight);
  hide();
}

void CToolTipDlg::setValue(double value) {
  value_ = value;
  update();
}

// For example 3.14159 gives "3.142".
QString CToolTipDlg::valueText() const { return QString::asprintf("%2.3f", value_); }

void CToolTipDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  painter.setPen(kText);
  // drawText takes the baseline, so adding the ascent puts the text tops at 10 and 35.
  const int ascent = painter.fontMetrics().ascent();
  painter.drawText(10, 10 + ascent, QStringLiteral("Position:"));
  painter.drawText(10, 35 + ascent, QStringLiteral("Y\uFF1A"));
  painter.drawText(30, 35 + ascent, valueText());
}

void CToolTipDlg::mouseMoveEvent(QMouseEvent* event) {
  // The event point is in this widget's coordinates; mapping to the parent and adding (1,1) puts
  // the top-left corner one pixel right and below the cursor.
  move(mapToParent(event->position().toPoint()) + QPoint(1, 1));
}
