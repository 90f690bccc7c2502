/*
 * Shows a page reduced to fit the control, in greys, with an optional frame and a selection
 * rectangle. Whatever the source, the page ends up as one grey per preview pixel in m_greys:
 * one-bit pages by counting ink, others by sampling. BuildBitmap turns these greys into the
 * bitmap, and OnPaint draws it centred. m_reduction holds the preview's size and ties the greys,
 * the bitmap, the painting and GreyAt together, so it has to change along with them.
 */
#include "images/ui/PreviewWnd.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>

#include "images/library/ImageConvert.h"
#include "images/scan/ScanRules.h"

namespace {

constexpr int kSelectionPen = 2;

}  // namespace

CPreviewWnd::CPreviewWnd(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN) {
  SetMinSize(size);
  // wxAutoBufferedPaintDC requires this style; the paint handler clears the background itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CPreviewWnd::OnPaint, this);
}

int CPreviewWnd::ShowGear(CGear& gear, bool keep) {
  m_bitmap = wxBitmap();
  m_greys.clear();
  TImageRec* image = gear.GetImage();
  if (keep && image) {
    // The caller's gear may be gone when DetectContentRect is called, as it is after
    // ShowImageRecord, so that search works on m_gear.
    m_gear.FreeImages();
    m_gear.CopyFrom(gear);
    m_ownCopy = true;
  }
  if (!image) {
    Refresh();
    return 0;
  }
  // One-bit pages are counted as they stand, with clear bits as ink; ShowImage turns its record
  // over first.
  if (ImageGetBitCount(image) == 1) {
    MakeDensityBitmap(image->bits, ImageGetWidth(image), ImageGetHeight(image));
  } else {
    // HasPreview below says whether the page showed.
    (void)ShowImage(image);
  }
  Refresh();
  return HasPreview() ? 1 : 0;
}

int CPreviewWnd::ShowImageRecord(TImageRec* record, bool keep) {
  if (!record) {
    Clear();
    return 0;
  }
  // The record is lent to a temporary object and taken back afterwards.
  CGear gear;
  TImageRecPtr cell(record);
  gear.TakeImage(&cell);
  gear.RecalcRects();
  const int shown = ShowGear(gear, keep);
  // The record goes back to its owner, so the gear must not free it.
  (void)gear.DetachImage().release();
  return shown;
}

int CPreviewWnd::ShowFile(const char* path, int page) {
  if (!path) {
    Clear();
    return 0;
  }
  CGear gear;
  // Zero means loaded. On failure Clear also drops the selection and the kept page, not just the
  // picture.
  if (gear.LoadPage(path, page, 0) != 0) {
    Clear();
    return 0;
  }
  // The page was loaded above, so the colours are always taken.
  (void)gear.SetColors(0, -1, -1);
  return ShowGear(gear, false);
}

int CPreviewWnd::ShowImage(TImageRec* record) {
  m_bitmap = wxBitmap();
  m_greys.clear();
  if (!record) {
    Refresh();
    return 0;
  }
  const int width = ImageGetWidth(record);
  const int height = ImageGetHeight(record);
  if (ImageGetBitCount(record) == 1) {
    // Density counts clear bits as ink: the file's set ink bits are turned
    // over for the count and back afterwards.
    ImageInvertNoStatus(record);
    // The counts are in m_greys when this returns, so the bits can be turned back straight away.
    MakeDensityBitmap(record->bits, width, height);
    ImageInvertNoStatus(record);
    Refresh();
    return 1;
  }
  // The fit is worked out from the client size at this moment; a later resize moves the preview
  // but does not rescale it.
  m_reduction = ComputeReduction(width, height, GetClientSize().x, GetClientSize().y);
  if (m_reduction.width <= 0 || m_reduction.height <= 0) {
    Refresh();
    return 0;
  }
  TImageRec grey{};
  TImageBlockGuard guard(&grey);
  const TImageRec* source = record;
  // Sampling needs one grey byte per pixel. Other formats are converted in a copy, so the caller's
  // record keeps its format.
  if (ImageGetBitCount(record) != 8 || ImageGetType(record) != kPixelGrey) {
    if (ImageCopy(&grey, record) != kImageOk || ImageToGrey(&grey) != kImageOk) {
      Refresh();
      return 0;
    }
    source = &grey;
  }
  m_greys.assign(static_cast<size_t>(m_reduction.width) * m_reduction.height, 255);
  for (int y = 0; y < m_reduction.height; ++y) {
    // Each preview pixel takes one source pixel, without averaging. With a width of 1000 reduced
    // to 300, x = 299 reads column 299 * 1000 / 300 = 996.
    const uint8_t* row = ImageGetRow(source, std::min(height - 1, y * height / m_reduction.height));
    for (int x = 0; x < m_reduction.width; ++x) {
      m_greys[static_cast<size_t>(y) * m_reduction.width + x] = row[std::min(width - 1, x * width / m_reduction.width)];
    }
  }
  BuildBitmap();
  Refresh();
  return 1;
}

void CPreviewWnd::Clear() {
  m_bitmap = wxBitmap();
  m_greys.clear();
  m_gear.FreeImages();
  m_ownCopy = false;
  m_reduction = {};
  m_selection = {};
  Refresh();
}

void CPreviewWnd::MakeDensityBitmap(const uint8_t* bits, int width, int height) {
  m_reduction = ComputeReduction(width, height, GetClientSize().x, GetClientSize().y);
  m_greys = MakeDensityGreys(bits, width, height, m_reduction);
  BuildBitmap();
}

void CPreviewWnd::BuildBitmap() {
  m_bitmap = wxBitmap();
  if (m_reduction.width <= 0 || m_reduction.height <= 0) return;
  // The image starts uninitialised and the loop runs over m_greys, so that list must hold exactly
  // width times height values.
  wxImage image(m_reduction.width, m_reduction.height, false);
  unsigned char* rgb = image.GetData();
  for (size_t i = 0; i < m_greys.size(); ++i) {
    // Inversion is applied here and in GreyAt, while m_greys keeps the plain values: a 40 shows as
    // 215, and switching back loses nothing.
    const unsigned char grey = m_inverted ? static_cast<unsigned char>(255 - m_greys[i]) : m_greys[i];
    rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = grey;
  }
  m_bitmap = wxBitmap(image);
}

int CPreviewWnd::DetectContentRect(TPreviewRect* out) {
  if (!out || !m_ownCopy) return 0;
  // The leading colons pick the free function, since the member of the same name hides it.
  return ::DetectContentRect(m_gear.GetImage(), m_reduction.factor, out);
}

// Coordinates are preview pixels from the bitmap's top left corner, with the corners in any order.
// Four zeros mean no selection.
void CPreviewWnd::SetSelection(const TPreviewRect& rect) {
  m_selection = rect;
  Refresh();
}

void CPreviewWnd::SetInverted(bool inverted) {
  if (inverted == m_inverted) return;
  m_inverted = inverted;
  BuildBitmap();
  Refresh();
}

wxPoint CPreviewWnd::GetOrigin() const {
  const wxSize client = GetClientSize();
  return {(client.x - m_reduction.width) / 2, (client.y - m_reduction.height) / 2};
}

int CPreviewWnd::GreyAt(int x, int y) const {
  // The greys are tested too, because ShowImage can fail after m_reduction is set, leaving a size
  // without pixels.
  if (x < 0 || y < 0 || x >= m_reduction.width || y >= m_reduction.height || m_greys.empty()) return -1;
  const int grey = m_greys[static_cast<size_t>(y) * m_reduction.width + x];
  return m_inverted ? 255 - grey : grey;
}

void CPreviewWnd::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  if (!m_bitmap.IsOk()) return;
  const wxPoint origin = GetOrigin();
  dc.DrawBitmap(m_bitmap, origin);
  if (m_framed) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The frame lies one pixel outside the preview: for a width of 100 it is 102 wide and covers
    // none of the page.
    dc.DrawRectangle(origin.x - 1, origin.y - 1, m_reduction.width + 2, m_reduction.height + 2);
  }
  DrawSelection(dc);
}

void CPreviewWnd::DrawSelection(wxDC& dc) {
  // The selection is drawn over the preview on every paint rather than
  // inverted into it: GTK 3 windows have no inverting mix mode.
  if (m_selection.left == 0 && m_selection.top == 0 && m_selection.right == 0 && m_selection.bottom == 0) return;
  const TPreviewRect r = NormaliseRect(m_selection);
  const wxPoint origin = GetOrigin();
  dc.SetPen(wxPen(wxColour(220, 0, 0), kSelectionPen));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // Right and bottom belong to the selection, hence the added 1: left 10 and right 19 give a width
  // of 10.
  dc.DrawRectangle(origin.x + r.left, origin.y + r.top, r.right - r.left + 1, r.bottom - r.top + 1);
}
