#pragma once
// The view of an image document.

#include <wx/docview.h>

class CImageView : public wxView {
 public:
  bool OnCreate(wxDocument* document, long flags) override;
  void OnDraw(wxDC* dc) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;

 private:
  wxDECLARE_DYNAMIC_CLASS(CImageView);
};
