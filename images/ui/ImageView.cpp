/*
 * Ties an image document to its window in the wx document/view scheme. OnCreate makes the frame
 * under the main MDI window; later updates and status requests look that frame up again and pass
 * through it to the page.
 */
#include "images/ui/ImageView.h"

#include <wx/app.h>
#include <wx/mdi.h>

#include "images/ui/ImageDoc.h"
#include "images/ui/ImageFrame.h"
#include "images/ui/ImageViewWindow.h"

wxIMPLEMENT_DYNAMIC_CLASS(CImageView, wxView);

bool CImageView::OnCreate(wxDocument* document, long flags) {
  (void)flags;
  auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
  auto* image = dynamic_cast<CImageDocument*>(document);
  if (!parent || !image) return false;
  auto* frame = new CImageFrame();
  if (!frame->CreateFrame(image, this, parent)) return false;
  // Until this is set, OnUpdate and ShowStatusPanes find no frame and do nothing.
  SetFrame(frame);
  frame->Show(true);
  return true;
}

void CImageView::OnDraw(wxDC* dc) {
  // The frame's panel paints the page.
  (void)dc;
}

void CImageView::OnUpdate(wxView* sender, wxObject* hint) {
  (void)sender;
  (void)hint;
  if (auto* frame = dynamic_cast<CImageFrame*>(GetFrame())) frame->ShowPage();
}

void CImageView::ShowStatusPanes() {
  auto* frame = dynamic_cast<CImageFrame*>(GetFrame());
  if (CImageViewWindow* window = frame ? frame->GetViewWindow() : nullptr) window->ShowStatus();
}
