#pragma once
#include <QDialog>

#include "pages/mux/NitDialogChecks.h"

class Prompter;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

// "Insert Description": one transport stream of the NIT with its delivery
// descriptor, its LCNs and its private descriptors.
class CMuxPsiInsertNitDlg : public QDialog {
  Q_OBJECT
 public:
  // `editing`: the row being edited, or null for a new one with `defaults`.
  CMuxPsiInsertNitDlg(Prompter& prompter, const NitTransportStream* editing,
                      const NitDialogChecks::StreamDefaults& defaults, QWidget* parent = nullptr);

  QRadioButton* cableButton() const { return radios_[0]; }
  QLineEdit* frequencyEdit() const { return frequency_; }
  QLineEdit* symbolEdit() const { return symbol_; }
  QComboBox* modulationCombo() const { return modulation_; }
  QGroupBox* lcnBox() const { return lcnBox_; }
  // Rows the LCN and private lists hold.
  std::vector<NitLcnEntry>& lcns() { return lcns_; }
  std::vector<NitPrivateDescriptor>& privates() { return privates_; }
  void RefreshLists();
  // The LCN list's "Load": reads an LCN list file into the list.
  bool LoadLcnList(const QString& path);

  const NitTransportStream& stream() const { return stream_; }
  void accept() override;

 private:
  NitDeliveryType deliveryType() const;
  void ApplyDeliveryType();
  void FillFrom(const NitTransportStream& stream);

  Prompter& prompter_;
  QRadioButton* radios_[3];
  QLineEdit* tsId_;
  QLineEdit* networkId_;
  QLineEdit* frequency_;
  QLabel* frequencyUnit_;
  QLineEdit* symbol_;
  QComboBox* modulation_;
  QComboBox* polarization_;
  QComboBox* bandwidth_;
  QComboBox* transmissionMode_;
  QComboBox* guardInterval_;
  QComboBox* fecRate_;
  QGroupBox* lcnBox_;
  QCheckBox* nordig87_;
  QCheckBox* nordigV21_;
  QTableWidget* lcnList_;
  QGroupBox* privateBox_;
  QTableWidget* privateList_;
  std::vector<NitLcnEntry> lcns_;
  std::vector<NitPrivateDescriptor> privates_;
  NitTransportStream stream_;
};
