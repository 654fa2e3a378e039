#include "pages/framework/CUnbuiltPageView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "pages/framework/PageRegistry.h"

CUnbuiltPageView::CUnbuiltPageView(PageServices& services, int parameter, const QString& pageClass, QWidget* parent)
    : CFormTemplateView(services, parameter, parent), pageClass_(pageClass) {
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(PageRegistry::PlaceholderText(pageClass.toStdString()), this);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  layout->addWidget(label);
}
