/*
 * Builds the SAS access-criteria list dialog on a SasAcTable form, then loads the given table into
 * it.
 */
#include "pages/scrambler/Cqam4sas_ac.h"

Cqam4sas_ac::Cqam4sas_ac(Prompter& prompter, int cas, const std::vector<std::uint8_t>& table, QWidget* parent)
    : CACListDlg(prompter, cas, AcEntryList::Form::kSasAcTable, parent) {
  Build();
  LoadTable(table, {});
}
