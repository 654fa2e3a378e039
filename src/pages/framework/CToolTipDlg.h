#pragma once
#include <QWidget>

// The small half-transparent window a graph shows under the mouse with the
// value at the cursor ("Position:", then "Y：" and the value).
class CToolTipDlg : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 90;
  static constexpr int kHeight = 60;

  explicit CToolTipDlg(QWidget* parent = nullptr);

  void setValue(double value);
  double value() const { return value_; }
  // "%2.3f" of the value.
  QString valueText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The window follows the mouse when it runs over it.
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  double value_ = 0.0;
};
