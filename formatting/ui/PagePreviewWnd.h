#pragma once
// The live page preview of the Page Margins dialog: the page scaled into the
// window with its four margin lines. The dialog handles the pointer over it.

#include <wx/window.h>

#include "formatting/pages/PagePreview.h"

class CPagePreviewWnd : public wxWindow {
 public:
  CPagePreviewWnd(wxWindow* parent, int id, wxSize size);

  // Stores what the preview shows and repaints it; answers 1.
  int SetPage(TGfxSize pageSize, const TPageMargins& margins, int background);
  const TPagePreviewPage& GetPage() const { return m_page; }
  // Where the page lies in the window now.
  CPagePreviewGeometry GetGeometry() const;

 private:
  void OnPaint(wxPaintEvent& event);

  TPagePreviewPage m_page;
  int m_background = 0;
};
