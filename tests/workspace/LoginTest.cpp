/*
 * Checks the login dialog and the account store behind it: a default account read from a defaults
 * file, an account stored in an INI settings file, and how stored values are validated and
 * migrated. Each test builds an AccountStore on a temporary directory, passes it with the scripted
 * prompter to a CLogin, and presses OK through TryLogin. The outcome is read from the dialog
 * result and from the prompter's messages. WriteRaw and ReadRaw bypass the store to set and
 * inspect the settings file exactly as stored.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include "QtTestSupport.h"
#include "workspace/AccountStore.h"
#include "workspace/CLogin.h"
#include "model/PasswordHash.h"
#include "workspace/ScriptedPrompter.h"

namespace {

// The single message shown for any refused entry, whether the user name or the password is wrong.
const QString kLoginError = QStringLiteral("User name or password error!");

class LoginTest : public ::testing::Test {
 protected:
  LoginTest() { QtTestApp(); }

  // A defaults file whose user name and password are both korbu.
  DefaultAccount Defaults() { return DefaultAccount::Load(WriteDefaultsFile(dir_, "korbu", "korbu")); }
  QString SettingsFile() { return QPath(dir_, "solmaran.ini"); }
  // Writes raw values as another program (or an older version) would have.
  void WriteRaw(const QString& key, const QString& value) {
    // Opens the same file the store reads, so values written here are what a store constructed
    // afterwards sees.
    QSettings raw(SettingsFile(), QSettings::IniFormat);
    raw.setValue(key, value);
  }
  QString ReadRaw(const QString& key) { return QSettings(SettingsFile(), QSettings::IniFormat).value(key).toString(); }

  // Presses OK with the given entries; true when the dialog accepted.
  bool TryLogin(CLogin& login, const QString& user, const QString& password) {
    login.userNameEdit()->setText(user);
    login.passwordEdit()->setText(password);
    // Resetting the result first keeps an Accepted left by an earlier press from counting for this
    // one.
    login.setResult(QDialog::Rejected);
    login.okButton()->click();
    return login.result() == QDialog::Accepted;
  }

  TempDir dir_;
  ScriptedPrompter prompter_;
};

TEST_F(LoginTest, FirstStartIsPresetWithTheDefaultAccountAndSucceedsAtOnce) {
  AccountStore accounts(Defaults(), SettingsFile());
  CLogin login(accounts, prompter_);
  EXPECT_EQ(login.windowTitle(), "Solmaran-Login(Version:5.49)");
  EXPECT_EQ(login.userNameEdit()->text(), "korbu");
  EXPECT_EQ(login.passwordEdit()->text(), "korbu");
  login.okButton()->click();
  EXPECT_EQ(login.result(), QDialog::Accepted);
  // A successful default login shows no message or prompt.
  EXPECT_TRUE(prompter_.prompts().empty());
}

TEST_F(LoginTest, DefaultAccountComesFromTheDefaultsFile) {
  AccountStore accounts(DefaultAccount::Load(WriteDefaultsFile(dir_, "admin", "s3cret")), SettingsFile());
  CLogin login(accounts, prompter_);
  EXPECT_EQ(login.userNameEdit()->text(), "admin");
  EXPECT_EQ(login.passwordEdit()->text(), "s3cret");
  // Once the defaults file names another account, korbu is refused.
  EXPECT_FALSE(TryLogin(login, "korbu", "korbu"));
  EXPECT_TRUE(TryLogin(login, "admin", "s3cret"));
}

TEST_F(LoginTest, WithoutADefaultsFileOnlyAStoredAccountLogsIn) {
  AccountStore accounts(DefaultAccount::Load(QPath(dir_, "missing.ini")), SettingsFile());
  // Without the file the defaults are invalid, so neither an empty nor a korbu login passes.
  EXPECT_FALSE(accounts.defaults().IsValid());
  CLogin login(accounts, prompter_);
  EXPECT_FALSE(TryLogin(login, "", ""));
  EXPECT_FALSE(TryLogin(login, "korbu", "korbu"));
  // An account stored after the dialog was built is still honoured, because the dialog checks
  // through the same store.
  ASSERT_TRUE(accounts.SetAccount("op", "pw"));
  EXPECT_TRUE(TryLogin(login, "op", "pw"));
}

TEST_F(LoginTest, DefaultsFilePathCanBeOverriddenForTests) {
  // The environment variable replaces the defaults path, and once it is unset the path ends in
  // solmaran-defaults.ini again.
  qputenv("SOLMARAN_DEFAULTS_FILE", QPath(dir_, "elsewhere.ini").toUtf8());
  EXPECT_EQ(DefaultAccount::FilePath(), QPath(dir_, "elsewhere.ini"));
  qunsetenv("SOLMARAN_DEFAULTS_FILE");
  EXPECT_TRUE(DefaultAccount::FilePath().endsWith("/solmaran-defaults.ini"));
}

TEST_F(LoginTest, FieldsAreLimitedAndThePasswordHidden) {
  AccountStore accounts(Defaults(), SettingsFile());
  CLogin login(accounts, prompter_);
  EXPECT_EQ(login.userNameEdit()->maxLength(), 32);
  EXPECT_EQ(login.passwordEdit()->maxLength(), 32);
  EXPECT_EQ(login.userNameEdit()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(login.passwordEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(login.okButton()->text(), "OK");
  EXPECT_EQ(login.cancelButton()->text(), "Cancel");
}

TEST_F(LoginTest, StoredAccountEmptiesTheFields) {
  struct Case {
    const char* storedUser;
    const char* expectedUserField;
  } cases[] = {{"operator", ""}, {"korbu", "korbu"}, {"Korbu", ""}};
  for (const Case& c : cases) {
    AccountStore accounts(Defaults(), SettingsFile());
    ASSERT_TRUE(accounts.SetAccount(c.storedUser, "pw"));
    CLogin login(accounts, prompter_);
    EXPECT_EQ(login.userNameEdit()->text(), c.expectedUserField) << c.storedUser;
    EXPECT_EQ(login.passwordEdit()->text(), "") << c.storedUser;
  }
}

TEST_F(LoginTest, WrongEntriesShowTheErrorAndKeepTheDialogOpen) {
  AccountStore accounts(Defaults(), SettingsFile());
  ASSERT_TRUE(accounts.SetAccount("operator", "Secret1"));
  CLogin login(accounts, prompter_);
  struct Case {
    const char* user;
    const char* password;
  } wrong[] = {
      {"operator", "secret1"}, {"Operator", "Secret1"}, {"operator", ""},
      {"korbu", "korbu"},  // the default account no longer applies
      {"operator", "Secret1 "},
  };
  for (const Case& c : wrong) {
    prompter_.Clear();
    EXPECT_FALSE(TryLogin(login, c.user, c.password)) << c.user << "/" << c.password;
    EXPECT_EQ(prompter_.messages(), QStringList{kLoginError}) << c.user << "/" << c.password;
    EXPECT_EQ(login.userNameEdit()->text(), c.user);
    // After each failure the password field is cleared and the user name is kept.
    EXPECT_EQ(login.passwordEdit()->text(), "");
  }
  prompter_.Clear();
  EXPECT_TRUE(TryLogin(login, "operator", "Secret1"));
  EXPECT_TRUE(prompter_.prompts().empty());
}

TEST_F(LoginTest, OldBase64PasswordIsAcceptedOnceAndReplacedByItsHash) {
  // Both values are Base64-encoded plain text, the older storage form.
  WriteRaw("user", QString::fromLatin1(QByteArray("alice").toBase64()));
  WriteRaw("password", QString::fromLatin1(QByteArray("wonder").toBase64()));
  AccountStore accounts(Defaults(), SettingsFile());
  ASSERT_TRUE(accounts.HasStoredAccount());

  CLogin wrong(accounts, prompter_);
  EXPECT_FALSE(TryLogin(wrong, "alice", "Wonder"));
  EXPECT_EQ(ReadRaw("password"), QString::fromLatin1(QByteArray("wonder").toBase64())) << "a failed login migrates nothing";

  CLogin login(accounts, prompter_);
  EXPECT_TRUE(TryLogin(login, "alice", "wonder"));
  const QString stored = ReadRaw("password");
  // A successful login rewrites only the password, as a hash that verifies against the plain text.
  // The user name stays Base64.
  EXPECT_TRUE(IsPasswordHash(stored.toStdString())) << stored.toStdString();
  EXPECT_TRUE(VerifyPassword(stored.toStdString(), "wonder"));
  EXPECT_EQ(ReadRaw("user"), QString::fromLatin1(QByteArray("alice").toBase64()));

  // A fresh start reads the hash.
  AccountStore later(Defaults(), SettingsFile());
  CLogin again(later, prompter_);
  EXPECT_TRUE(TryLogin(again, "alice", "wonder"));
  // The Base64 text itself no longer works as a password.
  EXPECT_FALSE(TryLogin(again, "alice", QString::fromLatin1(QByteArray("wonder").toBase64())));
}

TEST_F(LoginTest, UnreadableStoredValuesCountAsNoAccount) {
  struct Case {
    const char* user;
    const char* password;
  } cases[] = {
      {"not base64!", "a29yYnU="},
      {"b3A=", "not base64 either"},
      {"b3A=", nullptr},  // password missing
  };
  for (const Case& c : cases) {
    // Removing the file keeps each case from seeing the previous case's keys.
    QFile::remove(SettingsFile());
    WriteRaw("user", c.user);
    if (c.password) WriteRaw("password", c.password);
    AccountStore accounts(Defaults(), SettingsFile());
    EXPECT_FALSE(accounts.HasStoredAccount()) << c.user;
    // With no readable stored account, the default account logs in.
    EXPECT_TRUE(accounts.CheckLogin("korbu", "korbu")) << c.user;
  }
}

TEST_F(LoginTest, PathIsReadOnlyWithAStoredAccount) {
  AccountStore accounts(Defaults(), SettingsFile());
  // SetPath succeeds without a stored account, but Path reads empty until an account exists, and
  // then returns the value set earlier.
  ASSERT_TRUE(accounts.SetPath("/srv/headend/site.db"));
  EXPECT_EQ(accounts.Path(), "");
  ASSERT_TRUE(accounts.SetAccount("op", "pw"));
  EXPECT_EQ(accounts.Path(), "/srv/headend/site.db");
  // Longer than the old 260-byte limit: kept whole.
  const QString longPath = "/srv/" + QString(300, 'x') + ".db";
  ASSERT_TRUE(accounts.SetPath(longPath));
  // Read back through a new store: the 300-character path survives whole.
  EXPECT_EQ(AccountStore(Defaults(), SettingsFile()).Path(), longPath);
}

TEST_F(LoginTest, UserNamesAreKeptWholeWhateverTheirScript) {
  // 32 characters of three UTF-8 bytes each: far beyond 64 bytes of Base64.
  const QString name(32, QChar(0x7535));
  AccountStore accounts(Defaults(), SettingsFile());
  ASSERT_TRUE(accounts.SetAccount(name, "pw"));
  AccountStore later(Defaults(), SettingsFile());
  // A new store reads the full name back and checks the login against it.
  EXPECT_EQ(later.CurrentUser(), name);
  EXPECT_TRUE(later.CheckLogin(name, "pw"));
}

}  // namespace
