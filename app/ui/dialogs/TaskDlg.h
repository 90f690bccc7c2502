#pragma once
// The task window: the main ways into the program as large picture buttons
// (open the last score, browse, scan, recognise, new score, MIDI to score,
// image editor). Pointing at a button describes it; clicking one closes the
// window and posts the matching command to the main window.

#include <wx/bitmap.h>
#include <wx/dialog.h>

#include <array>
#include <string>

class IPropertiesOwner;
class wxStaticText;

// A button's notice to its parent that the pointer entered (0) or left (1)
// it; the event's id is the button's, its int the notice.
wxDECLARE_EVENT(EVT_TASK_BUTTON_HOVER, wxCommandEvent);

class CTaskButton : public wxWindow {
 public:
  enum EState : int { kNormal = 0, kPressed = 1, kPointed = 2 };
  static constexpr int kSize = 60;

  CTaskButton() = default;
  // A 60 x 60 child at (x, y) with its pictures for the three states.
  bool Create(wxWindow* parent, int id, int x, int y, int normalBitmap, int pointedBitmap, int pressedBitmap);
  int GetState() const { return m_state; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void SetState(int state);
  void PostHover(int notice);

  std::array<wxBitmap, 3> m_bitmaps;
  int m_state = kNormal;

  wxDECLARE_EVENT_TABLE();
};

class CTaskDlg : public wxDialog {
 public:
  // Control ids.
  enum : int {
    kIdFirstButton = 100,
    kIdFirstLabel = 2110,
    kIdTitle = 2118,
    kIdDescription = 1191,
    kButtonCount = 8,
  };

  CTaskDlg(wxWindow* parent, const IPropertiesOwner& settings);
  ~CTaskDlg() override;

  // The description shown now.
  std::string GetDescription() const { return m_description; }
  int GetCurrentButton() const { return m_current; }

 private:
  void OnInitDialog();
  void OnButton(wxCommandEvent& event);
  void OnHover(wxCommandEvent& event);
  void OnCancelOrOk(wxCommandEvent& event);
  // Ctrl+Q: the window closes and the program's Exit follows.
  void OnExit(wxCommandEvent& event);
  std::string DescriptionOf(int id) const;
  void Finish(int result);

  const IPropertiesOwner& m_settings;
  std::string m_description;
  wxStaticText* m_descriptionText = nullptr;
  int m_current = 0;

  wxDECLARE_EVENT_TABLE();
};

// The open task window; null when none is.
extern CTaskDlg* g_pTaskDlg;

// Closes the open task window, so that a file opened from elsewhere is not
// hidden behind it.
void CloseTaskWindow();

// The main window's way to run it (command 32899), modally.
void RunTaskWindow(wxWindow* mainWindow);
