#pragma once
#include <array>
#include <optional>
#include <vector>

#include "pages/framework/CFormTemplateView.h"
#include "wire/WireRecord.h"

class QGroupBox;

// "Output Set" of the multiplexers: the output's total bitrate, TS ID,
// original network ID, IP insertion and inserted tables; read with 0x33,
// written with 0x34. Page parameter 1 (two outputs) reads A then B, the
// read of B sent from A's reply, and writes them the same way; 20, 39 and 86
// read all outputs in one record with IP destinations or input bitrates.
class CMuxMiscView : public CFormTemplateView {
  Q_OBJECT

 public:
  static constexpr int kWaitMs = 15000;
  static constexpr int kMaxBlocks = 4;
  static constexpr int kMaxIpRows = 4;
  static constexpr int kMaxInputBitrates = 16;
  enum ControlId {
    kSetButton = 1222,
    kGetButton = 1224,
    // Output block k: kBlockBase + kBlockStride * k + offset.
    kBlockBase = 2000,
    kBlockStride = 20,
    kBitrateOffset = 0,
    kTsIdOffset = 1,
    kNetworkIdOffset = 2,
    kIpInsertOffset = 3,
    kTableCheckOffset = 4,  // five checks: PAT, SDT, NIT, PMT, CAT
    // IP row r: kIpRowBase + kIpRowStride * r + offset.
    kIpRowBase = 2200,
    kIpRowStride = 10,
    kIpEnableOffset = 0,
    kIpAddressOffset = 1,
    kIpPortOffset = 2,
    kIpGroup = 2290,
    // Input bitrate read-outs.
    kInputBitrateBase = 2300,
    kInputBitrateGroup = 2390,
  };
  static int BlockControl(int block, int offset) { return kBlockBase + kBlockStride * block + offset; }
  static int IpRowControl(int row, int offset) { return kIpRowBase + kIpRowStride * row + offset; }

  CMuxMiscView(PageServices& services, int parameter, QWidget* parent = nullptr);

  void Get();
  void Set();
  std::vector<std::uint8_t> HandledReplyCodes() const override;
  int blockCount() const { return int(places_.size()); }

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;
  void OnShownAgain() override;

 private:
  // Where an output block sits: which record, from which byte, with or without the table flags.
  struct BlockPlace {
    std::size_t record;
    std::size_t base;
    bool tables;
  };
  enum class Step { kIdle, kRead, kWrite };

  bool twoOutputs() const;
  std::vector<std::uint8_t> ReadRequest(std::size_t record) const;
  void SendStep();
  void ShowRecords();
  // The records with the controls' values, or nothing once the operator was told why not.
  std::optional<std::vector<WireRecord>> EditedRecords();

  const WireLayout* layout_;
  std::vector<BlockPlace> places_;
  std::vector<WireRecord> records_;
  std::size_t ipRows_ = 0;
  std::size_t inputBitrates_ = 0;
  Step step_ = Step::kIdle;
  std::size_t stepRecord_ = 0;
  std::vector<std::vector<std::uint8_t>> writes_;
  QGroupBox* ipGroup_ = nullptr;
};
