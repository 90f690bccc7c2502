#pragma once
// The clef step over a page's state, with the page's dot finder
// for the bass clef's dots, as the symbol sequence makes it.

#include <cstdint>
#include <span>

#include "recognition/clefs/ClefReader.h"
#include "recognition/page/PageState.h"
#include "recognition/stems/DotFinder.h"

inline CClefReader ClefReaderOf(TPageState& page) {
  return CClefReader(page, [dots = CDotFinder(page)](const TRleRect& search, std::span<uint16_t> profile,
                                                      std::span<int16_t> edges, int f, int u, int m, TRleRect& dot) {
    return dots.FindDot(search, profile, edges, f, u, m, dot);
  });
}
