#pragma once
// Triplets of drawn pages as the page score receives them: each drawn
// triplet counts when a tuplet of 3 of the page score, on the drawn side of
// the notes, holds the chords from its first head to its last.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TupletChunkData.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"

namespace tuplets_truth {

struct TTupletTally {
  int drawn = 0;
  int stored = 0;
  int right = 0;
  // Over all three of its notes.
  int whole = 0;
  void Add(const TTupletTally& o) { drawn += o.drawn, stored += o.stored, right += o.right, whole += o.whole; }
};

inline bool ChordOnHead(const CDurationChunk* chunk, const TTruthSymbol& head) {
  const auto* chord = DynCast<CStemChunk>(chunk);
  if (!chord) return false;
  return std::any_of(chord->GetHeads().begin(), chord->GetHeads().end(), [&](const CNoteChunk* note) {
    const TPageImageRect r = note->GetImageRect();
    const int left = std::max(r.left, head.box.left), right = std::min(r.right - 1, head.box.right);
    const int top = std::max(r.top, head.box.top), bottom = std::min(r.bottom - 1, head.box.bottom);
    return left <= right && top <= bottom;
  });
}

inline std::vector<const CTupletChunkData*> StoredTuplets(const CRecognitionHarness& harness) {
  std::vector<const CTupletChunkData*> tuplets;
  for (CMeasureChunk* chunk : harness.Stored()) {
    const auto* marker = dynamic_cast<const CLongChunkEnd*>(chunk);
    const auto* tuplet = marker && marker->IsStartOfSpan() ? dynamic_cast<CTupletChunkData*>(marker->GetSpan()) : nullptr;
    if (tuplet) tuplets.push_back(tuplet);
  }
  return tuplets;
}

inline TTupletTally TallyTuplets(const CTruthPage& truth) {
  TTupletTally tally;
  const CRecognitionHarness harness(truth);
  EXPECT_TRUE(harness.StepsRan());
  const std::vector<const CTupletChunkData*> stored = StoredTuplets(harness);
  tally.stored = static_cast<int>(stored.size());
  const std::vector<TTruthSymbol>& symbols = truth.Symbols();
  for (size_t k = 0; k < symbols.size(); ++k) {
    if (symbols[k].kind != ETruthKind::kTuplet) continue;
    ++tally.drawn;
    // The three heads drawn just before the tuplet.
    std::vector<const TTruthSymbol*> heads;
    for (size_t j = k; j-- > 0 && heads.size() < 3;) {
      if (symbols[j].kind == ETruthKind::kNoteHead) heads.insert(heads.begin(), &symbols[j]);
    }
    if (heads.size() < 3) continue;
    const bool below = symbols[k].second < 0;
    // A barline found inside a group leaves the tuplet the larger part of
    // it: the number is still right when every chord it holds is the
    // group's.
    const auto ofGroup = [&](const CDurationChunk* chunk) {
      return std::any_of(heads.begin(), heads.end(), [&](const TTruthSymbol* head) { return ChordOnHead(chunk, *head); });
    };
    const auto number = [&](const CTupletChunkData* t) {
      return t->GetActual() == 3 && t->IsBelow() == below && !t->GetChunks().empty() &&
             std::all_of(t->GetChunks().begin(), t->GetChunks().end(), ofGroup);
    };
    const bool found = std::any_of(stored.begin(), stored.end(), number);
    const bool whole = std::any_of(stored.begin(), stored.end(), [&](const CTupletChunkData* t) {
      return number(t) && ChordOnHead(t->GetFirstAnchor(), *heads.front()) && ChordOnHead(t->GetLastAnchor(), *heads.back());
    });
    if (found) ++tally.right;
    if (whole) ++tally.whole;
  }
  return tally;
}

inline void ReportTuplets(const std::string& what, const TTupletTally& t) {
  std::printf("[tuplets] %s: %d of %d right, %d over all three notes (%d stored)\n", what.c_str(), t.right, t.drawn,
              t.whole, t.stored);
}

}  // namespace tuplets_truth
