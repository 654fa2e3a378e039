#pragma once
#include <QString>

// The account that applies while no account is stored. It comes from a
// defaults file installed with the program, so an administrator can change it
// without a new build.
struct DefaultAccount {
  QString user;
  QString password;

  // An account with an empty name or password is unusable: without it only a
  // stored account can log in.
  bool IsValid() const { return !user.isEmpty() && !password.isEmpty(); }

  // SOLMARAN_DEFAULTS_FILE if set, else "solmaran-defaults.ini" beside the
  // executable.
  static QString FilePath();
  // Reads "user" and "password" of the [account] group; a missing file or key
  // gives an empty (invalid) account.
  static DefaultAccount Load(const QString& path = FilePath());
};
