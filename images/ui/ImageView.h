#pragma once
// The view of an image document.

#include <wx/docview.h>

#include "app/ui/StatusPanesView.h"

class CImageView : public wxView, public IStatusPanesView {
 public:
  bool OnCreate(wxDocument* document, long flags) override;
  void OnDraw(wxDC* dc) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;
  // The page number, the page's size and the zoom.
  void ShowStatusPanes() override;

 private:
  wxDECLARE_DYNAMIC_CLASS(CImageView);
};
