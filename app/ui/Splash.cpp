/*
 * Shows a borderless picture window and takes it down once. Showing it raises the dialog-init
 * event, which places the window and starts the one-shot timer. The timer's tick and a call of
 * Close both stop the timer and meet in End, where m_ended lets only the first one through.
 */
#include "app/ui/Splash.h"

#include <wx/frame.h>
#include <wx/statbmp.h>

#include "app/ui/bars/ToolBitmaps.h"
#include "platform/ui/DesktopServices.h"

// Not kept above other windows: the messages of start-up must show over it.
CSplash::CSplash(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(kWidth, kHeight),
               wxBORDER_NONE | wxFRAME_NO_TASKBAR),
      m_timer(this, kTimer) {
  new wxStaticBitmap(this, wxID_ANY, LoadToolBitmap(kPicture), wxPoint(0, 0), wxSize(kWidth, kHeight));
  Bind(wxEVT_INIT_DIALOG, &CSplash::OnInitDialogEvent, this);
  Bind(wxEVT_TIMER, &CSplash::OnTimerEvent, this);
}

CSplash::~CSplash() { m_timer.Stop(); }

wxRect CSplash::PlaceOn(const wxRect& workArea) {
  return wxRect(workArea.width / 2 - kWidth / 2, workArea.height / 2 - kHeight / 2, kWidth, kHeight);
}

void CSplash::OnInitDialog() {
  const TGfxRect area = GetDesktopWorkArea();
  SetSize(PlaceOn(wxRect(area.left, area.top, area.right - area.left, area.bottom - area.top)));
  Refresh();
  m_timer.StartOnce(kShowTime);
}

void CSplash::OnTimerTick(int timerId) {
  if (timerId != kTimer) return;
  m_timer.Stop();
  End();
}

void CSplash::Close() {
  m_timer.Stop();
  End();
}

void CSplash::End() {
  // Destroy puts off the deletion of a top-level window, so Close can still reach the object after
  // the timer has ended it; the flag turns that second call into nothing.
  if (m_ended) return;
  m_ended = true;
  SetReturnCode(wxID_OK);
  Hide();
  Destroy();
}

void CSplash::OnInitDialogEvent(wxInitDialogEvent& event) {
  OnInitDialog();
  event.Skip();
}

void CSplash::OnTimerEvent(wxTimerEvent& event) {
  if (event.GetId() == kTimer) OnTimerTick(kTimer);
  else event.Skip();
}
