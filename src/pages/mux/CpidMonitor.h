#pragma once
#include "pages/framework/CFormTemplateView.h"

class ReportList;

// "PID Monitor" of the ASI scrambler: "Get" (and every showing) clears the
// list and asks for the bitmap of present PIDs (0x70); the reply lists them
// in ascending order.
class CpidMonitor : public CFormTemplateView {
  Q_OBJECT

 public:
  static constexpr int kWaitMs = 20000;
  enum ControlId { kGetButton = 1224, kPidList = 1225 };

  CpidMonitor(PageServices& services, int parameter, QWidget* parent = nullptr);

  void Get();
  std::vector<std::uint8_t> HandledReplyCodes() const override;
  ReportList* list() const { return list_; }

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;
  void OnShownAgain() override;

 private:
  ReportList* list_;
};
