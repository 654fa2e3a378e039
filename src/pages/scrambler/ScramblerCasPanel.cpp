/*
 * Builds the CAS group box and moves a CA entry, and one program's values, between that entry and
 * the page's controls. Every control is registered with the page under a ScramblerPageFrame id and
 * fetched back through page_.controlAs, so the methods share nothing beyond those ids. ShowEntry
 * and StoreInto pass the boxes that cover the whole entry to ScramblerCasForm through kPanelIds.
 * ShowProgram and StoreInto handle program k's ECM PID and AC index directly on the entry bytes.
 */
#include "pages/scrambler/ScramblerCasPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/Ipv4AddressEdit.h"
#include "pages/framework/ListCombo.h"
#include "pages/scrambler/AcEntryForm.h"
#include "pages/scrambler/CasTabBoxes.h"
#include "pages/scrambler/ScramblerCasEntry.h"
#include "pages/scrambler/ScramblerCasForm.h"

namespace {

namespace E = ScramblerCasEntry;

QString FromStd(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// These are the boxes that cover the whole entry, passed to ShowCasBoxes and ReadCasBoxes; the
// program name, ECM PID and AC index controls are not among them and are handled here.
constexpr CasTabIds kPanelIds{ScramblerPageFrame::kEnableCheck,      ScramblerPageFrame::kEcmgIpEdit,
                              ScramblerPageFrame::kEcmgPortEdit,     ScramblerPageFrame::kEcmChannelIdEdit,
                              ScramblerPageFrame::kEmmPidEdit,       ScramblerPageFrame::kEmmgTcpPortEdit,
                              ScramblerPageFrame::kEmmgUdpPortEdit,  ScramblerPageFrame::kEmmgModeCombo,
                              ScramblerPageFrame::kSuperCasIdEdit};

}  // namespace

ScramblerCasPanel::ScramblerCasPanel(CFormTemplateView& page) : QGroupBox(&page), page_(page) {
  page.RegisterControl(kCasGroup, this);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabBar(this);
  for (int i = 1; i <= 4; ++i) tabs_->addTab(QStringLiteral("CAS %1").arg(i));
  page.RegisterControl(kCasTabs, tabs_);
  layout->addWidget(tabs_);
  form_ = new QFormLayout;
  layout->addLayout(form_);
  // Longer text than a box's value takes is refused with a message, not cut:
  // the boxes take a character more.
  const auto edit = [&](int id, const QString& label, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(maxLength + 1);
    page.RegisterControl(id, e);
    form_->addRow(label, e);
    return e;
  };
  edit(kProgramNameEdit, QStringLiteral("Program Name:"), 31)->setReadOnly(true);
  // The list starts with no items; SetAcNames fills it from the selected CAS's AC table.
  auto* acIndex = new ListCombo({}, this);
  page.RegisterControl(kAcIndexCombo, acIndex);
  form_->addRow(QStringLiteral("AC Index"), acIndex);
  edit(kEcmPidEdit, QStringLiteral("ECM PID:0X"), 4);
  auto* enable = new QCheckBox(QStringLiteral("Enable Channel"), this);
  page.RegisterControl(kEnableCheck, enable);
  form_->addRow(enable);
  auto* ecmgIp = new Ipv4AddressEdit(this);
  page.RegisterControl(kEcmgIpEdit, ecmgIp);
  form_->addRow(QStringLiteral("ECMG IP:"), ecmgIp);
  edit(kEcmgPortEdit, QStringLiteral("ECMG Port:"), 5);
  edit(kEcmChannelIdEdit, QStringLiteral("ECM Channel ID"), 5);
  edit(kEmmPidEdit, QStringLiteral("EMM PID:0x"), 4);
  edit(kEmmgTcpPortEdit, QStringLiteral("EMMG TCP Port"), 5);
  edit(kEmmgUdpPortEdit, QStringLiteral("EMMG UDP Port"), 5);
  QStringList modes;
  for (const NamedValue& v : E::kEmmgModes) modes << FromStd(v.name);
  auto* mode = new ListCombo(modes, this);
  page.RegisterControl(kEmmgModeCombo, mode);
  form_->addRow(QStringLiteral("EMMG Mode"), mode);
  edit(kSuperCasIdEdit, QStringLiteral("Supper CAS ID 0x"), 8);
  auto* acTable = new QPushButton(QStringLiteral("AC Table"), this);
  page.RegisterControl(kAcTableButton, acTable);
  form_->addRow(acTable);
  // Gives the first title "CAS: 1", because ShowTitle takes a 0-based CAS index.
  ShowTitle(0);
}

void ScramblerCasPanel::ShowTitle(int cas) { setTitle(QStringLiteral("%1: %2").arg(QStringLiteral("CAS")).arg(cas + 1)); }

void ScramblerCasPanel::Clear() {
  for (int id : {kProgramNameEdit, kEcmPidEdit, kEcmgIpEdit, kEcmgPortEdit, kEcmChannelIdEdit, kEmmPidEdit,
                 kEmmgTcpPortEdit, kEmmgUdpPortEdit, kSuperCasIdEdit})
    page_.controlAs<QLineEdit>(id)->clear();
  page_.controlAs<QCheckBox>(kEnableCheck)->setChecked(false);
  page_.controlAs<ListCombo>(kEmmgModeCombo)->clearWireValue();
  // The AC names belong to one CAS's table, so the list itself is emptied as well as its
  // selection.
  page_.controlAs<ListCombo>(kAcIndexCombo)->setItems({});
  page_.controlAs<ListCombo>(kAcIndexCombo)->clearWireValue();
}

void ScramblerCasPanel::ShowEntry(std::span<const std::uint8_t> entry) {
  ShowCasBoxes(page_, kPanelIds, ScramblerCasForm::FromEntry(entry));
}

void ScramblerCasPanel::SetAcNames(const std::vector<std::string>& names) {
  QStringList items;
  for (const std::string& n : names) items << FromStd(AcNameText(n));
  page_.controlAs<ListCombo>(kAcIndexCombo)->setItems(items);
}

void ScramblerCasPanel::ShowProgram(std::span<const std::uint8_t> entry, std::size_t k, const QString& name) {
  auto* ecm = page_.controlAs<QLineEdit>(kEcmPidEdit);
  auto* ac = page_.controlAs<ListCombo>(kAcIndexCombo);
  page_.controlAs<QLineEdit>(kProgramNameEdit)->setText(name);
  // Program 0 means no program is selected: the name is still shown, but the ECM PID and AC index
  // are emptied instead of read.
  if (k == 0) {
    ecm->clear();
    ac->clearWireValue();
    return;
  }
  // Shown in hexadecimal without a prefix, since the label already ends in 0X; PID 0x1FF, for
  // example, shows as 1ff.
  ecm->setText(QString::number(E::EcmPid(entry, k), 16));
  ac->setWireValue(E::AcIndex(entry, k));
}

std::string ScramblerCasPanel::StoreInto(std::span<std::uint8_t> entry, std::size_t k) const {
  ScramblerCasForm form;
  ReadCasBoxes(page_, kPanelIds, form);
  // Only when a program is selected is the ECM PID box checked along with the others.
  if (k != 0) form.ecmPid = page_.controlAs<QLineEdit>(kEcmPidEdit)->text().toStdString();
  if (std::string refused = form.StoreInto(entry); !refused.empty()) return refused;
  // This runs only after the form was stored, so a refused box also leaves the program's ECM PID
  // and AC index untouched.
  if (k != 0) {
    std::uint16_t ecmPid = 0;
    // The text already passed this check inside form.StoreInto, so the result is ignored and the
    // call serves only to parse the value.
    CheckEcmPidText(*form.ecmPid, ecmPid);
    E::SetEcmPid(entry, k, ecmPid);
    // With no AC Index selected, the stored index stays as read; values above 0xFF do not fit the
    // one-byte field and are skipped.
    if (const auto index = page_.controlAs<ListCombo>(kAcIndexCombo)->wireValue(); index && *index <= 0xFF)
      E::SetAcIndex(entry, k, std::uint8_t(*index));
  }
  return {};
}
