#pragma once
#include <map>

#include "pages/framework/CSingleRecordView.h"

class QTabBar;

// "Program" tab of the four-channel CI receiver: per channel tab the
// channel's source as the signal monitor reads it (0x70, shown above the
// list; its settings are edited on the monitor tab) and the
// programs of that channel's input ("Read", 0x20), each passed in the clear,
// descrambled by a CAM or dropped, and sent to an IP output by index,
// unicast or multicast ("Send", 0x22). "Send" refuses more than eight
// multicast outputs on a channel and an IP index that another program (of
// any channel read) already uses.
class Ccam4ird_decrypt : public CSingleRecordView {
  Q_OBJECT

 public:
  enum ControlId {
    kChannelTabs = 1170,
    kProgramList = 1171,
    kOperateCombo = 1172,
    kIpIndexEdit = 1173,
    kMulticastCheck = 1174,
    kReadButton = 1175,
    kSendButton = 1176,
    kSourceText = 1177,
  };
  enum Column { kNumberColumn, kNameColumn, kProgramColumn, kStreamsColumn, kStatusColumn, kIpColumn, kCastColumn };

  Ccam4ird_decrypt(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;

 protected:
  void ClearDeviceData() override;
  void ShowRecord(const WireRecord& record) override;
  std::optional<std::vector<std::uint8_t>> BuildPayload() override;
  std::vector<std::uint8_t> ReadRequest() const override;
  void OnDeviceResponse(const ReplyView& reply) override;

 private:
  int SelectedProgram() const;
  void ShowRow(int row);
  void ShowSelected();
  void OperationChosen();
  void CastingChosen();
  std::uint8_t shownChannel() const;
  void ShowSource(const ReplyView& reply);

  QTabBar* tabs_ = nullptr;
  WireRecord working_;                               // the shown channel's list with the operator's choices
  std::map<std::uint32_t, WireRecord> channels_;     // each channel's list as last read or sent
  std::optional<WireRecord> sending_;
};
