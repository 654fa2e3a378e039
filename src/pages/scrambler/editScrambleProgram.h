#pragma once
#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pages/scrambler/ScrambleProgramForm.h"

class Prompter;
class QComboBox;
class QLineEdit;

// "EDIT PROGRAM": one program of the ASI scrambler (service ID, name, PIDs,
// stream PIDs and, while fixed control words are on, its control word).
// Edits a copy; "OK" stores it only when every box is valid.
class editScrambleProgram : public QDialog {
  Q_OBJECT

 public:
  // `word`: the program's control word when fixed control words are on.
  editScrambleProgram(Prompter& prompter, std::span<const std::uint8_t> record,
                      std::optional<std::array<std::uint8_t, 8>> word, bool pidsEditable, QWidget* parent = nullptr);

  QLineEdit* serviceIdEdit() const { return serviceId_; }
  QLineEdit* nameEdit() const { return name_; }
  QLineEdit* pmtPidEdit() const { return pmtPid_; }
  QLineEdit* pcrPidEdit() const { return pcrPid_; }
  QComboBox* streamCombo() const { return streams_; }
  QLineEdit* streamPidEdit() const { return streamPid_; }
  QLineEdit* controlWordEdit() const { return word_; }
  // "OK": stores and accepts, or tells the first refusal and stays open.
  void OnOk();

  const std::vector<std::uint8_t>& record() const { return record_; }
  const std::optional<std::array<std::uint8_t, 8>>& controlWord() const { return wordOut_; }

 private:
  void OnStreamChosen(int index);

  Prompter& prompter_;
  std::vector<std::uint8_t> record_;
  std::optional<std::array<std::uint8_t, 8>> wordOut_;
  bool pidsEditable_;
  ScrambleProgramForm form_;
  QLineEdit* serviceId_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* pmtPid_ = nullptr;
  QLineEdit* pcrPid_ = nullptr;
  QComboBox* streams_ = nullptr;
  QLineEdit* streamPid_ = nullptr;
  QLineEdit* word_ = nullptr;
  int shownStream_ = -1;
};
