// The start clefs as the clef step left them: its code for the stave and
// the rectangle of the stave's first clef in the clef manager. Tests may
// install a function that answers with the clefs they drew.

#include <utility>
#include <vector>

#include "recognition/clefs/StartClefs.h"
#include "recognition/page/PageState.h"
#include "recognition/symbols/LocPage.h"

namespace {

StartClefFunction g_startClef;

// Bit 7 marks a clef found inside the stave.
constexpr int kClefKindMask = 0x7f;

}  // namespace

StartClefFunction SetStartClefFunction(StartClefFunction function) {
  StartClefFunction previous = std::move(g_startClef);
  g_startClef = std::move(function);
  return previous;
}

int StartClefOf(const TPageState& page, int n, RECT& rect) {
  if (g_startClef) return g_startClef(page, n, rect);
  const std::vector<int>& codes = page.startClefCodes;
  if (n < 0 || static_cast<size_t>(n) >= codes.size() || codes[static_cast<size_t>(n)] == 0) return 0;
  const CLocMgrClef& clefs = page.locPage->clefs;
  for (int i = 0; i < clefs.GetCount(); ++i) {
    const auto* item = dynamic_cast<const TLocMgrValueData*>(clefs.GetItem(i));
    if (!item || item->stave != n) continue;
    rect = item->rect;
    return codes[static_cast<size_t>(n)] & kClefKindMask;
  }
  return 0;
}
