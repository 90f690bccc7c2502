#pragma once
// The chords of drawn pages as the page score receives them: each drawn
// stem with its heads is looked for among the chords the emission stored,
// by the page rectangles of their notes, and counts when the chord has the
// drawn steps, duration code and dots, and a beam exactly when one was
// drawn. Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "notation/BeamChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"

struct TChordTally {
  int drawn = 0;
  int stored = 0;
  int right = 0;
  // Of the drawn chords found at all, those wrong in each respect.
  int wrongSteps = 0;
  int wrongDuration = 0;
  int wrongDots = 0;
  int wrongBeam = 0;
  void Add(const TChordTally& o) {
    drawn += o.drawn, stored += o.stored, right += o.right;
    wrongSteps += o.wrongSteps, wrongDuration += o.wrongDuration, wrongDots += o.wrongDots, wrongBeam += o.wrongBeam;
  }
};

struct TDrawnStemChord {
  std::vector<const TTruthSymbol*> heads;
  int duration = 0;
  int dots = 0;
  bool beamed = false;
};

// The stems the painter drew, each with its heads, and the dots drawn
// behind them (one row of dots a space); beamed when a beam line touches
// the stem.
inline std::vector<TDrawnStemChord> DrawnChords(const std::vector<TTruthSymbol>& symbols) {
  std::vector<TDrawnStemChord> chords;
  for (size_t i = 0; i < symbols.size(); ++i) {
    if (symbols[i].kind != ETruthKind::kStem) continue;
    TDrawnStemChord chord;
    chord.heads = HeadsOfStem(symbols, i);
    if (chord.heads.empty()) continue;
    chord.duration = chord.heads.front()->code;
    int dotStep = -1000;
    for (size_t j = i + 1; j < symbols.size() && symbols[j].kind != ETruthKind::kNoteHead; ++j) {
      if (symbols[j].kind != ETruthKind::kDot) continue;
      if (dotStep == -1000) dotStep = symbols[j].step;
      if (symbols[j].step == dotStep) ++chord.dots;
    }
    // A beamed stem's heads are drawn as quarters: its value is in the beam
    // lines it meets.
    const TInkBox& stem = symbols[i].box;
    int lines = 0;
    for (const TTruthSymbol& beam : symbols) {
      if (beam.kind == ETruthKind::kBeam && beam.stave == symbols[i].stave && beam.box.left <= stem.right + 1 &&
          beam.box.right + 1 >= stem.left && beam.box.top <= stem.bottom + 1 && beam.box.bottom + 1 >= stem.top) {
        chord.beamed = true;
        lines = std::max(lines, beam.code + 1);
      }
    }
    if (chord.beamed) chord.duration = 4 + lines;
    chords.push_back(chord);
  }
  return chords;
}

inline bool NoteOnHead(const CNoteChunk& note, const TTruthSymbol& head) {
  const TPageImageRect& r = note.GetImageRect();
  const int left = std::max(r.left, head.box.left), right = std::min(r.right - 1, head.box.right);
  const int top = std::max(r.top, head.box.top), bottom = std::min(r.bottom - 1, head.box.bottom);
  return left <= right && top <= bottom && 2 * (bottom - top + 1) >= head.box.bottom - head.box.top + 1;
}

// The chords of a page the harness recognised, before its page is merged.
inline TChordTally TallyChords(const CTruthPage& truth, const CRecognitionHarness& harness) {
  TChordTally tally;
  EXPECT_TRUE(harness.StepsRan());
  std::vector<CStemChunk*> stored;
  std::set<const CStemChunk*> beamed;
  for (CMeasureChunk* chunk : harness.Stored()) {
    auto* column = DynCast<CVerticalEventChunk>(chunk);
    if (!column) continue;
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot))) stored.push_back(chord);
    }
    if (const CStaff* staff = chunk->GetMeasure() ? chunk->GetMeasure()->GetStaff() : nullptr) {
      for (CLongChunkData* span : staff->GetSpans()) {
        if (auto* beam = dynamic_cast<CBeamChunkData*>(span)) {
          for (const CStemChunk* chord : beam->GetChords()) beamed.insert(chord);
        }
      }
    }
  }
  tally.stored = static_cast<int>(stored.size());
  for (const TDrawnStemChord& drawn : DrawnChords(truth.Symbols())) {
    ++tally.drawn;
    const CStemChunk* match = nullptr;
    for (const CStemChunk* chord : stored) {
      for (const CNoteChunk* note : chord->GetHeads()) {
        if (note && NoteOnHead(*note, *drawn.heads.front())) match = chord;
      }
      if (match) break;
    }
    if (!match) continue;
    std::multiset<int> want, got;
    for (const TTruthSymbol* head : drawn.heads) want.insert(head->step);
    for (const CNoteChunk* note : match->GetHeads()) got.insert((note->GetPosition() & 0xffff) - 0x8000);
    const bool steps = want == got;
    const bool duration = match->GetDurationCode() == drawn.duration;
    const bool dots = match->GetDots() == drawn.dots;
    const bool beam = (beamed.count(match) > 0) == drawn.beamed;
    tally.wrongSteps += steps ? 0 : 1;
    tally.wrongDuration += duration ? 0 : 1;
    tally.wrongDots += dots ? 0 : 1;
    tally.wrongBeam += beam ? 0 : 1;
    if (steps && duration && dots && beam) ++tally.right;
  }
  return tally;
}

inline TChordTally TallyChords(const CTruthPage& truth) {
  const CRecognitionHarness harness(truth);
  return TallyChords(truth, harness);
}

inline void ReportChords(const std::string& what, const TChordTally& t) {
  std::printf("[chords] %s: %d of %d right (%d stored); wrong steps %d, duration %d, dots %d, beam %d\n",
              what.c_str(), t.right, t.drawn, t.stored, t.wrongSteps, t.wrongDuration, t.wrongDots, t.wrongBeam);
}

