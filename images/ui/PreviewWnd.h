#pragma once
// A small control that shows a page reduced to its own size (block densities
// in grey for 1-bit pages, a scaled copy for others), proposes the printed
// area of a scanned page and draws a selection rectangle over the preview as
// an overlay.

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/panel.h>

#include "images/gear/Gear.h"
#include "images/scan/PreviewRules.h"

class CPreviewWnd : public wxPanel {
 public:
  CPreviewWnd(wxWindow* parent, wxWindowID id, const wxSize& size);

  // Shows the object's page; with keep the control keeps a copy of it (which
  // DetectContentRect needs). 1 when a page is shown.
  int ShowGear(CGear& gear, bool keep);
  // A page in the page-image convention (set bits = paper); the caller keeps it.
  int ShowImageRecord(TImageRec* record, bool keep);
  // Page (from 1) of an image file; a null path only clears.
  int ShowFile(const char* path, int page);
  // A page as files hold it (set bits = ink). 1 on success.
  int ShowImage(TImageRec* record);
  void Clear();

  // The printed area of the kept page in preview pixels; 1 when not empty.
  int DetectContentRect(TPreviewRect* out);
  void SetSelection(const TPreviewRect& rect);
  // The selection rectangle over the preview (none when all zero).
  void DrawSelection(wxDC& dc);
  const TPreviewRect& GetSelection() const { return m_selection; }
  void SetInverted(bool inverted);
  void SetFramed(bool framed) { m_framed = framed; }

  bool HasPreview() const { return m_bitmap.IsOk(); }
  int GetFactor() const { return m_reduction.factor; }
  int GetPreviewWidth() const { return m_reduction.width; }
  int GetPreviewHeight() const { return m_reduction.height; }
  // Where the preview's top-left corner lies in the control.
  wxPoint GetOrigin() const;
  // The grey level shown at a preview pixel (for checks), -1 outside.
  int GreyAt(int x, int y) const;

 private:
  void OnPaint(wxPaintEvent& event);
  void BuildBitmap();
  void MakeDensityBitmap(const uint8_t* bits, int width, int height);

  CGear m_gear;
  bool m_ownCopy = false;
  TPreviewReduction m_reduction;
  bool m_framed = false;
  bool m_inverted = false;
  // Grey levels of the preview, rows top first; the bitmap is made from them.
  std::vector<uint8_t> m_greys;
  wxBitmap m_bitmap;
  TPreviewRect m_selection;
};
