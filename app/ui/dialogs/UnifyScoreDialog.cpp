/*
 * Edits the score-unifying options through check boxes and radio pairs. The option fields are the
 * shared state: ShowModal copies them into the controls, clicks on some boxes copy the controls
 * back, and EnableBases then greys the choices whose kind is off. Callers set the fields before
 * ShowModal and read them after OK.
 */
#include "app/ui/dialogs/UnifyScoreDialog.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

CUnifyScoreDialog::CUnifyScoreDialog(wxWindow* parent) : wxDialog(parent, kTemplateId, "Unify Score") {
  unifyKeys = true;
  keyBase = kBasedOnFirstMeasure;
  spacingBase = kBasedOnActiveSystem;
  auto* column = new wxBoxSizer(wxVERTICAL);
  const auto indented = [&](wxWindow* control) { column->Add(control, 0, wxLEFT | wxBOTTOM, 30); };
  const auto kind = [&](int id, const char* text) {
    auto* box = new wxCheckBox(this, id, text);
    column->Add(box, 0, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 6);
    return box;
  };
  m_keys = kind(kIdUnifyKeys, "Unify Key Signatures");
  m_keyBase[0] = new wxRadioButton(this, kIdKeyTopmost, "Based on Topmost Staffline", wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
  m_keyBase[1] = new wxRadioButton(this, kIdKeyFirstMeasure, "Based on First Measure");
  indented(m_keyBase[0]);
  indented(m_keyBase[1]);
  m_times = kind(kIdUnifyTimes, "Unify Time Signatures");
  m_clefs = kind(kIdUnifyClefs, "Unify Clef Signs");
  m_parse = new wxCheckBox(this, kIdParseChanges, "Parse for changes");
  indented(m_parse);
  m_spacing = kind(kIdUnifySpacing, "Unify System, Staff and Line Spacing");
  // wxRB_GROUP starts a second group here, so choosing a spacing base leaves the key base alone.
  m_spacingBase[0] = new wxRadioButton(this, kIdSpacingActive, "Based on active System", wxDefaultPosition,
                                       wxDefaultSize, wxRB_GROUP);
  m_spacingBase[1] = new wxRadioButton(this, kIdSpacingFirst, "Based on 1st System");
  indented(m_spacingBase[0]);
  indented(m_spacingBase[1]);
  m_dontLaunch = kind(kIdDontLaunch, "Do not launch Unify Score after Recognition");
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
  // Time signatures are missing because no other control depends on that box; its state is picked
  // up by the next full transfer.
  for (int id : {kIdUnifyKeys, kIdUnifyClefs, kIdUnifySpacing}) {
    Bind(wxEVT_CHECKBOX, &CUnifyScoreDialog::OnKindChange, this, id);
  }
  Bind(wxEVT_CHECKBOX, &CUnifyScoreDialog::OnDontLaunch, this, kIdDontLaunch);
}

int CUnifyScoreDialog::ShowModal() {
  // The caller's values are set by now.
  (void)TransferDataToWindow();
  // Must follow the transfer's source values, not the clicks: it looks at the fields, so they have
  // to be set by the caller before this point.
  EnableBases();
  return wxDialog::ShowModal();
}

bool CUnifyScoreDialog::TransferDataToWindow() {
  m_keys->SetValue(unifyKeys);
  m_times->SetValue(unifyTimes);
  m_clefs->SetValue(unifyClefs);
  m_spacing->SetValue(unifySpacing);
  m_dontLaunch->SetValue(dontLaunch);
  // Any base other than the topmost staff selects the second button; setting one button clears the
  // other of its group.
  m_keyBase[keyBase == kBasedOnTopmostStaff ? 0 : 1]->SetValue(true);
  m_spacingBase[spacingBase == kBasedOnActiveSystem ? 0 : 1]->SetValue(true);
  m_parse->SetValue(parseClefChanges);
  return true;
}

bool CUnifyScoreDialog::TransferDataFromWindow() {
  unifyKeys = m_keys->GetValue();
  unifyTimes = m_times->GetValue();
  unifyClefs = m_clefs->GetValue();
  unifySpacing = m_spacing->GetValue();
  dontLaunch = m_dontLaunch->GetValue();
  // One button of each pair is always on, so testing the first settles both.
  keyBase = m_keyBase[0]->GetValue() ? kBasedOnTopmostStaff : kBasedOnFirstMeasure;
  spacingBase = m_spacingBase[0]->GetValue() ? kBasedOnActiveSystem : kBasedOnFirstSystem;
  parseClefChanges = m_parse->GetValue();
  return true;
}

// Disabling keeps a control's value, and the transfer still reads it: a key base is stored even
// while unifyKeys is false, and comes back when the box is ticked again.
void CUnifyScoreDialog::EnableBases() {
  for (wxRadioButton* base : m_keyBase) base->Enable(unifyKeys);
  m_parse->Enable(unifyClefs);
  for (wxRadioButton* base : m_spacingBase) base->Enable(unifySpacing);
}

// The transfer has to come first, since EnableBases reads the fields. It copies all options, so
// the fields can change before OK, and only the dialog's result tells whether the user accepted
// them.
void CUnifyScoreDialog::OnKindChange(wxCommandEvent& /*event*/) {
  (void)TransferDataFromWindow();
  EnableBases();
}

// Writes this one field at once, because Cancel brings no transfer from the window.
void CUnifyScoreDialog::OnDontLaunch(wxCommandEvent& /*event*/) { dontLaunch = m_dontLaunch->GetValue(); }
