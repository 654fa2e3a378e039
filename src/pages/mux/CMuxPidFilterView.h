#pragma once
#include "pages/mux/CMuxPidListView.h"

// "PID Filter": PIDs removed from the output, kept as a 1024-byte bitmap on
// the device. The two-output multiplexer (1) has a bitmap per output; the
// 4-channel devices (15) name the channel chosen in the list.
class CMuxPidFilterView : public CMuxPidListView {
  Q_OBJECT

 public:
  CMuxPidFilterView(PageServices& services, int parameter, QWidget* parent = nullptr);
  std::vector<std::uint8_t> HandledReplyCodes() const override;

 protected:
  QStringList RowTexts(const PidRow& row) const override;
  bool EditRow(PidRow& row, bool adding) override;
  std::size_t MaxRows() const override;
  QString FullText() const override;
  std::uint8_t ReadCommand() const override;
  std::uint8_t WriteCommand() const override;
  int WaitMs() const override { return 20000; }
  std::optional<std::vector<PidRow>> DecodeTable(std::span<const std::uint8_t> table, unsigned out) const override;
  std::vector<std::uint8_t> EncodeTable(const std::vector<PidRow>& rows) const override;
};
