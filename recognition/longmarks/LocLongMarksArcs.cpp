// Slurs and ties from their apex runs: the ends traced, the candidate
// tested for shape and ink, merged with the arcs already known, and kept
// as a tie when its ends lie level, else as a slur.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/longmarks/PedalLineTracker.h"
#include "recognition/page/RleImage.h"
#include "recognition/symbols/LocMgrKinds.h"
#include "recognition/symbols/LocNote.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/LocStem.h"

namespace {

int BoxWidth(const RECT& inclusive) { return inclusive.right - inclusive.left + 1; }
int BoxHeight(const RECT& inclusive) { return inclusive.bottom - inclusive.top + 1; }

// The edges are inclusive, so boxes that share a single row or column of pixels meet.
bool BoxesMeet(const RECT& a, const RECT& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

int64_t CommonArea(const RECT& a, const RECT& b) {
  const int w = std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
  const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1;
  return w > 0 && h > 0 ? int64_t{w} * h : 0;
}

int64_t BoxArea(const RECT& inclusive) { return int64_t{BoxWidth(inclusive)} * BoxHeight(inclusive); }

// True when the trace got no more than one column away from the base on at least one side. The
// merging code takes such an arc for the weaker of two.
bool NearEdge(const CArcheInfo& arc) {
  return std::abs(arc.leftEnd.x - arc.base.left) <= 1 || std::abs(arc.rightEnd.x - arc.base.right) <= 1;
}

// How far the end lies from the base, nearer and farther edge.
int NearRise(const POINT& end, const RECT& base) {
  return std::min(std::abs(end.y - base.bottom), std::abs(end.y - base.top));
}
int FarRise(const POINT& end, const RECT& base) {
  return std::max(std::abs(end.y - base.bottom), std::abs(end.y - base.top));
}

// Head rectangles have exclusive right and bottom edges, hence the - 1: columns 10 to 20 have
// their centre at 14.
POINT NoteCentre(const RECT& r) { return POINT{(r.left + r.right - 1) / 2, (r.top + r.bottom - 1) / 2}; }

// Left squared, since HasHeadPairAtEnds compares it with a squared reach and needs no root.
int64_t SquaredDistance(const POINT& a, const POINT& b) {
  return int64_t{a.x - b.x} * (a.x - b.x) + int64_t{a.y - b.y} * (a.y - b.y);
}

}  // namespace

// The sweep direction settles the shape: going down, the first long row met is the top of a cap,
// and going up it is the bottom of a cup. Outside the lines the thinness is tested here; between
// them FindInnerArc tests it itself.
bool CLocLongMarks::TrySlurOrTie(const RECT& run, bool downward) {
  if (IsInsideTuplet(RECT{run.left, run.top, run.right - 1, run.top})) return false;
  const int y = run.top;
  const int xm = (run.left + run.right) / 2;
  if (y < TopY(xm) || y > BottomY(xm)) {
    if (!IsThinRun(run.left, run.right, y)) return false;
    return downward ? FindCapArc(run) : FindCupArc(run);
  }
  RECT over{run.left, y, run.right, y + 1};
  // Between the lines the long strokes of a clef would pass for arcs, so runs over one are left
  // alone.
  if (m_page->FindClefItemOver(over)) return false;
  return downward ? FindInnerCapArc(run) : FindInnerCupArc(run);
}

// Adds up the share of columns thicker than 0.8 T and gives up once it passes 0.4. With T 10 a
// column of 9 rows is thick; in a run of 32 columns, 12 thick ones (0.375) pass and the 13th
// (0.406) fails the run.
bool CLocLongMarks::IsThinRun(int left, int right, int y) const {
  if (right <= left) return false;
  const int limit = static_cast<int>(0.8 * T());
  double share = 0;
  for (int x = left; x < right; ++x) {
    const auto [s, e] = ColumnRun(x, y);
    if (e - s > limit && (share += 1.0 / (right - left)) > 0.4) return false;
  }
  return true;
}

// Turns the run, whose right edge is exclusive, into an inclusive base. The edge on the run's own
// side stays, and the opposite one is moved to the stroke's edge at the first column thinner than
// T from the left and again from the right, the farther of the two winning. Thicker columns are
// skipped because something else is joined to the stroke there. If no column is thin enough, the
// base stays one row high.
RECT CLocLongMarks::RefineApex(const RECT& run, bool bottomEdge) const {
  RECT base{run.left, run.top, run.right - 1, run.top};
  const int T = this->T();
  for (int x = run.left; x < run.right; ++x) {
    const auto [s, e] = ColumnRun(x, run.top);
    if (e - s < T) {
      (bottomEdge ? base.bottom : base.top) = bottomEdge ? e - 1 : s;
      break;
    }
  }
  for (int x = run.right - 1; x >= run.left; --x) {
    const auto [s, e] = ColumnRun(x, run.top);
    if (e - s < T) {
      if (bottomEdge) {
        base.bottom = std::max(base.bottom, e - 1);
      } else {
        base.top = std::min(base.top, s);
      }
      break;
    }
  }
  return base;
}

bool CLocLongMarks::TraceRunEnds(const RECT& run, bool cup, bool inner, POINT& left, POINT& right, int& riseL,
                                 int& riseR) {
  const int y = run.top;
  const EArcTracer leftTracer = inner ? (cup ? EArcTracer::kInnerCupLeft : EArcTracer::kInnerCapLeft)
                                      : (cup ? EArcTracer::kCupLeft : EArcTracer::kCapLeft);
  const EArcTracer rightTracer = inner ? (cup ? EArcTracer::kInnerCupRight : EArcTracer::kInnerCapRight)
                                       : (cup ? EArcTracer::kCupRight : EArcTracer::kCapRight);
  // The right end is not traced when the left one fails, so the output points mean nothing after
  // false.
  if (!TraceArcEnd(leftTracer, run.left, y, left, true) || !TraceArcEnd(rightTracer, run.right - 1, y, right, true)) {
    return false;
  }
  // An end that stopped inside the run is put back to its edge before the heads are considered, so
  // the arc handed on covers its own run.
  left.x = std::min(left.x, static_cast<int32_t>(run.left));
  right.x = std::max(right.x, run.right - 1);
  ExtendArcEnds(TLocRect{run.left, y, run.right - run.left, 1}, left, right, !cup);
  // A rise is positive when the end lies on the side the arc opens to: above the run for a cup,
  // below it for a cap. An end on the wrong side gives a negative rise.
  riseL = cup ? y - left.y : left.y - y;
  riseR = cup ? y - right.y : right.y - y;
  return true;
}

bool CLocLongMarks::SpansLikeAnArc(const RECT& run, const POINT& left, const POINT& right, int lowerRise) const {
  const int span = right.x - left.x;
  if (span > PageWidth() / 2 && lowerRise < T()) return false;
  // This is how much wider the arc is than its run. For columns 100 to 149 and ends at 95 and 160
  // it is 100 + 65 - 149 = 16, enough for an overshoot of 10.
  return run.left + span - (run.right - 1) >= m_minimumOvershoot;
}

bool CLocLongMarks::FindOuterArc(const RECT& run, bool cup) {
  POINT left{}, right{};
  int riseL = 0, riseR = 0;
  if (!TraceRunEnds(run, cup, false, left, right, riseL, riseR)) return false;
  const int T = this->T();
  // Neither end leaves the run clearly enough for an arc. A cap is dropped here, while a cup is
  // offered as a pedal line.
  if (0.6 * T > std::max(riseL, riseR)) {
    if (!cup) return false;
    RECT flat{run.left, std::min(left.y, right.y), run.right - 1, std::max(left.y, right.y)};
    // The box is made at least one line spacing tall, growing upwards from the line.
    if (flat.bottom - flat.top < S()) flat.top = flat.bottom - S();
    // The bottom has to move first, while top still holds the negative amount: bottom 10 and top
    // -10 become 20 and 0, and the height is kept.
    if (flat.top < 0) flat.bottom -= flat.top, flat.top = 0;
    return TryLongPedal(flat, m_staveIndex);
  }
  if (!SpansLikeAnArc(run, left, right, std::min(riseL, riseR))) return false;
  CArcheInfo arc(m_image, m_page);
  arc.base = RefineApex(run, !cup);
  arc.leftEnd = left;
  arc.rightEnd = right;
  // Ends less than T apart in height count as level and make a tie.
  arc.kind = std::abs(left.y - right.y) < T ? kArcTie : kArcSlur;
  arc.cup = cup ? 1 : 0;
  arc.ComputeBox();
  // A cup may belong to the stave above and a cap to the stave below, so the stave is settled
  // before the pedal test, which needs it.
  arc.stave = AttributeStave(m_staveIndex, cup ? 1 : -1, arc.base.left, (arc.base.top + arc.base.bottom) / 2);
  if (cup && TryLongPedal(arc.box, arc.stave)) return false;
  // Merging comes first and may change or replace a known arc, so an arc absorbed there is not put
  // to the shape tests.
  if (MergeIntoKnownArc(arc) || IsBadArc(arc) || IsThickApex(arc)) return false;
  // An arc that became a tuplet's bracket must not be kept as a slur as well.
  if (m_tupletsOn && IsTupletArc(arc)) return false;
  AddArc(arc);
  return true;
}

// Differs from the outer search in using the inner tracers, in keeping the current stave without
// asking the neighbours, and in joining pieces of one arc through MergeInnerArc. Pedals and
// tuplets are not tried between the lines.
bool CLocLongMarks::FindInnerArc(const RECT& run, bool cup) {
  if (!IsThinRun(run.left, run.right, run.top)) return false;
  POINT left{}, right{};
  int riseL = 0, riseR = 0;
  if (!TraceRunEnds(run, cup, true, left, right, riseL, riseR)) return false;
  const int T = this->T();
  if (0.6 * T > std::max(riseL, riseR)) return false;
  if (!SpansLikeAnArc(run, left, right, std::min(riseL, riseR))) return false;
  CArcheInfo arc(m_image, m_page);
  arc.base = RefineApex(run, !cup);
  arc.leftEnd = left;
  arc.rightEnd = right;
  arc.kind = std::abs(left.y - right.y) < T ? kArcTie : kArcSlur;
  arc.cup = cup ? 1 : 0;
  arc.ComputeBox();
  arc.stave = m_staveIndex;
  if (MergeInnerArc(arc) || IsBadInnerArc(arc)) return false;
  AddArc(arc);
  return true;
}

bool CLocLongMarks::IsThickApex(const CArcheInfo& arc) const {
  const int W = this->W();
  const RECT& b = arc.base;
  // An arc that reaches well past its base, or leaves it by more than two columns on both sides,
  // is accepted without measuring. What remains is short or stuck to its run on one side, where a
  // thick run is more likely a blob than a stroke.
  if ((arc.rightEnd.x - b.left >= 2 * W && b.right - arc.leftEnd.x >= 2 * W) ||
      (arc.rightEnd.x - b.right > 2 && b.left - arc.leftEnd.x > 2)) {
    return false;
  }
  const int row = arc.cup ? b.bottom : b.top;
  const int T = this->T();
  const int limit = static_cast<int>(0.8 * T);
  const double width = BoxWidth(b);
  double share = 0;
  for (int x = b.left; x <= b.right; ++x) {
    const auto [s, e] = ColumnRun(x, row);
    // Columns over 2 T count five times. In a base 32 wide, three of them (15/32) are enough to
    // reject the arc, against 13 that are merely thicker than the limit.
    if (e - s > limit) share += (e - s > 2 * T ? 5 : 1) / width;
    if (share > 0.4) return true;
  }
  return false;
}

double CLocLongMarks::InkDensity(int left, int top, int right, int bottom) const {
  // An empty area counts as solid ink. A side with no extent thus gives 1.0, and the other side
  // must then exceed 0.8 for the average to pass the callers' limit of 0.9.
  if (right <= left || bottom <= top) return 1.0;
  TRleRect area;
  area.Set(left, top, right, bottom);
  int min = 0, max = 0, mean = 0, sum = 0;
  m_image->GetColumnProfile(area, min, max, mean, m_params.GetTrBuf(4), &sum);
  return static_cast<double>(sum) / (static_cast<double>(right - left) * (bottom - top));
}

// The tests go from cheap geometry to ink counting: long and flat, ends that leave the base too
// gently, a wide base with hardly any sides, a guitar item underneath, and at last sides so full
// of ink that they are a block and not a curve.
bool CLocLongMarks::IsBadArc(const CArcheInfo& arc) {
  const int W = this->W();
  const int T = this->T();
  const RECT& b = arc.base;
  const POINT& l = arc.leftEnd;
  const POINT& r = arc.rightEnd;
  if (BoxWidth(arc.box) > 10 * W && BoxHeight(arc.box) <= 1.2 * T) return true;
  const int dL = b.left - l.x;
  const int dR = r.x - b.right;
  // d must be at least 1, which both callers make sure of. With W 20, a side of 10 columns needs a
  // rise of 8 rows (0.75), while one of 40 columns needs 16 (0.4).
  const auto steepEnough = [W](int d, int rise) {
    const double steepness = static_cast<double>(rise) / d;
    return !((d < W && steepness < 0.75) || steepness < 0.4);
  };
  // When one end does not leave the base, the other side has to show the curve alone and must be
  // steep enough.
  if (dL < 1) {
    if (dR < 0) return true;
    if (dR > 0 && !steepEnough(dR, NearRise(r, b))) return true;
  } else if (dR < 1 && !steepEnough(dL, NearRise(l, b))) {
    return true;
  }
  // A side longer than two head widths that stays within T even of the farther base edge is a
  // straight line.
  if (dR > 2 * W && FarRise(r, b) < T) return true;
  if (dL > 2 * W && FarRise(l, b) < T) return true;
  if (BoxWidth(b) > 3 * W && dL + dR < W) return true;
  RECT over{b.left, b.top, b.right + 1, b.bottom + 1};
  if (m_page->FindGuitarItemOver(over)) return true;
  // Ink is counted when the base is wider than both sides together; longer sides have shown a
  // shape of their own.
  if (BoxWidth(b) > (r.x - l.x) - BoxWidth(b)) {
    const double left = InkDensity(l.x, std::min(l.y, b.top), b.left, std::max(l.y, b.bottom) + 1);
    const double right = InkDensity(b.right + 1, std::min(r.y, b.top), r.x + 1, std::max(r.y, b.bottom) + 1);
    if ((left + right) / 2 > 0.9) return true;
  }
  return false;
}

// Between the lines, staff line remains look like long flat arcs. A suspicious shape is therefore
// forgiven when two heads of one step stand at its ends, but too much ink at the sides is not.
bool CLocLongMarks::IsBadInnerArc(const CArcheInfo& arc) {
  const int W = this->W();
  const RECT& b = arc.base;
  const POINT& l = arc.leftEnd;
  const POINT& r = arc.rightEnd;
  if (BoxWidth(arc.box) > 10 * W && BoxHeight(arc.box) <= 1.2 * T() && !HasHeadPairAtEnds(arc)) return true;
  // Measured from the outer edge of the apex, so the stroke's own thickness is part of the rise.
  // That is why twice the base height is asked for below.
  const int rise = arc.cup ? std::max(b.bottom - l.y, b.bottom - r.y) : std::max(l.y - b.top, r.y - b.top);
  if (!(rise >= 2 * BoxHeight(b) || r.x - l.x <= 10 * W) && !HasHeadPairAtEnds(arc)) return true;
  const int dL = b.left - l.x;
  const int dR = r.x - b.right;
  if (dL + dR >= BoxWidth(b)) return false;
  const double left = InkDensity(l.x, std::min(l.y, b.top), b.left, std::max(l.y, b.bottom) + 1);
  const double right = InkDensity(b.right + 1, std::min(r.y, b.top), r.x + 1, std::max(r.y, b.bottom) + 1);
  return (left + right) / 2 > 0.9;
}

std::vector<std::vector<const CLocNote*>> CLocLongMarks::StemHeads() const {
  std::vector<std::vector<const CLocNote*>> heads;
  const CLocStave* stave = m_page->GetStave(m_staveIndex);
  if (!stave) return heads;
  for (int i = 0; i < stave->GetStemCount(); ++i) {
    const CLocStem* stem = stave->GetStem(i);
    std::vector<const CLocNote*> notes;
    for (int k = 0; k < std::clamp(stem->noteCount, 0, CLocStem::kMaxNotes); ++k) {
      const CLocNote* note = stem->GetNote(k);
      if (note->valid) notes.push_back(note);
    }
    // A stem without valid heads still gets its empty list, because HasHeadPairAtEnds uses the
    // position in this vector as the stem number.
    heads.push_back(std::move(notes));
  }
  return heads;
}

bool CLocLongMarks::HasHeadPairAtEnds(const CArcheInfo& arc) const {
  const CLocStave* stave = m_page->GetStave(m_staveIndex);
  if (!stave) return false;
  const auto heads = StemHeads();
  // Eight squared spacings are a distance of about 2.8 S: with S 20 the limit is 3200, or some 56
  // pixels from the head's centre to the arc's end.
  const int64_t reach = 8 * int64_t{S()} * S();
  for (int n = static_cast<int>(heads.size()) - 1; n >= 0; --n) {
    for (const CLocNote* h1 : heads[static_cast<size_t>(n)]) {
      for (int m = n - 1; m >= 0; --m) {
        const auto& row = heads[static_cast<size_t>(m)];
        const auto h2 = std::find_if(row.begin(), row.end(), [&](const CLocNote* h) { return h->step == h1->step; });
        if (h2 == row.end()) continue;
        if (stave->GetStem(n)->stemless && stave->GetStem(m)->stemless && h1->rect.right <= (*h2)->rect.left &&
            SquaredDistance(NoteCentre(h1->rect), arc.leftEnd) <= reach && SquaredDistance(NoteCentre((*h2)->rect), arc.rightEnd) <= reach) {
          return true;
        }
        // The search for h1 ends at the nearest lower stem number that has a head of the same
        // step, whether or not that pair fitted.
        break;
      }
    }
  }
  return false;
}

// The first arc that absorbs the new one ends the search, so the order of the list matters.
// Hairpins are passed over.
bool CLocLongMarks::MergeIntoKnownArc(const CArcheInfo& arc) {
  for (const auto& known : m_arcs) {
    if (known->IsSlurOrTie() && MergeInto(arc, *known)) return true;
  }
  return false;
}

// True means the fresh arc must not be added: it was dropped, it took the place of the known one,
// or it lengthened it. False leaves both as separate arcs.
bool CLocLongMarks::MergeInto(const CArcheInfo& fresh, CArcheInfo& known) {
  if (!BoxesMeet(fresh.box, known.box)) return false;
  if (fresh.leftEnd == known.leftEnd || fresh.rightEnd == known.rightEnd) return true;
  // Tested before the known arc, so when both are stuck to their base the known one stays.
  if (NearEdge(fresh)) return true;
  if (NearEdge(known)) {
    known = fresh;
    return true;
  }
  const int64_t common = CommonArea(fresh.box, known.box);
  const double freshShare = static_cast<double>(common) / BoxArea(fresh.box);
  const double knownShare = static_cast<double>(common) / BoxArea(known.box);
  // Arcs of the same direction, or opposite ones that overlap by no more than half of either box,
  // are not rivals. They are joined if their bases look like two pieces of one stroke, and
  // otherwise kept apart.
  if (fresh.cup == known.cup || (freshShare <= 0.5 && knownShare <= 0.5)) {
    const double knownHeight = BoxHeight(known.base);
    const double centres = std::abs((fresh.base.top + fresh.base.bottom) / 2.0 - (known.base.top + known.base.bottom) / 2.0);
    // With a known base 10 rows high, the centres must be less than 2 rows apart and the gap below
    // less than 3 columns.
    if (centres >= 0.2 * knownHeight) return false;
    const double g = 0.3 * knownHeight;
    if (fresh.base.left - known.base.right > 0 && fresh.base.left - known.base.right < g) {
      known.base.right = fresh.base.right;
      known.rightEnd = fresh.rightEnd;
      known.ComputeBox();
      return true;
    }
    if (known.base.left - fresh.base.right > 0 && known.base.left - fresh.base.right < g) {
      known.base.left = fresh.base.left;
      known.leftEnd = fresh.leftEnd;
      known.ComputeBox();
      return true;
    }
    return false;
  }
  // The larger share belongs to the smaller box, so the larger arc wins. With 600 pixels in
  // common, a known box of 1000 (0.6) gives way to a fresh one of 2000 (0.3).
  if (knownShare > freshShare) known = fresh;
  return true;
}

// Staff lines can cut an arc into pieces. After the ordinary merge, a piece that leaves its base
// on one side at most is joined to a known arc that carries on from it; one that leaves on both
// sides is a whole arc and is not joined.
bool CLocLongMarks::MergeInnerArc(const CArcheInfo& arc) {
  if (MergeIntoKnownArc(arc)) return true;
  const RECT& b = arc.base;
  const bool leftBeyond = b.left - arc.leftEnd.x > 1;
  const bool rightBeyond = arc.rightEnd.x - b.right > 1;
  if (leftBeyond && rightBeyond) return false;
  const int middle = (b.top + b.bottom) / 2;
  int colour = kWhiteRun;
  POINT probe{};
  // The probe is the first column past the row's run on the side where the trace got stuck.
  // RowRun's end is exclusive, so it is already that column on the right, while the left needs the
  // - 1.
  if (rightBeyond) {
    probe = POINT{RowRun(arc.leftEnd.x, middle, colour).first - 1, middle};
  } else {
    probe = POINT{RowRun(arc.rightEnd.x, middle, colour).second, middle};
  }
  const int T = this->T();
  const double reach = 1.5 * W();
  for (const auto& known : m_arcs) {
    if (!known->IsSlurOrTie()) continue;
    // The known arc begins where the piece ends, within T rows and 1.5 head widths (30 columns for
    // W 20). It takes over the piece's left end; its base is unchanged.
    if (std::abs(known->leftEnd.y - arc.rightEnd.y) <= T && std::abs(known->leftEnd.x - arc.rightEnd.x) <= reach) {
      known->leftEnd = arc.leftEnd;
      known->ComputeBox();
      return true;
    }
    if (std::abs(known->rightEnd.y - arc.leftEnd.y) <= T && std::abs(known->rightEnd.x - arc.leftEnd.x) <= reach) {
      known->rightEnd = arc.rightEnd;
      known->ComputeBox();
      return true;
    }
    const RECT& kb = known->base;
    // The piece touches the known base itself, so both are parts of one apex: the base is widened
    // over the two, and one end is taken from the piece.
    if (kb.left <= probe.x && probe.x <= kb.right && kb.top <= probe.y && probe.y <= kb.bottom) {
      known->base.left = std::min(kb.left, b.left);
      known->base.right = std::max(kb.right, b.right);
      if (arc.leftEnd.x < known->leftEnd.x) {
        known->leftEnd = arc.leftEnd;
      } else {
        known->rightEnd = arc.rightEnd;
      }
      known->ComputeBox();
      return true;
    }
  }
  return false;
}

// Answers true when the line belongs to a pedal, whether it was already known, joined to an
// existing one or newly added. The callers then make no arc of it.
bool CLocLongMarks::TryLongPedal(const RECT& rect, int stave) {
  const RECT exclusive{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  if (m_page->TouchesLongPedal(exclusive)) return true;
  const CLocStave* owner = m_page->GetStave(stave);
  // The tracker needs staff lines; the lines of the stave being scanned stand in when the given
  // stave does not exist.
  const TStaveRecord* lines = owner ? owner->GetParams().GetStaveRecord() : m_lines;
  TPedalLineTracker tracker;
  tracker.Init(m_image, lines);
  if (!tracker.Track(exclusive)) return false;
  const RECT found = tracker.GetExtended();
  CLocMgrLongPedal& pedals = m_page->longPedals;
  for (int i = 0; i < pedals.GetCount(); ++i) {
    const auto* item = static_cast<const CLocMgrLongPedal::TLongPedalData*>(pedals.GetItem(i));
    RECT common{};
    if (!IntersectWinRects(common, item->rect, found)) continue;
    RECT united{};
    UniteWinRects(united, item->rect, found);
    // Steps and stave are copied out before RemoveItem, since item must not be used once it is
    // removed. The joined pedal keeps the stave of the old one, not the one passed in.
    std::list<int> steps = item->steps;
    for (int x : tracker.GetBreaks()) {
      if (std::find(item->steps.begin(), item->steps.end(), x) == item->steps.end()) steps.push_back(x);
    }
    const int itemStave = item->stave;
    pedals.RemoveItem(i);
    pedals.AddPedal(itemStave, united, steps);
    // The list has just been changed under the loop, so it ends here, with the first pedal that
    // overlaps.
    return true;
  }
  pedals.AddPedal(stave, found, tracker.GetBreaks());
  return true;
}
