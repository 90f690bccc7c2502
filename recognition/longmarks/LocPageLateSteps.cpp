// The digits the signs pass read become fingerings, except where a tuplet
// already reads them as its number. A digit over a beam is ambiguous: one
// standing at a head of the beam's own stems is that head's fingering, so
// the beam tuplet built on it goes; any other stays the tuplet's number.

#include "recognition/longmarks/LocPageLateSteps.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"

namespace {

struct TLateCentre {
  int64_t x;
  int64_t y;
};

TLateCentre LateCentreOf(const RECT& r) {
  return {(r.right - r.left + 2 * int64_t{r.left} - 1) / 2, (r.bottom - r.top + 2 * int64_t{r.top} - 1) / 2};
}

// Where the head nearest a rectangle stands: its stave and stem; stave -1
// on a page without heads.
struct TNearestHead {
  int stave = -1;
  int stem = -1;
};

TNearestHead NearestHeadOf(const CLocPage& page, const RECT& r) {
  const TLateCentre c = LateCentreOf(r);
  TNearestHead nearest;
  int64_t best = std::numeric_limits<int64_t>::max();
  for (int n = 0; n < page.GetStaveCount(); ++n) {
    const CLocStave& stave = *page.GetStave(n);
    for (int k = 0; k < stave.GetStemCount(); ++k) {
      const CLocStem& stem = *stave.GetStem(k);
      for (int h = 0; h < stem.noteCount && h < CLocStem::kMaxNotes; ++h) {
        const TLateCentre head = LateCentreOf(stem.notes[static_cast<size_t>(h)].rect);
        const int64_t d = (head.x - c.x) * (head.x - c.x) + (head.y - c.y) * (head.y - c.y);
        // The first of equal distances wins.
        if (d < best) best = d, nearest = {n, k};
      }
    }
  }
  return nearest;
}

}  // namespace

void CLocPage::AddLongMarkItems() {
  for (const CLocRegionList::TEntry& entry : regions.Entries()) {
    // Only the regions read as digits carry a fingering.
    if (entry.kind < 0 || entry.kind > 9) continue;
    RECT r = RectFromOriginSize(entry.rect);
    const CTuplet* tuplet = m_longMarks ? m_longMarks->FindTupletOver(r) : nullptr;
    if (tuplet && tuplet->kind != CTuplet::kBeam) continue;
    int stave = -1;
    if (!FindNearestStave(&r, &stave)) continue;
    fingerings.AddItem(stave, r, entry.kind);
  }
}

void CLocPage::CheckStemsAndNotes() {
  if (m_longMarks) {
    std::vector<TNearestHead> heads;
    for (int i = 0; i < fingerings.GetCount(); ++i) heads.push_back(NearestHeadOf(*this, fingerings.GetItem(i)->rect));
    for (int b = 0; b < beams.GetBeamCount(); ++b) {
      std::vector<int> listed;
      for (int i = 0; i < static_cast<int>(heads.size()); ++i) {
        const TNearestHead& h = heads[static_cast<size_t>(i)];
        if (h.stave >= 0 && beams.GetBeam(b).HasStem(h.stave, h.stem)) listed.push_back(i);
      }
      for (int i : listed) m_longMarks->RemoveBeamTupletOver(fingerings.GetItem(i)->rect);
    }
    for (int j = 0; j < fingerings.GetCount();) {
      if (m_longMarks->FindTupletOver(fingerings.GetItem(j)->rect)) {
        fingerings.RemoveItem(j);
      } else {
        ++j;
      }
    }
  }
  fingerings.Sort();
}

void RunLatePageSteps(CLocPage& page) {
  page.barlines.GroupBarlines(page.arpeggios);
  page.FindLongMarks();
  page.AddLongMarkItems();
  page.CheckStemsAndNotes();
}
