/*
 * The User Setup dialog: the constructor builds the form with the user name prefilled from the
 * account store, and accept(), reached through the OK button, checks the entries before anything
 * is stored. Any failed check shows a message and leaves the dialog open with the entries intact;
 * only a stored change closes it as accepted.
 */
#include "workspace/CUserSet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "workspace/AccountStore.h"
#include "workspace/OkCancelButtons.h"
#include "workspace/Prompter.h"
#include "workspace/SolmaranIcons.h"

namespace {

// Each text field accepts at most 32 characters; longer typed or pasted text is cut off by
// QLineEdit.
constexpr int kMaxFieldLength = 32;

// Hidden fields echo as password dots; every field gets the same length limit and minimum width.
QLineEdit* MakeField(QWidget* parent, bool hidden) {
  auto* field = new QLineEdit(parent);
  field->setMaxLength(kMaxFieldLength);
  if (hidden) field->setEchoMode(QLineEdit::Password);
  field->setMinimumWidth(200);
  return field;
}

}  // namespace

// All widgets are children of the dialog and are deleted with it.
CUserSet::CUserSet(AccountStore& accounts, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      accounts_(accounts),
      prompter_(prompter),
      userName_(MakeField(this, false)),
      userGroup_(new QComboBox(this)),
      oldPassword_(MakeField(this, true)),
      newPassword_(MakeField(this, true)),
      confirmPassword_(MakeField(this, true)),
      ok_(new QPushButton(SolmaranIcon("ok"), QStringLiteral("OK"), this)),
      cancel_(new QPushButton(SolmaranIcon("cancel"), QStringLiteral("Cancel"), this)) {
  setWindowTitle(QStringLiteral("User Setup"));
  setWindowIcon(SolmaranIcon("user-setting"));

  userName_->setText(accounts_.CurrentUser());
  // The group is shown for the operator's information only; it is not stored.
  userGroup_->addItem(QStringLiteral("Administrator"));
  userGroup_->setCurrentIndex(0);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("User Name:"), userName_);
  fields->addRow(QStringLiteral("User Group:"), userGroup_);
  fields->addRow(QStringLiteral("Old Password:"), oldPassword_);
  fields->addRow(QStringLiteral("New Password:"), newPassword_);
  fields->addRow(QStringLiteral("Password Confirm:"), confirmPassword_);

  // OK is wired to this class's accept() override, so the checks below run before the dialog can
  // close.
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, ok_, cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addSpacing(8);
  layout->addWidget(buttons);
  // The dialog takes its size from the layout and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CUserSet::accept() {
  // Checked in this order; the first failure is shown and the dialog stays open.
  struct Check {
    bool failed;
    const char* message;
  };
  // All three conditions are evaluated when the array is built, but only the first failing one is
  // reported. Example: name "ops", new password "a1", confirm "a2" passes the first two and stops
  // on the third.
  const Check checks[] = {
      {userName_->text().isEmpty(), "Please input user name."},
      {newPassword_->text().isEmpty(), "Please input password."},
      {newPassword_->text() != confirmPassword_->text(), "Confirm password are not consistent to Password."},
  };
  for (const Check& check : checks) {
    if (check.failed) {
      prompter_.Message(this, QString::fromLatin1(check.message), {}, Prompter::Icon::kWarning);
      return;
    }
  }
  // Last, as it is the costly one (a hash verification).
  if (!accounts_.CheckPassword(oldPassword_->text())) {
    prompter_.Message(this, QStringLiteral("Old password error!"), {}, Prompter::Icon::kWarning);
    return;
  }
  // A failed store keeps the dialog open with an error icon, so the operator can retry or cancel.
  if (!accounts_.SetAccount(userName_->text(), newPassword_->text())) {
    prompter_.Message(this, QStringLiteral("Set new password failed!"), {}, Prompter::Icon::kError);
    return;
  }
  // Success is reported quietly in the status bar rather than with a message box.
  prompter_.Notice(tr("Password of %1 changed").arg(userName_->text()));
  QDialog::accept();
}
