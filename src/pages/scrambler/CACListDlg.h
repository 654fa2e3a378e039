#pragma once
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "pages/scrambler/AcEntryForm.h"
#include "pages/scrambler/AcEntryList.h"

class Prompter;
class QPushButton;
class QTreeWidget;

// The access-criteria list of one CAS: edits a copy of the page's table and
// hands it back on "OK". The ASI scrambler pages keep an AcTable with its
// ECM IDs; the SAS page (Cqam4sas_ac) a SasAcTable without them.
class CACListDlg : public QDialog {
  Q_OBJECT

 public:
  // Opens the entry dialog on `preset` (number from 1; editing or adding) and
  // gives the entry the operator confirmed. Tests put their own in place.
  using EntryEditor = std::function<std::optional<AcEntry>(const AcEntryForm& preset, int number, bool editing)>;

  CACListDlg(Prompter& prompter, int cas, std::vector<std::uint8_t> table, std::vector<std::uint8_t> ecmTable,
             QWidget* parent = nullptr);

  void setEntryEditor(EntryEditor editor) { editor_ = std::move(editor); }
  QTreeWidget* list() const { return list_; }
  QPushButton* button(const QString& text) const;
  const AcEntryList& entries() const { return entries_; }

  // What "OK" handed back.
  const std::vector<std::uint8_t>& table() const { return table_; }
  const std::vector<std::uint8_t>& ecmTable() const { return ecmTable_; }

 protected:
  CACListDlg(Prompter& prompter, int cas, AcEntryList::Form form, QWidget* parent);
  void Build();
  void LoadTable(const std::vector<std::uint8_t>& table, const std::vector<std::uint8_t>& ecmTable);
  void Fill();
  bool sasForm() const { return form_ == AcEntryList::Form::kSasAcTable; }

 private:
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnLoad();
  void OnSave();
  void OnOk();
  int SelectedRow() const;

  Prompter& prompter_;
  int cas_;
  AcEntryList::Form form_;
  AcEntryList entries_;
  EntryEditor editor_;
  QTreeWidget* list_ = nullptr;
  std::vector<std::uint8_t> table_;
  std::vector<std::uint8_t> ecmTable_;
};
