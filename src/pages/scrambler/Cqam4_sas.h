#pragma once
#include <array>
#include <cstdint>

#include "pages/framework/CFormTemplateView.h"
#include "pages/scrambler/SasScramblerData.h"

class CheckStateTree;
class QTabBar;
class QTreeWidgetItem;
class StatusIndicator;

// "Scrambler" tab of the SAS devices (per-input and multiplexing QAM
// modulators, DTMB modulators, encoders, the 16-channel IP QAM modulator):
// the four CAS connections, the encrypt period, the scramble selection of
// programs and streams, each program's AC index and ECM PID, the AC tables.
// "Get" reads the CA block (0x24), the eight AC halves (0x50) and the
// variant's programs (0x21); "Set" writes the block (0x25) and the programs
// (0x23, encoders their AC indexes with 0x22).
class Cqam4_sas : public CFormTemplateView {
  Q_OBJECT

 public:
  enum ControlId {
    kParseButton = 1300,
    kGetButton = 1301,
    kSetButton = 1302,
    kTree = 1303,
    kCasGroup = 1304,
    kProgramNameEdit = 1305,
    kProgramNumberEdit = 1306,
    kEcmPidLabel = 1307,
    kEcmPidEdit = 1308,
    kProgramSetButton = 1309,
    kAcIndexCombo = 1310,
    kEncryptPeriodEdit = 1311,
    kOutputModeCombo = 1312,
    kModuleGroupCombo = 1313,
    kCasTabs = 1314,
    kEnableCheck = 1315,
    kEcmgIpEdit = 1316,
    kEcmgPortEdit = 1317,
    kEcmChannelIdEdit = 1318,
    kEmmgTcpPortEdit = 1319,
    kEmmgUdpPortEdit = 1320,
    kEmmPidEdit = 1321,
    kEmmgModeCombo = 1322,
    kSuperCasIdEdit = 1323,
    kAcTableButton = 1324,
  };
  static constexpr int kStatusTimer = 2;
  static constexpr int kStatusPeriodMs = 1000;
  static constexpr int kWaitMs = 20000;
  static constexpr int kParseWaitMs = 80000;
  static constexpr std::uint16_t kProbedType = 0x4208;

  Cqam4_sas(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  const SasScramblerData& data() const { return data_; }
  SasScramblerData& data() { return data_; }
  SasVariant variant() const { return data_.variant(); }
  CheckStateTree* tree() const { return tree_; }
  QTabBar* casTabs() const { return tabs_; }
  StatusIndicator* indicator(int i) const { return lamps_.at(std::size_t(i)); }

  // Tree item data: roots -1 - channel; program (channel << 24) | (index << 8),
  // its stream i adds i + 1.
  static std::int64_t ProgramTag(std::size_t channel, std::size_t index) {
    return std::int64_t(channel) << 24 | std::int64_t(index) << 8;
  }
  static std::int64_t StreamTag(std::size_t channel, std::size_t index, std::size_t i) {
    return ProgramTag(channel, index) | std::int64_t(i + 1);
  }

 protected:
  void OnInitialUpdate() override;
  void OnShownAgain() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  void ClearDeviceData() override;

 private:
  enum class Step { kIdle, kProbe, kCa, kAcHalves, kPrograms, kParse, kWriteCa, kWritePrograms, kWriteEncoderAc,
                    kWriteAcTable };
  enum ReadFlag : std::uint32_t { kCaRead = 1, kAcRead = 2, kProgramsRead = 4 };
  struct Selection {
    std::size_t channel = 0;
    std::size_t index = 0;
    bool valid = false;
  };

  void SetUp();
  void OnGet();
  void OnParse();
  void OnSet();
  void OnProgramSet();
  void OnAcTable();
  void OnTabChanged(int index);
  void OnTreeSelection(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void OnAcIndexChosen(int index);
  void OnMarkClicked(QTreeWidgetItem* item);

  void Send(std::uint8_t command, const std::vector<std::uint8_t>& payload);
  void HandleCa(const ReplyView& reply);
  void HandleAcHalf(const ReplyView& reply);
  void HandleProgram(const ReplyView& reply);
  void HandleChannelProgram(const ReplyView& reply);
  void HandleQam16Program(const ReplyView& reply);
  void HandleWriteCa(const ReplyView& reply);
  void HandleWriteProgram(const ReplyView& reply);
  void HandleWriteAcHalf(const ReplyView& reply);
  void StartProgramRead();
  void AskChannelProgram();
  void FinishRead();
  void FailChain(const QString& message);
  void EndWrite();
  // The next program record to write after (channel_, index_), from `start`.
  bool NextWrittenProgram(bool start);
  void SendProgramWrite();

  void BuildTree();
  void BuildChannel(std::size_t channel);
  void BuildQam16Tree();
  void BuildEncoderTree();
  QTreeWidgetItem* Root(std::size_t channel) const;
  void ShowCasTab();
  void ShowProgramValues();
  void RefillAcIndex();
  bool CollectCasTab();
  // Stores the ECM PID box and AC index into the given program; false (with
  // the message) when the ECM PID text is refused.
  bool StoreEcmAndAc(const Selection& s);
  void WriteMarks();
  Selection SelectionOf(const QTreeWidgetItem* item) const;
  SasScramblerData::Program* ProgramOf(const Selection& s);
  std::size_t RootCount() const;
  std::uint8_t SelectedGroup() const;

  SasScramblerData data_;
  CheckStateTree* tree_ = nullptr;
  QTabBar* tabs_ = nullptr;
  std::array<StatusIndicator*, 8> lamps_{};
  int cas_ = 0;
  Step step_ = Step::kIdle;
  bool probed_ = false;
  bool supported_ = true;
  bool fullRead_ = true;
  std::size_t counter_ = 0;
  std::size_t channel_ = 0;
  std::size_t index_ = 0;
  Selection selected_;
  bool rebuilding_ = false;
};
