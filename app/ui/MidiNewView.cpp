/*
 * Runs a modal chooser of view kind and track whose public fields carry the choice in and out. The
 * first run builds the controls and calls the kind handler directly to fill the list; later kind
 * changes take the same path. OK reads the controls back into the fields before the dialog ends.
 */
#include "app/ui/MidiNewView.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/document/Varentolio4Doc.h"
#include "midiui/MidiNewViewList.h"

namespace {

// The fourth kind is taken out when the dialog starts.
const char* const kKindNames[] = {"Piano Roll View", "Event List View", "Overview", "Score View"};

}  // namespace

CMidiNewView::CMidiNewView(CVarentolio4Doc* document, wxWindow* parent)
    : wxDialog(parent, kTemplateId, "MIDI Views"), m_document(document) {}

int CMidiNewView::RunModal() {
  InitDialog();
  return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

void CMidiNewView::InitDialog() {
  // The controls are made once; a second run shows them with the selections they were left with.
  if (m_combo) return;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "View:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  m_combo = new wxChoice(this, kComboId);
  for (const char* name : kKindNames) m_combo->Append(name);
  sizer->Add(m_combo, 0, wxALL | wxEXPAND, 10);
  sizer->Add(new wxStaticText(this, wxID_ANY, "Track:"), 0, wxLEFT | wxRIGHT, 10);
  m_list = new wxListBox(this, kListId, wxDefaultPosition, wxSize(320, 200), 0, nullptr, wxLB_SINGLE);
  sizer->Add(m_list, 1, wxALL | wxEXPAND, 10);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(sizer);
  m_combo->Bind(wxEVT_CHOICE, &CMidiNewView::OnKindChange, this);
  Bind(wxEVT_BUTTON, &CMidiNewView::OnOk, this, wxID_OK);

  m_combo->Delete(3);
  m_combo->SetSelection(m_nKind >= 0 && m_nKind < 3 ? m_nKind : 0);
  // Selecting an entry from code sends no choice event, so the handler is called by hand to fill
  // the list the first time.
  wxCommandEvent change(wxEVT_CHOICE, kComboId);
  OnKindChange(change);
}

void CMidiNewView::ReadSelections() {
  m_nKind = m_combo && m_combo->GetSelection() != wxNOT_FOUND ? m_combo->GetSelection() : 0;
  m_nSelected = m_list ? m_list->GetSelection() : -1;
  // The client data is the track pointer that FillList attached to the entry. With nothing
  // selected the field keeps its earlier track.
  if (m_nSelected >= 0) m_pTrack = static_cast<CMidiTrack*>(m_list->GetClientData(static_cast<unsigned>(m_nSelected)));
}

void CMidiNewView::OnKindChange(wxCommandEvent& event) {
  (void)event;
  ReadSelections();
  // A new kind starts from its own first track.
  m_pTrack = FirstChooserTrack(m_document ? m_document->GetMidi() : nullptr, m_nKind);
  FillList();
}

void CMidiNewView::FillList() {
  const TMidiNewViewList list = FillChooserList(m_document ? m_document->GetMidi() : nullptr, m_nKind, m_pTrack);
  m_list->Freeze();
  m_list->Clear();
  for (const TMidiNewViewEntry& entry : list.entries) m_list->Append(wxString::FromUTF8(entry.title), entry.track);
  m_list->Thaw();
  m_nSelected = list.selected;
  if (m_nSelected >= 0) m_list->SetSelection(m_nSelected);
  m_combo->SetSelection(m_nKind);
  // The track is read back from the selected entry, so index and pointer agree even when that
  // entry is not the track asked for.
  if (m_nSelected >= 0) m_pTrack = list.entries[static_cast<size_t>(m_nSelected)].track;
}

void CMidiNewView::OnOk(wxCommandEvent& event) {
  ReadSelections();
  event.Skip();  // the dialog's own OK ends it
}
