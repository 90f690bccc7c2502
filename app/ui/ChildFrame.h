#pragma once
// The common base of the document windows of scores and MIDI files: a title
// made of the document's title, the window's number when the document has
// several windows, and a suffix that the document sets, and a creation step
// that derived frames replace to make their contents.

#include <wx/docmdi.h>

#include <string>

class CChildFrame : public wxDocMDIChildFrame {
 public:
  // Titles are cut to this many characters.
  static constexpr size_t kMaxTitle = 516;

  CChildFrame() = default;
  // Makes the window, then runs OnCreateFrame; false (the window destroyed)
  // when either fails.
  bool CreateFrame(wxDocument* document, wxView* view, wxMDIParentFrame* parent);
  // Makes the window of a new view inside parent, numbers the document's
  // windows and shows it; false when the window cannot be made.
  bool OpenForView(wxDocument* document, wxView* view, wxMDIParentFrame* parent);

  // Sets the window title when addToTitle is true.
  virtual void OnUpdateFrameTitle(bool addToTitle);
  // The title OnUpdateFrameTitle sets.
  std::string ComposeTitle() const;
  // A document window is a tab without a status bar of its own: the prompt
  // of its menu item under the pointer goes to the main window's.
  void DoGiveHelp(const wxString& text, bool show) override;

  // The window's number among the document's windows; 0 when it is the
  // only one.
  int m_nWindow = 0;
  std::string m_strTitleSuffix;

 protected:
  // The frame's own contents: 0 on success, -1 to abandon the window.
  virtual int OnCreateFrame();
};

// Composes a title: documentTitle cut to the longest title, then ":N" when
// number is above 0 and the result stays shorter than the longest title,
// then the suffix.
std::string ComposeFrameTitle(const std::string& documentTitle, int number, const std::string& suffix);
