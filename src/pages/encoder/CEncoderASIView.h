#pragma once
#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "pages/encoder/CEncoderChainView.h"
#include "wire/WireRecord.h"

class QTreeWidget;
class QTreeWidgetItem;

// "ASI" tab of the multi-channel encoders: the programs of the encoder's
// one ASI input, analysed and listed; programs selected into the output,
// edited there (name, service id, PIDs) and removed. The device speaks the
// multiplexers' program commands with input and output channel 1. One
// record per program index serves both trees (input values on the left,
// output values on the right). Each exchange is a chain driven by replies.
class CEncoderASIView : public CEncoderChainView {
  Q_OBJECT

 public:
  enum ControlId {
    kInputTree = 1001,
    kOutputTree = 1002,
    kAnalyseButton = 1010,
    kSelectButton = 1011,
    kRefreshButton = 1013,
    kEditButton = 1014,
    kRemoveButton = 1015,
  };
  static constexpr int kWaitMs = 15000;
  static constexpr unsigned kMaxPrograms = 128;

  // Edits a copy of an output program's record; true on OK. The page opens
  // the program dialog by default; tests put their own editor in.
  using ProgramEditor = std::function<bool(WireRecord& record)>;

  CEncoderASIView(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  void setProgramEditor(ProgramEditor editor) { editor_ = std::move(editor); }

  QTreeWidgetItem* inputRoot() const { return inputRoot_; }
  QTreeWidgetItem* outputRoot() const { return outputRoot_; }
  // The program item of `programIndex` in the output (else input) tree; null if none.
  QTreeWidgetItem* ProgramItem(bool output, unsigned programIndex) const;
  // The record held for a program index; null if none.
  const WireRecord* Record(unsigned programIndex) const;

  // The names of a stream type in the input tree, the output tree and the dialog.
  static QString InputStreamName(std::uint8_t type);
  static QString OutputStreamName(std::uint8_t type);
  static QString DialogStreamLabel(int number, std::uint8_t type);

  // Reading the page refreshes the output.
  void Get() override { RefreshOut(); }

 protected:
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;

 private:
  enum Step { kAnalyse = 1, kCa, kInput, kRefresh, kSelect, kEdit, kRemove };

  void Analyse();
  void RefreshOut();
  void Select();
  void Edit();
  void Remove();

  bool Send(Step step, std::uint8_t command, const std::vector<std::uint8_t>& payload) {
    return SendStep(step, command, payload, kWaitMs);
  }

  void OnAnalysed(const ReplyView& reply);
  void OnCaList(const ReplyView& reply);
  void OnProgram(const ReplyView& reply, bool output);
  void OnSelected(const ReplyView& reply);
  void OnEdited(const ReplyView& reply);
  void OnRemoved(const ReplyView& reply);
  // The reply names the channel and program index the step last sent.
  bool AnswersStep(const ReplyView& reply) const;

  void ShowProgram(bool output, unsigned programIndex, bool flatDecimalCa = false);
  QTreeWidgetItem* SelectedProgram(QTreeWidget* tree, QTreeWidgetItem* root) const;
  void ClearPrograms(QTreeWidgetItem* root);

  std::map<unsigned, WireRecord> records_;
  std::optional<WireRecord> editCopy_;
  ProgramEditor editor_;
  std::uint8_t channel_ = 1;
  unsigned counter_ = 0;  // wide: a count of 255 cannot wrap it
  unsigned program_ = 0;
  QTreeWidget* input_ = nullptr;
  QTreeWidget* output_ = nullptr;
  QTreeWidgetItem* inputRoot_ = nullptr;
  QTreeWidgetItem* outputRoot_ = nullptr;
};
