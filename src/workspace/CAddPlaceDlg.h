#pragma once
#include <QDialog>

class QLineEdit;
class Prompter;

// Add or rename a frequency node. OK with an empty name is refused and the
// dialog stays open.
class CAddPlaceDlg : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { kAdd, kEdit };
  CAddPlaceDlg(Prompter& prompter, Mode mode, QWidget* parent = nullptr);

  void SetNodeName(const QString& name);
  QString NodeName() const;
  QLineEdit* nameEdit() const { return name_; }

  void accept() override;

 private:
  Prompter& prompter_;
  QLineEdit* name_;
};
