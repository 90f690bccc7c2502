#pragma once
// The image document's window: the view's window with the page and its tools.

#include <wx/docmdi.h>

class CImageDocument;
class CImageViewWindow;

class CImageFrame : public wxDocMDIChildFrame {
 public:
  bool CreateFrame(CImageDocument* document, wxView* view, wxMDIParentFrame* parent);
  void ShowPage();
  CImageViewWindow* GetViewWindow() const { return m_view; }
  // The prompt of the menu item under the pointer goes to the main window's
  // status bar: the tab has none.
  void DoGiveHelp(const wxString& text, bool show) override;

 private:
  void OnActivate(wxActivateEvent& event);
  // Recognition reads pages from files, not from the window: the document
  // is offered its save, and its file goes to the recognition set-up.
  void OnRecognition(wxCommandEvent& event);

  CImageDocument* m_document = nullptr;
  CImageViewWindow* m_view = nullptr;
};
