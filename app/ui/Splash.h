#pragma once
// The splash window of start-up: the program's picture in the middle of the
// work area, closed by its own timer after three seconds or by the
// application at the end of start-up, whichever comes first.

#include <wx/dialog.h>
#include <wx/timer.h>

class CSplash : public wxDialog {
 public:
  static constexpr int kWidth = 454;
  static constexpr int kHeight = 548;
  static constexpr int kPicture = 290;
  static constexpr int kTimer = 16;
  static constexpr int kShowTime = 3000;

  explicit CSplash(wxWindow* parent);
  ~CSplash() override;

  // Places the window and starts its timer (when shown).
  void OnInitDialog();
  // Ends the splash; a second call changes nothing. The window deletes
  // itself once ended, so keep it through a wxWeakRef.
  void Close();
  void OnTimerTick(int timerId);
  bool IsEnded() const { return m_ended; }
  bool IsTimerRunning() const { return m_timer.IsRunning(); }

  // Where the window goes on a work area.
  static wxRect PlaceOn(const wxRect& workArea);

 private:
  void End();
  void OnInitDialogEvent(wxInitDialogEvent& event);
  void OnTimerEvent(wxTimerEvent& event);

  wxTimer m_timer;
  bool m_ended = false;
};
