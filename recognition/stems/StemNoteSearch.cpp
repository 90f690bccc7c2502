#include "recognition/stems/StemNoteSearch.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>

#include "recognition/classifiers/Morvane.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/NoteHeadInRect.h"
#include "recognition/symbols/LocNote.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The codes of the stave's own steps, from below the bottom line (127) to
// above the top line (137), and the step of code 0.
constexpr int kStepCodeBase = 136;
constexpr int kLowestStaveCode = 127;
constexpr int kHighestStaveCode = 137;
// Steps searched beyond the candidates: one above the top line to one below
// the bottom line.
constexpr int kFirstFreeStep = -1;
constexpr int kEndFreeStep = 10;
// A head covering more than this share (per mille) of the smaller of itself
// and a head the stem holds is that head again.
constexpr int kSameHead = 199;

TLocRect LocRectOf(const RECT& r) { return RectToOriginSize(r.left, r.top, r.right, r.bottom); }

int64_t AreaOf(const TLocRect& r) { return int64_t{r.width} * r.height; }

// Whether column x holds a black run among the rows top to bottom
// (exclusive) at least length long.
bool HasLongRun(const CRleImage& image, int x, int top, int bottom, int length) {
  for (int y = top; y < bottom;) {
    int start = y, end = y;
    const bool black = image.GetColumnRun(x, start, end) == 0;
    if (end <= y) return false;
    if (black && end - start >= length) return true;
    y = end;
  }
  return false;
}

// The black pixels of row y from left to right (exclusive).
int RowInk(const CRleImage& image, int y, int left, int right) {
  int ink = 0;
  for (int x = left; x < right;) {
    int start = x, end = x;
    const bool black = image.GetRowRun(start, end, y) == 0;
    if (end <= x) break;
    if (black) ink += std::min(end, right) - x;
    x = end;
  }
  return ink;
}

// Whether the rows top to bottom between left and right hold no more ink
// than the staff lines that cross them whole: a twentieth of the area at most.
bool IsEmptyBetweenLines(const CRleImage& image, int left, int right, int top, int bottom) {
  const int width = right - left;
  if (width <= 0) return false;
  int ink = 0;
  for (int y = top; y < bottom; ++y) {
    const int row = RowInk(image, y, left, right);
    if (row < width) ink += row;
  }
  return ink * 20 <= width * (bottom - top);
}

// Whether a head found on a side of the stem reaches two thirds of a probe's
// width past the stem: ink on that side alone that reaches less is a
// neighbour's edge, a ledger line's end and a dot beside the stem. A head
// reaching across the stem is placed by its centre instead.
bool ReachesPastStem(const RECT& head, int side, const RECT& stem, int probeWidth) {
  if (side == 0 ? head.right > stem.right : head.left < stem.left) return true;
  const int64_t past = side == 0 ? int64_t{stem.left} - head.left : int64_t{head.right} - stem.right;
  return 3 * past >= 2 * int64_t{probeWidth};
}

}  // namespace

bool IsBoxBeforeStroke(const CRleImage& image, const RECT& head, const RECT& stem, int spacing) {
  if (spacing <= 0 || head.right <= head.left || head.bottom <= head.top) return false;
  // A head is a few spaces wide at most; anything else is no probe of one.
  const int64_t wide = int64_t{head.right} - head.left;
  if (wide > 4 * int64_t{spacing} || int64_t{head.bottom} - head.top > 4 * int64_t{spacing}) return false;
  const int width = static_cast<int>(wide);
  const bool leftOfStem = int64_t{head.left} + head.right < int64_t{stem.left} + stem.right;
  // Away from the stem, a hollow head's outline is no longer than the head
  // is tall; a barline (or a stem) runs on for more than half a space. The
  // first such column out from the stem is the box's far side.
  const int length = head.bottom - head.top + (spacing + 1) / 2;
  const int near = leftOfStem ? std::min<int>(head.right, stem.left) : std::max<int>(head.left, stem.right);
  int stroke = -1;
  if (leftOfStem) {
    for (int x = near; int64_t{x} >= int64_t{head.left} - 1 && x >= 0 && stroke < 0; --x) {
      if (HasLongRun(image, x, head.top, head.bottom, length)) stroke = x;
    }
  } else {
    for (int x = std::max(near, 0); x <= head.right && stroke < 0; ++x) {
      if (HasLongRun(image, x, head.top, head.bottom, length)) stroke = x;
    }
  }
  // A box leaves room for a head between its sides.
  if (stroke < 0 || std::abs(stroke - near) < width / 3) return false;
  // Heads of a close chord can chain into such a run too; the box between
  // the stroke and the stem holds no ink of its own, a head its outline.
  const int left = leftOfStem ? stroke + 2 : near + 1;
  const int right = leftOfStem ? near - 1 : stroke - 1;
  return IsEmptyBetweenLines(image, left, right, head.top, head.bottom);
}

bool TStemNoteList::Append(const TEntry& entry) {
  if (count < 0 || count >= kCapacity) return false;
  entries[static_cast<size_t>(count++)] = entry;
  return true;
}

bool IsStepYFree(int y, const TStemNoteArea& area) {
  for (const TLocRect& band : area.bands) {
    if (band.IsEmpty()) continue;
    if (y >= band.top && y <= band.top + band.height - 1) return false;
  }
  return y >= area.stem.top && y <= area.stem.top + area.stem.height - 1;
}

bool ComparePairsByX(const POINT& a, const POINT& b) { return a.x < b.x; }

bool ComparePairsByY(const POINT& a, const POINT& b) { return a.y < b.y; }

void TStemNoteSearch::Init(CLocStem* stem, const TLocHeadTry* candidatesBegin, const TLocHeadTry* candidatesEnd,
                           CStaveParams* params) {
  m_stem = stem;
  m_params = params;
  m_page = stem ? stem->page : nullptr;
  m_candidates = candidatesBegin && candidatesEnd > candidatesBegin
                     ? std::span<const TLocHeadTry>(candidatesBegin, candidatesEnd)
                     : std::span<const TLocHeadTry>();
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  m_spacing = record ? record->lineSpacing : 0;
}

TStemNoteArea TStemNoteSearch::MakeArea(int headWidth, int headHeight) const {
  TStemNoteArea area;
  area.headWidth = headWidth;
  area.headHeight = headHeight;
  const int d = (m_spacing + 1) / 2;
  const RECT& r = m_stem->stemRect;
  area.stem = TLocRect{r.left, r.top - d, r.right - r.left, r.bottom - r.top + 2 * d};
  GetBlockedBands(area);
  return area;
}

void TStemNoteSearch::GetBlockedBands(TStemNoteArea& area) const {
  const int d = (m_spacing + 1) / 2;
  for (int end = 0; end < 2; ++end) {
    TLocRect band = m_stem->GetEndBeamZone(end, 2);
    if (!band.IsEmpty()) band.top -= d, band.height += 2 * d;
    area.bands[static_cast<size_t>(end)] = band;
  }
}

void TStemNoteSearch::ScanFreeSteps(const TStemNoteArea& area, TStemNoteList& list) {
  if (m_candidates.empty() || !m_params || !m_params->GetStaveRecord()) return;
  TStaffLines lines;
  lines.x = (m_stem->stemRect.left + m_stem->stemRect.right) / 2;
  lines.count = 5;
  InterpolateStaffLines(lines, *m_params->GetStaveRecord());
  if (lines.count != 5) return;
  TNoteHeadFinder finder;
  finder.page = m_page;
  int lowest = kEndFreeStep;
  int end = kFirstFreeStep;
  for (const TLocHeadTry& candidate : m_candidates) {
    if (candidate.step < kLowestStaveCode || candidate.step > kHighestStaveCode) continue;
    TestCandidate(candidate, finder, list);
    const int s = kStepCodeBase - candidate.step;
    lowest = std::min(lowest, s);
    end = std::max(end, s + 1);
  }
  const int first = std::max(lines.GetNearestStep(area.stem.top), kFirstFreeStep);
  for (int s = first; s < lowest; ++s) TestStep(s, lines.GetStepY(s), area, list);
  const int last = std::min(lines.GetNearestStep(area.stem.top + area.stem.height - 1) + 1, kEndFreeStep);
  // Without a candidate on the stave the first range has covered every step
  // already; probing them again would find each head twice.
  for (int s = std::max(end, lowest); s < last; ++s) TestStep(s, lines.GetStepY(s), area, list);
}

void TStemNoteSearch::TestStep(int step, int y, const TStemNoteArea& area, TStemNoteList& list) {
  if (!IsStepYFree(y, area)) return;
  const int w = area.headWidth;
  const int h = area.headHeight;
  const int top = y - h / 2;
  const int stemLeft = area.stem.left;
  const int stemRight = area.stem.left + area.stem.width;
  const int code = kStepCodeBase - step;
  TNoteHeadFinder finder;
  finder.page = m_page;
  const TLocHeadTry left{RECT{stemLeft - w, top, stemLeft, top + h}, 0, code};
  if (!TestCandidate(left, finder, list)) {
    TestCandidate(TLocHeadTry{RECT{stemRight - w, top, stemRight, top + h}, 0, code}, finder, list);
  }
  const TLocHeadTry right{RECT{stemRight, top, stemRight + w, top + h}, 1, code};
  if (!TestCandidate(right, finder, list)) {
    TestCandidate(TLocHeadTry{RECT{stemLeft, top, stemLeft + w, top + h}, 1, code}, finder, list);
  }
}

bool TStemNoteSearch::TestCandidate(const TLocHeadTry& candidate, TNoteHeadFinder& finder, TStemNoteList& list) {
  if (!m_page || (!m_params && !m_lookup) || !m_page->IsRectInPage(LocRectOf(candidate.rect))) return false;
  if (m_stem->HasNoteAtStep(candidate.step) || OverlapsStemNote(candidate.rect)) return false;
  if (m_lookup) {
    m_lookup(finder, candidate);
  } else {
    FindNoteHeadInRect(finder, candidate.side, candidate.step, candidate.rect, *m_params);
  }
  if (!finder.found) return false;
  // The white box between a barline (or the thin line of a final barline)
  // and the stem, closed by two staff lines, passes the head tests; its far
  // side is the barline's long stroke.
  const CRleImage* image = m_page->GetRleImage();
  if (image && IsBoxBeforeStroke(*image, finder.head, m_stem->stemRect, m_spacing)) return true;
  if (!ReachesPastStem(finder.head, candidate.side, m_stem->stemRect, candidate.rect.right - candidate.rect.left)) {
    return true;
  }
  const TLocRect head = NarrowToStemSide(LocRectOf(finder.head));
  const TLocRect square = SquareAroundCentre(head, m_spacing);
  if (!m_page->IsRectInPage(square)) return true;
  int classId = 0;
  ClassifyHead(classId, square, candidate.step % 2 == 0);
  if (classId != kStemNoteHeadClass) return true;
  const int centre = (2 * head.left + head.width - 1) / 2;
  list.Append({RectFromOriginSize(head), centre >= m_stem->stemRect.left ? 1 : 0, candidate.step});
  return true;
}

morvane::SymbolData TStemNoteSearch::ClassifyHead(int& classId, const TLocRect& square, bool onLine) const {
  morvane::SymbolData answer;
  if (m_net) {
    answer = m_net(square, onLine);
  } else if (morvane::Morvane* engine = m_page ? m_page->GetEngine() : nullptr) {
    if (onLine) engine->ClassifyStemNoteOnLine(answer, square);
    else engine->ClassifyStemNoteOnSpace(answer, square);
  }
  classId = answer.classId;
  return answer;
}

TLocRect TStemNoteSearch::NarrowToStemSide(const TLocRect& rect) const {
  const int centre = (2 * rect.left + rect.width - 1) / 2;
  if (centre < StemCentreX()) return TLocRect{rect.left + rect.width - m_spacing, rect.top, m_spacing, rect.height};
  return TLocRect{rect.left, rect.top, m_spacing, rect.height};
}

bool TStemNoteSearch::OverlapsStemNote(const RECT& rect) const {
  const TLocRect probe = LocRectOf(rect);
  const int held = std::clamp(m_stem->noteCount, 0, static_cast<int>(CLocStem::kMaxNotes));
  for (int i = 0; i < held; ++i) {
    const TLocRect head = LocRectOf(m_stem->GetNote(i)->rect);
    const int64_t smaller = std::min(AreaOf(probe), AreaOf(head));
    if (smaller != 0 && RectIntersectionArea(probe, head) * int64_t{1000} / smaller > kSameHead) return true;
  }
  return false;
}

int TStemNoteSearch::StemCentreX() const { return (m_stem->stemRect.left + m_stem->stemRect.right) / 2; }
