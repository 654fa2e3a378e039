#include "workspace/AccountStore.h"

#include <QByteArray>
#include <QSettings>
#include <QVariant>

#include "model/PasswordHash.h"

namespace {

const QString kUserKey = QStringLiteral("user");
const QString kPasswordKey = QStringLiteral("password");
const QString kPathKey = QStringLiteral("path");

// Strict standard Base64; nullopt when the value is not Base64 at all.
std::optional<QByteArray> DecodeBase64(const QString& value) {
  auto decoded = QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}

}  // namespace

AccountStore::AccountStore(DefaultAccount defaults, const QString& settingsFile)
    : defaults_(std::move(defaults)), settingsFile_(settingsFile), settings_(OpenSettings()) {}

AccountStore::~AccountStore() = default;

QString AccountStore::settingsFileName() const { return settings_->fileName(); }

std::optional<AccountStore::Stored> AccountStore::ReadStored() const {
  settings_->sync();  // pick up changes made by another instance
  if (!settings_->contains(kUserKey) || !settings_->contains(kPasswordKey)) return std::nullopt;
  const auto user = DecodeBase64(settings_->value(kUserKey).toString());
  const QString password = settings_->value(kPasswordKey).toString();
  if (!user) return std::nullopt;
  if (!IsPasswordHash(password.toStdString()) && !DecodeBase64(password)) return std::nullopt;
  return Stored{QString::fromUtf8(*user), password};
}

bool AccountStore::HasStoredAccount() const { return ReadStored().has_value(); }

QString AccountStore::CurrentUser() const {
  const auto stored = ReadStored();
  return stored ? stored->user : defaults_.user;
}

bool AccountStore::MatchesStoredPassword(const Stored& stored, const QString& password) {
  const QByteArray typed = password.toUtf8();
  if (IsPasswordHash(stored.password.toStdString()))
    return VerifyPassword(stored.password.toStdString(), typed.toStdString());
  // An old Base64 value: accepted this once, then only its hash is kept.
  if (*DecodeBase64(stored.password) != typed) return false;
  const std::string hash = HashPassword(typed.toStdString());
  if (!hash.empty()) {
    Write({{kPasswordKey, QString::fromStdString(hash)}});  // if this fails, the old value is replaced next time
  }
  return true;
}

bool AccountStore::CheckLogin(const QString& user, const QString& password) {
  if (const auto stored = ReadStored()) return user == stored->user && MatchesStoredPassword(*stored, password);
  return defaults_.IsValid() && user == defaults_.user && password == defaults_.password;
}

bool AccountStore::CheckPassword(const QString& password) {
  if (const auto stored = ReadStored()) return MatchesStoredPassword(*stored, password);
  return defaults_.IsValid() && password == defaults_.password;
}

bool AccountStore::SetAccount(const QString& user, const QString& password) {
  const std::string hash = HashPassword(password.toUtf8().toStdString());
  if (hash.empty()) return false;
  return Write({{kUserKey, QString::fromLatin1(user.toUtf8().toBase64())},
                {kPasswordKey, QString::fromStdString(hash)}});
}

QString AccountStore::Path() const {
  if (!HasStoredAccount()) return {};
  return settings_->value(kPathKey).toString();
}

bool AccountStore::SetPath(const QString& path) { return Write({{kPathKey, path}}); }


std::unique_ptr<QSettings> AccountStore::OpenSettings() const {
  if (settingsFile_.isEmpty())
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("solmaran"),
                                       QStringLiteral("solmaran"));
  return std::make_unique<QSettings>(settingsFile_, QSettings::IniFormat);
}

bool AccountStore::Write(const std::vector<std::pair<QString, QString>>& values) {
  // QSettings keeps its first error for good; a fresh handle lets a store that
  // has been mended (disk space, permissions) be written again.
  if (settings_->status() != QSettings::NoError) settings_ = OpenSettings();
  std::vector<std::pair<QString, std::optional<QVariant>>> previous;
  for (const auto& [key, value] : values) {
    previous.emplace_back(key, settings_->contains(key) ? std::optional(settings_->value(key)) : std::nullopt);
    settings_->setValue(key, value);
  }
  settings_->sync();
  if (settings_->status() == QSettings::NoError) return true;
  // Take back what did not reach the file, so that reads keep telling the truth.
  for (const auto& [key, value] : previous) {
    if (value) settings_->setValue(key, *value);
    else settings_->remove(key);
  }
  return false;
}
