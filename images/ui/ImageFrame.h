#pragma once
// The image document's window: the first page, scaled to the window's width.

#include <wx/docmdi.h>

class CImageDoc;

class CImageFrame : public wxDocMDIChildFrame {
 public:
  bool CreateFrame(CImageDoc* document, wxView* view, wxMDIParentFrame* parent);
  void ShowPage();

 private:
  void OnPaint(wxPaintEvent& event);

  CImageDoc* m_document = nullptr;
  wxWindow* m_panel = nullptr;
};
