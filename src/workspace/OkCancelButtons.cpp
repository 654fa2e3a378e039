/*
 * Builds the shared OK/Cancel button row and wires it to the dialog.
 */
#include "workspace/OkCancelButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog, QPushButton* ok, QPushButton* cancel) {
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(ok, QDialogButtonBox::AcceptRole);
  // A null cancel leaves a row with OK alone.
  if (cancel) buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  // OK becomes the default, so Enter triggers it and runs the checks.
  ok->setDefault(true);
  // accept() is virtual: the dialog's own checks run.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}
