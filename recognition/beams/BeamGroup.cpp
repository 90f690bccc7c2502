// The runs of stems that one line of a beam joins, for the tuplet numbers and
// brackets placed over beamed groups.

#include <algorithm>
#include <cstdlib>

#include "recognition/page/StaveTable.h"
#include "recognition/symbols/BeamCandidate.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"

namespace {

// Beam line k of one side of a stem end; false when that side holds fewer.
struct TGroupBand {
  // The band's column, with its upper and lower edge there.
  int x = 0;
  int y0 = 0;
  int y1 = 0;
};

bool SideBand(const CLocStem& stem, int end, int side, int k, TGroupBand& band) {
  return stem.GetEndBeamSpan(end, side, band.x, band.y0, band.y1, k) != 0;
}

bool HasLine(const CLocStem& stem, int end, int side, int k) {
  const TLocStemEnd& info = stem.endInfo[static_cast<size_t>(end)];
  return (side == 0 ? info.leftBeams : info.rightBeams) > k;
}

// The end of a stem whose middle lies above the line is its bottom end.
int EndTowardLine(const CLocStem& stem, const TLocBeamLine& line) {
  // Rows count downwards, so a smaller middle means a stem above the line; its bottom end, index
  // 1, faces the beam.
  const RECT& r = stem.stemRect;
  return (r.top + r.bottom) / 2 < line.GetYAt((r.left + r.right) / 2) ? 1 : 0;
}

// The band moved along the line by dx.
void ShiftBand(TGroupBand& band, int dx, const TLocBeamLine& line) {
  // The rise has to be taken before band.x changes, as it compares the line at the old and the new
  // column.
  const int rise = line.GetYAt(band.x + dx) - line.GetYAt(band.x);
  band.x += dx;
  band.y0 += rise;
  band.y1 += rise;
}

}  // namespace

TLocBeamGroup::TLocBeamGroup(const CLocBeamPage* aBeam, int aSelector) : beam(aBeam), selector(aSelector) {
  CollectStems();
  FindRange(0);
}

// The copy shares the list of stems. Searching from its size finds nothing and sets first and last
// to that size, the state FindRange also reaches when no run is left.
TLocBeamGroup TLocBeamGroup::MakeEnd(const TLocBeamGroup& g) {
  TLocBeamGroup end = g;
  end.FindRange(static_cast<int>(end.stems->size()));
  return end;
}

bool TLocBeamGroup::operator!=(const TLocBeamGroup& other) const {
  // The stem lists are not compared, so groups that each collected their own list are still equal
  // for the same beam, selector and range.
  return beam != other.beam || selector != other.selector || first != other.first || last != other.last;
}

void TLocBeamGroup::CollectStems() {
  // The list exists even without a beam or with fewer than two stems. It is then empty, and
  // FindRange and GetSegment can read its size.
  stems = std::make_shared<std::vector<const CLocStem*>>();
  if (!beam || beam->GetStemCount() < 2) return;
  for (int i = 0; i < beam->GetStemCount(); ++i) {
    const CLocStem* stem = beam->GetLocStem(i);
    const RECT& r = stem->stemRect;
    const int e = beam->line.GetYAt((r.left + r.right) / 2);
    const int middle = (r.top + r.bottom) / 2;
    // The sign of the selector picks the side: negative takes stems whose middle is above the
    // line, positive those at or below it, and 0 takes all.
    if (selector == 0 || (middle >= e && selector > 0) || (middle < e && selector < 0)) stems->push_back(stem);
  }
  std::stable_sort(stems->begin(), stems->end(),
                   [](const CLocStem* a, const CLocStem* b) { return a->stemRect.left < b->stemRect.left; });
}

// Sets first and last to the next run at or after start, with last one past its final stem. The
// stems must already be sorted from left to right.
void TLocBeamGroup::FindRange(int start) {
  const int size = static_cast<int>(stems->size());
  if (selector == 0) {
    first = start == 0 ? 0 : size;
    last = size;
    return;
  }
  const int k = std::abs(selector);
  // Matches the choice in CollectStems: stems above the line are asked at their bottom end, the
  // others at their top.
  const int end = selector < 0 ? 1 : 0;
  bool open = false;
  for (int i = start; i < size; ++i) {
    const CLocStem& stem = *(*stems)[static_cast<size_t>(i)];
    if (!open) {
      // A run may open at a stem with the line on either side, but goes on only through stems that
      // have it on their left. With the line right of A, on both sides of B, left of C and not at
      // D, the run is A to C.
      if (HasLine(stem, end, 1, k) || HasLine(stem, end, 0, k)) {
        first = i;
        last = i + 1;
        open = true;
      }
    } else if (HasLine(stem, end, 0, k)) {
      last = i + 1;
    } else {
      break;
    }
  }
  if (!open) first = last = size;
}

TLocSegment TLocBeamGroup::GetSegment() const {
  const int size = static_cast<int>(stems->size());
  if (first >= size || first >= last) return TLocSegment{};
  const TLocBeamLine& line = beam->line;
  // Any run found means at least two stems in the beam, so a middle record exists. Its stave gives
  // the spacing u, or 0 when there is no record.
  const TLocBeamStem& middle = *beam->GetStemRecord(beam->GetStemCount() / 2);
  CLocPage* page = beam->GetPage();
  const CLocStave* stave = page ? page->GetStave(middle.stave) : nullptr;
  const TStaveRecord* record = stave ? stave->GetParams().GetStaveRecord() : nullptr;
  const int u = record ? record->lineSpacing : 0;
  const int k = std::abs(selector);

  const CLocStem& p = *(*stems)[static_cast<size_t>(first)];
  const CLocStem& q = *(*stems)[static_cast<size_t>(last - 1)];
  const int pEnd = EndTowardLine(p, line);
  const int qEnd = EndTowardLine(q, line);
  TGroupBand a, b;
  // A beam that reaches out to the left of the first stem is followed one spacing outwards;
  // otherwise the band on its right is used where it stands. The last stem is handled the same
  // way, mirrored.
  if (SideBand(p, pEnd, 0, k, a)) {
    ShiftBand(a, -u, line);
  } else if (!SideBand(p, pEnd, 1, k, a)) {
    return TLocSegment{};
  }
  if (SideBand(q, qEnd, 1, k, b)) {
    ShiftBand(b, u, line);
  } else if (!SideBand(q, qEnd, 0, k, b)) {
    return TLocSegment{};
  }
  TLocSegment segment;
  // The segment follows the upper edges of the two bands, with their mean height as thickness: 8
  // and 10 give 9.
  segment.Set(a.x, a.y0, b.x, b.y0, ((a.y1 - a.y0) + (b.y1 - b.y0)) / 2);
  if (segment.x0 > segment.x1 || segment.thickness < 0) return TLocSegment{};
  // A segment that would leave the page is dropped whole, not shortened.
  if (!page || !page->IsRectInPage(segment.GetBoundingRect())) return TLocSegment{};
  return segment;
}
