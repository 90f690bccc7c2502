/*
 * Puts a small captionless dialog in front of the program's jukebox. Notices from the jukebox
 * enter through PostJukeboxMessage, wait in the main loop's queue and reach OnJukeboxMessage,
 * which updates the boxes and the loading line. Button presses, the space bar and closing go the
 * other way, through OnPause and OnStop, which look the jukebox up anew on each call because it
 * may be gone. GetJukeboxFloating makes the one window but does not show it; Show starts the
 * jukebox.
 */
#include "playback/ui/JukeboxFloating.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editing/undo/CommandIds.h"
#include "platform/strings/StringTable.h"
#include "playback/ui/JukeboxHost.h"

namespace {

// Returns a reference so that callers can set or clear the pointer itself. The pointer does not
// own the window: Destroy or the parent deletes it, and both OnStop and the destructor clear the
// pointer.
CJukeboxFloating*& FloatingInstance() {
  static CJukeboxFloating* floating = nullptr;
  return floating;
}

}  // namespace

CJukeboxButton::CJukeboxButton(wxWindow* parent, int id, const wxString& label) : wxButton(parent, id, label) {
  Bind(wxEVT_KEY_DOWN, &CJukeboxButton::OnKeyDown, this);
}

// Without Skip the button never sees the space bar, so the key pauses even while Stop has the
// focus instead of pressing Stop. Other keys, or a parent of another type, get the button's usual
// handling.
void CJukeboxButton::OnKeyDown(wxKeyEvent& event) {
  auto* floating = dynamic_cast<CJukeboxFloating*>(GetParent());
  if (event.GetKeyCode() != WXK_SPACE || !floating) {
    event.Skip();
    return;
  }
  floating->OnKeyDown(event);
}

CJukeboxFloating::CJukeboxFloating(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED) {
  // Must come first: the loop below binds handlers on m_pLoading, which is null until the controls
  // exist.
  CreateControls();
  Bind(wxEVT_KEY_DOWN, &CJukeboxFloating::OnKeyDown, this);
  // The name boxes take the focus as well: the space bar pauses from them too.
  Bind(wxEVT_CHAR_HOOK, &CJukeboxFloating::OnKeyDown, this);
  // Command events of the buttons travel up to the dialog, so they are bound here by id.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPause(); }, IDC_PAUSE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnStop(); });
  // wxWidgets requires a window that captures the mouse to handle the loss of it. Nothing needs
  // undoing, since OnMouseMove asks HasCapture before it moves the window.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
  // Mouse events do not travel up to the parent as command events do, so the loading label needs
  // the drag handlers too.
  for (wxWindow* surface : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_pLoading)}) {
    surface->Bind(wxEVT_LEFT_DOWN, &CJukeboxFloating::OnLeftDown, this);
    surface->Bind(wxEVT_MOTION, &CJukeboxFloating::OnMouseMove, this);
    surface->Bind(wxEVT_LEFT_UP, &CJukeboxFloating::OnLeftUp, this);
  }
}

// Covers a window deleted by its parent without OnStop. The comparison keeps a late deletion from
// clearing the pointer to a newer window.
CJukeboxFloating::~CJukeboxFloating() {
  if (FloatingInstance() == this) FloatingInstance() = nullptr;
}

void CJukeboxFloating::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, "Now playing"), 0, wxALIGN_CENTER_VERTICAL);
  m_pNowPlaying = new wxTextCtrl(this, IDC_NOW_PLAYING, kNone, wxDefaultPosition,
                                 ConvertDialogToPixels(wxSize(110, -1)), wxTE_READONLY);
  grid->Add(m_pNowPlaying, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, "Next up"), 0, wxALIGN_CENTER_VERTICAL);
  m_pNextUp = new wxTextCtrl(this, IDC_NEXT_UP, kNone, wxDefaultPosition, ConvertDialogToPixels(wxSize(110, -1)),
                             wxTE_READONLY);
  grid->Add(m_pNextUp, 1, wxEXPAND);
  top->Add(grid, 0, wxEXPAND | wxALL, 8);
  m_pLoading = new wxStaticText(this, IDC_LOADING, "Loading. Please wait...");
  // Hidden before the sizer is fitted, so the window's first size leaves no room for this line.
  m_pLoading->Hide();
  top->Add(m_pLoading, 0, wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_pPause = new CJukeboxButton(this, IDC_PAUSE, wxString::FromUTF8(LoadString(kStringPause)));
  buttons->Add(m_pPause, 0, wxRIGHT, 8);
  // With the id wxID_CANCEL the button also answers Escape, which wxDialog turns into a press of
  // it.
  buttons->Add(new CJukeboxButton(this, wxID_CANCEL, "Stop"), 0);
  top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 8);
  SetSizerAndFit(top);
}

// The result tells only whether the visibility changed. Starting depends on the jukebox alone, so
// a window that is visible already still starts an idle one.
bool CJukeboxFloating::Show(bool show) {
  const bool changed = wxDialog::Show(show);
  if (show) m_pPause->SetFocus();
  CJukebox* jukebox = GetProgramJukebox(true);
  if (show && jukebox && !jukebox->IsPlaying()) jukebox->AddListenerAndStart(this);
  return changed;
}

// The call is queued on this window and runs later from the main loop. Queued calls are discarded
// with the window, so the captured pointer does not outlive it.
void CJukeboxFloating::PostJukeboxMessage(uint32_t message) {
  CallAfter([this, message] { OnJukeboxMessage(message); });
}

void CJukeboxFloating::OnJukeboxMessage(uint32_t message) {
  switch (message) {
    case WM_JUKEBOX_REFRESH:
      RefreshNames();
      break;
    case WM_JUKEBOX_LOADING:
      m_pLoading->Show();
      // Showing or hiding the label changes the room it takes in the sizer, so the rows are placed
      // again.
      Layout();
      break;
    case WM_JUKEBOX_LOADED:
      m_pLoading->Hide();
      Layout();
      break;
    default:
      break;
  }
}

bool CJukeboxFloating::IsLoadingShown() const { return m_pLoading->IsShown(); }

// Without a jukebox the count is 0, so neither test passes and the null pointer is not followed.
// In a list of 3 with index 2, the last file plays: 2 < 3 gives its name, while 3 < 3 fails and
// "----" stands for the next one.
void CJukeboxFloating::RefreshNames() {
  const CJukebox* jukebox = GetProgramJukebox(false);
  const size_t count = jukebox ? jukebox->m_playList.size() : 0;
  const size_t index = jukebox ? jukebox->m_currentIndex : 0;
  m_nowPlaying = index < count ? jukebox->GetFileName(index) : kNone;
  m_nextUp = index + 1 < count ? jukebox->GetFileName(index + 1) : kNone;
  // ChangeValue, unlike SetValue, sends no text event.
  m_pNowPlaying->ChangeValue(wxString::FromUTF8(m_nowPlaying));
  m_pNextUp->ChangeValue(wxString::FromUTF8(m_nextUp));
}

void CJukeboxFloating::OnKeyDown(wxKeyEvent& event) {
  // Space is not skipped, so one press toggles once and goes no further. Other keys must be
  // skipped, or Escape and Tab would stop working in the dialog.
  if (event.GetKeyCode() == WXK_SPACE) OnPause();
  else event.Skip();
}

void CJukeboxFloating::OnPause() {
  CJukebox* jukebox = GetProgramJukebox(false);
  if (!jukebox) return;
  const bool pauses = jukebox->TogglePause();
  // The label names what the next press does: resume after a pause, pause after a resume.
  m_pPause->SetLabel(wxString::FromUTF8(LoadString(pauses ? kStringResume : kStringPause)));
}

// The order matters. The window leaves the jukebox's listeners first, so that it is not told of
// anything while it goes. The menu command is only queued, and the parent handles it after this
// handler has returned.
void CJukeboxFloating::OnStop() {
  if (CJukebox* jukebox = GetProgramJukebox(false)) jukebox->RemoveListenerAndStop(this);
  // The dialog opens again once this window is gone.
  if (wxWindow* parent = GetParent()) parent->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, cmd::kJukebox));
  // Destroy merely schedules the deletion of a top-level window. Clearing the pointer now makes
  // the queued command find no floating window, though this object may still exist.
  if (FloatingInstance() == this) FloatingInstance() = nullptr;
  (void)Destroy();  // a window that is going already goes anyway
}

void CJukeboxFloating::OnLeftDown(wxMouseEvent& event) {
  if (!HasCapture() && !wxWindow::GetCapture()) CaptureMouse();
  // Screen coordinates, because the window moves under the pointer during the drag and positions
  // relative to it would shift along.
  m_dragFrom = wxGetMousePosition();
  event.Skip();
}

void CJukeboxFloating::OnMouseMove(wxMouseEvent& event) {
  if (HasCapture() && event.Dragging()) {
    const wxPoint now = wxGetMousePosition();
    // Moves by the step since the last event: from (200,100) to (205,98) takes a window at (50,50)
    // to (55,48). The new point then becomes the start of the next step.
    Move(GetPosition() + (now - m_dragFrom));
    m_dragFrom = now;
  }
  event.Skip();
}

void CJukeboxFloating::OnLeftUp(wxMouseEvent& event) {
  // wxWidgets does not allow releasing a capture that is not held, as when OnLeftDown left it with
  // another window.
  if (HasCapture()) ReleaseMouse();
  event.Skip();
}

// The parent counts only when a window is made; an existing one keeps its own. The reference
// writes the new pointer straight into FloatingInstance.
CJukeboxFloating* GetJukeboxFloating(bool create, wxWindow* parent) {
  CJukeboxFloating*& floating = FloatingInstance();
  if (!floating && create) {
    floating = new CJukeboxFloating(parent);
  }
  return floating;
}
