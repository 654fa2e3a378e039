#pragma once
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "pages/framework/CFormTemplateView.h"
#include "pages/stb/StbSettings.h"
#include "wire/WireRecord.h"

class QTableWidget;

// The STB IR controller's page: the taught code of each remote-control key,
// the delays, the public key sequence every set-top box gets after power-on
// and the individual sequences of STB 1-64. "Read" fetches the public block
// and the two parts of the individual table in turn, "Commit" writes them in
// the same order; "Read Local"/"Save Local" use the key map file.
class CStbKeyCtrl : public CFormTemplateView {
  Q_OBJECT

 public:
  enum ControlId {
    kReadButton = 1027, kSetOneButton = 1029, kCommitButton = 1066, kVolUpButton = 1107, kVolDownButton = 1980,
    kKeyButton = 1400,  // + key index (1..21)
    kKeyMapList = 1500, kKeyNameLabel, kKeyCodeEdit, kKeyMapSetButton,
    kPublicCheck, kPublicCmdEdit, kPublicClearButton, kPowerOnEdit, kKeyDelayEdit, kNumDelayEdit,
    kIndividualCheck, kIndividualList, kStbCombo, kIndividualCmdEdit, kIndividualClearButton, kDeleteButton,
    kIndividualSetButton, kControlStbCombo, kReadLocalButton, kSaveLocalButton,
  };
  static constexpr int kWaitMs = 15000;
  static constexpr std::uint32_t kSettingsRead = 1;

  CStbKeyCtrl(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  // The settings as the controls show them; nothing, with a message, for a value they cannot hold.
  std::optional<StbSettings> SettingsFromControls(std::string* error) const;
  void ShowSettings(const StbSettings& settings);

  void Read();
  void Commit();
  void ClickKey(int index);
  void ReadLocal();
  void SaveLocal();

 protected:
  void OnInitialUpdate() override;
  void OnShownAgain() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;

 private:
  enum class Step { kIdle, kReadPublic, kReadPart1, kReadPart2, kWritePublic, kWritePart1, kWritePart2, kControl };

  void BuildKeyGroups(class FormBuilder& form);
  void BuildSequenceGroups(class FormBuilder& form);
  void BuildIndividualGroups(class FormBuilder& form);
  void SetKeyMap();
  void SetIndividualRow();
  void Control(std::uint8_t action);
  bool SendStep(Step step, std::uint8_t command, const std::vector<std::uint8_t>& payload);
  void StopChain(const QString& message = {});
  void TakePart(const ReplyView& reply, std::uint8_t expected);
  void ShowNames();
  void ShowIndividual();
  std::optional<int> TypedDelay(int id, const QString& field, int maximum, std::string* error) const;

  Step step_ = Step::kIdle;
  std::optional<WireRecord> public_;
  std::optional<WireRecord> parts_[2];
  std::vector<std::vector<std::uint8_t>> pendingParts_;
  std::vector<std::string> publicNames_;
  std::vector<std::string> individualNames_;
  QTableWidget* keyMap_ = nullptr;
  QTableWidget* individual_ = nullptr;
};
