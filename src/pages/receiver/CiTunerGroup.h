#pragma once
#include <cstdint>

#include <QString>

class CFormTemplateView;
class FormBuilder;
struct CiSourceForm;

// The tuner controls of the CI receivers' source settings, shared by the
// single-channel source page and the four-channel monitor: one group whose
// rows follow the input type (satellite: frequency, LNB, symbol rate,
// polarisation, 22 kHz, DiSEqC; cable: frequency, symbol rate,
// constellation; terrestrial: standard and bandwidth).
namespace CiTunerGroup {

enum ControlId {
  kTypeText = 1100,
  kFrequencyEdit = 1101,
  kLnbEdit = 1102,
  kSymbolEdit = 1103,
  kPolarisationCombo = 1104,
  kToneCombo = 1105,
  kDiseqcCombo = 1106,
  kQamCombo = 1107,
  kStandardCombo = 1108,
  kBandwidthCombo = 1109,
  kGroup = 1110,
};

// Opens the group `title` in `form` and adds the rows; the terrestrial
// standard's row is captioned `standardCaption`.
void Build(FormBuilder& form, CFormTemplateView& page, const QString& title, const QString& standardCaption);
// Shows the rows of `type` (the group itself only for a tuner type) and its
// name; true for a tuner type.
bool ShowType(CFormTemplateView& page, std::uint32_t type);
// The form's tuner fields into the controls, choices only where `type` uses them.
void Fill(CFormTemplateView& page, std::uint32_t type, const CiSourceForm& form);
// The controls into the form's tuner fields, as `type` uses them.
void Read(const CFormTemplateView& page, std::uint32_t type, CiSourceForm& form);

}  // namespace CiTunerGroup
