// Drawing the segments of the lines over a staff's chords: tempo changes,
// worded crescendos, hairpins, octave lines and trills. Each segment hands the painter the
// whole line's unrolled frame and the part it shows.

#include "notation/All8ChunkData.h"
#include "notation/DynamicsChunkData.h"
#include "notation/TempoChunkData.h"
#include "notation/TrillChunkData.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"

namespace {

struct TLineFrame {
  int32_t start;
  int32_t clipLeft;
  int32_t clipRight;
  int32_t end;
};

TLineFrame FrameOf(const CLongChunk& segment) {
  const CMeasure* measure = segment.GetMeasure();
  const int32_t spacing = measure ? measure->GetLayoutLineDistance() : CMeasure::kDefaultLineDistance;
  return {segment.GetLeftX() - segment.GetUnrolledLeft(spacing), segment.GetLeftX(), segment.GetRightX(),
          segment.GetRightX() + segment.GetUnrolledRight(spacing)};
}

// The frame of the span's part on the item's line. A span that goes on
// from one line to the next is drawn on each line as a whole of its own,
// from its start (or the line's first notes) to its end (or the line's
// end): a hairpin opens across the line it stands on, not across all of
// them laid end to end.
TLineFrame LineFrameOf(const CLongChunk& segment, const TDisplayItem* item) {
  TLineFrame frame = FrameOf(segment);
  if (!item || !item->row) return frame;
  const CLongChunk::TRowRun run = segment.GetRowRun(*item->row);
  const CMeasure* measure = segment.GetMeasure();
  if (run.continues) {
    frame.start = segment.GetLeftX() - run.before + (run.before == 0 && measure ? measure->GetColumnInset() : 0);
  }
  if (run.goesOn) frame.end = segment.GetRightX() + run.after;
  return frame;
}

// The colour of the segment's span: its selection and hidden bits, its voice.
void PushSpanColor(IScorePainter& painter, const CLongChunk& segment, uint32_t flags) {
  const CLongChunkData* span = segment.GetSpan();
  painter.PushColor(segment.ColorFlags(flags) | (segment.IsSelected() ? 1u : 0u), span ? span->GetVoice() : -1, 0);
}

}  // namespace

void CAccelerandoChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  const CAccelerandoChunkData* line = GetData();
  if (!line) return;
  const TLineFrame f = FrameOf(*this);
  PushSpanColor(painter, *this, flags);
  const uint32_t drawFlags = ColorFlags(flags);
  if (line->HasName()) {
    painter.DrawTempoTextSpan(f.clipLeft, line->GetBasePitch(), line->GetName(), drawFlags, true, f.start,
                              f.clipLeft, f.clipRight, f.end);
  } else {
    painter.DrawTempoChangeSpan(f.clipLeft, line->GetBasePitch(), line->GetKind(), drawFlags, true, f.start,
                                f.clipLeft, f.clipRight, f.end);
  }
  painter.PopColor(1);
}

void CCrescendoChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  const CCrescendoChunkData* words = GetData();
  if (!words) return;
  const TLineFrame f = FrameOf(*this);
  PushSpanColor(painter, *this, flags);
  const uint32_t drawFlags = ColorFlags(flags);
  if (words->HasName()) {
    painter.DrawDynamicTextSpan(f.clipLeft, words->GetBasePitch(), words->GetName(), drawFlags, true, f.start,
                                f.clipLeft, f.clipRight, f.end);
  } else {
    painter.DrawCrescendoSpan(f.clipLeft, words->GetBasePitch(), words->GetKind() == CDynamicsChunkData::kCrescendo,
                              drawFlags, true, f.start, f.clipLeft, f.clipRight, f.end);
  }
  painter.PopColor(1);
}

void CHarpinChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)extra;
  const CHairpinChunkData* hairpin = GetData();
  if (!hairpin) return;
  TLineFrame f = LineFrameOf(*this, item);
  if (item) {
    // The row's placement leaves room at the ends for a dynamic or the next
    // hairpin there.
    if (f.start >= f.clipLeft) f.start += item->trimLeft;
    if (f.end <= f.clipRight) f.end -= item->trimRight;
    f.clipLeft += item->trimLeft;
    f.clipRight -= item->trimRight;
  }
  const int32_t base = hairpin->GetBasePitch();
  const int32_t opening = hairpin->GetProperty0();
  PushSpanColor(painter, *this, flags);
  painter.DrawHairpin(f.start, f.clipLeft, f.clipRight, f.end, hairpin->GetKind() == CDynamicsChunkData::kCrescendo,
                      base + opening, base - opening);
  painter.PopColor(1);
}

void CTrillChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  const CTrillChunkData* trill = GetData();
  if (!trill) return;
  const TLineFrame f = FrameOf(*this);
  PushSpanColor(painter, *this, flags);
  painter.DrawTrill(IsFirstSegment(), f.start, f.clipLeft, f.clipRight, f.end, trill->GetBasePitch(),
                    trill->GetAccidental());
  painter.PopColor(1);
}

void CAll8Chunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  const CAll8ChunkData* line = GetData();
  if (!line) return;
  const TLineFrame f = FrameOf(*this);
  PushSpanColor(painter, *this, flags);
  painter.DrawOctaveLine(IsFirstSegment(), f.start, f.clipLeft, f.clipRight, f.end,
                         line->GetKind() == CAll8ChunkData::kOttavaAlta, line->GetBasePitch());
  painter.PopColor(1);
}
