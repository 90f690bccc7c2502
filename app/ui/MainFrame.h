#pragma once
// The main window: the frame of every document window, with the program's
// menu bar. It passes its commands to the application and the documents.

#include <wx/docmdi.h>

#include <string>

class CMainFrame : public wxDocMDIParentFrame {
 public:
  // menuFile: the menu bar's resource file; a file that cannot be read
  // leaves the window without menus.
  CMainFrame(wxDocManager* manager, const std::string& menuFile);

  // The window's title: the program's name.
  void OnUpdateFrameTitle(bool addToTitle);
  // Why the menu bar could not be loaded; empty when it was.
  const std::string& GetMenuError() const { return m_menuError; }

 private:
  void OnFileOpen(wxCommandEvent& event);
  void OnFileClose(wxCommandEvent& event);
  void OnFileSave(wxCommandEvent& event);
  void OnFileSaveAs(wxCommandEvent& event);
  void OnWindowNew(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnUpdateNeedsDocument(wxUpdateUIEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);
  void OnQuickReference(wxCommandEvent& event);
  void OnAcquire(wxCommandEvent& event);

  std::string m_menuError;

  wxDECLARE_EVENT_TABLE();
};

// The command ids of the main window's menus.
enum : int {
  kCmdFileOpen = 57601,
  kCmdFileClose = 57602,
  kCmdFileSave = 57603,
  kCmdFileSaveAs = 57604,
  kCmdAbout = 57664,
  kCmdExit = 57665,
  kCmdWindowNew = 57648,
  kCmdOpenAllReadable = 32914,
  kCmdOpenImage = 63528,
  kCmdOpenMidi = 63530,
};
