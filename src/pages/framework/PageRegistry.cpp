#include "pages/framework/PageRegistry.h"

#include <QLabel>

PageRegistry& PageRegistry::Instance() {
  static PageRegistry registry;
  return registry;
}

void PageRegistry::Register(std::string_view pageClass, Factory factory) {
  factories_[std::string(pageClass)] = std::move(factory);
}

bool PageRegistry::IsRegistered(std::string_view pageClass) const {
  return factories_.find(pageClass) != factories_.end();
}

QString PageRegistry::PlaceholderText(std::string_view pageClass) {
  return QStringLiteral("The page %1 is not available in this version.")
      .arg(QString::fromUtf8(pageClass.data(), qsizetype(pageClass.size())));
}

QWidget* PageRegistry::Create(std::string_view pageClass, int parameter, QWidget* parent) const {
  auto it = factories_.find(pageClass);
  if (it != factories_.end()) return it->second(parameter, parent);
  auto* label = new QLabel(PlaceholderText(pageClass), parent);
  label->setObjectName(QStringLiteral("unbuiltPage"));
  label->setAlignment(Qt::AlignCenter);
  return label;
}
