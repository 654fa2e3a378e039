/*
 * A login dialog with a user name and a password field, preset from the AccountStore's default
 * account. The constructor decides which fields keep their preset and which one gets the focus.
 * accept() passes both texts to CheckLogin; on failure it warns through the Prompter, clears the
 * password and keeps the dialog open.
 */
#include "workspace/CLogin.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "workspace/AccountStore.h"
#include "workspace/OkCancelButtons.h"
#include "model/ApplicationInfo.h"
#include "workspace/Prompter.h"
#include "workspace/SolmaranIcons.h"

namespace {
// Both fields accept at most 32 characters.
constexpr int kMaxFieldLength = 32;
}

CLogin::CLogin(AccountStore& accounts, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      accounts_(accounts),
      prompter_(prompter),
      userName_(new QLineEdit(this)),
      password_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
  setWindowTitle(QString::fromStdString(LoginDialogTitle()));
  setWindowIcon(SolmaranIcon("app"));

  userName_->setMaxLength(kMaxFieldLength);
  password_->setMaxLength(kMaxFieldLength);
  password_->setEchoMode(QLineEdit::Password);
  userName_->setMinimumWidth(200);

  // The default account is preset; a stored account keeps its password to
  // itself and shows its name only when it is the default one.
  const DefaultAccount& defaults = accounts_.defaults();
  userName_->setText(defaults.user);
  password_->setText(defaults.password);
  // Example: when a stored account's current user equals the default user, the name stays and the
  // password is blank; for any other stored user, both fields are blank.
  if (accounts_.HasStoredAccount()) {
    password_->clear();
    if (accounts_.CurrentUser() != defaults.user) userName_->clear();
  }

  auto* picture = new QLabel(this);
  picture->setPixmap(SolmaranIcon("app").pixmap(48, 48));
  picture->setAlignment(Qt::AlignTop);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("User Name:"), userName_);
  fields->addRow(QStringLiteral("Password:"), password_);

  QDialogButtonBox* buttons = MakeOkCancelButtons(this, ok_, cancel_);

  auto* top = new QHBoxLayout;
  top->setSpacing(16);
  top->addWidget(picture);
  top->addLayout(fields, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(8);
  layout->addWidget(buttons);
  // The dialog's size is fixed to its layout's size hint, so it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  (userName_->text().isEmpty() ? userName_ : password_)->setFocus();
}

void CLogin::accept() {
  if (!accounts_.CheckLogin(userName_->text(), password_->text())) {
    prompter_.Message(this, QStringLiteral("User name or password error!"), {}, Prompter::Icon::kWarning);
    // The user name stays; the password is typed again from scratch.
    password_->clear();
    password_->setFocus();
    return;
  }
  // Reached only when CheckLogin accepts the pair.
  QDialog::accept();
}
