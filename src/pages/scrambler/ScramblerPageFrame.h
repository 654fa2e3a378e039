#pragma once
#include <QGroupBox>
#include <initializer_list>
#include <span>

class CFormTemplateView;
class StatusIndicator;

// What the ASI scrambler pages share around their own boxes: the control
// ids they have in common, the "CAS Connect Status" lamps, and the page's
// frame (program tree left, groups right, "Parse", "Refresh", "Set" below).
struct ScramblerPageFrame {
  // Control ids.
  static constexpr int kParseButton = 1067;
  static constexpr int kRefreshButton = 1065;
  static constexpr int kSetButton = 1066;
  static constexpr int kTree = 1100;
  static constexpr int kCasTabs = 1101;
  static constexpr int kCasGroup = 1102;
  static constexpr int kProgramNameEdit = 1103;
  static constexpr int kAcIndexCombo = 1104;
  static constexpr int kEcmPidEdit = 1105;
  static constexpr int kEnableCheck = 1106;
  static constexpr int kEcmgIpEdit = 1107;
  static constexpr int kEcmgPortEdit = 1108;
  static constexpr int kEcmChannelIdEdit = 1109;
  static constexpr int kEmmPidEdit = 1110;
  static constexpr int kEmmgTcpPortEdit = 1111;
  static constexpr int kEmmgUdpPortEdit = 1112;
  static constexpr int kEmmgModeCombo = 1113;
  static constexpr int kSuperCasIdEdit = 1114;
  static constexpr int kAcTableButton = 1115;
  static constexpr int kEncryptPeriodEdit = 1116;
  static constexpr int kTsIdEdit = 1118;
  static constexpr int kStatusTimer = 66;
  static constexpr int kWaitMs = 20000;
  static constexpr int kParseWaitMs = 80000;

  // ECMG1-4 and EMMG1-4 first, then `more` captions, one lamp each into `lamps`.
  static QGroupBox* StatusGroup(QWidget* parent, std::span<StatusIndicator*> lamps,
                                std::initializer_list<const char*> more = {});
  // Lays the page out and registers its three buttons.
  static void LayOut(CFormTemplateView& page, QWidget* tree, std::initializer_list<QWidget*> right);
};
