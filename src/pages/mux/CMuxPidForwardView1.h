#pragma once
#include "pages/mux/CMuxPidListView.h"
#include "pages/mux/ChunkedTableTransfer.h"

// "PID Passthrough" of the multi-channel devices: the table (entry count,
// then input - 1, output mask, old and new PID per entry; 8-byte entries on
// the IP QAM modulators, 102) moves in chunks of at most 1024 bytes, each
// next chunk asked for from the reply to the one before.
class CMuxPidForwardView1 : public CMuxPidListView {
  Q_OBJECT

 public:
  CMuxPidForwardView1(PageServices& services, int parameter, QWidget* parent = nullptr);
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
  void Get() override;
  void Set() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;

 private:
  bool wide() const { return pageParameter() == 102; }
  void Send(const ChunkedTableTransfer::Step& step);
  void Finish(const ChunkedTableTransfer::Step& step);

  ChunkedTableTransfer transfer_;
};
