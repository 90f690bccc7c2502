/*
 * Edits a string tuning held in m_tuning, which the caller fills before ShowModal. LoadControls
 * copies the tuning into the controls and ReadControls copies it back, so code that changes
 * m_tuning must load the controls before the next read overwrites it. A changed count takes effect
 * at once, while a changed key waits for a short timer before the name of the matching template is
 * looked up. m_initialised keeps OnCount quiet while the dialog itself writes the count.
 */
#include "instruments/ui/CustTabDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "instruments/ui/TabTemplateDlgs.h"
#include "midi/MidiNote.h"
#include "platform/ui/NumberField.h"

namespace {

constexpr int kKeyTimerId = 1;

// The choices list the keys from highest to lowest, so position 0 is kMaxKey and a key 5 below it
// is position 5. A key outside the range is shown as the nearest end.
int KeyToPosition(int32_t key) { return TTabTuning::kMaxKey - std::clamp(key, TTabTuning::kMinKey, TTabTuning::kMaxKey); }

}  // namespace

CCustTabDlg::CCustTabDlg(wxWindow* parent)
    : wxDialog(parent, kTemplateId, "Custom tabulature"), m_timer(this, kKeyTimerId) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* countRow = new wxBoxSizer(wxHORIZONTAL);
  countRow->Add(new wxStaticText(this, wxID_ANY, "Number of Strings"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_count = new CSpinNumberField(this, kIdCount, "Number of Strings", 1, TTabTuning::kMaxStrings, 6);
  countRow->Add(m_count->MakeRow());
  column->Add(countRow, 0, wxALL, 10);
  wxArrayString names;
  for (int key = TTabTuning::kMaxKey; key >= TTabTuning::kMinKey; --key) names.Add(GetMidiNoteName(key));
  auto* grid = new wxFlexGridSizer(4, 4, 8);
  // Rows for the largest number of strings are made once and ShowRows hides the surplus, so loops
  // over kMaxStrings find each control in place.
  for (int i = 0; i < TTabTuning::kMaxStrings; ++i) {
    m_labels[i] = new wxStaticText(this, kIdFirstLabel + i, std::to_string(i + 1));
    m_keys[i] = new wxChoice(this, kIdFirstKey + i, wxDefaultPosition, wxDefaultSize, names);
    grid->Add(m_labels[i], 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_keys[i]);
    Bind(wxEVT_CHOICE, &CCustTabDlg::OnKey, this, kIdFirstKey + i);
  }
  column->Add(grid, 0, wxLEFT | wxRIGHT, 10);
  auto* templates = new wxBoxSizer(wxHORIZONTAL);
  m_match = new wxStaticText(this, kIdMatch, wxString(), wxDefaultPosition, wxSize(160, -1), wxST_NO_AUTORESIZE);
  templates->Add(m_match, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  templates->Add(new wxButton(this, kIdLoad, "Load template"), 0, wxRIGHT, 6);
  templates->Add(new wxButton(this, kIdSave, "Save as template"));
  column->Add(templates, 0, wxALL | wxEXPAND, 10);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizer(column);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCount(); }, kIdCount);
  Bind(wxEVT_TIMER, &CCustTabDlg::OnTimer, this, kKeyTimerId);
  Bind(wxEVT_BUTTON, &CCustTabDlg::OnLoad, this, kIdLoad);
  Bind(wxEVT_BUTTON, &CCustTabDlg::OnSave, this, kIdSave);
  Bind(wxEVT_BUTTON, &CCustTabDlg::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CCustTabDlg::OnCancel, this, wxID_CANCEL);
}

// The tuning is loaded here and not in the constructor, because the caller sets it in between. The
// templates must be read before ShowMatch searches them.
int CCustTabDlg::ShowModal() {
  m_tuning.count = ClampStringCount(m_tuning.count);
  LoadTabTemplates(m_templates);
  LoadControls();
  ShowRows();
  ShowMatch();
  m_initialised = true;
  return wxDialog::ShowModal();
}

std::string CCustTabDlg::GetMatchText() const { return m_match->GetLabel().utf8_string(); }

void CCustTabDlg::LoadControls() {
  const bool was = m_initialised;
  m_initialised = false;  // the count's own change event is not the user's
  m_count->SetNumber(m_tuning.count);
  for (int i = 0; i < TTabTuning::kMaxStrings; ++i) m_keys[i]->SetSelection(KeyToPosition(m_tuning.keys[i]));
  m_initialised = was;
}

void CCustTabDlg::ReadControls() {
  // A count being typed (or past the range) leaves the rows as they are.
  m_tuning.count = ClampStringCount(m_count->GetNumber(m_tuning.count));
  for (int i = 0; i < TTabTuning::kMaxStrings; ++i) {
    const int position = m_keys[i]->GetSelection();
    // A choice with nothing selected leaves the stored key alone. Hidden rows are read too, so
    // their keys come back when the count is raised again.
    if (position != wxNOT_FOUND) m_tuning.keys[i] = TTabTuning::kMaxKey - position;
  }
}

void CCustTabDlg::ShowRows() {
  for (int i = 0; i < TTabTuning::kMaxStrings; ++i) {
    const bool shown = i < m_tuning.count;
    m_labels[i]->Show(shown);
    m_keys[i]->Show(shown);
  }
  Layout();
  Fit();
}

void CCustTabDlg::ShowMatch() { m_match->SetLabel(wxString::FromUTF8(FindTabTemplateName(m_templates, m_tuning))); }

void CCustTabDlg::OnCount() {
  if (!m_initialised) return;
  ReadControls();
  ShowRows();
  ShowMatch();
}

// Starting a running timer begins the wait anew, so quick steps through the keys lead to one
// lookup, kKeyTimerMs after the last step.
void CCustTabDlg::OnKey(wxCommandEvent&) { m_timer.StartOnce(kKeyTimerMs); }

void CCustTabDlg::OnTimer(wxTimerEvent&) { FlushKeyTimer(); }

void CCustTabDlg::FlushKeyTimer() {
  // A direct call may come while the timer is pending, and stopping it saves a second lookup.
  m_timer.Stop();
  ReadControls();
  ShowMatch();
}

// Cancel, an empty name or a name missing from the dialog's map leaves the tuning unchanged.
void CCustTabDlg::OnLoad(wxCommandEvent&) {
  CCustTabLoadTemplateDlg dialog(this);
  if (dialog.ShowModal() != wxID_OK || dialog.GetTemplateName().empty()) return;
  const auto found = dialog.GetTemplates().find(dialog.GetTemplateName());
  if (found == dialog.GetTemplates().end()) return;
  ApplyTabTemplate(found->second, m_tuning);
  LoadControls();
  ShowRows();
  ShowMatch();
}

void CCustTabDlg::OnSave(wxCommandEvent&) {
  if (!CheckNumberFields(*this)) return;
  // Picks up a key change the timer has not yet delivered, so the template gets what the controls
  // show.
  ReadControls();
  CCustTabSaveTemplateDlg dialog(this);
  if (dialog.ShowModal() == wxID_OK && !dialog.GetTemplateName().empty()) {
    // The stored templates are read afresh and the new one is added, so the rest are written back
    // with it. An existing name is replaced.
    TTabTemplateMap map;
    LoadTabTemplates(map);
    map[dialog.GetTemplateName()] = MakeTabTemplate(dialog.GetTemplateName(), m_tuning);
    (void)WriteTabTemplates(map);  // a file that cannot be written keeps the old templates, as before
  }
  // The shown name follows at the next change of the count or a key.
  LoadTabTemplates(m_templates);
}

// A bad number keeps the dialog open with its timer still running. Otherwise the timer is stopped
// first and the last key change is read here instead.
void CCustTabDlg::OnOk(wxCommandEvent&) {
  if (!CheckNumberFields(*this)) return;
  m_initialised = false;
  m_timer.Stop();
  ReadControls();
  EndModal(wxID_OK);
}

// Nothing is rolled back, so m_tuning may hold edits already read from the controls.
void CCustTabDlg::OnCancel(wxCommandEvent&) {
  m_initialised = false;
  m_timer.Stop();
  EndModal(wxID_CANCEL);
}
