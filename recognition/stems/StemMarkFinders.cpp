/*
 * Turns a stem's questions about nearby marks into calls on finders built for that one call, so no
 * finder outlives its function. The dot, fermata, ink and flag searches first fetch the page's
 * state and report nothing found when there is none; the ledger line search takes the page itself.
 */
#include "recognition/stems/StemMarkFinders.h"

#include <span>

#include "recognition/stems/ArticulationFinders.h"
#include "recognition/stems/DotFinder.h"
#include "recognition/stems/FlagCounter.h"
#include "recognition/page/PageState.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The free end at the top is the flag finders' direction 1.
int FlagDirection(bool stemUp) { return stemUp ? 1 : 0; }

}  // namespace

// The early return leaves out unwritten, so a caller must look at the result before using the
// rectangle.
int FindDotCandidate(const CLocPage& page, const TRleRect& search, uint16_t* profile, uint16_t* edges,
                     int minimumGap, int size, int gap, TRleRect& out) {
  const TPageState* state = page.GetPageState();
  const int rows = search.bottom - search.top;
  if (!state || !profile || !edges || rows <= 0) return 0;
  // A value a row of the search; two edges a row of a dot, which may reach
  // a search height beyond the search on either side.
  const auto count = static_cast<size_t>(rows);
  // The spans take their lengths from the search height alone, so the caller's buffers must be at
  // least that large: a search of 10 rows needs 10 values in profile and 2 * (3 * 10 + 1) = 62 in
  // edges.
  return CDotFinder(*state).FindDot(search, std::span<uint16_t>(profile, count),
                                    std::span<int16_t>(reinterpret_cast<int16_t*>(edges), 2 * (3 * count + 1)),
                                    minimumGap, size, gap, out);
}

bool CheckDotWithNet(const CLocPage& page, const TLocRect& candidate, int side) {
  const TPageState* state = page.GetPageState();
  return state && CDotFinder(*state).IsDotByNet(candidate, side);
}

int FindFermata(const CLocPage& page, const TRleRect& symbol, int spacing, int width, int topLine, int bottomLine,
                const CStaveParams& params, TRleRect& above, TRleRect& below) {
  const TPageState* state = page.GetPageState();
  if (!state) return 0;
  return CArticulationFinder(*state).FindFermatas(symbol, spacing, width, topLine, bottomLine, params, above, below);
}

TLocRect FindInkInRect(const CLocPage& page, TLocRect& out, const TLocRect& search, const TLocRect* leaveOut,
                       int count, const CStaveParams& params) {
  // Cleared first, so that a page without state gives an empty rectangle and not the caller's old
  // one.
  out = {};
  if (const TPageState* state = page.GetPageState()) {
    CDotFinder(*state).FindAugmentationDot(out, search, leaveOut, count, params);
  }
  return out;
}

int FindStemFlags(const CLocPage& page, const RECT& stem, bool stemUp, RECT& flags, const CStaveParams& params) {
  const TPageState* state = page.GetPageState();
  if (!state) return 0;
  // The bands are measured over a filled head's width beside the stem.
  CStaveParams measured = params;
  // Set on a copy, because params is const and the caller's band width must stay as it was.
  measured.SetBandWidth(params.GetAverage1());
  return CFlagCounter(*state).CountFlagBands(stem, FlagDirection(stemUp), flags, measured);
}

// Unlike the geometric count, this passes the caller's band width on unchanged.
int FindStemFlagsWithNet(const CLocPage& page, const RECT& stem, bool stemUp, RECT& flags,
                         const CStaveParams& params) {
  const TPageState* state = page.GetPageState();
  return state ? CFlagCounter(*state).CountStemFlags(stem, FlagDirection(stemUp), flags, params) : 0;
}

void CollectStavePieces(const CLocPage& page, int a, int b, bool above, const CStaveParams& params,
                        std::vector<TLedgerStack>& out) {
  TLedgerLineFinder(page).FindLedgerLines(a, b, above, params, out);
}
