// The beam manager's clean-up passes, run in this order once the candidates
// are collected: further stems, stems stretched to their heads, collinear
// candidates merged, lines clipped to their stems, short candidates dropped
// and candidates sharing stems merged, the beam thickness evened out between
// staves, the stems' line counts re-estimated, and the beams attached.

#include <algorithm>
#include <limits>

#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocMgrBeam.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// Without a stave record the spacing is 0, and the minimum widths derived from it below become 0
// too.
int BeamSpacingOf(const CStaveParams& params) {
  const TStaveRecord* record = params.GetStaveRecord();
  return record ? record->lineSpacing : 0;
}

POINT FirstEnd(const TLocBeamLine& line) { return POINT{line.x0, line.y0}; }
POINT SecondEnd(const TLocBeamLine& line) { return POINT{line.x1, line.y1}; }

}  // namespace

void CLocMgrBeam::CollectStems() {
  // DropShortBeams later sets a beam's minimum length by this count, so it must be taken before
  // any stem is added here.
  for (CLocBeamPage& beam : m_beams) beam.savedStemCount = beam.stemCount;
  const int existing = GetBeamCount();
  for (int s = 0; s < CLocPage::kStaveSlots && m_page->GetStave(s); ++s) {
    CLocStave& stave = *m_page->GetStave(s);
    CStaveParams* params = &stave.GetParams();
    const int q = params->GetStaveHeight() / 4;
    for (int k = 0; k < stave.GetStemCount(); ++k) {
      const RECT& r = stave.GetStem(k)->stemRect;
      for (int j = 0; j < existing && j < GetBeamCount(); ++j) {
        CLocBeamPage& beam = m_beams[static_cast<size_t>(j)];
        // Relies on the ascending x0 order: a stem that ends more than a quarter stave height left
        // of this candidate is also too far left for those after it.
        if (r.right < beam.line.x0 - q) break;
        if (beam.HasStem(s, k)) continue;
        int end = 0;
        if (beam.TestStem(r, q, params, end)) beam.AddStem(s, k, end);
      }
    }
  }
}

// Extending a stem can remove others, and with them whole candidates, while this loop runs. The
// removals log lets i follow its candidate: with i = 5, removals at 2 and then 3 bring it to 4 and
// then 3. The log is a local vector, so m_removals must be cleared on the way out, also when an
// exception passes through.
void CLocMgrBeam::ExtendStemsToHeads() {
  std::vector<int> removals;
  m_removals = &removals;
  try {
    for (int i = 0; i < GetBeamCount(); ++i) {
      for (int n = 0; n < m_beams[static_cast<size_t>(i)].GetStemCount();) {
        removals.clear();
        if (!ExtendStemToHead(m_beams[static_cast<size_t>(i)], n)) {
          ++n;
          continue;
        }
        // Candidates before this one may have lost their only stem.
        for (int removed : removals) i -= removed < i ? 1 : 0;
        // The removals have changed the stem indexes and perhaps this beam's entries, so its stems
        // are gone through again from the start. A repeat follows only when ExtendStem swallowed a
        // stem, which keeps the repeats finite.
        n = 0;
      }
    }
  } catch (...) {
    m_removals = nullptr;
    throw;
  }
  m_removals = nullptr;
}

// Returns true only when other stems were swallowed, which tells the caller that its indexes are
// stale. A stem that was stretched without swallowing any gives false.
bool CLocMgrBeam::ExtendStemToHead(CLocBeamPage& beam, int entry) {
  const TLocBeamStem ref = *beam.GetStemRecord(entry);
  CLocStave& stave = StaveOf(ref.stave);
  CStaveParams* params = &stave.GetParams();
  const CLocStem& stem = *stave.GetStem(ref.stem);
  if (!stem.endSegment[0].valid && !stem.endSegment[1].valid) return false;
  if (beam.FindOwnerStave() != ref.stave) return false;
  // The beam must span at least two and a half line spacings: with a spacing of 10 the limit is 25
  // columns.
  if (beam.line.x1 - beam.line.x0 + 1 < (5 * BeamSpacingOf(*params) + 1) / 2) return false;
  // The beam is attached and the heads are searched on a copy, so a stem that already has a usable
  // head is left untouched.
  CLocStem copy = stem;
  if (!AttachToStem(beam, copy, ref.stave, ref.end) || IsWinRectEmpty(copy.stemRect)) return false;
  copy.FindHeadsBeamed(params);
  if (HasUsableHead(ref.end, copy, &stave)) return false;
  // The head is sought at the end opposite the beam, so a beam at end 0 searches downwards.
  TLocRect r = FindHeadBeyondStem(ref.stave, ref.stem, 1 - ref.end);
  if (r.width <= 0 || r.height <= 0) return false;
  return ExtendStem(ref.stave, ref.stem, r, ref.end);
}

// A head counts when it is filled, lies left of the stem for end 0 or right of it for end 1, and
// is not taken up by a beam at least wide across.
bool CLocMgrBeam::HasUsableHead(int end, const CLocStem& stem, CLocStave* stave) {
  if (end != 0 && end != 1) return false;
  const int wide = (5 * BeamSpacingOf(stave->GetParams()) + 1) / 2;
  for (int n = 0; n < stem.noteCount; ++n) {
    const CLocNote& head = *stem.GetNote(n);
    if (!head.filled || (head.leftOfStem != 0) != (end == 0)) continue;
    RECT box = head.rect;
    if (m_page->FindBeamBoxOver(box, wide) || m_page->IsRectUnderBeam(head.rect, wide)) continue;
    return true;
  }
  return false;
}

// Searches from the stem's beam end past its other end, up to the boundary with the neighbouring
// stave, and returns the stem's rectangle reaching to the head found. An empty rectangle means no
// head.
TLocRect CLocMgrBeam::FindHeadBeyondStem(int s, int k, int below) {
  CLocStave& stave = StaveOf(s);
  const CLocStem& stem = *stave.GetStem(k);
  const RECT& r = stem.stemRect;
  int bandTop = 0, bandBottom = 0;
  if (below == 1) {
    bandTop = r.top;
    bandBottom = m_page->GetBoundaryBetweenStaves(s, r.left);
  } else {
    bandBottom = r.bottom - 1;
    if (s > 0) {
      bandTop = m_page->GetBoundaryBetweenStaves(s - 1, r.left);
    } else {
      const auto [first, last] = stave.GetOuterLinesAt(r.left);
      // Above the first stave there is no boundary, so the band reaches one stave height over its
      // top line: lines at 100 and 140 give row 60, and never less than 0.
      bandTop = std::max(0, 2 * first - last);
    }
  }
  if (bandTop >= bandBottom) return TLocRect{};
  CLocStem copy = stem;
  copy.stemRect = copy.bounds = RECT{r.left, bandTop, r.right, bandBottom};
  copy.FindHeadsBeamed(&stave.GetParams());
  int h = below == 1 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  bool found = false;
  for (int n = 0; n < copy.noteCount; ++n) {
    const CLocNote& head = *copy.GetNote(n);
    if (!head.filled || (head.leftOfStem != 0) != (below == 1)) continue;
    RECT box = head.rect;
    if (m_page->FindBeamBoxOver(box, 0) || m_page->IsRectUnderBeam(head.rect, 0)) continue;
    found = true;
    // Of several heads the one nearest the beam end wins: the smallest bottom row when searching
    // down, the greatest top row when searching up.
    h = below == 1 ? std::min(h, head.rect.bottom - 1) : std::max(h, head.rect.top);
  }
  if (!found) return TLocRect{};
  // h is the head's last row and belongs to the stem, hence the + 1: from row 100 to row 150 makes
  // a height of 51.
  if (below == 1) return TLocRect{r.left, r.top, r.right - r.left, h - r.top + 1};
  return TLocRect{r.left, h, r.right - r.left, r.bottom - h};
}

// The tested area grows with each stem found, so a stem that touches only an earlier find is
// collected too. Earlier stems are not tested again. At most 15 indexes are stored, and the stem
// being extended may be among them.
int CLocMgrBeam::CollectOverlappingStems(TLocRect r, int s, int out[15]) {
  CLocStave& stave = StaveOf(s);
  TLocRect united = r;
  int count = 0;
  for (int j = 0; j < stave.GetStemCount(); ++j) {
    const RECT& stem = stave.GetStem(j)->stemRect;
    const TLocRect widened = RectToOriginSize(stem.left - 2, stem.top, stem.right + 2, stem.bottom);
    if (RectOverlapWidth(widened, united) <= 0) continue;
    united.Unite(widened);
    if (count < 15) out[count++] = j;
  }
  return count;
}

bool CLocMgrBeam::ExtendStem(int s, int k, TLocRect& r, int mode) {
  int overlapping[15];
  const int count = CollectOverlappingStems(r, s, overlapping);
  CLocStave& stave = StaveOf(s);
  std::vector<int> swallowed;
  for (int i = 0; i < count; ++i) {
    const int j = overlapping[i];
    if (j == k) continue;
    const RECT& other = stave.GetStem(j)->stemRect;
    const TLocRect o = RectToOriginSize(other.left, other.top, other.right, other.bottom);
    const long long a = RectIntersectionArea(o, r);
    const long long smaller = std::min(static_cast<long long>(r.width) * r.height, static_cast<long long>(o.width) * o.height);
    // A stem is swallowed when the overlap covers at least 40 percent of the smaller rectangle.
    // For a smaller area of 150, an overlap of 80 gives 533 and passes, while 50 gives 333 and
    // does not.
    if (a <= 0 || smaller <= 0 || a * 1000 / smaller < 400) continue;
    swallowed.push_back(j);
    // The rectangle grows only away from the beam: down for mode 0, up for mode 1. Later stems are
    // measured against the grown rectangle.
    if (mode == 0 && other.bottom > r.top + r.height) r.height = other.bottom - r.top;
    // The height must change before the top does, so that the bottom stays: top 100 and height 50
    // with another top at 90 become 90 and 60.
    if (mode == 1 && other.top < r.top) r.height += r.top - other.top, r.top = other.top;
  }
  CLocStem& stem = *stave.GetStem(k);
  // Written before the removals, since removing a stem with a lower index would make k name
  // another stem.
  stem.stemRect = stem.bounds = RectFromOriginSize(r);
  // Removing from the highest index down keeps the remaining indexes in the list valid.
  std::sort(swallowed.rbegin(), swallowed.rend());
  for (int j : swallowed) m_page->RemoveStem(s, j);
  return !swallowed.empty();
}

// After a merge i stays where it is, so the grown beam is compared again with all that follow,
// using a fresh reach and fresh stave parameters. The reach is one and a half thicknesses, 12 for
// a thickness of 8.
void CLocMgrBeam::MergeCollinearBeams() {
  for (int i = 0; i + 1 < GetBeamCount();) {
    CLocBeamPage& first = m_beams[static_cast<size_t>(i)];
    const int t = (3 * first.line.thickness + 1) / 2;
    CStaveParams* params = GetBeamStaveParams(i);
    bool merged = false;
    for (int j = i + 1; j < GetBeamCount(); ++j) {
      CLocBeamPage& other = m_beams[static_cast<size_t>(j)];
      if (other.line.x0 >= first.line.x1 + t) break;
      try {
        // Join extends the first line when it succeeds. When only IsInnerBeam holds, the line
        // stays as it is and just the stems are taken over.
        if (first.line.Join(other.line, t, params) || IsInnerBeam(first, other)) {
          first.MergeStems(other);
          RemoveBeam(j);
          merged = true;
          break;
        }
      } catch (const CLocExc& fault) {
        // Local to this pair of beams: they stay apart.
        NoteDroppedElement(fault);
      }
    }
    if (!merged) ++i;
  }
}

// True when the line of s lies within the columns of r's line, both its ends are no further from
// that line than the two thicknesses together, and a stem of r stands beside or within its span.
// Without stems in s there is no stave to measure by, and the answer is false.
bool CLocMgrBeam::IsInnerBeam(const CLocBeamPage& r, const CLocBeamPage& s) const {
  const TLocBeamLine& a = r.line;
  const TLocBeamLine& b = s.line;
  const int h = a.thickness + b.thickness;
  if (a.x0 > b.x0 || b.x1 > a.x1) return false;
  if (std::min(b.y0, b.y1) > std::max(a.y0, a.y1) + h) return false;
  if (std::min(a.y0, a.y1) > std::max(b.y0, b.y1) + h) return false;
  if (PointLineDistance(FirstEnd(b), FirstEnd(a), a.slope) > h) return false;
  if (PointLineDistance(SecondEnd(b), FirstEnd(a), a.slope) > h) return false;
  if (s.GetStemCount() < 1) return false;
  const int o = (StaveOf(s.stems[0].stave).GetParams().GetStaveHeight() + 2) / 4;
  for (int n = 0; n < r.GetStemCount(); ++n) {
    const RECT& stem = r.GetLocStem(n)->stemRect;
    if (stem.left < b.x1 + o && b.x0 - o < stem.right) return true;
  }
  return false;
}

void CLocMgrBeam::ClipLinesToStems() {
  for (CLocBeamPage& beam : m_beams) {
    if (beam.GetStemCount() == 0) continue;
    try {
      // Starting from the swapped ends lets the stems set both limits. The clamp that follows
      // means the line can only shrink: a line from 50 to 200 with stems at 60 to 63 and 180 to
      // 183 becomes 60 to 183.
      int lo = beam.line.x1, hi = beam.line.x0;
      for (int n = 0; n < beam.GetStemCount(); ++n) {
        const RECT& r = beam.GetLocStem(n)->stemRect;
        lo = std::min(lo, r.left);
        hi = std::max(hi, r.right);
      }
      lo = std::max(lo, beam.line.x0);
      hi = std::min(hi, beam.line.x1);
      if (lo != beam.line.x0 || hi != beam.line.x1) beam.line.MoveEnds(lo, hi);
    } catch (const CLocExc& fault) {
      // Local to this beam: its line keeps its ends.
      NoteDroppedElement(fault);
    }
  }
}

void CLocMgrBeam::DropShortBeams() {
  for (int i = 0; i < GetBeamCount();) {
    bool drop = false;
    try {
      const CLocBeamPage& beam = m_beams[static_cast<size_t>(i)];
      const int h = GetBeamStaveParams(i)->GetStaveHeight();
      // A candidate collected from a single stem must be longer than half the stave height, others
      // longer than a third: 20 and 14 for a height of 40. A length equal to the limit is dropped.
      const int shortest = beam.savedStemCount < 2 ? (h + 1) / 2 : (h + 2) / 3;
      drop = beam.GetStemCount() < 2 || beam.line.x1 - beam.line.x0 <= shortest;
    } catch (const CLocExc& fault) {
      // Local to this beam: it is kept.
      NoteDroppedElement(fault);
    }
    if (drop) {
      RemoveBeam(i);
    } else {
      ++i;
    }
  }
  for (int a = 0; a + 1 < GetBeamCount();) {
    bool restart = false;
    for (int i = a + 1; i < GetBeamCount();) {
      // Both references are taken anew on each turn, because RemoveBeam shifts the list under
      // them.
      CLocBeamPage& f = m_beams[static_cast<size_t>(a)];
      CLocBeamPage& g = m_beams[static_cast<size_t>(i)];
      if (g.line.x0 - 2 * g.line.thickness >= f.line.x1) break;
      int which = 0;
      bool merged = false;
      try {
        merged = MergeSharedBeams(f, g, which);
      } catch (const CLocExc& fault) {
        // Local to this pair of beams: they stay apart.
        NoteDroppedElement(fault);
      }
      if (!merged) {
        ++i;
      } else if (which == 1) {
        // The beam at a was the inner one and is gone. The next candidate now sits in its slot, so
        // a is not advanced and its comparisons start over.
        RemoveBeam(a);
        restart = true;
        break;
      } else {
        RemoveBeam(i);
      }
    }
    if (!restart) ++a;
  }
}

// Handles two beams that share at least one stem at the same end. On true the caller must remove
// the inner beam, f when which is 1 and g when it is 0.
bool CLocMgrBeam::MergeSharedBeams(CLocBeamPage& f, CLocBeamPage& g, int& which) {
  const auto sharedOf = [](const CLocBeamPage& a, const CLocBeamPage& b) {
    int n = 0;
    for (int i = 0; i < a.GetStemCount(); ++i) {
      const TLocBeamStem& entry = a.stems[static_cast<size_t>(i)];
      n += b.FindStem(entry.stave, entry.stem, entry.end) >= 0;
    }
    return n;
  };
  if (sharedOf(f, g) == 0) return false;
  bool bottom = false;
  for (const CLocBeamPage* beam : {&f, &g}) {
    for (int i = 0; i < beam->GetStemCount(); ++i) bottom = bottom || beam->stems[static_cast<size_t>(i)].end == 1;
  }
  const int y = LineYAt(f.line.x0, FirstEnd(g.line), g.line.slope);
  // Heads lie above a beam at the bottom ends and below one at the top ends. With top ends only, f
  // starting at row 100 and g's line at row 112 there, g is the lower and so the inner one, and
  // which is 0.
  which = (bottom ? f.line.y0 < y : y < f.line.y0) ? 1 : 0;
  // The line nearer the heads is the inner one: the outer takes its stems.
  CLocBeamPage& inner = which == 1 ? f : g;
  CLocBeamPage& outer = which == 1 ? g : f;
  // The outer beam already has all the inner one's stems, so there is nothing to take over.
  if (sharedOf(inner, outer) == inner.GetStemCount()) return true;
  outer.line.BlendSlope(inner.line);
  outer.MergeStems(inner);
  ExtendLineToStems(outer);
  return true;
}

void CLocMgrBeam::ExtendLineToStems(CLocBeamPage& beam) {
  if (beam.GetStemCount() < 2) return;
  int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
  for (int n = 0; n < beam.GetStemCount(); ++n) {
    const RECT& r = beam.GetLocStem(n)->stemRect;
    lo = std::min(lo, r.left);
    hi = std::max(hi, r.right);
  }
  TLocBeamLine& line = beam.line;
  // Both rows are read before either end moves, so that they come from the same line.
  const int yLo = line.GetYAt(lo);
  const int yHi = line.GetYAt(hi);
  if (lo < line.x0) line.x0 = lo, line.y0 = yLo;
  if (hi > line.x1) line.x1 = hi, line.y1 = yHi;
}

void CLocMgrBeam::EqualizeBeamThickness() {
  CLocStave* first = m_page->GetStave(0);
  if (!first) return;
  const int a = first->GetParams().GetStaveHeight();
  int sum = 0, count = 0;
  int staves = 0;
  for (; staves < CLocPage::kStaveSlots && m_page->GetStave(staves); ++staves) {
    const CStaveParams& params = m_page->GetStave(staves)->GetParams();
    // One stave that differs from the first by about a sixth or more ends the whole pass before
    // anything is written. The test runs both ways: for a = 60 only heights from 52 to 69 pass.
    const int b = params.GetStaveHeight();
    // Staves of another size keep the beams of their own size.
    if ((5 * a + 3) / 6 >= b || b >= (7 * a + 3) / 6 || (5 * b + 3) / 6 >= a || a >= (7 * b + 3) / 6) return;
    // Only staves with a weight of at least 2 enter the mean, but the rounded mean is then set on
    // all of them: 7 and 8 give 8.
    if (params.GetWeightedWeight() >= 2) sum += params.GetWeighted(), ++count;
  }
  if (count == 0) return;
  const int m = (sum + count / 2) / count;
  for (int s = 0; s < staves; ++s) m_page->GetStave(s)->GetParams().ResetWeighted(m);
}

void CLocMgrBeam::ReestimateLineCounts() {
  for (CLocBeamPage& beam : m_beams) {
    for (int n = 0; n < beam.GetStemCount(); ++n) {
      // The try stands inside the loop over the stems, so a failure at one end does not keep the
      // beam's other ends from being evaluated.
      try {
        const TLocBeamStem& entry = beam.stems[static_cast<size_t>(n)];
        beam.GetLocStem(n)->EvalEndSegment(entry.end, &StaveOf(entry.stave).GetParams());
      } catch (const CLocExc& fault) {
        // Local to this stem end: it keeps the line count it had.
        NoteDroppedElement(fault);
      }
    }
  }
}

void CLocMgrBeam::AttachBeamsToStems() {
  for (int i = 0; i < GetBeamCount();) {
    CLocBeamPage& beam = m_beams[static_cast<size_t>(i)];
    beam.SortStems();
    // Earlier passes may have moved the line's ends, and AttachToStem hands the slope on to the
    // stems, so it is derived again first.
    beam.line.UpdateSlopeFromEnds();
    for (int n = 0; n < beam.GetStemCount();) {
      bool taken = true;
      try {
        const TLocBeamStem& entry = beam.stems[static_cast<size_t>(n)];
        // A stem that refuses the beam is taken off it, and a beam left with none is removed. A
        // failure leaves taken at true, so the loop moves on.
        taken = AttachToStem(beam, *beam.GetLocStem(n), entry.stave, entry.end) != 0;
      } catch (const CLocExc& fault) {
        // Local to this stem: the beam keeps it, unattached.
        NoteDroppedElement(fault);
      }
      if (taken) {
        ++n;
      } else {
        beam.RemoveStem(n);
      }
    }
    if (beam.GetStemCount() == 0) {
      RemoveBeam(i);
    } else {
      ++i;
    }
  }
}
