// The image document's changes of the current page, each undoable by one step.

#include <algorithm>
#include <cmath>
#include <utility>

#include "images/document/ImageDoc.h"
#include "images/document/ImageDocStatus.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageRegion.h"
#include "images/library/Rotate.h"
#include "images/library/ShearRotate.h"

// Keeps one copy of the current page as the only undo step and drops the redo step, which the
// coming change would make stale. Both go before the copy is tried, so after a failure neither is
// left, and callers give up without touching the page.
bool CImageDoc::PrepareUndo() {
  m_redo.reset();
  m_undo.reset();
  const TImageRec* page = GetCurrentPage();
  TImageRecPtr copy(ImageNew());
  if (!page || !copy || ImageCopy(copy.get(), page) != kImageOk) return false;
  m_undo = std::move(copy);
  // The page is about to change: it is held until it is saved.
  (void)Slot(m_current);
  return true;
}

// The page's record moves to m_redo and the saved one takes its slot, so no pixels are copied.
// Redo does the reverse, and the two can alternate until PrepareUndo starts a new step.
void CImageDoc::Undo() {
  if (!m_undo || !GetCurrentPage()) return;
  m_redo = std::move(Slot(m_current));
  Slot(m_current) = std::move(m_undo);
  m_host.UpdateAllViews();
}

void CImageDoc::Redo() {
  if (!m_redo || !GetCurrentPage()) return;
  m_undo = std::move(Slot(m_current));
  Slot(m_current) = std::move(m_redo);
  m_host.UpdateAllViews();
}

// Selection.

bool CImageDoc::ClipToPage(int& left, int& top, int& right, int& bottom) const {
  const TImageRec* page = GetCurrentPage();
  if (!page) return false;
  // A rectangle dragged leftwards or upwards is put in order before it is clamped. On a page 100
  // wide, left 120 and right -5 become 0 and 100.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  left = std::max(left, 0);
  top = std::max(top, 0);
  // Right and bottom are exclusive: the page's last column and row can be
  // part of the rectangle.
  right = std::min(right, ImageGetWidth(page));
  bottom = std::min(bottom, ImageGetHeight(page));
  // Nothing is left when the rectangle lies wholly off the page: with left 150 on a page 100 wide,
  // right is clamped to 100 and the test fails.
  return left < right && top < bottom;
}

// The edges are taken by value, so clipping them here does not reach the caller. The result is a
// new record, or null when the rectangle misses the page.
TImageRecPtr CImageDoc::ExtractRect(int left, int top, int right, int bottom) const {
  if (!ClipToPage(left, top, right, bottom)) return nullptr;
  TImageRecPtr piece(ImageNew());
  if (!piece || ImageExtract(piece.get(), GetCurrentPage(), left, top, right - left, bottom - top) != kImageOk) {
    return nullptr;
  }
  return piece;
}

// Copies the rectangle into m_selection without altering the page's pixels. Once the undo copy is
// made, the document counts as modified even if the rectangle misses the page and the result is
// false.
bool CImageDoc::CreateSelection(int left, int top, int right, int bottom) {
  if (!GetCurrentPage()) return false;
  m_selection.reset();
  if (!PrepareUndo()) return false;
  m_selection = ExtractRect(left, top, right, bottom);
  m_modified = true;
  m_host.UpdateAllViews();
  return m_selection != nullptr;
}

bool CImageDoc::CropToRect(int left, int top, int right, int bottom, bool undo) {
  if (left == right || top == bottom || !GetCurrentPage()) return false;
  if (undo && !PrepareUndo()) return false;
  // An existing selection becomes the page as a whole; the rectangle is cut out only when there is
  // none.
  if (!m_selection) m_selection = ExtractRect(left, top, right, bottom);
  if (!m_selection) return false;
  Slot(m_current) = std::move(m_selection);
  m_modified = true;
  m_host.UpdateAllViews();
  return true;
}

bool CImageDoc::DropSelection() {
  if (!m_selection) return false;
  m_selection.reset();
  m_host.UpdateAllViews();
  return true;
}

// Inversion and rotation.

bool CImageDoc::Invert() {
  TImageRec* page = GetCurrentPage();
  if (!page) return false;
  // Declared after the page check, so a call without a page shows no wait status; its destructor
  // restores the ready status on each later return.
  CImageDocWaitStatus wait(m_host);
  if (!PrepareUndo()) return false;
  const bool inverted = ::Invert(page) == kImageOk;
  m_modified = true;
  m_host.UpdateAllViews();
  ResetOneShotTool();
  return inverted;
}

bool CImageDoc::RotateByDialog(double degrees, int mode) {
  if (mode != 0 && mode != 1) return false;
  // Fractions are cut off towards zero: 12.9 turns by 12, and -0.5 becomes 0 and is refused.
  const double whole = std::trunc(degrees);
  if (!std::isfinite(whole) || whole == 0) return false;
  CImageDocWaitStatus wait(m_host);
  return RotatePage(whole, mode == 1, true);
}

bool CImageDoc::RotateLeft() {
  // The library turns bilevel and grey pages in opposite senses.
  const double degrees = IsCurrentPageBilevel() ? 90 : -90;
  ResetOneShotTool();
  CImageDocWaitStatus wait(m_host);
  return RotatePage(degrees, true, true);
}

bool CImageDoc::RotateRight() {
  const double degrees = IsCurrentPageBilevel() ? -90 : 90;
  ResetOneShotTool();
  CImageDocWaitStatus wait(m_host);
  return RotatePage(degrees, true, true);
}

// With expand the page may change its size. Without it a bilevel page is sheared, and any other
// page is rotated and its centre cut out. The undo flag is false when the caller has already made
// the undo copy.
bool CImageDoc::RotatePage(double degrees, bool expand, bool undo) {
  TImageRec* page = GetCurrentPage();
  if (!page) return false;
  if (undo && !PrepareUndo()) return false;
  bool turned = false;
  if (ImageBitCountOf(page) == 1) {
    if (expand) {
      turned = ImageRotateInPlace(page, degrees) == kImageOk;
    } else {
      // The shear leaves uncovered corners as set bits: inverted, they are
      // background.
      turned = ::Invert(page) == kImageOk;
      turned = ImageShearRotate(page, -degrees, 1) == 1 && turned;
      // Inverts back even if the shear failed, so that ink and background are not left exchanged;
      // the trailing test of turned carries an earlier failure on.
      turned = ::Invert(page) == kImageOk && turned;
    }
  } else if (expand) {
    turned = ImageRotateInPlace(page, -degrees) == kImageOk;
  } else {
    const int w0 = ImageGetWidth(page);
    const int h0 = ImageGetHeight(page);
    turned = ImageRotateInPlace(page, -degrees) == kImageOk;
    if (turned) {
      // The page has grown by now, and half the growth on each side is cut away. If 100 by 60
      // became 140 by 120, dx is 20 and dy is 30, and the piece runs from 20 to 120 and from 30 to
      // 90.
      const int dx = (ImageGetWidth(page) - w0) / 2;
      const int dy = (ImageGetHeight(page) - h0) / 2;
      TImageRecPtr centre = ExtractRect(dx, dy, dx + w0, dy + h0);
      turned = centre != nullptr;
      // This frees the record that page points to, so page must not be used after it.
      if (turned) Slot(m_current) = std::move(centre);
    }
  }
  m_modified = true;
  m_host.UpdateAllViews();
  return turned;
}

bool CImageDoc::DeskewByLine(int x1, int y1, int x2, int y2) {
  // A level line needs no turn, and an upright one would divide by zero below.
  if (x1 == x2 || y1 == y2) {
    m_host.UpdateAllViews();
    return false;
  }
  // The slope gives the angle in degrees: from (0, 0) to (100, 10) it is about 5.71. Taking off a
  // full turn in the call below gives -354.29, which is the same direction.
  const double theta = std::atan(static_cast<double>(y2 - y1) / (x2 - x1)) * 180.0 / 3.141592653589793;
  if (!PrepareUndo()) return false;
  const bool turned = RotatePage(theta - 360.0, false, false);
  m_modified = true;
  m_host.UpdateAllViews();
  return turned;
}

// Black and white.

int CImageDoc::AutoThresholdOfCurrentPage() const {
  const TImageRec* page = GetCurrentPage();
  return page ? ImageAutoThreshold(page) & 0xFF : 0;
}

bool CImageDoc::ShowThresholdPreview(int level) {
  // The real page must be back in its slot first; otherwise the new preview would be made from the
  // old one, and the page set aside would be overwritten.
  EndThresholdPreview();
  const TImageRec* page = GetCurrentPage();
  TImageRecPtr preview(ImageNew());
  if (!page || !preview || ImageThreshold(preview.get(), page, level) != kImageOk) return false;
  CImageDocWaitStatus wait(m_host);
  // Read before the page is taken through Slot, which marks it as about to change.
  m_previewAsideChanged = m_pages[static_cast<size_t>(m_current)].changed;
  m_previewAside = std::move(Slot(m_current));
  Slot(m_current) = std::move(preview);
  m_host.UpdateAllViews();
  return true;
}

void CImageDoc::EndThresholdPreview() {
  if (!m_previewAside) return;
  Slot(m_current) = std::move(m_previewAside);
  // The page is as it was read again.
  m_pages[static_cast<size_t>(m_current)].changed = m_previewAsideChanged;
  m_host.UpdateAllViews();
}

bool CImageDoc::ConvertToBilevel(int level, bool allPages) {
  // The conversion has to start from the real page and not from its preview.
  EndThresholdPreview();
  // The undo copy holds the current page only, also when allPages is set.
  if (!GetCurrentPage() || !PrepareUndo()) return false;
  CImageDocWaitStatus wait(m_host);
  bool complete = true;
  int replaced = 0;
  const int first = allPages ? 0 : m_current;
  const int last = allPages ? m_count - 1 : m_current;
  for (int i = first; i <= last && complete; ++i) {
    // A bilevel page not held is known by its header and not read.
    const TPageSlot& slot = m_pages[static_cast<size_t>(i)];
    if ((slot.record ? ImageBitCountOf(slot.record.get()) : slot.info.bitCount) == 1) continue;
    const TImageRec* page = GetPage(i);
    TImageRecPtr bilevel(ImageNew());
    complete = page && bilevel && ImageThreshold(bilevel.get(), page, level) == kImageOk;
    if (complete) {
      Slot(i) = std::move(bilevel);
      ++replaced;
    }
  }
  // Pages replaced before a failure stay replaced: the document has changed.
  if (replaced > 0) m_modified = true;
  m_host.UpdateAllViews();
  if (complete) ResetOneShotTool();
  return complete;
}
