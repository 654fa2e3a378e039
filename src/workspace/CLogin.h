#pragma once
#include <QDialog>

class AccountStore;
class Prompter;
class QLineEdit;
class QPushButton;

// The login dialog shown before the main window. OK closes it only for the
// current account's user name and password.
class CLogin : public QDialog {
  Q_OBJECT
 public:
  CLogin(AccountStore& accounts, Prompter& prompter, QWidget* parent = nullptr);

  QLineEdit* userNameEdit() const { return userName_; }
  QLineEdit* passwordEdit() const { return password_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  void accept() override;

 private:
  AccountStore& accounts_;
  Prompter& prompter_;
  QLineEdit* userName_;
  QLineEdit* password_;
  QPushButton* ok_;
  QPushButton* cancel_;
};
