/*
 * Shows and edits the CI receiver's source settings. The constructor lays out the tuner group, the
 * IP input, and a status column of texts, bars and lamps. Reads go through CSingleRecordView into
 * ShowRecord, and BuildPayload turns the controls back into a write based on the last read record.
 * While the page is shown, the status command is polled every kPollMs, and OnDeviceResponse routes
 * those replies to ShowStatus and leaves every other reply to the base. bitrate_ keeps the bitrate
 * extremes since the last read record, and refusedTypes_ keeps the types already reported.
 */
#include "pages/receiver/CCAMIRD_INPUT.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QGroupBox>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/framework/FormHelpers.h"
#include "pages/receiver/CiSource.h"
#include "pages/receiver/CiSourceForm.h"

namespace {

namespace C = CiSource;

QString Q(const std::string& text) { return QString::fromStdString(text); }
// Converts kbps to Mbps with three decimals, so 12345 shows as "12.345".
QString Mbps(std::int64_t kbps) { return QString::asprintf("%.3f", double(kbps) / 1000.0); }

}  // namespace

CCAMIRD_INPUT::CCAMIRD_INPUT(PageServices& services, int parameter, QWidget* parent)
    : CSingleRecordView(services, parameter, C::Layout(), kWait15s, parent) {
  RequestVersionAfterRead(true);
  RestartOnBinding(bitrate_);
  FormBuilder form(this);
  CiTunerGroup::Build(form, *this, QStringLiteral("Tuner"), QStringLiteral("Input Type"));

  form.Group(QStringLiteral("IP Input"));
  auto* address = new Ipv4AddressEdit(this);
  RegisterControl(kInputIpEdit, address);
  form.Edit(kInputPortEdit, QStringLiteral("Input Port:"), 5);
  form.Radio(kUnicastRadio, QStringLiteral("Unicast"));
  form.Radio(kMulticastRadio, QStringLiteral("Multicast"));
  // The form does not build the address editor, so its label and editor are placed at row 10,
  // columns 0 and 1, of the IP group's grid; nothing is placed if that layout is not a grid.
  if (auto* grid = qobject_cast<QGridLayout*>(form.currentGroup()->layout())) {
    grid->addWidget(new QLabel(QStringLiteral("Input IP:"), this), 10, 0);
    grid->addWidget(address, 10, 1);
  }
  auto* ipLock = new StatusIndicator(QStringLiteral("IP=>ASI Lock:"), this);
  RegisterControl(kIpLockLamp, ipLock);
  form.Text(kIpBitrateText, QStringLiteral("IP=>ASI Bitrate:"));
  form.currentGroup()->layout()->addWidget(ipLock);
  // The address box follows the casting: only a multicast address is typed.
  connect(controlAs<QRadioButton>(kMulticastRadio), &QRadioButton::toggled, address, &QWidget::setEnabled);

  form.NextColumn().Group(QStringLiteral("Status"));
  form.Text(kProgramCountText, QStringLiteral("Program Count:"));
  form.Text(kBitrateText, QStringLiteral("BitRate:"));
  form.Text(kMaxBitrateText, QStringLiteral("MAX BitRate:"));
  form.Text(kMinBitrateText, QStringLiteral("MIN BitRate:"));
  form.Text(kQualityText, QStringLiteral("Signal Quality:"));
  form.Text(kLevelText, QStringLiteral("Signal Level:"));
  form.Text(kStrengthText, QStringLiteral("Signal Strength:"));
  form.Text(kStatusWordText, QStringLiteral("Status:"));
  QWidget* status = form.currentGroup();
  // The quality and strength bars run from 0 to 100 and the level bar from 0 to 28, matching the
  // limits applied in ShowStatus.
  const std::pair<int, int> bars[] = {{kQualityBar, 100}, {kLevelBar, 28}, {kStrengthBar, 100}};
  for (const auto& [id, maximum] : bars) {
    auto* bar = new QProgressBar(this);
    bar->setRange(0, maximum);
    bar->setTextVisible(false);
    RegisterControl(id, bar);
    status->layout()->addWidget(bar);
  }
  const std::pair<int, const char*> lamps[] = {{kTunerLockLamp, " Lock Status"}, {kAsiLockLamp, "ASI Lock"},
                                               {kStatusLamp, "Status"}, {kCam1Lamp, "CAM-1"}, {kCam2Lamp, "CAM-2"}};
  for (const auto& [id, caption] : lamps) {
    auto* lamp = new StatusIndicator(QString::fromLatin1(caption), this);
    RegisterControl(id, lamp);
    status->layout()->addWidget(lamp);
  }
  AddGetSetButtons(form, kGetButton, kSetButton);
  form.Finish();
  // Starts on type 0, which ShowInputType hands to the tuner group without a message.
  ShowInputType(0);
}

std::vector<std::uint8_t> CCAMIRD_INPUT::HandledReplyCodes() const {
  return {C::kReadCommand, C::kWriteCommand, C::kStatusCommand};
}

void CCAMIRD_INPUT::ClearDeviceData() {
  CSingleRecordView::ClearDeviceData();
  // Forgetting the reported types lets a new binding hear about an unknown type again.
  refusedTypes_.clear();
  ShowInputType(0);
  for (int id : {kProgramCountText, kBitrateText, kMaxBitrateText, kMinBitrateText, kQualityText, kLevelText,
                 kStrengthText, kStatusWordText, kIpBitrateText})
    controlAs<QLabel>(id)->clear();
  for (int id : {kTunerLockLamp, kAsiLockLamp, kStatusLamp, kCam1Lamp, kCam2Lamp, kIpLockLamp})
    controlAs<StatusIndicator>(id)->setOn(false);
}

void CCAMIRD_INPUT::OnInitialUpdate() {
  // Polling starts only when a device is bound, and before the base's initial update runs.
  if (boundDevice()) StartStatusPoll(kPollTimer, kPollMs);
  CSingleRecordView::OnInitialUpdate();
}

void CCAMIRD_INPUT::OnStatusPoll() { SendCommand(C::kStatusCommand); }

bool CCAMIRD_INPUT::ShowInputType(std::uint32_t type) {
  const bool tuner = CiTunerGroup::ShowType(*this, type);
  // A type the tuner group shows returns true. Type 0 returns the group's answer silently. Any
  // other type gets the message only the first time, because insert(...).second is true only then.
  if (tuner || type == 0) return tuner;
  // Each status reply repeats the type: the operator hears about it once.
  if (refusedTypes_.insert(type).second) ShowMessage(QStringLiteral("No this type parameter!"));
  return false;
}

void CCAMIRD_INPUT::ShowRecord(const WireRecord& record) {
  // Each read record starts the min/max bitrate tracking afresh.
  bitrate_.Restart();
  const std::uint32_t type = record.Get(C::kInputType);
  ShowInputType(type);
  // Without the settings (a reply of 191 bytes or less) the controls keep their values.
  if (!record.hasTail()) return;
  const CiSourceForm form = CiSourceFormFromRecord(record);
  CiTunerGroup::Fill(*this, type, form);
  controlAs<Ipv4AddressEdit>(kInputIpEdit)->setNetworkBytes(*form.inputIp);
  controlAs<QLineEdit>(kInputPortEdit)->setText(Q(form.inputPort));
  controlAs<QRadioButton>(form.multicast ? kMulticastRadio : kUnicastRadio)->setChecked(true);
  // Enabling follows the flag directly here, because setChecked on a radio that is already checked
  // emits no toggled signal.
  control(kInputIpEdit)->setEnabled(form.multicast);
}

std::optional<std::vector<std::uint8_t>> CCAMIRD_INPUT::BuildPayload() {
  // The type comes from the last read record, not from a control, so that type's controls are read
  // back. A refusal from BuildCiSourceWrite is shown and the write is dropped.
  const std::uint32_t type = lastRead().Get(C::kInputType);
  CiSourceForm form;
  CiTunerGroup::Read(*this, type, form);
  form.inputIp = controlAs<Ipv4AddressEdit>(kInputIpEdit)->networkBytes();
  form.inputPort = controlAs<QLineEdit>(kInputPortEdit)->text().toStdString();
  form.multicast = controlAs<QRadioButton>(kMulticastRadio)->isChecked();
  TunerWriteOutcome outcome = BuildCiSourceWrite(form, lastRead());
  if (!outcome.result) {
    ShowMessage(Q(outcome.result.message));
    return std::nullopt;
  }
  return std::move(outcome.payload);
}

void CCAMIRD_INPUT::OnDeviceResponse(const ReplyView& reply) {
  if (reply.command() == C::kStatusCommand) {
    ShowStatus(reply);
    return;
  }
  CSingleRecordView::OnDeviceResponse(reply);
}

void CCAMIRD_INPUT::ShowStatus(const ReplyView& reply) {
  const auto s = C::ReadStatus(reply.payload());
  if (!s) return;
  // Only a non-tuner type in the status goes through ShowInputType and its once-only message.
  if (s->inputType != 0 && !C::IsTunerType(s->inputType)) ShowInputType(s->inputType);
  controlAs<QLabel>(kProgramCountText)->setText(QString::number(s->programs));
  bitrate_.Add(s->kbps);
  controlAs<QLabel>(kBitrateText)->setText(Mbps(s->kbps));
  // The extremes are read right after Add, so the tracker holds at least this reading.
  controlAs<QLabel>(kMaxBitrateText)->setText(Mbps(*bitrate_.maximum()));
  controlAs<QLabel>(kMinBitrateText)->setText(Mbps(*bitrate_.minimum()));
  controlAs<QLabel>(kIpBitrateText)->setText(Mbps(s->kbps));
  const bool satellite = s->inputType == C::kSatellite, cable = s->inputType == C::kCable;
  // Percent display is used for terrestrial input, or for satellite when strength is 1; satellite
  // with strength 1 and quality 7 shows "07%".
  const bool percent = (satellite && s->strength == 1) || s->inputType == C::kTerrestrial;
  controlAs<QProgressBar>(kQualityBar)->setValue(std::min(s->quality, 100));
  if (percent) controlAs<QLabel>(kQualityText)->setText(QString::asprintf("%02d%%", s->quality));
  if (cable) {
    controlAs<QLabel>(kQualityText)->setText(QString::asprintf("%d%%", s->quality));
    controlAs<QProgressBar>(kStrengthBar)->setValue(std::min(s->strength, 100));
    controlAs<QLabel>(kStrengthText)->setText(QString::number(s->strength));
  }
  // Satellite in the other mode shows the level from hundredths of a dB: 1234 shows "12.34db" and
  // puts the bar at 12, kept within 0 to 28.
  if (satellite && !percent) {
    const int whole = s->levelHundredths / 100;
    controlAs<QProgressBar>(kLevelBar)->setValue(std::clamp(whole, 0, 28));
    controlAs<QLabel>(kLevelText)->setText(QString::asprintf("%.2fdb", s->levelHundredths / 100.0));
  }
  // Status flag bits: 0x01 status, 0x02 ASI lock, 0x04 tuner lock, 0x08 IP lock, and 0x40 and 0x80
  // the two CAM slots.
  controlAs<StatusIndicator>(kStatusLamp)->setOn(s->flags & 0x01);
  controlAs<StatusIndicator>(kAsiLockLamp)->setOn(s->flags & 0x02);
  controlAs<StatusIndicator>(kTunerLockLamp)->setOn(s->flags & 0x04);
  controlAs<StatusIndicator>(kIpLockLamp)->setOn(s->flags & 0x08);
  const bool cam1 = s->flags & 0x40, cam2 = s->flags & 0x80;
  controlAs<StatusIndicator>(kCam1Lamp)->setOn(cam1);
  controlAs<StatusIndicator>(kCam2Lamp)->setOn(cam2);
  const auto name = [](const std::optional<std::string>& raw) { return QString::fromLatin1(raw.value_or("").c_str()); };
  // A slot caption shows the CAM name only when its bit is set and a name came; otherwise the
  // plain slot caption is restored.
  controlAs<StatusIndicator>(kCam1Lamp)->setCaption(cam1 && s->cam1 ? QStringLiteral("Slot-1:") + name(s->cam1)
                                                                    : QStringLiteral("CAM-1"));
  controlAs<StatusIndicator>(kCam2Lamp)->setCaption(cam2 && s->cam2 ? QStringLiteral("Slot-2:") + name(s->cam2)
                                                                    : QStringLiteral("CAM-2"));
  // The status word is shown in hex, and only when the reply carries one.
  if (s->statusWord) controlAs<QLabel>(kStatusWordText)->setText(QString::asprintf("%X", *s->statusWord));
}
