#pragma once
// Slurs and ties of drawn pages as the page score receives them: each drawn
// arc counts when a tie or slur of the page score starts on the head it was
// drawn from and ends on the head it was drawn to.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/longmarks/LocLongMarks.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"

namespace arcs_truth {

struct TArcTally {
  int drawn = 0;
  int stored = 0;
  int right = 0;
  void Add(const TArcTally& o) { drawn += o.drawn, stored += o.stored, right += o.right; }
};

// A stored arc by the page rectangles of its first and last head.
struct TStoredArc {
  TPageImageRect first;
  TPageImageRect last;
};

inline bool RectOnHead(const TPageImageRect& r, const TTruthSymbol& head) {
  const int left = std::max(r.left, head.box.left), right = std::min(r.right - 1, head.box.right);
  const int top = std::max(r.top, head.box.top), bottom = std::min(r.bottom - 1, head.box.bottom);
  return left <= right && top <= bottom && 2 * (bottom - top + 1) >= head.box.bottom - head.box.top + 1;
}

// The drawn head of the arc's stave whose middle lies nearest to x.
inline const TTruthSymbol* HeadNear(const std::vector<TTruthSymbol>& symbols, const TTruthSymbol& arc, int x,
                             const TTruthSymbol* other) {
  const TTruthSymbol* best = nullptr;
  int distance = std::numeric_limits<int>::max();
  for (const TTruthSymbol& s : symbols) {
    if (s.kind != ETruthKind::kNoteHead || s.stave != arc.stave || &s == other) continue;
    const int d = std::abs((s.box.left + s.box.right) / 2 - x);
    if (d < distance) distance = d, best = &s;
  }
  return best;
}

// The head of the column of the marker's measure nearest to the marker,
// the highest or lowest head as the slur lies over or under them.
inline const CNoteChunk* NoteAtMarker(const CLongChunkEnd& marker, bool over) {
  const CMeasure* measure = marker.GetMeasure();
  if (!measure) return nullptr;
  const CNoteChunk* best = nullptr;
  int distance = std::numeric_limits<int>::max();
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    const auto* chord = column ? DynCast<CStemChunk>(column->GetVoiceChunk(0)) : nullptr;
    if (!chord || chord->GetHeads().empty()) continue;
    const int d = std::abs(column->GetPosition() - marker.GetPosition());
    if (d < distance) distance = d, best = over ? chord->GetHeads().front() : chord->GetHeads().back();
  }
  return best;
}

inline std::vector<TStoredArc> StoredArcs(const CRecognitionHarness& harness) {
  std::vector<TStoredArc> arcs;
  for (CMeasureChunk* chunk : harness.Stored()) {
    if (const auto* column = DynCast<CVerticalEventChunk>(chunk)) {
      const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(0));
      for (const CNoteChunk* note : chord ? chord->GetHeads() : std::vector<CNoteChunk*>{}) {
        const CTieChunkData* tie = note->GetTie(CNoteChunk::kTieOut);
        if (tie && tie->GetFirstNote() && tie->GetSecondNote()) {
          arcs.push_back({tie->GetFirstNote()->GetImageRect(), tie->GetSecondNote()->GetImageRect()});
        }
      }
    }
    const auto* marker = dynamic_cast<const CLongChunkEnd*>(chunk);
    const auto* slur = marker && marker->IsStartOfSpan() ? dynamic_cast<CSlurChunkData*>(marker->GetSpan()) : nullptr;
    if (!slur || !slur->GetEndMarker()) continue;
    // The apex point's y against the ends' tells over from under.
    const bool over = slur->GetPoint(1, true) > 0;
    const CNoteChunk* first = NoteAtMarker(*marker, over);
    const CNoteChunk* last = NoteAtMarker(*slur->GetEndMarker(), over);
    if (first && last) arcs.push_back({first->GetImageRect(), last->GetImageRect()});
  }
  return arcs;
}

inline TArcTally TallyArcs(const CTruthPage& truth, const CRecognitionHarness& harness) {
  TArcTally tally;
  EXPECT_TRUE(harness.StepsRan());
  const std::vector<TStoredArc> stored = StoredArcs(harness);
  tally.stored = static_cast<int>(stored.size());
  for (const TTruthSymbol& arc : truth.Symbols()) {
    if (arc.kind != ETruthKind::kArc) continue;
    ++tally.drawn;
    const TTruthSymbol* first = HeadNear(truth.Symbols(), arc, arc.box.left, nullptr);
    const TTruthSymbol* last = HeadNear(truth.Symbols(), arc, arc.box.right, first);
    if (!first || !last) continue;
    const bool found = std::any_of(stored.begin(), stored.end(), [&](const TStoredArc& s) {
      return RectOnHead(s.first, *first) && RectOnHead(s.last, *last);
    });
    if (found) ++tally.right;
  }
  return tally;
}

inline TArcTally TallyArcs(const CTruthPage& truth) {
  const CRecognitionHarness harness(truth);
  return TallyArcs(truth, harness);
}

inline void ReportArcs(const std::string& what, const TArcTally& t) {
  std::printf("[arcs] %s: %d of %d right (%d stored)\n", what.c_str(), t.right, t.drawn, t.stored);
}

inline TArcTally DegradedArcPages() {
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  TArcTally tally;
  unsigned seed = 40;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kArcs);
    truth.Degrade(degradation);
    tally.Add(TallyArcs(truth));
  }
  ReportArcs("degraded", tally);
  return tally;
}

// The page's grey image as the nets read it: ink 0, paper 255.
inline morvane::ImagePtr GreyImageOf(const CTruthPage& truth) {
  auto image = std::make_shared<morvane::Image>();
  image->width = truth.Width();
  image->height = truth.Height();
  image->pixels.resize(static_cast<size_t>(truth.Width()) * static_cast<size_t>(truth.Height()));
  for (int y = 0; y < truth.Height(); ++y) {
    for (int x = 0; x < truth.Width(); ++x) {
      image->pixels[static_cast<size_t>(y) * static_cast<size_t>(truth.Width()) + static_cast<size_t>(x)] =
          truth.IsInk(x, y) ? 0 : 255;
    }
  }
  return image;
}

}  // namespace arcs_truth
