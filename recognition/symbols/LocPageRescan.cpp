// The stem steps of the erase and rescan: every stem's ink taken off the
// working mask, the accidentals looked for again on the cleaned page, and
// an accidental that two overlapping stems both claimed kept by one.

#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"

void CLocPage::EraseStems(CLocPageMask& mask, int mode) {
  const int count = GetStaveCount();
  for (int n = 0; n < count; ++n) {
    CLocStave& stave = *GetStave(n);
    for (int s = 0; s < stave.GetStemCount(); ++s) {
      try {
        stave.GetStem(s)->EraseFromMask(mask, mode, &stave.GetParams());
      } catch (const CLocExc& fault) {
        // Local to this stem: it stays on the mask, and the other stems are erased.
        NoteDroppedElement(fault);
      }
    }
  }
}

int CLocPage::FindAccidentalsAll() {
  int found = 0;
  const int count = GetStaveCount();
  for (int n = 0; n < count; ++n) {
    CLocStave& stave = *GetStave(n);
    for (int s = 0; s < stave.GetStemCount(); ++s) {
      try {
        CLocStem& stem = *stave.GetStem(s);
        stem.OrderNotes();
        found += stem.FindAccidentals(&stave.GetParams(), 1);
      } catch (const CLocExc& fault) {
        // Local to this stem: it keeps the accidentals it had.
        NoteDroppedElement(fault);
      }
    }
  }
  return found;
}

void CLocPage::DropDuplicateAccidentalsAll() {
  const int count = GetStaveCount();
  for (int n = 0; n < count; ++n) {
    CLocStave& stave = *GetStave(n);
    CStaveParams& params = stave.GetParams();
    const int h = params.GetStaveHeight();
    for (int a = 0; a < stave.GetStemCount(); ++a) {
      try {
        CLocStem& first = *stave.GetStem(a);
        for (int b = a + 1; b < stave.GetStemCount(); ++b) {
          const CLocStem& second = *stave.GetStem(b);
          if (second.bounds.right < first.bounds.left - h) break;
          RECT common;
          if (IntersectRect(common, first.bounds, second.bounds)) first.ClearAccidentalsUnder(second, &params);
        }
      } catch (const CLocExc& fault) {
        // Local to this stem: its accidentals are not compared with the stems after it.
        NoteDroppedElement(fault);
      }
    }
  }
}
