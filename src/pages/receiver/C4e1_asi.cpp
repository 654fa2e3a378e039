/*
 * The E1 adapter's page. It builds a form with a mode combo, five lamps and two bitrate labels.
 * CPolledRecordView reads the settings and polls the status, then calls ShowRecord and ShowStatus
 * with the decoded records. BuildPayload starts from the last record read, so bytes the page does
 * not show go back unchanged, and it changes only the mode byte.
 */
#include "pages/receiver/C4e1_asi.h"

#include <QComboBox>
#include <QLabel>

#include "pages/framework/FormBuilder.h"
#include "pages/framework/FormHelpers.h"
#include "pages/framework/ListCombo.h"
#include "pages/framework/StatusIndicator.h"
#include "pages/receiver/AdapterSettings.h"
#include "pages/receiver/GatewayPageParts.h"

namespace {
namespace E = E1Mode;
namespace P = GatewayPageParts;
}  // namespace

C4e1_asi::C4e1_asi(PageServices& services, int parameter, QWidget* parent)
    : CPolledRecordView(services, parameter, E::Layout(), E::StatusLayout(), kWait20s, parent) {
  FormBuilder form(this);
  form.Group(QStringLiteral("E1 Mode"));
  form.Combo(kModeCombo, QStringLiteral("E1 Mode:"), ListNames(E::kModes));
  form.NextColumn().Group(QStringLiteral("Monitor"));
  // Lamp ids are kE1Lamp + link, which gives 5310 to 5313 for links 1 to 4.
  for (int link = 0; link < kLinks; ++link)
    form.Field(kE1Lamp + link, QString(), new StatusIndicator(QStringLiteral("E1 %1 LOCK").arg(link + 1), this));
  form.Field(kAsiLamp, QString(), new StatusIndicator(QStringLiteral("ASI LOCK"), this));
  form.Field(kAsiToE1Bitrate, QStringLiteral("ASI=>E1"), new QLabel(this), QStringLiteral("Mbps"));
  form.Field(kE1ToAsiBitrate, QStringLiteral("E1=>ASI"), new QLabel(this), QStringLiteral("Mbps"));
  AddGetSetButtons(form);
  form.Finish();
  // The adapter answers its read at once; only the write waits.
  ReadWithoutWait();
}

void C4e1_asi::ShowStatus(const WireRecord& status) {
  controlAs<QLabel>(kAsiToE1Bitrate)->setText(P::Mbps(status.Get(E::kAsiToE1Kbps)));
  controlAs<QLabel>(kE1ToAsiBitrate)->setText(P::Mbps(status.Get(E::kE1ToAsiKbps)));
  const std::uint32_t lock = status.Get(E::kLock);
  // Bit n of the lock byte lights link n's lamp. For example, lock 0x13 lights E1 1, E1 2 and ASI.
  for (int link = 0; link < kLinks; ++link) controlAs<StatusIndicator>(kE1Lamp + link)->setOn((lock >> link) & 1);
  controlAs<StatusIndicator>(kAsiLamp)->setOn(lock & E::kAsiLockBit);
}

void C4e1_asi::ShowRecord(const WireRecord& record) {
  // Modes 1-4 are the entries; any other leaves nothing selected and goes back as read.
  const std::uint32_t mode = record.Get(E::kMode);
  // The combo index is the mode minus one: mode 3 selects "3*E1" at index 2.
  controlAs<QComboBox>(kModeCombo)->setCurrentIndex(mode >= 1 && mode <= 4 ? int(mode) - 1 : -1);
}

std::optional<std::vector<std::uint8_t>> C4e1_asi::BuildPayload() {
  WireRecord record = lastRead();
  const int index = controlAs<QComboBox>(kModeCombo)->currentIndex();
  // Adding one maps the index back to a mode. With nothing selected, the mode byte keeps the value
  // that was read.
  if (index >= 0) record.Set(E::kMode, std::uint32_t(index + 1));
  return record.Encode();
}
