/*
 * Tests CUserSet, the dialog that changes the stored account, together with AccountStore. Each
 * store starts from the default account korbu/korbu, written to a defaults file in a TempDir, and
 * keeps changes in an INI file in the same folder. Submit fills the dialog's four fields and
 * presses OK. The ScriptedPrompter collects the error messages and notices that the dialog shows,
 * and the tests compare them with the expected text.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include "QtTestSupport.h"
#include "workspace/AccountStore.h"
#include "workspace/CUserSet.h"
#include "model/PasswordHash.h"
#include "workspace/ScriptedPrompter.h"

namespace {

struct Entries {
  const char* user;
  const char* oldPassword;
  const char* newPassword;
  const char* confirm;
};

class UserSetTest : public ::testing::Test {
 protected:
  UserSetTest() { QtTestApp(); }

  // Rewrites the defaults file on each call, so every AccountStore in a test starts from the same
  // default account.
  DefaultAccount Defaults() { return DefaultAccount::Load(WriteDefaultsFile(dir_, "korbu", "korbu")); }
  QString SettingsFile() { return QPath(dir_, "solmaran.ini"); }
  QString ReadRaw(const QString& key) { return QSettings(SettingsFile(), QSettings::IniFormat).value(key).toString(); }

  // Fills the dialog and presses OK; true when it closed.
  bool Submit(CUserSet& dialog, const Entries& e) {
    dialog.userNameEdit()->setText(e.user);
    dialog.oldPasswordEdit()->setText(e.oldPassword);
    dialog.newPasswordEdit()->setText(e.newPassword);
    dialog.confirmPasswordEdit()->setText(e.confirm);
    // The result is reset before the click, so a dialog that stays open isn't read as Accepted
    // left over from an earlier submission on the same dialog.
    dialog.setResult(QDialog::Rejected);
    dialog.okButton()->click();
    return dialog.result() == QDialog::Accepted;
  }

  TempDir dir_;
  ScriptedPrompter prompter_;
};

TEST_F(UserSetTest, ShowsTheAccountWithLimitedHiddenFields) {
  AccountStore accounts(Defaults(), SettingsFile());
  {
    CUserSet dialog(accounts, prompter_);
    EXPECT_EQ(dialog.windowTitle(), "User Setup");
    EXPECT_EQ(dialog.userNameEdit()->text(), "korbu");
    // The group box offers a single choice.
    ASSERT_EQ(dialog.userGroupBox()->count(), 1);
    EXPECT_EQ(dialog.userGroupBox()->currentText(), "Administrator");
    EXPECT_EQ(dialog.userNameEdit()->echoMode(), QLineEdit::Normal);
    for (QLineEdit* field : {dialog.userNameEdit(), dialog.oldPasswordEdit(), dialog.newPasswordEdit(),
                             dialog.confirmPasswordEdit()})
      EXPECT_EQ(field->maxLength(), 32);
    for (QLineEdit* field : {dialog.oldPasswordEdit(), dialog.newPasswordEdit(), dialog.confirmPasswordEdit()})
      EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.okButton()->text(), "OK");
    EXPECT_EQ(dialog.cancelButton()->text(), "Cancel");
    EXPECT_FALSE(dialog.okButton()->icon().isNull());
  }
  // Once an account is stored, a newly opened dialog shows the stored name instead of the default
  // one.
  ASSERT_TRUE(accounts.SetAccount("operator", "pw"));
  CUserSet dialog(accounts, prompter_);
  EXPECT_EQ(dialog.userNameEdit()->text(), "operator");
}

TEST_F(UserSetTest, ChecksInOrderAndStaysOpenOnTheFirstFailure) {
  struct Case {
    Entries entries;
    const char* message;
  } cases[] = {
      {{"", "wrong", "", "x"}, "Please input user name."},
      {{"bob", "wrong", "", "x"}, "Please input password."},  // a new name alone is not enough
      {{"bob", "wrong", "new1", "New1"}, "Confirm password are not consistent to Password."},
      {{"bob", "wrong", "new1", "new1"}, "Old password error!"},
      {{"bob", "Korbu", "new1", "new1"}, "Old password error!"},
  };
  AccountStore accounts(Defaults(), SettingsFile());
  for (const Case& c : cases) {
    CUserSet dialog(accounts, prompter_);
    prompter_.Clear();
    EXPECT_FALSE(Submit(dialog, c.entries)) << c.message;
    EXPECT_EQ(prompter_.messages(), QStringList{c.message});
    EXPECT_FALSE(accounts.HasStoredAccount()) << c.message;
  }
}

TEST_F(UserSetTest, StoresTheNameInBase64AndOnlyAHashOfThePassword) {
  AccountStore accounts(Defaults(), SettingsFile());
  CUserSet dialog(accounts, prompter_);
  ASSERT_TRUE(Submit(dialog, {"bob", "korbu", "Tr0ub4dor", "Tr0ub4dor"}));
  EXPECT_TRUE(prompter_.messages().isEmpty());
  EXPECT_EQ(prompter_.notices(), QStringList{"Password of bob changed"});

  // The raw user value must be the Base64 form of the name. The password value must be a hash that
  // VerifyPassword accepts, and neither the plain password nor its Base64 may appear anywhere in
  // the file.
  EXPECT_EQ(ReadRaw("user"), "Ym9i");
  const QString password = ReadRaw("password");
  EXPECT_TRUE(IsPasswordHash(password.toStdString())) << password.toStdString();
  EXPECT_TRUE(VerifyPassword(password.toStdString(), "Tr0ub4dor"));
  QFile file(SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray contents = file.readAll();
  EXPECT_FALSE(contents.contains("Tr0ub4dor"));
  EXPECT_FALSE(contents.contains(QByteArray("Tr0ub4dor").toBase64()));

  // The stored account replaces the default one from now on, also for the old password.
  AccountStore later(Defaults(), SettingsFile());
  EXPECT_TRUE(later.CheckLogin("bob", "Tr0ub4dor"));
  // After a change, the default account no longer logs in.
  EXPECT_FALSE(later.CheckLogin("korbu", "korbu"));
  CUserSet next(later, prompter_);
  // The old password now checked is the stored one, not the default's.
  EXPECT_FALSE(Submit(next, {"bob", "korbu", "x", "x"}));
  EXPECT_EQ(prompter_.messages(), QStringList{"Old password error!"});
  // With the right old password, the name can change too.
  EXPECT_TRUE(Submit(next, {"carol", "Tr0ub4dor", "x", "x"}));
  EXPECT_TRUE(later.CheckLogin("carol", "x"));
}

TEST_F(UserSetTest, ReportsAStoreThatCannotBeWritten) {
  // The settings file would go inside a regular file: no write can succeed,
  // whoever runs the test.
  WriteBytes(dir_.File("blocker"), {'x'});
  // The settings path lies beneath a regular file, so every write to it fails.
  AccountStore accounts(Defaults(), QPath(dir_, "blocker/solmaran.ini"));
  CUserSet dialog(accounts, prompter_);
  EXPECT_FALSE(Submit(dialog, {"bob", "korbu", "new1", "new1"}));
  EXPECT_EQ(prompter_.messages(), QStringList{"Set new password failed!"});
  EXPECT_FALSE(accounts.HasStoredAccount());
  // A failed write leaves the default account in force.
  EXPECT_TRUE(accounts.CheckLogin("korbu", "korbu"));

  // Once the store can be written again, so can the account.
  ASSERT_TRUE(QFile::remove(QPath(dir_, "blocker")));
  ASSERT_TRUE(QDir().mkpath(QPath(dir_, "blocker")));
  prompter_.Clear();
  // The same dialog is reused after the failure. A fresh store then reads what it wrote.
  EXPECT_TRUE(Submit(dialog, {"bob", "korbu", "new1", "new1"}));
  EXPECT_TRUE(prompter_.messages().isEmpty());
  EXPECT_TRUE(AccountStore(Defaults(), QPath(dir_, "blocker/solmaran.ini")).CheckLogin("bob", "new1"));
}

}  // namespace
