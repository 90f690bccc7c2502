#pragma once
// The score document's window: a child frame whose client area is the
// splitter with one or two views of the score. Its commands switch the
// split between stacked and side by side and choose how much of it the
// scanned page takes; the commands of the window's menus go to the pane
// that has the keyboard. Activating it binds the playback console and the
// play-range dialog to its document.

#include "app/ui/ChildFrame.h"

class CEMFSplitter;
class CScoreViewWindow;
class wxActivateEvent;
class wxCloseEvent;
class wxCommandEvent;
class wxUpdateUIEvent;

class CEMFFrame : public CChildFrame {
 public:
  CEMFFrame() = default;
  ~CEMFFrame() override;

  // The window of the view the frame was made for.
  CScoreViewWindow* GetViewWindow() const { return m_viewWindow; }
  CEMFSplitter* GetSplitter() const { return m_splitter; }

  void OnSplitStacked();
  void OnSplitSideBySide();
  // Asks once whether the overlay stays the default view mode, then stacks.
  void OnCloseOverlay();
  void OnSplitEvenly();
  void OnShowOnlyImage();
  void OnShowOnlyScore();

 protected:
  int OnCreateFrame() override;
  // The splitter with the frame's view as its only pane.
  bool OnCreateClient();

 private:
  void BindFrameCommands();
  void OnUpdateSplitCommand(wxUpdateUIEvent& event);
  void OnMDIActivate(wxActivateEvent& event);
  void OnCloseFrame(wxCloseEvent& event);

  CEMFSplitter* m_splitter = nullptr;
  CScoreViewWindow* m_viewWindow = nullptr;
};
