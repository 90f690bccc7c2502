// The marks around a finished chord: fermatas, bowings, accents, marcatos,
// tenutos and staccatos by the page's shape detectors, then one zigzag
// ornament at the stem's free end. Bit n of the stem's word is the mark,
// articulationRects[n] where it was found.

#include <algorithm>
#include <cmath>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "recognition/stems/ArticulationFinders.h"
#include "recognition/stems/GlyphContextMarkClassifier.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// Bowing marks are looked for only when the user asks for them.
constexpr int kOptionBowings = 523;
constexpr unsigned kFermatas = 0xc;
constexpr unsigned kTenutos = 0x300;
constexpr int kTenutoAbove = 8;
constexpr int kTenutoBelow = 9;

bool BowingsWanted() {
  IPropertiesOwner* settings = GetAppSettings();
  return settings && settings->GetSettingBool(kOptionBowings);
}

}  // namespace

int CLocStem::FindArticulations(CStaveParams* params) {
  articulations = 0;
  const TStaveRecord* record = params ? params->GetStaveRecord() : nullptr;
  const TPageState* state = page ? page->GetPageState() : nullptr;
  if (!record || !state) return 0;
  RECT chord{};
  UniteWinRects(chord, headsRect, stemRect);
  if (IsWinRectEmpty(chord)) return 0;
  const int H = params->GetStaveHeight();
  const auto [left, topY] = params->GetTopLeft();
  const int centre = (chord.left + chord.right) / 2;
  const int top = topY + static_cast<int>(std::lround(params->GetSlope() * (centre - left)));
  const int bottom = top + H;
  const int W = record->lineWeight;
  const int size = std::max(params->GetAverage1(), 1);
  const TRleRect r = ToShortRect(chord.left, chord.top, chord.right, chord.bottom);
  // Each pair's bits at their own places, the first bit's rectangle above
  // the chord and the second's below.
  const auto take = [&](int found, int first) {
    return [this, found, first](const TRleRect& above, const TRleRect& below) {
      if (found & (1 << first)) SetArticulationRect(first, above);
      if (found & (2 << first)) SetArticulationRect(first + 1, below.IsEmpty() ? above : below);
      articulations |= static_cast<unsigned>(found) & (3u << first);
    };
  };
  const CArticulationFinder finder(*state);
  TRleRect above{}, below{};
  take(finder.FindFermatas(r, W, size, top, bottom, *params, above, below), 2)(above, below);
  if (BowingsWanted()) {
    above = below = TRleRect{};
    take(finder.FindBowMarks(r, W, size, top, bottom, *params, above, below), 0)(above, below);
  }
  above = below = TRleRect{};
  take(finder.FindAccents(r, W, size, top, bottom, *params, above, below), 4)(above, below);
  above = below = TRleRect{};
  take(finder.FindMarcatos(r, W, size, top, bottom, *params, above, below), 6)(above, below);
  above = below = TRleRect{};
  take(finder.FindTenutos(r, W, *params, above, below), 8)(above, below);
  if (!(articulations & kFermatas)) {
    above = below = TRleRect{};
    take(finder.FindStaccatos(r, W, *params, above, below), 10)(above, below);
  }
  const GlyphContextMarkClassifier marks(state->rleImage, state->bitmap);
  const int side = direction == 0 ? -1 : direction == 1 ? 1 : 0;
  const TGlyphContextMark mark = marks.Classify(*params, stemRect, chord, side);
  if (mark.found) {
    const int bit = (mark.kind == 2 ? 14 : 12) + (mark.above ? 0 : 1);
    articulations |= 1u << bit;
    SetArticulationRect(bit, ToShortRect(mark.rect.left, mark.rect.top, mark.rect.right, mark.rect.bottom));
  }
  return articulations != 0 ? 1 : 0;
}

int CLocStem::ClearArticulationsIn(const RECT& r, CStaveParams* params) {
  if (!(articulations & kTenutos)) return 0;
  const int grow = params ? (params->GetStaveHeight() + 5) / 10 : 0;
  const RECT grown{r.left, r.top - grow, r.right, r.bottom + grow};
  int cleared = 0;
  // A ledger line beside the heads is the tenuto's double.
  for (const int bit : {kTenutoBelow, kTenutoAbove}) {
    if ((articulations & (1u << bit)) && WinRectsMeet(articulationRects[static_cast<size_t>(bit)], grown)) {
      articulations &= ~(1u << bit);
      cleared = 1;
    }
  }
  return cleared;
}
