/*
 * Copies CasFormBoxes to and from a page's CAS tab controls, which are found by the ids in
 * CasTabIds. Both directions walk the same table of control id and member pointer pairs, so the
 * seven text boxes map the same way each time.
 */
#include "pages/scrambler/CasTabBoxes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <array>
#include <utility>

#include "pages/framework/CFormTemplateView.h"
#include "pages/framework/ListCombo.h"

namespace {

// The text boxes of the tab with the member each shows.
auto TextBoxes(const CasTabIds& ids) {
  using Member = std::string CasFormBoxes::*;
  // A new text member needs an entry here and a matching array size.
  return std::array<std::pair<int, Member>, 7>{{{ids.ecmgAddress, &CasFormBoxes::ecmgAddress},
                                                {ids.ecmgPort, &CasFormBoxes::ecmgPort},
                                                {ids.ecmChannelId, &CasFormBoxes::ecmChannelId},
                                                {ids.emmPid, &CasFormBoxes::emmPid},
                                                {ids.emmgTcpPort, &CasFormBoxes::emmgTcpPort},
                                                {ids.emmgUdpPort, &CasFormBoxes::emmgUdpPort},
                                                {ids.superCasId, &CasFormBoxes::superCasId}}};
}

}  // namespace

void ShowCasBoxes(CFormTemplateView& page, const CasTabIds& ids, const CasFormBoxes& boxes) {
  page.controlAs<QCheckBox>(ids.enabled)->setChecked(boxes.enabled);
  for (const auto& [id, member] : TextBoxes(ids))
    page.controlAs<QLineEdit>(id)->setText(QString::fromStdString(boxes.*member));
  // An unset EMMG mode selects wire value 0.
  page.controlAs<ListCombo>(ids.emmgMode)->setWireValue(boxes.emmgMode.value_or(0));
}

void ReadCasBoxes(const CFormTemplateView& page, const CasTabIds& ids, CasFormBoxes& boxes) {
  boxes.enabled = page.controlAs<QCheckBox>(ids.enabled)->isChecked();
  for (const auto& [id, member] : TextBoxes(ids)) boxes.*member = page.controlAs<QLineEdit>(id)->text().toStdString();
  // The combo's wire value is carried as it is, including when it has none.
  boxes.emmgMode = page.controlAs<ListCombo>(ids.emmgMode)->wireValue();
}
