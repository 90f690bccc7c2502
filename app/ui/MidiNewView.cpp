#include "app/ui/MidiNewView.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

const char* KindName(int kind) {
  switch (kind) {
    case 0: return "Piano Roll View";
    case 1: return "Event List View";
    default: return "Overview";
  }
}

}  // namespace

CMidiNewView::CMidiNewView(CVarentolio4Doc* document, wxWindow* parent)
    : wxDialog(parent, kTemplateId, "MIDI Views") {
  (void)document;
}

int CMidiNewView::RunModal() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, wxString("Open the ") + KindName(m_nKind)), 0, wxALL, 10);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(sizer);
  return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}
