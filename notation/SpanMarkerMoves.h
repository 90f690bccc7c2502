#pragma once
// Span markers that follow the time column their span begins or ends at,
// when that column moves.

#include <cstddef>
#include <cstdint>
#include <vector>

class CEditTransaction;
class CLongChunkData;
class CMeasure;

// A span anchored at a time column: whether its first (last) anchor lies in
// that column, and how many anchors it has. A span of at most one anchor
// keeps a marker of a side marked here where it already lies beyond the
// new place (a hairpin drawn past its only chord stays as drawn).
struct TAnchoredSpan {
  CLongChunkData* span = nullptr;
  bool starts = false;
  bool ends = false;
  size_t anchors = 0;
  bool singleKeepsStart = false;
  bool singleKeepsEnd = false;
};

// Moves the start (ends false) or end (ends true) markers of the spans that
// start (end) at the column to position in measure: only markers already in
// that measure unless force is set; with keep, a start already at or before
// the position (an end at or after it) stays. The spans lay their segments
// out again at once, or, given a list, are added to it for the caller to do
// so once the column stands at its new place (spans that find their chords
// between their markers would lose the column in between).
void MoveAnchoredMarkers(const std::vector<TAnchoredSpan>& spans, CMeasure& measure, CEditTransaction& transaction,
                         int32_t position, bool force, bool keep, bool ends,
                         std::vector<CLongChunkData*>* moved = nullptr);
