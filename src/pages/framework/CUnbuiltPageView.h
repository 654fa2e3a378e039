#pragma once
#include "pages/framework/CFormTemplateView.h"

class QLabel;

// Stands in for a catalogue row whose page class this version does not
// have: the tab is there and says so, and binding to it does nothing else.
class CUnbuiltPageView : public CFormTemplateView {
  Q_OBJECT

 public:
  // The operator sees the tab's title and a plain sentence, never the class.
  CUnbuiltPageView(PageServices& services, int parameter, const QString& pageClass, const QString& tabTitle,
                   QWidget* parent = nullptr);
  const QString& pageClass() const { return pageClass_; }
  QString shownText() const;

 private:
  QString pageClass_;
  QLabel* title_ = nullptr;
  QLabel* sentence_ = nullptr;
};
