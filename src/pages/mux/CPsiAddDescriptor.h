/*
 * Declares the add-descriptor dialog, whose descriptor() is meaningful only once accept() has
 * passed the check; the edit accessors expose the two fields to callers.
 */
#pragma once
#include <QDialog>

#include "pages/mux/PsiDialogChecks.h"

class Prompter;
class QLineEdit;

// "Add Descriptor": a descriptor's tag and data for a descriptor list.
class CPsiAddDescriptor : public QDialog {
  Q_OBJECT
 public:
  CPsiAddDescriptor(Prompter& prompter, QWidget* parent = nullptr);

  QLineEdit* typeEdit() const { return type_; }
  QLineEdit* dataEdit() const { return data_; }
  const PsiDialogChecks::Descriptor& descriptor() const { return descriptor_; }
  void accept() override;

 private:
  Prompter& prompter_;
  QLineEdit* type_;
  QLineEdit* data_;
  PsiDialogChecks::Descriptor descriptor_;
};
