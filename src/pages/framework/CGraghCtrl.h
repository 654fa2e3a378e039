#pragma once
#include <QWidget>
#include <vector>

#include "model/GraphScale.h"
#include "model/GraphSeries.h"

class CToolTipDlg;

// Draws series of samples as lines over a grid with axes, unit labels and a
// legend; the value under the mouse shows in a small tooltip window. The page
// owns the series, appends samples and calls update(); the scales are
// recomputed at every paint (GraphScale).
class CGraghCtrl : public QWidget {
  Q_OBJECT

 public:
  explicit CGraghCtrl(QWidget* parent = nullptr);

  // The series are drawn in the order they were added; the page keeps them alive.
  void AddSeries(GraphSeries* series) { series_.push_back(series); }
  const std::vector<GraphSeries*>& series() const { return series_; }
  const GraphScale& scale() const { return scale_; }
  CToolTipDlg* toolTip() const { return toolTip_; }

  // Recomputes the scales for the current size as a paint would.
  void UpdateScales();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  std::vector<GraphSeries*> series_;
  GraphScale scale_;
  CToolTipDlg* toolTip_;
};
