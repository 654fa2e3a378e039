/*
 * Extends the CI IRD program view with the two slots' CAS ID edits and a "Set ECM" button added as
 * a row below the base view's layout, and a double click on a program that sends its service id.
 * Before sending operations it warns when more programs would be output than the device carries.
 * After a program reply that leaves the analysis chain idle it checks the device's software
 * version, telling the operator once. The ECM write's own answer is not passed on.
 */
#include "pages/receiver/Ccam_ird_mux.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pages/framework/ReportList.h"
#include "pages/receiver/CiMuxEcm.h"
#include "wire/FieldEntry.h"
#include "wire/WireRecord.h"

namespace {

namespace A = CiAnalysis;
// A record whose first byte holds this value is not counted as an output program.
constexpr std::uint8_t kDeleteOperation = 3;

}  // namespace

Ccam_ird_mux::Ccam_ird_mux(PageServices& services, int parameter, QWidget* parent)
    : CCAMIRDView(services, parameter, A::kMuxForm, parent) {
  auto* row = new QHBoxLayout;
  const std::pair<int, const char*> edits[] = {{kCi1CasEdit, "CI-1 CAS ID:0X"}, {kCi2CasEdit, "CI-2 CAS ID:0X"}};
  for (const auto& [id, caption] : edits) {
    row->addWidget(new QLabel(QString::fromLatin1(caption), this));
    auto* edit = new QLineEdit(this);
    // Four hex digits; the caption already shows the "0X" prefix.
    edit->setMaxLength(4);
    RegisterControl(id, edit);
    row->addWidget(edit);
  }
  auto* setEcm = new QPushButton(QStringLiteral("Set ECM"), this);
  RegisterControl(kSetEcmButton, setEcm);
  row->addWidget(setEcm);
  row->addStretch();
  qobject_cast<QBoxLayout*>(layout())->addLayout(row);
  connect(setEcm, &QPushButton::clicked, this, [this] { SetEcm(); });
  // A double click sends the program's service id, as its "Set" does.
  connect(controlAs<ReportList>(kProgramList), &QTableWidget::itemDoubleClicked, this, [this] { SetServiceId(); });
}

std::vector<std::uint8_t> Ccam_ird_mux::HandledReplyCodes() const {
  std::vector<std::uint8_t> codes = CCAMIRDView::HandledReplyCodes();
  codes.push_back(CiMuxEcm::kWriteCommand);
  return codes;
}

void Ccam_ird_mux::ClearDeviceData() {
  CCAMIRDView::ClearDeviceData();
  versionTold_ = false;
  for (int id : {kCi1CasEdit, kCi2CasEdit}) controlAs<QLineEdit>(id)->clear();
}

void Ccam_ird_mux::SetOperations() {
  if (!Online() || isBusy()) return;
  std::size_t out = 0;
  // Records 1 through programCount are counted, skipping missing ones. E.g. 40 programs with 5
  // marked for deletion give 35 > 32, a warning naming "35,32", and the operations are still sent.
  for (std::size_t index = 1; index <= chain().programCount(); ++index)
    if (const auto* record = chain().Record(index); record && (*record)[0] != kDeleteOperation) ++out;
  // The device takes the operations and drops what it cannot carry; the operator is told.
  if (out > kMaxOutputPrograms)
    ShowMessage(QStringLiteral("Warning:Too many channels,Can not output some channels,%1,%2 !")
                    .arg(out)
                    .arg(kMaxOutputPrograms));
  CCAMIRDView::SetOperations();
}

void Ccam_ird_mux::SetEcm() {
  if (!Online() || isBusy()) return;
  WireRecord ecm(CiMuxEcm::Layout());
  const std::pair<int, const WireField*> edits[] = {{kCi1CasEdit, &CiMuxEcm::kCi1CasId},
                                                    {kCi2CasEdit, &CiMuxEcm::kCi2CasId}};
  for (const auto& [id, field] : edits)
    if (auto result = ApplyFieldEntry(ecm, *field, controlAs<QLineEdit>(id)->text().trimmed().toStdString()); !result) {
      ShowMessage(QString::fromStdString(result.message));
      return;
    }
  // Shows back the stored values as four uppercase hex digits, e.g. "b1" becomes "00B1".
  for (const auto& [id, field] : edits) controlAs<QLineEdit>(id)->setText(QString::asprintf("%04X", ecm.Get(*field)));
  const auto payload = ecm.Encode();
  Send({CiMuxEcm::kWriteCommand, payload}, kWaitMs);
}

void Ccam_ird_mux::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() == CiMuxEcm::kWriteCommand) return;  // the base ends the wait
  CCAMIRDView::OnDeviceResponse(reply);
  // The check runs only once the chain has stopped, i.e. after the analysis's last program reply.
  if (reply.command() == A::kProgram && !chain().running()) CheckVersion();
}

// The version the device last reported (the workspace asks when the device
// is selected; the analysis asks again after its last program).
void Ccam_ird_mux::CheckVersion() {
  // The upper 16 bits hold the software version: 0x03150000 gives 0x315, below 0x316, so "315" is
  // reported; a word of 0 tells nothing and shows no message.
  const std::uint32_t word = boundDevice() ? boundDevice()->versionWord.load() : 0;
  const unsigned software = word >> 16;
  if (versionTold_ || word == 0 || software >= kLeastVersion) return;
  versionTold_ = true;
  ShowMessage(QString::asprintf("Please Update SW version %03x to >= 3.16", software));
}
