#pragma once
#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "pages/framework/CFormTemplateView.h"
#include "pages/scrambler/ScrambleViewData.h"
#include "pages/scrambler/ScramblerCasPanel.h"
#include "pages/scrambler/ScramblerPageFrame.h"
#include "pages/scrambler/ScramblerProgramTree.h"

class StatusIndicator;

// "Scrambler" tab of the ASI scrambler (0x3101): the analysed programs and
// their scrambled streams, the four CAS connections, basic settings, fixed
// control words, the AC tables, and the CA descriptors of the CAT and PMTs.
// "Refresh" reads programs (0x21), CA record (0x24), CAS blocks (0x22),
// basic block (0x40) and control words (0x42) in one chain; "Set" writes
// them back (0x25, 0x41, 0x43, 0x2f, 0x23/0x33).
class CScrambleView : public CFormTemplateView, public ScramblerPageFrame {
  Q_OBJECT

 public:
  static constexpr int kTotalBitrateEdit = 1117;
  static constexpr int kSdtCheck = 1119;
  static constexpr int kFixCwCheck = 1120;

  enum MenuCommand { kEditCat = 32807, kEditPmt = 32808, kEditProgram = 32814 };
  static constexpr int kStatusPeriodMs = 2000;
  // Software versions from which the device speaks the newer codes, puts a
  // checked stream in the checked state, and takes PCR and stream PIDs.
  static constexpr std::uint16_t kNewCodesVersion = 0x0FFF;
  static constexpr std::uint16_t kCheckedStreamVersion = 1552;
  static constexpr std::uint16_t kEditablePidsVersion = 2184;

  CScrambleView(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  const ScrambleViewData& data() const { return data_; }
  ScramblerProgramTree* tree() const { return tree_; }
  StatusIndicator* indicator(int i) const { return lamps_.at(std::size_t(i)); }
  int selectedCas() const { return int(casIndex_); }

  // Runs the page's dialogs (exec by default); tests put their own in place.
  using DialogRunner = std::function<int(QDialog&)>;
  void setDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }
  // A context-menu command on the selected tree item.
  void RunMenuCommand(int command);


 protected:
  void OnInitialUpdate() override;
  void OnShownAgain() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnStatusPoll() override;
  void ClearDeviceData() override;

 private:
  enum class Step {
    kIdle, kParse, kPrograms, kCaRecord, kCasBlocks, kBasic, kControlWords,
    kWriteCa, kWriteBasic, kWriteControlWords, kWritePrograms, kWriteCasBlocks, kCat, kPmt, kWriteCat, kWritePmt
  };
  enum ReadFlag : std::uint32_t { kProgramsRead = 1, kCaRead = 2, kCasBlocksRead = 4 };

  void OnParse();
  void OnRefresh();
  void OnSet();
  void OnAcTable();
  void OnTabChanged(int index);
  void OnTreeSelection();
  void OnTreeMenu(const QPoint& at);

  void Send(std::uint8_t command, const std::vector<std::uint8_t>& payload, std::uint8_t segment = 1,
            std::uint8_t count = 1);
  std::optional<std::uint16_t> SoftwareVersion() const;
  bool VersionAtLeast(std::uint16_t version) const;
  bool RefuseWithoutVersion();

  void HandleProgram(const ReplyView& reply);
  void HandleCasBlock(const ReplyView& reply);
  void HandleBasic(const ReplyView& reply);
  void HandleControlWords(const ReplyView& reply);
  void ShowStatus(const ReplyView& reply);
  // Write chain: each step goes on to the next one the page holds data for.
  void WriteBasic();
  void WriteControlWords();
  void WriteProgram(std::size_t index);
  void WriteCasBlock(std::size_t n);
  void OpenPsiEditor(bool cat, std::vector<std::uint8_t> section, std::vector<std::uint8_t> head);
  void RunPsiEditor(bool cat, const std::vector<std::uint8_t>& section, std::vector<std::uint8_t> head);

  void BuildTree();
  void ShowCasTab();
  void ShowProgramValues();
  void RefillAcIndex();
  bool CollectCasTab();
  bool CollectBasicInfo();
  bool ZeroPortInAnyCas() const;
  std::size_t SelectedProgram() const;
  std::uint8_t CasBlockWriteCommand() const;

  ScrambleViewData data_;
  ScramblerProgramTree* tree_ = nullptr;
  ScramblerCasPanel* cas_ = nullptr;
  std::array<StatusIndicator*, 8> lamps_{};
  DialogRunner runDialog_;
  std::size_t casIndex_ = 0;
  Step step_ = Step::kIdle;
  bool readAll_ = false;
  std::uint8_t programCommand_ = 0x21;
  std::size_t counter_ = 0;
};
