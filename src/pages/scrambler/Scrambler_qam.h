#pragma once
#include <array>

#include "pages/framework/CFormTemplateView.h"
#include "pages/scrambler/QamScramblerData.h"

class CheckStateTree;
class QTabBar;
class QTreeWidgetItem;
class StatusIndicator;

// "Scrambler" tab of the QAM modulator with scrambler (0x3102): programs and
// their scrambled streams, the four CAS connections, the AC tables. Reads
// the programs (0x21), CA record (0x24), PID bitmap (0x37) and AC halves
// (0x50) in one chain; "Set" writes them back in the same spirit (0x25,
// 0x23, 0x38, 0x51).
class Scrambler_qam : public CFormTemplateView {
  Q_OBJECT

 public:
  enum ControlId {
    kParseButton = 1067,
    kRefreshButton = 1065,
    kSetButton = 1066,
    kTree = 1100,
    kCasTabs = 1101,
    kCasGroup = 1102,
    kProgramNameEdit = 1103,
    kAcIndexCombo = 1104,
    kEcmPidEdit = 1105,
    kEnableCheck = 1106,
    kEcmgIpEdit = 1107,
    kEcmgPortEdit = 1108,
    kEcmChannelIdEdit = 1109,
    kEmmPidEdit = 1110,
    kEmmgTcpPortEdit = 1111,
    kEmmgUdpPortEdit = 1112,
    kEmmgModeCombo = 1113,
    kSuperCasIdEdit = 1114,
    kAcTableButton = 1115,
    kEncryptPeriodEdit = 1116,
    kIpInsertEdit = 1117,
    kTsIdEdit = 1118,
  };
  static constexpr int kStatusTimer = 66;
  static constexpr int kStatusPeriodMs = 1500;
  static constexpr int kWaitMs = 20000;
  static constexpr int kParseWaitMs = 80000;

  Scrambler_qam(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  const QamScramblerData& data() const { return data_; }
  CheckStateTree* tree() const { return tree_; }
  int selectedCas() const { return cas_; }
  StatusIndicator* indicator(int i) const { return lamps_.at(std::size_t(i)); }

  // Tree item data: program k is k << 8, its stream i is (k << 8) | (i + 1).
  static std::int64_t ProgramTag(std::size_t k) { return std::int64_t(k) << 8; }
  static std::int64_t StreamTag(std::size_t k, std::size_t i) { return ProgramTag(k) | std::int64_t(i + 1); }

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  void ClearDeviceData() override;

 private:
  enum class Step { kIdle, kParse, kPrograms, kCaRecord, kBitmap, kAcHalves, kWriteCa, kWritePrograms,
                    kWriteBitmap, kWriteAc };
  enum ReadFlag : std::uint32_t { kProgramsRead = 1, kCaRead = 2, kBitmapRead = 4, kAcRead = 8 };

  void OnParse();
  void OnRefresh();
  void OnSet();
  void OnAcTable();
  void OnTabChanged(int index);
  void OnTreeSelection();
  void OnEcmPidEdited(const QString& text);
  void OnAcIndexChosen(int index);

  void Send(std::uint8_t command, const std::vector<std::uint8_t>& payload, std::uint8_t segment = 1,
            std::uint8_t count = 1);
  void FinishRead();
  void HandleProgram(const ReplyView& reply);
  void ShowStatus(const ReplyView& reply);

  void BuildTree();
  void ShowCasTab();
  void ShowProgramValues();
  void RefillAcIndex();
  // The CAS tab's boxes into the CA record; false (with the message) on a refusal.
  bool CollectCasTab();
  bool CollectBasicInfo();
  void CollectMasks();
  // Program (1-64) the selected tree item belongs to, or 0.
  std::size_t SelectedProgram() const;

  QamScramblerData data_;
  CheckStateTree* tree_ = nullptr;
  QTreeWidgetItem* root_ = nullptr;
  QTabBar* tabs_ = nullptr;
  std::array<StatusIndicator*, 10> lamps_{};
  int cas_ = 0;
  Step step_ = Step::kIdle;
  std::size_t counter_ = 0;  // the program or half the chain asked for last
  bool showingTab_ = false;
};
