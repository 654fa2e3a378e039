#pragma once
#include "pages/scrambler/CasFormBoxes.h"

class CFormTemplateView;

// Where a page keeps its CAS tab's controls, by control id.
struct CasTabIds {
  int enabled;
  int ecmgAddress;
  int ecmgPort;
  int ecmChannelId;
  int emmPid;
  int emmgTcpPort;
  int emmgUdpPort;
  int emmgMode;
  int superCasId;
};

// Shows `boxes` in the page's CAS tab.
void ShowCasBoxes(CFormTemplateView& page, const CasTabIds& ids, const CasFormBoxes& boxes);
// The page's CAS tab as typed.
void ReadCasBoxes(const CFormTemplateView& page, const CasTabIds& ids, CasFormBoxes& boxes);
