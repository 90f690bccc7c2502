#include "app/ui/dialogs/MidiPlayRangeDialog.h"

#include <wx/frame.h>

namespace {
CMidiPlayRangeDialog* g_playRangeDialog = nullptr;
}  // namespace

CMidiPlayRangeDialog::CMidiPlayRangeDialog(CMidi* midi, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Set Playback Range", wxDefaultPosition, wxSize(260, 120),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW),
      m_pMidi(midi) {
  g_playRangeDialog = this;
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

CMidiPlayRangeDialog::~CMidiPlayRangeDialog() {
  if (g_playRangeDialog == this) g_playRangeDialog = nullptr;
}

CMidiPlayRangeDialog* CMidiPlayRangeDialog::GetInstance() { return g_playRangeDialog; }
