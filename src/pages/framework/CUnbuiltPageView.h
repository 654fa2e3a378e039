#pragma once
#include "pages/framework/CFormTemplateView.h"

// Stands in for a catalogue row whose page class this version does not
// have: the tab is there and says so, and binding to it does nothing else.
class CUnbuiltPageView : public CFormTemplateView {
  Q_OBJECT

 public:
  CUnbuiltPageView(PageServices& services, int parameter, const QString& pageClass, QWidget* parent = nullptr);
  const QString& pageClass() const { return pageClass_; }

 private:
  QString pageClass_;
};
