#pragma once
#include "pages/scrambler/CACListDlg.h"

// The access-criteria list of the SAS page: the same list on a SasAcTable,
// without ECM IDs. It edits a copy: "Cancel" leaves the page's table as it was.
class Cqam4sas_ac : public CACListDlg {
  Q_OBJECT

 public:
  Cqam4sas_ac(Prompter& prompter, int cas, const std::vector<std::uint8_t>& table, QWidget* parent = nullptr);
};
