#pragma once
#include <QString>
#include <functional>

#include "pages/framework/CFormTemplateView.h"
#include "pages/mux/MuxChannelStore.h"
#include "pages/mux/MuxProgramSource.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class WireRecord;
struct MuxChannelVariant;

// "Multiplex": per input channel the programs the device found there, per
// output channel the programs selected into the output. The operator
// analyses an input, selects programs into the output (A or B on the
// two-output multiplexer), edits and removes them. Every exchange is a
// chain of commands driven by replies; the chain takes only the reply to
// the step it last sent, renews its wait at each step and ends with it.
class CMuxChannelView : public CFormTemplateView, public MuxProgramSource {
  Q_OBJECT

 public:
  enum ControlId {
    kInputTree = 1001,
    kOutputTree = 1002,
    kAnalyseButton = 1010,
    kSelectButton = 1011,  // "Select", or "Out A" on the two-output multiplexer
    kOutBButton = 1012,
    kRefreshButton = 1013,
    kEditButton = 1014,
    kRemoveButton = 1015,
    kKeepCodeTypeCheck = 1020,
    kPidRemapCheck = 1021,
  };
  static constexpr int kWaitMs = 20000;

  // Edits a copy of an output program's record; true on OK. The page opens
  // the program dialog by default; tests put their own editor in.
  using ProgramEditor = std::function<bool(WireRecord& record)>;

  CMuxChannelView(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  void setProgramEditor(ProgramEditor editor) { editor_ = std::move(editor); }

  unsigned channelCount() const { return channels_; }
  QTreeWidget* inputTree() const { return input_; }
  QTreeWidget* outputTree() const { return output_; }
  // The tree item of a channel (out 0: input tree) or program; null if none.
  QTreeWidgetItem* ChannelItem(unsigned out, unsigned channel) const;
  QTreeWidgetItem* ProgramItem(unsigned out, unsigned channel, unsigned programIndex) const;

  // MuxProgramSource
  std::size_t OutputProgramCount() const override { return store_.OutputCount(); }
  MuxOutputProgram OutputProgram(std::size_t index) const override { return store_.OutputProgram(index); }

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;
  void OnPageTimer(int timerId) override;

 private:
  enum class Step { kIdle, kAnalyse, kCa, kInputProgram, kRefresh, kSelect, kEdit, kEditRead, kRemove };

  const MuxChannelVariant& variant() const;
  bool twoOutputs() const;
  bool transcoder() const;
  const WireLayout& RecordLayout() const;
  unsigned IpIndexLimit() const;

  void BuildTrees();
  void Analyse();
  void Select(unsigned out);
  void RefreshOut();
  void Edit();
  void Remove();

  // Sends one step of the chain and renews the wait; false (chain ended) when
  // the frame was not queued.
  bool SendStep(Step step, std::uint8_t command, std::vector<std::uint8_t> payload);
  void EndChain();
  bool SendOutputRead(unsigned out, unsigned channel, unsigned programIndex);
  void NextOutputRead(unsigned out, unsigned channel, unsigned programIndex, unsigned count);

  void OnAnalysed(const ReplyView& reply);
  void OnCaList(const ReplyView& reply);
  void OnInputProgram(const ReplyView& reply);
  void OnOutputProgram(const ReplyView& reply);
  void OnSelected(const ReplyView& reply);
  void OnRemoved(const ReplyView& reply);

  void ShowProgram(QTreeWidgetItem* channelItem, unsigned out, unsigned channel, unsigned programIndex,
                   const WireRecord& record);
  QTreeWidgetItem* SelectedItem(QTreeWidget* tree) const;
  bool keepCodeType() const;
  bool Online() const;

  MuxChannelStore store_;
  ProgramEditor editor_;
  unsigned channels_ = 8;
  Step step_ = Step::kIdle;
  std::uint8_t awaited_ = 0;
  unsigned out_ = 0, channel_ = 0, program_ = 0, count_ = 0;
  QTreeWidget* input_ = nullptr;
  QTreeWidget* output_ = nullptr;
  QCheckBox* keepCodeType_ = nullptr;
  QCheckBox* pidRemap_ = nullptr;
};
