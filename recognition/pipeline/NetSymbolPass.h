#pragma once
// The net pass of the symbol run: the boxes the signs pass left unplaced,
// regrown over the page and shown to the music-symbol net, whose confident
// answers go to the localiser page's managers. It works on the page's state
// handed to it.

#include <vector>

#include "recognition/page/LocRect.h"

struct TPageState;
struct TRecogJob;
namespace morvane {
class Morvane;
}

class CNetSymbolPass {
 public:
  explicit CNetSymbolPass(TPageState& page) : m_page(page) {}

  // Nothing is shown without nets (every answer would be the empty one),
  // without leftovers, or for a job whose 1-bit page is missing.
  void RunNetSymbolPass(const TRecogJob& job, morvane::Morvane& engine, bool withNets,
                        const std::vector<TLocRect>& leftovers);

 private:
  TPageState& m_page;
};
