#pragma once
#include <QDialog>

#include "pages/mux/PsiDialogChecks.h"

class Prompter;
class QLineEdit;
class QTableWidget;

// "Add Element": a stream's type, PID and descriptors for a PMT's components.
class CAddComponents : public QDialog {
  Q_OBJECT
 public:
  CAddComponents(Prompter& prompter, QWidget* parent = nullptr);

  QLineEdit* typeEdit() const { return type_; }
  QLineEdit* pidEdit() const { return pid_; }
  QLineEdit* descriptorTypeEdit() const { return descriptorType_; }
  QLineEdit* descriptorDataEdit() const { return descriptorData_; }
  QTableWidget* descriptorList() const { return list_; }

  // "Add Descriptor": appends the typed row after its checks.
  bool AddDescriptorRow();
  const PsiDialogChecks::Element& element() const { return element_; }
  void accept() override;

 private:
  Prompter& prompter_;
  QLineEdit* type_;
  QLineEdit* pid_;
  QLineEdit* descriptorType_;
  QLineEdit* descriptorData_;
  QTableWidget* list_;
  PsiDialogChecks::Element element_;
};
