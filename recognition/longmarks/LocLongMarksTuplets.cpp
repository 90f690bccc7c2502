// Tuplets over beamed groups and on arcs, the reading of their numbers,
// and which of them may be handed over: a tuplet reaches the score only when
// no tuplet that ranks above it claims the same number.

#include <algorithm>
#include <cmath>
#include <list>

#include "recognition/classifiers/text/TextReader.h"
#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/RecogJob.h"
#include "recognition/symbols/BeamCandidate.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/LocStem.h"

// Gives the stave's params, or null for a slot out of range, an empty one, invalid params or a
// missing stave record. SpacingOf and LineCountOf read the record without a test, so a stave
// number should pass through here first.
const CStaveParams* TupletStaveParams(const CLocPage& page, int n) {
  if (n < 0 || n >= CLocPage::kStaveSlots) return nullptr;
  const CLocStave* stave = page.GetStave(n);
  if (!stave || !stave->GetParams().IsValid() || !stave->GetParams().GetStaveRecord()) return nullptr;
  return &stave->GetParams();
}

namespace {

int SpacingOf(const CStaveParams& params) { return params.GetStaveRecord()->lineSpacing; }

// The fallback of 5 also keeps TryBeamNumber from dividing by zero.
int LineCountOf(const CStaveParams& params) {
  const int count = params.GetStaveRecord()->samples[0].count;
  return count > 0 ? count : 5;
}

// The full beam's height at x, to the nearest pixel.
int FullBeamY(const TLocSegment& full, int x) {
  // A beam of no width has no slope and would divide by zero below.
  if (full.x1 == full.x0) return full.y0;
  return static_cast<int>(std::lround(full.y0 + double(full.y1 - full.y0) * (x - full.x0) / (full.x1 - full.x0)));
}

// Edges are compared as inclusive, so boxes that merely touch count as meeting.
bool TupletRectsMeet(const RECT& a, const RECT& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

// Returns a number from 2 to 10, or -1 when nothing usable was read; out is written on success
// alone, so a caller's box survives a failed try.
int CLocLongMarks::ReadTupletNumber(RECT* out, const RECT& search, int, const CStaveParams* params, int) {
  if (!params || !params->GetStaveRecord() || !m_image || !m_page) return -1;
  // A digit reader set on the object takes precedence. Otherwise one is built from the page's
  // engine and header bitmap, and without that bitmap nothing can be read.
  TDigitReader reader = m_digitReader;
  if (!reader) {
    const TPageState* state = m_page->GetPageState();
    const TRecogJob* job = state ? state->job : nullptr;
    if (!job || !job->pageHeader) return -1;
    morvane::Morvane* engine = m_page->GetEngine();
    const TBitmapInfoHeader* text = job->pageHeader;
    reader = [engine, text](const RECT& box) {
      ocr::CTextReader digits(engine);
      digits.ReadDigit(text, box.left, box.top, box.right, box.bottom);
      return digits.GetResults();
    };
  }
  CTupletNumberReader numbers(*m_image, *m_page, *params, &m_page->regions, std::move(reader));
  RECT found{};
  const int number = numbers.ReadNumberAt(found, search, false, nullptr);
  if (number < 2 || number > 10) return -1;
  if (out) *out = found;
  return number;
}

// Tries the groups of a beam, then the whole beam, and stores at most one tuplet per beam. A
// failed TryBeamNumber leaves tuplet as it was, so it holds the latest success.
void CLocLongMarks::FindBeamTuplets() {
  for (int n = 0; n < m_page->beams.GetBeamCount(); ++n) {
    const CLocBeamPage& beam = m_page->beams.GetBeam(n);
    if (beam.GetStemCount() <= 1) continue;
    CTuplet tuplet;
    const TLocSegment full = beam.BeginGroups(0).GetSegment();
    // A group's segment lies on its own line; the number is looked for
    // beside the beam's outer line.
    const auto onFullBeam = [&](TLocSegment segment) {
      if (segment.thickness != 0) segment.y0 = FullBeamY(full, segment.x0), segment.y1 = FullBeamY(full, segment.x1);
      return segment;
    };
    bool last = false;
    // A hit ends the groups of its own selector but not the selector loop, so last tells how the
    // latest try went, not whether one succeeded. The negative selectors and the full beam follow
    // when that latest try failed.
    for (int selector = 5; selector >= 1; --selector) {
      TLocBeamGroup group = beam.BeginGroups(selector);
      for (const TLocBeamGroup end = TLocBeamGroup::MakeEnd(group); group != end; group.Next()) {
        last = TryBeamNumber(onFullBeam(group.GetSegment()), beam, tuplet);
        if (last) break;
      }
    }
    if (!last) {
      for (int selector = -5; selector <= -1; ++selector) {
        TLocBeamGroup group = beam.BeginGroups(selector);
        for (const TLocBeamGroup end = TLocBeamGroup::MakeEnd(group); group != end; group.Next()) {
          last = TryBeamNumber(onFullBeam(group.GetSegment()), beam, tuplet);
        }
      }
      if (!last) TryBeamNumber(full, beam, tuplet);
    }
    if (tuplet.IsComplete()) AddTuplet(tuplet.CopyForArray());
  }
}

// Looks for a number in up to four places: beside the beam, clear of the staff, beyond the stems'
// free ends, and last among the digits already held in the page's regions. On success it fills
// tuplet completely.
bool CLocLongMarks::TryBeamNumber(const TLocSegment& segment, const CLocBeamPage& beam, CTuplet& tuplet) {
  if (segment.x1 < segment.x0 || segment.thickness < 0) return false;
  int s = 0, side = 0;
  beam.GetMajorityStaveAndEnd(s, side);
  // Must come before m_params is used, which is read for the stave selected here.
  if (!SelectStave(s)) return false;
  const CStaveParams* params = &m_params;
  const int S = SpacingOf(*params);
  const TLocRect B = segment.GetBoundingRect();
  // The stems under the segment, and how far they reach.
  int stemWidth = 0;
  for (int i = 0; i < beam.GetStemCount(); ++i) {
    const RECT& r = beam.GetLocStem(i)->stemRect;
    stemWidth += r.right - r.left;
  }
  stemWidth /= beam.GetStemCount();
  int under = 0;
  for (int i = 0; i < beam.GetStemCount(); ++i) {
    const RECT& r = beam.GetLocStem(i)->stemRect;
    under += r.top < B.top + B.height && r.bottom > B.top && r.right > B.left - stemWidth &&
             r.left < B.left + B.width + stemWidth;
  }
  // A number needs at least two stems under the segment, counted with a tolerance of one average
  // stem width at either side.
  if (under <= 1) return false;
  const int d = (segment.y0 + segment.y1) / 2;
  const int g = params->GetStaveRecord()->lineWeight / LineCountOf(*params);
  // The window is 2 S high and covers the middle half of the segment. With d = 200, g = 2,
  // thickness 8 and S = 20 it spans rows 210 to 250 for side 1, and 158 to 198 otherwise.
  const int top = side == 1 ? d + g + segment.thickness : d - g - 2 * S;
  RECT search{B.left + B.width / 4, top, B.left + B.width / 4 + B.width / 2, top + 2 * S};
  if (!m_page->IsRectInPage(RectToOriginSize(search.left, search.top, search.right, search.bottom))) return false;
  RECT found{};
  int number = ReadTupletNumber(&found, search, side, params, 0);
  const int centre = (search.left + search.right) / 2;
  if (number < 0) {
    // The first window began inside the staff or above it, so the second try starts S / 2 below
    // the bottom line; the other branch mirrors this above the top line.
    if (side == 1 && search.top < BottomY(s, centre)) {
      search.top = BottomY(s, centre) + S / 2, search.bottom = search.top + 2 * S;
      number = ReadTupletNumber(&found, search, side, params, 0);
    } else if (side == 0 && search.bottom > TopY(s, centre)) {
      search.bottom = TopY(s, centre) - S / 2, search.top = search.bottom - 2 * S;
      number = ReadTupletNumber(&found, search, side, params, 0);
    }
  }
  // Between the stems' ends.
  int highest = 0, lowest = 0;
  bool any = false;
  const auto stemReach = [&](const RECT& span, bool all) {
    any = false;
    for (int i = 0; i < beam.GetStemCount(); ++i) {
      const RECT& r = beam.GetLocStem(i)->stemRect;
      if (!all && (r.right <= span.left || r.left >= span.right)) continue;
      highest = any ? std::min(highest, static_cast<int>(r.top)) : r.top;
      lowest = any ? std::max(lowest, static_cast<int>(r.bottom)) : r.bottom;
      any = true;
    }
  };
  if (number < 0) {
    const int inset = static_cast<int>(1.25 * params->GetAverage1());
    RECT between{B.left + inset, 0, B.left + B.width - inset, 0};
    const int least = static_cast<int>(1.5 * S);
    // Short segments would leave too little after the inset, so the window is widened about the
    // middle: with S = 20 and middle 140 it becomes 125 to 155.
    if (between.right - between.left < least) {
      const int middle = B.left + B.width / 2;
      between.left = middle - least / 2, between.right = between.left + least;
    }
    stemReach(between, false);
    // With no stem inside the window, as between two outer stems, the reach of all the beam's
    // stems is used.
    if (!any) stemReach(between, true);
    const int lastSide = beam.stems[static_cast<size_t>(beam.GetStemCount() - 1)].end;
    if (lastSide == 1) {
      between.bottom = highest, between.top = highest - 2 * S;
    } else {
      between.top = lowest, between.bottom = lowest + 2 * S;
    }
    search = between;
    number = ReadTupletNumber(&found, search, side, params, 0);
  }
  if (number < 0) {
    stemReach(RectFromOriginSize(B), true);
    RECT extremes{B.left, 0, B.left + B.width + S / 3, 0};
    if (side == 0) extremes.left -= S / 3, extremes.right -= S / 3;
    if (side == 1) {
      // The bottom works out as d: highest 100, d 200 and S 20 give rows 60 to 200, from 2 S above
      // the stems down to the beam.
      extremes.top = highest - 2 * S, extremes.bottom = extremes.top + (d + 2 * S - highest);
    } else {
      extremes.top = d, extremes.bottom = lowest - 1 + 2 * S;
    }
    if (!m_page->IsRectInPage(RectToOriginSize(extremes.left, extremes.top, extremes.right, extremes.bottom))) {
      return false;
    }
    search = extremes;
    number = CTupletNumberReader::LookupRegionDigit(&m_page->regions, search);
    if (number < 0) return false;
    // The lookup gives no box for the digit, so the whole window stands in for it.
    found = search;
  }
  const int G = params->GetAverage2();
  tuplet.leftHalf = tuplet.rightHalf = tuplet.rect = RECT{};
  // The half ends where the number's window begins, but is kept at least one pixel wide; the right
  // half below does the same.
  tuplet.SetLeftHalf(segment.x0 - (side == 0 ? G / 2 : 0), search.top, std::max(search.left, segment.x0 + 1),
                     search.bottom);
  tuplet.SetRightHalf(search.right, search.top,
                      std::max(segment.x1 + (side == 1 ? G / 2 : 0), static_cast<int>(search.right) + 1),
                      search.bottom);
  // 1 means the number lies below the beam, -1 above it or level with it.
  tuplet.direction = d < (found.top + found.bottom) / 2 ? 1 : -1;
  tuplet.SetStave(s, m_staveCount ? m_staveCount : m_page->GetStaveCount());
  // Can apply only to a digit from the region lookup, as ReadTupletNumber returns nothing below 2.
  tuplet.number = number < 2 ? 3 : number;
  tuplet.numberRect = found;
  tuplet.kind = CTuplet::kBeam;
  return true;
}

// Not a mere query: when a number is read at the arc, a new tuplet is added to m_tuplets before
// true is returned.
bool CLocLongMarks::IsTupletArc(CArcheInfo arc) {
  const int n = arc.stave;
  const CStaveParams* params = TupletStaveParams(*m_page, n);
  if (!params) return false;
  const int Wn = params->GetAverage2();
  const int S = SpacingOf(*params);
  CTuplet trial;
  trial.SetLeftHalf(arc.box.left - Wn, arc.box.top, arc.base.left, arc.box.bottom);
  trial.SetRightHalf(arc.base.right, arc.box.top, arc.box.right + Wn, arc.box.bottom);
  for (const auto& tuplet : m_tuplets) {
    // The first complete tuplet that overlaps decides, and later ones are not looked at: the arc
    // belongs to it if it lies within its left and right edges.
    if (tuplet->IsComplete() && tuplet->Overlaps(trial.rect.left, trial.rect.top, trial.rect.right, trial.rect.bottom)) {
      return arc.box.left >= tuplet->rect.left && arc.box.right <= tuplet->rect.right;
    }
  }
  // A cup carries its number above its lowest point, a cap below its top.
  int direction = arc.cup ? 1 : -1;
  RECT search = arc.cup ? RECT{arc.base.left, arc.base.top - 2 * S, arc.base.right, arc.base.top}
                        : RECT{arc.base.left, arc.base.bottom, arc.base.right, arc.base.bottom + 2 * S};
  RECT found{};
  int number = ReadTupletNumber(&found, search, direction, params, 0);
  if (number < 0) {
    const int cx = (arc.box.left + arc.box.right) / 2, w = arc.box.right - arc.box.left;
    const int h = arc.box.bottom - arc.box.top;
    // The second try is the middle of the arc's box: a box of 100 to 180 by 200 to 240 gives 130
    // to 150 by 210 to 230.
    search = RECT{cx - w / 8, arc.box.top + h / 4, cx + w / 8, arc.box.bottom - h / 4};
    number = ReadTupletNumber(&found, search, direction, params, 0);
  }
  if (number < 0 || n >= m_staveCount) return false;
  trial.direction = direction;
  trial.SetStave(AttributeStave(n, direction, search.left, (search.top + search.bottom) / 2), m_staveCount);
  trial.numberRect = found;
  trial.number = number;
  trial.kind = CTuplet::kArc;
  AddTuplet(trial.CopyForArray());
  return true;
}

// Tells whether a tuplet of the same stave and direction has a better claim to the place of tuplet
// i. Brackets rank above beams and beams above arcs; within one kind the earlier entry wins, so
// the order of m_tuplets matters. The rival need not be emittable itself to hold tuplet i back.
bool CLocLongMarks::OverlapsOtherTuplet(size_t i) const {
  const CTuplet& a = *m_tuplets.at(i);
  for (size_t j = 0; j < m_tuplets.size(); ++j) {
    const CTuplet& b = *m_tuplets[j];
    if (b.stave != a.stave || b.direction != a.direction) continue;
    // With equal kinds, j >= i also keeps a tuplet from being compared with itself.
    if ((a.kind == CTuplet::kBeam && b.kind == CTuplet::kArc) || (a.kind == CTuplet::kBracket && b.kind != CTuplet::kBracket) ||
        (a.kind == b.kind && j >= i)) {
      continue;
    }
    // Number boxes are compared when both are known; otherwise the whole tuplets must stay apart.
    const bool numbers = !IsWinRectEmpty(a.numberRect) && !IsWinRectEmpty(b.numberRect);
    if (numbers ? TupletRectsMeet(a.numberRect, b.numberRect) : TupletRectsMeet(a.rect, b.rect)) return true;
  }
  return false;
}

bool CLocLongMarks::IsEmittable(size_t i) const {
  const CTuplet& t = *m_tuplets.at(i);
  if (!t.IsComplete() || t.kind == CTuplet::kUnconfirmed) return false;
  // Text lines are what the page's text manager holds.
  if (t.number == 8 && m_page->text.OverlapsAnyItem(t.rect)) return false;
  return !OverlapsOtherTuplet(i) && !m_page->TouchesLongPedal(t.rect);
}

// Returns the first emittable tuplet whose number covers r, or null. The pointer belongs to
// m_tuplets and dies with its entry, for instance in RemoveBeamTupletOver.
CTuplet* CLocLongMarks::FindTupletOver(const RECT& r) const {
  const TLocRect box = RectToOriginSize(r.left, r.top, r.right, r.bottom);
  for (size_t i = 0; i < m_tuplets.size(); ++i) {
    if (IsEmittable(i) && m_tuplets[i]->NumberCovers(box)) return m_tuplets[i].get();
  }
  return nullptr;
}

void CLocLongMarks::RemoveBeamTupletOver(const RECT& r) {
  const TLocRect box = RectToOriginSize(r.left, r.top, r.right, r.bottom);
  for (size_t i = 0; i < m_tuplets.size(); ++i) {
    if (m_tuplets[i]->kind == CTuplet::kBeam && IsEmittable(i) && m_tuplets[i]->NumberCovers(box)) {
      // Erasing shifts the later indices, so the loop ends here and one call removes at most one
      // tuplet. An arc tuplet that this one held back may become emittable afterwards.
      m_tuplets.erase(m_tuplets.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}
