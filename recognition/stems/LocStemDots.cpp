// The augmentation dots behind a stem's chord: the dot net confirms the dots
// a search band beside each head offers, and a piece of ink that no dot of
// the stave covers yet goes to the nearest head without dots.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/page/StaveTable.h"
#include "recognition/stems/StemMarkFinders.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The most dots behind one head, and the most known dots the ink search
// leaves out.
constexpr int kMaxDots = 3;
constexpr int kMaxKnownDots = 10;
// Steps above the stave's top space and below its bottom line, where a dot
// may stand off its head's rows.
constexpr int kHighStep = 134;
constexpr int kLowStep = 128;

bool OverlapStrictly(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

long long CentreDistance(const RECT& a, const RECT& b) {
  const auto centre = [](const RECT& r) {
    return std::pair<long long, long long>{r.left + (r.right - r.left - 1) / 2, r.top + (r.bottom - r.top - 1) / 2};
  };
  const auto [ax, ay] = centre(a);
  const auto [bx, by] = centre(b);
  return (ax - bx) * (ax - bx) + (ay - by) * (ay - by);
}

// The width the dot sizes follow: the filled heads' when the chord has one.
int DotReference(const CLocStem& stem, const CStaveParams& params) {
  return stem.hasFilledHead ? params.GetAverage1() : params.GetAverage2();
}

}  // namespace

void CLocStem::FindDotsByNet(CStaveParams* params) {
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  if (!page || !record) return;
  try {
    const int a = DotReference(*this, *params);
    const int g = a / 5;
    const int m = 3 * a / 5 + 1;
    const int w = 3 * a / 2;
    uint16_t* profile = params->GetTrBuf(4);
    uint16_t* edges = params->GetTrBuf(5);
    int floor = headsRect.top - record->lineSpacing;
    for (int k = 0; k < std::min(noteCount, static_cast<int>(kMaxNotes)); ++k) {
      CLocNote* head = orderedNotes[static_cast<size_t>(k)];
      if (!head) continue;
      const RECT& r = head->rect;
      const int hh = r.bottom - r.top;
      const int yc = (r.top + r.bottom) / 2;
      int top = 0, bottom = 0;
      if (head->step % 2 == 0) {
        // A head on a line has its dot in the space above or below.
        top = std::max(floor, yc - hh);
        bottom = std::max(floor, yc + hh);
      } else {
        top = r.top;
        bottom = r.bottom;
        if (head->step > kHighStep) top -= hh / 2;
        if (head->step < kLowStep) bottom += (bottom - top) / 2;
      }
      int left = headsRect.right + g;
      RECT dots{};
      int count = 0;
      while (count < kMaxDots) {
        TRleRect found;
        const int x = FindDotCandidate(*page, ToShortRect(left, top, left + w, bottom), profile, edges, g, m, g, found);
        if (x == 0) break;
        const TLocRect candidate = RectToOriginSize(found.left, found.top, found.right, found.bottom);
        if (IsMarkOfAnotherStem(RECT{found.left, found.top, found.right, found.bottom}, *params)) break;
        if (!CheckDotWithNet(*page, candidate, params->GetStaveHeight())) break;
        UniteWinRects(dots, dots, RECT{found.left, found.top, found.right, found.bottom});
        ++count;
        left = x + 1;
      }
      if (count == 0) continue;
      head->SetDots(count, dots);
      floor = dots.bottom;
    }
  } catch (const CLocExc& fault) {
    // Local to this stem: the dots stored before the failure stay.
    NoteDroppedElement(fault);
  }
}

void CLocStem::FindDotsByInk(CStaveParams* params) {
  if (!page || !params || !params->GetStaveRecord()) return;
  const int a = DotReference(*this, *params);
  const int c = a / 10;
  const int width = (7 * a + 2) / 4;
  for (int k = 0; k < std::min(noteCount, static_cast<int>(kMaxNotes)); ++k) {
    const CLocNote* head = orderedNotes[static_cast<size_t>(k)];
    if (!head) continue;
    const RECT& r = head->rect;
    const int hh = r.bottom - r.top;
    const int yc = (r.top + r.bottom) / 2;
    TLocRect search{r.right + c - 1, yc - hh, width, 2 * hh + 1};
    if (head->step % 2 != 0) {
      int top = r.top, bottom = r.bottom;
      if (head->step > kHighStep) top -= hh / 2;
      if (head->step < kLowStep) bottom += hh / 2;
      search.top = top;
      search.height = bottom - top;
    }
    std::array<TLocRect, kMaxKnownDots> known{};
    const int knownCount = CollectStaveDotRects(page, search, known.data(), kMaxKnownDots, params);
    TLocRect ink;
    FindInkInRect(*page, ink, search, known.data(), knownCount, *params);
    if (ink.IsEmpty()) continue;
    const RECT inkRect = RectFromOriginSize(ink);
    if (IsMarkOfAnotherStem(inkRect, *params)) continue;
    if (CLocNote* nearest = NearestUndottedHead(inkRect)) nearest->SetDots(1, inkRect);
  }
}

bool CLocStem::IsMarkOfAnotherStem(const RECT& dot, const CStaveParams& params) const {
  const CLocStave* stave = page ? page->FindStaveOfParams(&params) : nullptr;
  const TStaveRecord* record = params.GetStaveRecord();
  if (!stave || !record) return false;
  // The heads of the stems after this one are not searched yet: a head
  // stands at one end of its stem, reaching half a space past it, and a
  // staccato half a space beyond the head, centred on it: under a head
  // whose right edge a stem up leaves from, over a head whose left edge a
  // stem down leaves from. An augmentation dot behind the chord before sits
  // right of its own head, often below or above the next head's edge and
  // near its stem, but off that head's middle by more than a third of it.
  const int spacing = record->lineSpacing;
  const int headWidth = std::max(params.GetAverage1(), spacing);
  const int centre = (dot.left + dot.right) / 2;
  for (int i = 0; i < stave->GetStemCount(); ++i) {
    const CLocStem* other = stave->GetStem(i);
    if (!other || other->stemRect == stemRect || other->stemless) continue;
    const RECT& s = other->stemRect;
    const int stemMiddle = (s.left + s.right) / 2;
    const bool underHead = 3 * std::abs(centre - (stemMiddle - headWidth / 2)) <= headWidth;
    const bool overHead = 3 * std::abs(centre - (stemMiddle + headWidth / 2)) <= headWidth;
    const bool below = underHead && dot.top >= s.bottom + spacing / 2 && dot.top <= s.bottom + 3 * spacing / 2;
    const bool above = overHead && dot.bottom <= s.top - spacing / 2 && dot.bottom >= s.top - 3 * spacing / 2;
    if (below || above) return true;
  }
  return false;
}

CLocNote* CLocStem::NearestUndottedHead(const RECT& r) {
  CLocNote* nearest = nullptr;
  long long best = 0;
  for (int k = 0; k < noteCount; ++k) {
    CLocNote* head = GetNote(k);
    if (head->dotCount > 0) {
      if (OverlapStrictly(head->dotsRect, r)) return nullptr;
      continue;
    }
    const long long distance = CentreDistance(head->rect, r);
    if (!nearest || distance < best) nearest = head, best = distance;
  }
  return nearest;
}

int CollectStaveDotRects(const CLocPage* page, const TLocRect& search, TLocRect* out, int maximum,
                         const CStaveParams* params) {
  const CLocStave* stave = page ? page->FindStaveOfParams(params) : nullptr;
  if (!stave || !out) return 0;
  const RECT area = RectFromOriginSize(search);
  int count = 0;
  for (int i = 0; i < stave->GetStemCount(); ++i) {
    const CLocStem& stem = *stave->GetStem(i);
    for (int k = 0; k < stem.noteCount; ++k) {
      const CLocNote& head = *stem.GetNote(k);
      if (head.dotCount <= 0 || !OverlapStrictly(head.dotsRect, area)) continue;
      if (count >= maximum) return count;
      out[count++] = RectToOriginSize(head.dotsRect.left, head.dotsRect.top, head.dotsRect.right,
                                      head.dotsRect.bottom);
    }
  }
  return count;
}
