#pragma once

class QDialog;
class QDialogButtonBox;
class QPushButton;

// The OK/Cancel row of our dialogs: OK is the default button and runs the
// dialog's own accept() (its checks), Cancel rejects. `cancel` may be null.
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog, QPushButton* ok, QPushButton* cancel);
