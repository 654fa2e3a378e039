#pragma once
#include <QDialog>
#include <cstdint>
#include <span>
#include <vector>

#include "pages/scrambler/CaDescriptorSection.h"

class Prompter;
class QLineEdit;
class QTreeWidget;

// "Edit": the CA descriptors of the CAT or of one program's PMT as the ASI
// scrambler inserts them. Only the private data is editable; "OK" rebuilds
// the section (lengths and CRC) for the page to send.
class CScrambleEditPsiDlg : public QDialog {
  Q_OBJECT

 public:
  CScrambleEditPsiDlg(Prompter& prompter, CaDescriptorSection::Table table, std::span<const std::uint8_t> section,
                      QWidget* parent = nullptr);

  QTreeWidget* tree() const { return tree_; }
  QLineEdit* caSystemIdEdit() const { return systemId_; }
  QLineEdit* caPidEdit() const { return caPid_; }
  QLineEdit* privateDataEdit() const { return private_; }
  // Shows descriptor `index` (from 0) in the boxes.
  void SelectDescriptor(int index);
  void OnOk();

  // The rebuilt section "OK" accepted.
  const std::vector<std::uint8_t>& section() const { return built_; }

 private:
  void Fill();
  // The private data box into the selected descriptor; false (told) on a refusal.
  bool TakePrivateData();

  Prompter& prompter_;
  CaDescriptorSection section_;
  QTreeWidget* tree_ = nullptr;
  QLineEdit* systemId_ = nullptr;
  QLineEdit* caPid_ = nullptr;
  QLineEdit* private_ = nullptr;
  int selected_ = -1;
  std::vector<std::uint8_t> built_;
};
