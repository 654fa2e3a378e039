#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// Keeps the program to one running instance per user and key. The first
// instance holds a lock file and listens on a local socket; a later one finds
// the lock taken, asks the first to raise its window and ends.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `key` names the instance family ("NMS" for a normal start; the demo uses
  // its own so that it runs beside a normal instance).
  explicit SingleInstance(const QString& key, QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this is the first instance (it then listens for raise requests).
  // False when another one runs; that one has been asked to raise its window.
  bool Acquire();
  bool IsPrimary() const { return server_ != nullptr; }

  QString lockFileName() const;
  QString serverName() const;

 signals:
  // Another start asked this instance to show itself.
  void raiseRequested();

 private:
  void AskPrimaryToRaise() const;
  void ReadRequest();

  QString key_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
};
