// Stand-in for the clef pass's start clefs: the first clef the clef manager
// holds for the stave, unless a function was installed.

#include <utility>

#include "recognition/localise/LocPage.h"
#include "recognition/localise/StartClefs.h"
#include "recognition/pipeline/PageRecognizer.h"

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

int StartClefOf(CPageRecognizer& recogniser, int n, RECT& rect) {
  if (g_startClef) return g_startClef(recogniser, n, rect);
  const CLocMgrClef& clefs = recogniser.GetLocPage().clefs;
  for (int i = 0; i < clefs.GetCount(); ++i) {
    const auto* item = dynamic_cast<const TLocMgrValueData*>(clefs.GetItem(i));
    if (!item || item->stave != n) continue;
    rect = item->rect;
    return item->value & kClefKindMask;
  }
  return 0;
}
