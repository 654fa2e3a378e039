#pragma once
#include <array>
#include <optional>
#include <vector>

#include "pages/framework/CFormTemplateView.h"
#include "wire/WireRecord.h"

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class Cmux_modify_prginfo;

// "Multiplex" tab of the 16-channel IP QAM modulator: reads the module count
// and CA block (0x24), then every program of the eight inputs of the chosen
// input group (0x21, one request per reply); analyses an input (0x20), puts
// a program on a QAM channel or takes it off (0x22) and edits it (0x23).
class Cqam16 : public CFormTemplateView {
  Q_OBJECT

 public:
  static constexpr int kSequenceWaitMs = 80000;
  static constexpr int kChangeWaitMs = 20000;
  enum ControlId {
    kPidRemapCheck = 1019,
    kRefreshButton = 1065,
    kEditButton = 1799,
    kRemoveButton = 1800,
    kAnalyseButton = 1812,
    kInputTree = 1900,
    kOutputTree = 1901,
    kInputGroupCombo = 1902,
    kOutputGroupCombo = 1903,
    kMultiplexToCombo = 1904,
  };
  enum ItemRole { kKindRole = 0x0100 + 1, kSlotRole, kProgramRole };
  enum ItemKind { kChannelItem = 1, kProgramItem, kDetailItem, kOutputRoot };

  Cqam16(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  QTreeWidget* inputTree() const { return inputTree_; }
  QTreeWidget* outputTree() const { return outputTree_; }
  int modules() const { return modules_; }
  std::size_t programCount(int slot) const { return programs_[std::size_t(slot)].size(); }
  const WireRecord* program(int slot, int index) const;
  Cmux_modify_prginfo* editDialog() const { return dialog_; }

  // The controls' actions.
  void Refresh();
  void Analyse();
  void MultiplexTo(int channel);
  void Edit();
  void Remove();

 protected:
  void OnInitialUpdate() override;
  void OnShownAgain() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;
  void hideEvent(QHideEvent* event) override;

 private:
  enum class Sequence { kNone, kRefresh, kAnalyse, kRead, kAssign, kEdit };
  struct Selected {
    int slot = -1;
    int index = -1;
  };

  int inputGroup() const;
  int outputGroup() const;
  unsigned InputNumber(int slot) const;
  void FillModuleLists();
  void RebuildInputTree();
  void RebuildOutputTree();
  void AddProgramItems(QTreeWidgetItem* parent, int slot, int index, bool output);
  Selected SelectedProgram(const QTreeWidget* tree) const;
  void ShowCarriedChannel();
  bool SendRead(int slot, int index, bool checked);
  void SendChange(int slot, int index, std::uint32_t outputWord);
  void Finish();
  void NextInput();
  void OnRefreshReply(const ReplyView& reply);
  void OnAnalyseReply(const ReplyView& reply);
  void OnProgramReply(const ReplyView& reply);
  void OnAssignReply(const ReplyView& reply);

  QComboBox* inputGroup_;
  QComboBox* outputGroup_;
  QComboBox* multiplexTo_;
  QTreeWidget* inputTree_;
  QTreeWidget* outputTree_;
  Cmux_modify_prginfo* dialog_ = nullptr;

  std::array<std::vector<WireRecord>, 8> programs_;
  std::optional<WireRecord> caBlock_;  // kept as read; nothing on this tab uses it
  int modules_ = 0;
  Sequence sequence_ = Sequence::kNone;
  bool fullRead_ = false;
  int runSlot_ = -1;
  int runIndex_ = -1;
  Selected changed_;
};
