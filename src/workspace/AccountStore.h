#pragma once
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "workspace/DefaultAccount.h"

class QSettings;

// The one login account and the remembered inventory path, kept in the
// user's settings ("user", "password", "path"). The user name is stored in
// Base64; the password only as an Argon2id hash. An old Base64 password is
// accepted once and then replaced by its hash.
class AccountStore {
 public:
  // An empty `settingsFile` means the user's own settings (organisation and
  // application "solmaran", INI format); otherwise that INI file, so that the
  // demo and the tests never touch the user's account.
  explicit AccountStore(DefaultAccount defaults, const QString& settingsFile = {});
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  const DefaultAccount& defaults() const { return defaults_; }
  QString settingsFileName() const;

  // A stored account exists when both "user" and "password" can be read.
  bool HasStoredAccount() const;
  // The stored user name if an account is stored, else the default one.
  QString CurrentUser() const;

  // True when `user` and `password` are the current account's (stored, else
  // the default), compared exactly.
  bool CheckLogin(const QString& user, const QString& password);
  // True when `password` is the current account's password.
  bool CheckPassword(const QString& password);
  // Stores a new account; false when the settings could not be written.
  bool SetAccount(const QString& user, const QString& password);

  // The inventory to load at start-up; empty without a stored account.
  QString Path() const;
  bool SetPath(const QString& path);

 private:
  struct Stored {
    QString user;
    QString password;  // a hash string, or the old Base64 form
  };
  std::optional<Stored> ReadStored() const;
  bool MatchesStoredPassword(const Stored& stored, const QString& password);
  std::unique_ptr<QSettings> OpenSettings() const;
  // Writes the values together; on failure takes them back and returns false.
  bool Write(const std::vector<std::pair<QString, QString>>& values);

  DefaultAccount defaults_;
  QString settingsFile_;
  std::unique_ptr<QSettings> settings_;
};
