/*
 * Draws the page's series over a grid and shows the value under the mouse. Each paint fills the
 * whole widget, recomputes GraphScale from the current size and series, then draws the axes at
 * value zero, the dotted grid with its labels, each visible series as one polyline, and a legend
 * entry for every series, storing each entry's rectangle back into its series. Mouse moves inside
 * the plot rectangle move the tooltip beside the pointer and set it to the value at the pointer's
 * height. Leaving the plot or the widget hides it.
 */
#include "pages/framework/CGraghCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "pages/framework/CToolTipDlg.h"

namespace {

constexpr int kLegendWidth = 40;
constexpr int kLegendHeight = 10;
constexpr int kLegendSpacing = 100;
constexpr int kArrowLength = 8;
constexpr int kArrowHalfWidth = 3;

// Colours are kept as 0x00BBGGRR.
QColor FromColourRef(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

const QColor kBackground = FromColourRef(0x444444);
const QColor kAxis = FromColourRef(0x00FFFF);
const QColor kGrid = FromColourRef(0xFFFFFF);
const QColor kLabel = FromColourRef(0xFF6200);

}  // namespace

CGraghCtrl::CGraghCtrl(QWidget* parent) : QWidget(parent), toolTip_(new CToolTipDlg(this)) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);  // painted whole, without erasing first
}

// Pixel mapping depends on the widget size and the series, so it is stale after a resize or new
// samples until this runs; mouseMoveEvent reads scale_ without calling it, relying on the last
// paint.
void CGraghCtrl::UpdateScales() { scale_.Update(width(), height(), series_); }

void CGraghCtrl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  UpdateScales();
  const GraphScale& s = scale_;
  // Only the series added last sets the grid extent and the unit labels; the other series' extents
  // and units are ignored.
  const int extent = series_.empty() ? s.VisibleExtent() : series_.back()->visibleExtent;
  const QString xUnit = series_.empty() ? QString() : QString::fromStdString(series_.back()->xUnit);
  const QString yUnit = series_.empty() ? QString() : QString::fromStdString(series_.back()->yUnit);
  const int ascent = p.fontMetrics().ascent();

  // X axis at value 0, drawn in the background colour when 0 is off the plot.
  const int y0 = s.YPixel(0);
  // When zero is off the plot the axis is still drawn, but in the background colour, so it leaves
  // no visible mark.
  const bool xAxisShown = y0 >= s.plotTop() && y0 <= s.plotBottom();
  p.setPen(QPen(xAxisShown ? kAxis : kBackground, 2));
  p.drawLine(s.plotLeft(), y0, s.plotRight(), y0);
  p.drawLine(s.plotRight(), y0, s.plotRight() - kArrowLength, y0 - kArrowHalfWidth);
  p.drawLine(s.plotRight(), y0, s.plotRight() - kArrowLength, y0 + kArrowHalfWidth);
  const int x0 = s.XPixel(0);
  const bool yAxisShown = x0 >= s.plotLeft() && x0 <= s.plotRight();
  p.setPen(QPen(yAxisShown ? kAxis : kBackground, 2));
  p.drawLine(x0, s.plotBottom(), x0, s.plotTop());
  p.drawLine(x0, s.plotTop(), x0 - kArrowHalfWidth, s.plotTop() + kArrowLength);
  p.drawLine(x0, s.plotTop(), x0 + kArrowHalfWidth, s.plotTop() + kArrowLength);
  p.setPen(kLabel);
  p.drawText(s.plotRight() + 2, y0 + ascent / 2, xUnit);
  p.drawText(x0 - 10, s.plotTop() - 20 + ascent, yUnit);

  // Grid and its labels.
  for (int x : s.VerticalGrid(extent)) {
    const int px = s.XPixel(x);
    p.setPen(QPen(kGrid, 1, Qt::DotLine));
    p.drawLine(px, s.plotTop(), px, s.plotBottom());
    p.setPen(kLabel);
    p.drawText(px, s.plotBottom() + 5 + ascent, QString::number(x));
  }
  for (double v : s.HorizontalGrid()) {
    const int py = s.YPixel(v);
    p.setPen(QPen(kGrid, 1, Qt::DotLine));
    p.drawLine(s.plotLeft(), py, s.plotRight(), py);
    p.setPen(kLabel);
    // Labels sit 30 pixels left of the plot with three decimals, e.g. 0.5 is shown as "0.500".
    p.drawText(s.plotLeft() - 30, py, QString::asprintf("%.3f", v));
  }

  // Lines, then the legend (also for hidden or empty series).
  for (std::size_t b = 0; b < series_.size(); ++b) {
    GraphSeries& series = *series_[b];
    const QColor colour = FromColourRef(series.colour);
    const auto samples = series.Samples();
    if (series.visible && !samples.empty()) {
      QPainterPath path(QPointF(s.XPixel(0), s.YPixel(samples[0])));
      // Sample i is drawn at x value i, so the x axis counts samples; a single sample gives a path
      // with no segment and draws nothing visible.
      for (std::size_t i = 1; i < samples.size(); ++i) path.lineTo(s.XPixel(double(i)), s.YPixel(samples[i]));
      p.setPen(QPen(colour, 3));
      p.drawPath(path);
    }
    // Legend slots start 140 pixels apart (40 wide plus 100 spacing), so the third series, b = 2,
    // starts at plotLeft + 280.
    const int left = s.plotLeft() + int(b) * (kLegendWidth + kLegendSpacing);
    const int top = s.plotBottom() + 20;
    series.legendRect = {left, top, left + kLegendWidth, top + kLegendHeight};
    p.fillRect(left, top, kLegendWidth, kLegendHeight, colour);
    p.setPen(colour);
    p.drawText(left + kLegendWidth + 5, top + 5 + ascent, QString::fromStdString(series.name));
  }
}

void CGraghCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const GraphScale& s = scale_;
  // A rectangle built from two corner points includes both corners, so the pointer on the plot's
  // edge still counts as inside.
  const QRect plot(QPoint(s.plotLeft(), s.plotTop()), QPoint(s.plotRight(), s.plotBottom()));
  if (!plot.contains(at)) {
    toolTip_->hide();
    return;
  }
  toolTip_->setGeometry(at.x() + 1, at.y() + 1, CToolTipDlg::kWidth, CToolTipDlg::kHeight);
  toolTip_->setValue(s.YValue(at.y()));
  toolTip_->show();
  toolTip_->raise();
}

// No move event arrives once the pointer has left, so without this the tooltip would stay up with
// its last value.
void CGraghCtrl::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  toolTip_->hide();
}
