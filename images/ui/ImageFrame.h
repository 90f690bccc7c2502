#pragma once
// The image document's window: the current page, scaled to the window's width.

#include <wx/docmdi.h>

class CImageDocument;

class CImageFrame : public wxDocMDIChildFrame {
 public:
  bool CreateFrame(CImageDocument* document, wxView* view, wxMDIParentFrame* parent);
  void ShowPage();

 private:
  void OnPaint(wxPaintEvent& event);
  // Recognition reads pages from files, not from the window: the document
  // is offered its save, and its file goes to the recognition set-up.
  void OnRecognition(wxCommandEvent& event);

  CImageDocument* m_document = nullptr;
  wxWindow* m_panel = nullptr;
};
