// The zigzag finder asked on the chord's behalf, its answer put as a mark of
// the region analysis.

#include "recognition/stems/GlyphContextMarkClassifier.h"

#include "recognition/stems/WavyMarkFinder.h"
#include "recognition/symbols/StaveParams.h"

GlyphContextMarkClassifier::GlyphContextMarkClassifier(const CRleImage& image, const TPageBitmap& pageSize)
    : m_image(image), m_pageSize(pageSize) {}

TGlyphContextMark GlyphContextMarkClassifier::Classify(const CStaveParams& params, const RECT& stem,
                                                        const RECT& chord, int side) const {
  TGlyphContextMark mark;
  const TStaveRecord* record = params.GetStaveRecord();
  if (!record) return mark;
  CWavyMarkFinder finder(m_image, *record, m_pageSize);
  if (!finder.FindAtStemOrChord(stem, chord, side)) return mark;
  mark.found = true;
  mark.kind = finder.GetStatus() == CWavyMarkFinder::kStroked ? 2 : 0;
  mark.above = finder.FoundUpwards() ? 1 : 0;
  mark.rect = finder.GetRect();
  return mark;
}
