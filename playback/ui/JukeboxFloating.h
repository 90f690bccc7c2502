#pragma once
// The jukebox's small floating window: what plays now and next, Pause and
// Stop. It has no caption and is dragged by any point of its surface; the
// space bar pauses and resumes like its Pause button.

#include <wx/button.h>
#include <wx/dialog.h>

#include <string>

#include "playback/Jukebox.h"

class wxStaticText;
class wxTextCtrl;

// A push button that hands the space bar to its window.
class CJukeboxButton : public wxButton {
 public:
  CJukeboxButton(wxWindow* parent, int id, const wxString& label);

 private:
  void OnKeyDown(wxKeyEvent& event);
};

class CJukeboxFloating : public wxDialog, public IJukeboxListener {
 public:
  enum : int {
    IDC_NEXT_UP = 2141,
    IDC_NOW_PLAYING = 2142,
    IDC_LOADING = 2143,
    IDC_PAUSE = 4,
  };
  static constexpr long kStringResume = 57355;
  static constexpr long kStringPause = 24615;
  // The main window's jukebox command.
  static constexpr const char* kNone = "----";

  explicit CJukeboxFloating(wxWindow* parent);
  ~CJukeboxFloating() override;

  // Showing the window starts the jukebox unless it plays already.
  bool Show(bool show = true) override;
  void PostJukeboxMessage(uint32_t message) override;
  void OnJukeboxMessage(uint32_t message);

  const std::string& GetNowPlaying() const { return m_nowPlaying; }
  const std::string& GetNextUp() const { return m_nextUp; }
  bool IsLoadingShown() const;
  // The space bar, from the window or either button.
  void OnKeyDown(wxKeyEvent& event);

 private:
  void CreateControls();
  void RefreshNames();
  void OnPause();
  void OnStop();
  void OnLeftDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);

  std::string m_nowPlaying = kNone;
  std::string m_nextUp = kNone;
  wxPoint m_dragFrom;
  wxTextCtrl* m_pNowPlaying = nullptr;
  wxTextCtrl* m_pNextUp = nullptr;
  wxStaticText* m_pLoading = nullptr;
  wxButton* m_pPause = nullptr;
};

// The floating window; when there is none and create is true, a new one is
// made with the parent given. Null when there is none.
CJukeboxFloating* GetJukeboxFloating(bool create, wxWindow* parent);
