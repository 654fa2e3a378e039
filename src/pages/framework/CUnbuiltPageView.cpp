/*
 * Builds a placeholder page: a bold, centred tab title over the registry's placeholder sentence,
 * held in the middle by stretches above and below. The page class name is only kept for
 * pageClass().
 */
#include "pages/framework/CUnbuiltPageView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "pages/framework/PageRegistry.h"

CUnbuiltPageView::CUnbuiltPageView(PageServices& services, int parameter, const QString& pageClass,
                                   const QString& tabTitle, QWidget* parent)
    : CFormTemplateView(services, parameter, parent), pageClass_(pageClass) {
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  title_ = new QLabel(tabTitle, this);
  QFont font = title_->font();
  font.setBold(true);
  title_->setFont(font);
  title_->setAlignment(Qt::AlignCenter);
  // With an empty title the label is hidden and shownText returns the sentence alone.
  title_->setVisible(!tabTitle.isEmpty());
  sentence_ = new QLabel(PageRegistry::PlaceholderText(), this);
  sentence_->setAlignment(Qt::AlignCenter);
  sentence_->setWordWrap(true);
  layout->addWidget(title_);
  layout->addWidget(sentence_);
  layout->addStretch();
}

QString CUnbuiltPageView::shownText() const {
  // For example a title "Alarms" gives "Alarms", a newline, then the sentence.
  return title_->text().isEmpty() ? sentence_->text() : title_->text() + '\n' + sentence_->text();
}
