#pragma once
#include "pages/mux/CMuxPidListView.h"

// "PID Passthrough" of the single-table devices: a count and 5-byte entries
// (input or output mask, old PID, new PID). The two-output multiplexer (1)
// has a table per output; the 4in1 SAS modulator (66) names the channel
// chosen in the list and keeps an output mask per entry.
class CMuxPidForwardView : public CMuxPidListView {
  Q_OBJECT

 public:
  CMuxPidForwardView(PageServices& services, int parameter, QWidget* parent = nullptr);
  std::vector<std::uint8_t> HandledReplyCodes() const override;

 protected:
  QStringList RowTexts(const PidRow& row) const override;
  bool EditRow(PidRow& row, bool adding) override;
  std::size_t MaxRows() const override;
  QString FullText() const override;
  std::uint8_t ReadCommand() const override;
  std::uint8_t WriteCommand() const override;
  int WaitMs() const override { return 15000; }
  std::optional<std::vector<PidRow>> DecodeTable(std::span<const std::uint8_t> table, unsigned out) const override;
  std::vector<std::uint8_t> EncodeTable(const std::vector<PidRow>& rows) const override;

 private:
  bool masks() const { return pageParameter() == 66; }
};
