// A found stem taken out of the working mask, so that the later passes see
// only the ink no symbol has claimed yet.

#include <algorithm>

#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocPageMask.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The stave's lines at the rectangle's centre column; false without them.
bool LinesAtCentre(const RECT& r, const CStaveParams& params, TStaffLines& lines) {
  const TStaveRecord* record = params.GetStaveRecord();
  if (!record || record->sampleCount <= 0) return false;
  lines = TStaffLines{};
  lines.x = (r.left + r.right) / 2;
  lines.count = 5;
  InterpolateStaffLines(lines, *record);
  return lines.count > 0;
}

int LineSpacing(const CStaveParams& params) {
  const TStaveRecord* record = params.GetStaveRecord();
  return record ? record->lineSpacing : 0;
}

// Only what lies above the first line and below the last is erased: the
// lines themselves must stay for the passes that follow them.
void EraseOutsideLines(CLocPageMask& mask, const CLocPage& page, const RECT& r, const CStaveParams& params) {
  RECT clipped = r;
  page.ClipWinRectToPage(clipped);
  TStaffLines lines;
  if (!LinesAtCentre(clipped, params, lines)) return;
  const int first = TopLine(lines);
  const int last = BottomLine(lines);
  mask.EraseRect(RECT{clipped.left, clipped.top, clipped.right, std::min(clipped.bottom, first)});
  mask.EraseRect(RECT{clipped.left, std::max(clipped.top, last + 1), clipped.right, clipped.bottom});
}

}  // namespace

RECT StemEraseRect(const RECT& stem, const CStaveParams& params) {
  const int dx = std::max(static_cast<int>(stem.right - stem.left), 2);
  const int dy = LineSpacing(params) / 4;
  return RECT{stem.left - dx, stem.top - dy, stem.right + dx, stem.bottom + dy};
}

RECT HeadEraseRect(const RECT& head, const CStaveParams& params) {
  const int dy = (head.bottom - head.top) / 4;
  RECT r{head.left, head.top - dy, head.right, head.bottom + dy};
  TStaffLines lines;
  if (!LinesAtCentre(head, params, lines)) return r;
  const int near = LineSpacing(params) / 4;
  // A line the grown head nearly reaches is not the head's: erasing up to
  // it would cut the line's edge.
  for (int k = 0; k < std::min(lines.count, kMaxStaffLines); ++k) {
    const int y = lines.y[k];
    if (y < r.bottom && r.bottom - y < near) {
      r.bottom = y;
      break;
    }
  }
  for (int k = 0; k < std::min(lines.count, kMaxStaffLines); ++k) {
    const int y = lines.y[k];
    if (y > r.top && y - r.top < near) {
      r.top = y;
      break;
    }
  }
  return r;
}

void CLocStem::EraseFromMask(CLocPageMask& mask, int mode, CStaveParams* params) {
  if (!params) return;
  const int held = std::clamp(noteCount, 0, kMaxNotes);
  if (mode == 0) {
    mask.EraseRect(StemEraseRect(stemRect, *params));
    if (flagCount > 0) mask.EraseRect(flagsRect);
  }
  for (int i = 0; i < held; ++i) {
    const CLocNote& head = notes[static_cast<size_t>(i)];
    if (mode == 0) mask.EraseRect(HeadEraseRect(head.rect, *params));
    if (head.accidentalKind != -1 && (mode == 0 || head.accidentalParam != 0)) mask.EraseRect(head.accidentalRect);
  }
}

void CLocStem::EraseStemLines(CLocPageMask& mask, const CLocPage& aPage, CStaveParams* params) {
  if (!params) return;
  EraseOutsideLines(mask, aPage, StemEraseRect(stemRect, *params), *params);
  for (int i = 0; i < std::clamp(noteCount, 0, kMaxNotes); ++i) {
    EraseOutsideLines(mask, aPage, HeadEraseRect(notes[static_cast<size_t>(i)].rect, *params), *params);
  }
}
