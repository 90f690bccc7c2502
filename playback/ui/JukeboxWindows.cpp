#include "playback/ui/JukeboxWindows.h"

#include "playback/ui/JukeboxDialog.h"
#include "playback/ui/JukeboxFloating.h"
#include "playback/ui/JukeboxHost.h"

// The floating window goes with its parent; what it is told later finds no
// jukebox and changes nothing.
CJukeboxWindows::~CJukeboxWindows() { DeleteProgramJukebox(); }

bool CJukeboxWindows::HasFloatingWindow() const { return GetJukeboxFloating(false, nullptr) != nullptr; }

void CJukeboxWindows::RaiseFloatingWindow() {
  if (CJukeboxFloating* floating = GetJukeboxFloating(false, nullptr)) floating->Raise();
}

bool CJukeboxWindows::RunDialog(wxWindow* parent) {
  m_parent = parent;
  CJukeboxDialog dialog(parent);
  return dialog.ShowModal() == wxID_OK;
}

void CJukeboxWindows::ShowFloatingWindow() {
  if (CJukeboxFloating* floating = GetJukeboxFloating(true, m_parent)) (void)floating->Show();  // shown already: nothing changes
}
