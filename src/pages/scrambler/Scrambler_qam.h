#pragma once
#include <array>

#include "pages/framework/CFormTemplateView.h"
#include "pages/scrambler/QamScramblerData.h"
#include "pages/scrambler/ScramblerCasPanel.h"
#include "pages/scrambler/ScramblerPageFrame.h"
#include "pages/scrambler/ScramblerProgramTree.h"

class StatusIndicator;

// "Scrambler" tab of the QAM modulator with scrambler (0x3102): programs and
// their scrambled streams, the four CAS connections, the AC tables. Reads
// the programs (0x21), CA record (0x24), PID bitmap (0x37) and AC halves
// (0x50) in one chain; "Set" writes them back in the same spirit (0x25,
// 0x23, 0x38, 0x51).
class Scrambler_qam : public CFormTemplateView, public ScramblerPageFrame {
  Q_OBJECT

 public:
  static constexpr int kIpInsertEdit = 1117;

  static constexpr int kStatusPeriodMs = 1500;

  Scrambler_qam(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  const QamScramblerData& data() const { return data_; }
  ScramblerProgramTree* tree() const { return tree_; }
  int selectedCas() const { return casIndex_; }
  StatusIndicator* indicator(int i) const { return lamps_.at(std::size_t(i)); }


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
  // Program (1-64) the selected tree item belongs to, or 0.
  std::size_t SelectedProgram() const;

  QamScramblerData data_;
  ScramblerProgramTree* tree_ = nullptr;
  ScramblerCasPanel* cas_ = nullptr;
  std::array<StatusIndicator*, 10> lamps_{};
  int casIndex_ = 0;
  Step step_ = Step::kIdle;
  std::size_t counter_ = 0;  // the program or half the chain asked for last
};
