#pragma once
#include <optional>
#include <vector>

#include "pages/framework/CFormTemplateView.h"
#include "pages/receiver/CiAnalysis.h"

class ListCombo;
class ReportList;

// "Program" tab of the single-channel CI receiver: analyses the chosen source
// ("Parse", 80 s; "Refresh" from the CAT on, also when shown while idle),
// lists the programs with their streams and CA data and the CAT, lets the
// operator choose per program "Bypass", "CI-1", "CI-2" or "Delete" and the
// output parameters ("Set", 0x22), change a service id (0x23), and switch
// the device's source (0x35).
class CCAMIRDView : public CFormTemplateView {
  Q_OBJECT

 public:
  static constexpr int kParseWaitMs = 80000;
  static constexpr int kWaitMs = 20000;
  enum ControlId {
    kSourceCombo = 2000,
    kParseButton = 2001,
    kRefreshButton = 2002,
    kOperateCombo = 2003,
    kSetButton = 2004,
    kProgramList = 2005,
    kStreamList = 2006,
    kProgramCaList = 2007,
    kCatList = 2008,
    kBitrateEdit = 2009,
    kTsIdEdit = 2010,
    kNetworkIdEdit = 2011,
    kIpInsertEdit = 2012,
    kServiceIdEdit = 2013,
    kServiceIdSetButton = 2014,
  };

  CCAMIRDView(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;
  void Parse();
  void Refresh();
  virtual void SetOperations();
  void SetServiceId();
  void ChooseSource(int position);
  const CiAnalysis::Chain& chain() const { return chain_; }

 protected:
  // A page that speaks the analysis in another form (the multiplexing receiver's).
  CCAMIRDView(PageServices& services, int parameter, const CiAnalysis::Form& form, QWidget* parent);
  bool Online() const;
  void Send(const CiAnalysis::Request& request, int limitMs, bool chain = false);
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void ClearDeviceData() override;

 private:
  void ClearLists();
  void ShowPrograms();
  void ShowCat();
  void ShowSelectedProgram();
  void OperationChosen(int position);
  int SelectedIndex() const;

  const CiAnalysis::Form form_;
  CiAnalysis::Chain chain_;
  // The output parameters a form that writes them apart sends after the operations.
  std::optional<std::vector<std::uint8_t>> pendingOutput_;
  int analysedSource_ = 0;  // position + 1 of the last analysed source
  bool choosingSource_ = false;
};
