#pragma once
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "pages/framework/CFormTemplateView.h"
#include "wire/WireRecord.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Cmux_modify_prginfo;

// "Multiplex" tab of the multi-input devices: analyse an input (0x20, then
// its programs one by one with 0x21), select a program into outputs A-D and
// remove it (0x22), edit its output values (0x23), and on every showing read
// the CA block (0x24) and then every program of every input of the chosen
// group. Polls the output bitrates (0x40) every 2 seconds while shown.
class Cmuxip : public CFormTemplateView {
  Q_OBJECT

 public:
  static constexpr int kMaxInputs = 64;
  static constexpr int kPollTimer = 64;
  static constexpr int kPollMs = 2000;
  static constexpr int kAnalyseWaitMs = 80000;
  static constexpr int kSelectWaitMs = 20000;
  enum ControlId {
    kPidRemapCheck = 1019,
    kRefreshButton = 1065,
    kEditButton = 1799,
    kRemoveButton = 1800,
    kOutAButton = 1808,  // to 1811 for D
    kAnalyseButton = 1812,
    kInputTree = 1900,
    kOutputTree = 1901,
    kGroupCombo = 1902,
    kBitrateLabelA = 1910,  // to 1913 for D
  };
  // Item data of the trees' items.
  enum ItemRole { kKindRole = 0x0100 + 1, kInputRole, kProgramRole };
  enum ItemKind { kChannelItem = 1, kProgramItem, kDetailItem, kOutputRoot };

  Cmuxip(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  QTreeWidget* inputTree() const { return inputTree_; }
  QTreeWidget* outputTree() const { return outputTree_; }
  int inputItemCount() const;
  int outputCount() const;
  // The device's input index of input tree item `item` (0-based) in the selected group.
  int InputIndexOfItem(int item) const;
  std::size_t programCount(int input) const { return programs_[std::size_t(input)].size(); }
  const WireRecord* program(int input, int index) const;
  Cmux_modify_prginfo* editDialog() const { return dialog_; }

  // The buttons' actions.
  void Analyse();
  void SelectInto(int output);
  void Edit();
  void Remove();
  void RefreshOut();

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  void ClearDeviceData() override;
  void showEvent(QShowEvent* event) override;
  void OnShownAgain() override;
  void hideEvent(QHideEvent* event) override;

 private:
  enum class Sequence { kNone, kAnalyse, kReadAll, kSelect, kEdit, kCa };
  struct Selected {
    int input = -1;
    int program = -1;
  };

  bool Online() const;
  bool usesItemData() const;
  int groupBase() const;
  int groupInputCount(const ReplyView* caReply) const;
  void LayOut();
  void Relabel();
  void RebuildInputTree();
  void RebuildOutputTree();
  void AddProgramItems(QTreeWidgetItem* parent, int input, int index, bool output);
  Selected SelectedProgram(bool inOutputTree) const;
  bool SendProgramRead(int input, int program, bool checked);
  void InputDone();
  void Finish();
  void OnAnalyseReply(const ReplyView& reply);
  void OnProgramReply(const ReplyView& reply);
  void OnSelectReply(const ReplyView& reply);
  void OnCaReply(const ReplyView& reply);

  QTreeWidget* inputTree_;
  QTreeWidget* outputTree_;
  QComboBox* group_;
  QLabel* groupLabel_ = nullptr;
  std::array<QPushButton*, 4> outButtons_{};
  std::array<QLabel*, 4> bitrates_{};
  Cmux_modify_prginfo* dialog_ = nullptr;

  std::array<std::vector<WireRecord>, kMaxInputs> programs_;
  std::array<bool, kMaxInputs> analysed_{};
  std::optional<WireRecord> caBlock_;
  int modules_ = 0;
  Sequence sequence_ = Sequence::kNone;
  int runInput_ = -1;
  int runProgram_ = -1;
  int lastInput_ = -1;  // the reading-all sequence's last input
  Selected edited_;
};
