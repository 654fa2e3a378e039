#pragma once
#include <QGridLayout>
#include <QHBoxLayout>
#include <QString>
#include <QStringList>

class CFormTemplateView;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QLabel;
class ListCombo;
class QCheckBox;
class QRadioButton;

// Lays out a page as labelled rows in groups, registering each control under
// its control id, so a page's layout takes a few lines per field.
class FormBuilder {
 public:
  explicit FormBuilder(CFormTemplateView* page);

  // Starts a titled group below the previous one; rows go into it until the next group.
  FormBuilder& Group(const QString& title);
  // Further groups go into a new column to the right.
  FormBuilder& NextColumn();
  QLineEdit* Edit(int controlId, const QString& label, int maxLength = 32767, const QString& unit = {});
  ListCombo* Combo(int controlId, const QString& label, const QStringList& items);
  QCheckBox* Check(int controlId, const QString& label);
  QLabel* Text(int controlId, const QString& label);
  // A radio button; those of one group are exclusive.
  QRadioButton* Radio(int controlId, const QString& text);
  // The label of the last row added (null when it had none), and the group it went into,
  // so a page can register them under control ids of their own.
  QLabel* lastLabel() const { return lastLabel_; }
  QGroupBox* currentGroup() const { return group_; }
  // Buttons go in one row under the groups.
  QPushButton* Button(int controlId, const QString& text);
  // Ends the form: pushes everything to the top.
  void Finish();

 private:
  QGridLayout* CurrentGrid();
  void AddRow(const QString& label, QWidget* field, const QString& unit);

  CFormTemplateView* page_;
  QGridLayout* pageLayout_;
  QGroupBox* group_ = nullptr;
  QGridLayout* grid_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  QLabel* lastLabel_ = nullptr;
  int groupRow_ = 0;
  int groupColumn_ = 0;
  int row_ = 0;
};
