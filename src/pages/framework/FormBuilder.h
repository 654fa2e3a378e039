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
  // A row for a control of another kind (an address edit, a lamp), placed
  // like the others.
  template <class Widget>
  Widget* Field(int controlId, const QString& label, Widget* field, const QString& unit = {}) {
    AddField(controlId, label, field, unit);
    return field;
  }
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

  // A caption is the text beside a field, not a device value: binding
  // leaves it as it is. Rows mark theirs; a page marks a caption it places
  // itself and registers.
  static void MarkCaption(QLabel* label);
  static bool IsCaption(const QLabel* label);

 private:
  QGridLayout* CurrentGrid();
  void AddRow(const QString& label, QWidget* field, const QString& unit);
  void AddField(int controlId, const QString& label, QWidget* field, const QString& unit);
  static constexpr const char* kCaptionProperty = "solmaranCaption";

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
