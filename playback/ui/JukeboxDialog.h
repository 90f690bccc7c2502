#pragma once
// "Jukebox": the user builds the play list and chooses the pause between
// files; "Play this list" (OK) starts the jukebox through the floating
// window, and is enabled only while the playback window does not play.

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/hooks/ProgramHook.h"
#include "playback/ui/WindowPlaybackListener.h"

class wxListBox;
class wxSlider;

class CJukeboxDialog : public wxDialog {
 public:
  enum : int {
    IDC_PLAYLIST = 2039,
    IDC_ADD_FILE = 2012,
    IDC_REMOVE = 3,
    IDC_MOVE_UP = 2017,
    IDC_MOVE_DOWN = 2018,
    IDC_PAUSE_SLIDER = 2174,
  };
  static constexpr unsigned kFilterResource = 203;

  explicit CJukeboxDialog(wxWindow* parent);
  ~CJukeboxDialog() override;

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  int GetPauseSeconds() const { return m_pauseSeconds; }

  // The files "Add a file" appends, in the order chosen; empty for Cancel.
  // The open-file dialog unless another chooser is installed.
  using FileChooser = std::function<std::vector<std::string>(wxWindow*)>;
  static CProgramHook<FileChooser>& FileChooserHook();

 private:
  void CreateControls();
  void OnInitDialog(wxInitDialogEvent& event);
  void OnPlaybackNotice(wxCommandEvent& event);
  void LeaveListeners();
  void Refill(int selection);
  void OnAddFile();
  void OnRemove();
  void OnMoveUp();
  void OnMoveDown();
  void OnClose(int id);

  int m_pauseSeconds;
  CWindowPlaybackListener m_playbackListener{*this};
  bool m_listening = false;
  wxListBox* m_pList = nullptr;
  wxSlider* m_pPause = nullptr;
};
