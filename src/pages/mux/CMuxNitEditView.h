#pragma once
#include <cstdint>
#include <vector>

#include "pages/framework/CFormTemplateView.h"
#include "pages/mux/NitExchangeForms.h"
#include "psi/NitForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

// "Edit NIT": reads the device's NIT (0x2F) into a form of network,
// private network descriptors and transport streams, composes a complete
// NIT section from the form and writes it (0x30); saves and reads ".nit" files.
class CMuxNitEditView : public CFormTemplateView {
  Q_OBJECT
 public:
  enum ControlId {
    kChannelLabel = 1,
    kChannelCombo,
    kNetworkIdEdit,
    kNetworkNameEdit,
    kVersionEdit,
    kNetworkDescriptorCheck,
    kNetworkDescriptorList,
    kStreamList,
    kGetButton,
    kSetButton,
    kGetBButton,
    kSetBButton,
    kSaveLocalButton,
    kReadLocalButton,
    kStreamAddButton,
    kStreamEditButton,
    kStreamDeleteButton,
    kStreamClearButton,
  };
  static constexpr std::uint32_t kNitRead = 1;

  CMuxNitEditView(PageServices& services, int parameter, QWidget* parent = nullptr);

  std::vector<std::uint8_t> HandledReplyCodes() const override;

  // The operator's actions. `channel`: 0 for the list or the fixed byte, 1/2 for A/B.
  void Get(int button = 0);
  void Set(int button = 0);
  bool SaveLocal(const QString& path);
  bool ReadLocal(const QString& path);
  // Reads the controls into the form; false (with the message shown) when a typed number is refused.
  bool ReadControls();
  NitForm& form() { return form_; }
  const std::vector<std::uint8_t>& buffer() const { return buffer_; }
  int activeParameter() const { return active_->parameter; }
  void AddStream(const NitTransportStream& stream);
  void RefreshForm();

 protected:
  void OnInitialUpdate() override;
  void OnDeviceResponse(const ReplyView& reply) override;
  void OnPageTimer(int timerId) override;
  void ClearDeviceData() override;

 private:
  void ApplyVariant(const NitExchangeForm& form);
  void ParseBuffer();
  std::vector<std::uint8_t> Compose(bool* ok);
  void EditStream(int row);

  const NitExchangeForm* catalogue_;
  const NitExchangeForm* active_;
  NitForm form_;
  std::vector<std::uint8_t> buffer_;
  NitReadSequence read_;
  std::uint8_t setChannel_ = 0;
};
