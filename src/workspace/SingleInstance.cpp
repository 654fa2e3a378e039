#include "workspace/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");
constexpr int kRequestTimeoutMs = 2000;

// The user's runtime folder (private to the user), else the temporary folder.
QString InstanceFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

}  // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), key_(key), lock_(std::make_unique<QLockFile>(lockFileName())) {
  // Only a lock whose process has died is stale, however long we run.
  lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFileName() const {
  return QDir(InstanceFolder()).filePath(QStringLiteral("solmaran-%1.lock").arg(key_));
}

QString SingleInstance::serverName() const {
  return QDir(InstanceFolder()).filePath(QStringLiteral("solmaran-%1.socket").arg(key_));
}

bool SingleInstance::Acquire() {
  if (server_) return true;
  if (!lock_->tryLock(0)) {
    AskPrimaryToRaise();
    return false;
  }
  // We hold the lock, so a socket file left by a crashed instance is ours to remove.
  QLocalServer::removeServer(serverName());
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(serverName()))
    qWarning("Solmaran: cannot listen on %s: %s", qPrintable(serverName()), qPrintable(server_->errorString()));
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::ReadRequest);
  return true;
}

void SingleInstance::AskPrimaryToRaise() const {
  QLocalSocket socket;
  socket.connectToServer(serverName());
  if (!socket.waitForConnected(kRequestTimeoutMs)) return;
  socket.write(kRaiseRequest);
  socket.waitForBytesWritten(kRequestTimeoutMs);
  socket.disconnectFromServer();
}

void SingleInstance::ReadRequest() {
  while (QLocalSocket* client = server_->nextPendingConnection()) {
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    connect(client, &QLocalSocket::readyRead, this, [this, client] {
      if (client->canReadLine() && client->readLine() == kRaiseRequest) emit raiseRequested();
    });
    // The request may already be there.
    if (client->canReadLine() && client->readLine() == kRaiseRequest) emit raiseRequested();
  }
}
