/*
 * Declares the User Setup dialog; its accessors expose each field and button, and accept() is
 * overridden so that OK runs the dialog's checks before it closes.
 */
#pragma once
#include <QDialog>

class AccountStore;
class Prompter;
class QComboBox;
class QLineEdit;
class QPushButton;

// User Setup: changes the login account's name and password.
class CUserSet : public QDialog {
  Q_OBJECT
 public:
  CUserSet(AccountStore& accounts, Prompter& prompter, QWidget* parent = nullptr);

  QLineEdit* userNameEdit() const { return userName_; }
  QComboBox* userGroupBox() const { return userGroup_; }
  QLineEdit* oldPasswordEdit() const { return oldPassword_; }
  QLineEdit* newPasswordEdit() const { return newPassword_; }
  QLineEdit* confirmPasswordEdit() const { return confirmPassword_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

  void accept() override;

 private:
  // Held by reference: the account store and prompter must outlive the dialog.
  AccountStore& accounts_;
  Prompter& prompter_;
  // The widget pointers are owned by the dialog as their Qt parent.
  QLineEdit* userName_;
  QComboBox* userGroup_;
  QLineEdit* oldPassword_;
  QLineEdit* newPassword_;
  QLineEdit* confirmPassword_;
  QPushButton* ok_;
  QPushButton* cancel_;
};
