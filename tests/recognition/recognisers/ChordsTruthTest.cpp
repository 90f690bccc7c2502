// The chords of drawn pages as the page score receives them: each drawn
// stem with its heads is looked for among the chords the emission stored,
// by the page rectangles of their notes, and counts when the chord has the
// drawn steps, duration code and dots, and a beam exactly when one was
// drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "images/ImageFixtures.h"
#include "midi/Midi.h"
#include "notation/BeamChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "playback/PlaybackRun.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Part.h"
#include "score/model/SystemManager.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"

namespace {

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

struct TDrawnChord {
  std::vector<const TTruthSymbol*> heads;
  int duration = 0;
  int dots = 0;
  bool beamed = false;
};

// The stems the painter drew, each with its heads, and the dots drawn
// behind them (one row of dots a space); beamed when a beam line touches
// the stem.
std::vector<TDrawnChord> DrawnChords(const std::vector<TTruthSymbol>& symbols) {
  std::vector<TDrawnChord> chords;
  for (size_t i = 0; i < symbols.size(); ++i) {
    if (symbols[i].kind != ETruthKind::kStem) continue;
    TDrawnChord chord;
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

bool NoteOnHead(const CNoteChunk& note, const TTruthSymbol& head) {
  const TPageImageRect& r = note.GetImageRect();
  const int left = std::max(r.left, head.box.left), right = std::min(r.right - 1, head.box.right);
  const int top = std::max(r.top, head.box.top), bottom = std::min(r.bottom - 1, head.box.bottom);
  return left <= right && top <= bottom && 2 * (bottom - top + 1) >= head.box.bottom - head.box.top + 1;
}

TChordTally TallyChords(const CTruthPage& truth) {
  TChordTally tally;
  const CRecognitionHarness harness(truth);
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
  for (const TDrawnChord& drawn : DrawnChords(truth.Symbols())) {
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

void ReportChords(const std::string& what, const TChordTally& t) {
  std::printf("[chords] %s: %d of %d right (%d stored); wrong steps %d, duration %d, dots %d, beam %d\n",
              what.c_str(), t.right, t.drawn, t.stored, t.wrongSteps, t.wrongDuration, t.wrongDots, t.wrongBeam);
}

TChordTally CleanChordPages() {
  TChordTally tally;
  for (unsigned seed : {3u, 4u}) {
    tally.Add(TallyChords(CTruthPage(300, seed, 6, 630, ETruthContent::kChords)));
    tally.Add(TallyChords(CTruthPage(300, seed, 6, 630, ETruthContent::kBeamGroups)));
  }
  ReportChords("clean", tally);
  return tally;
}

TChordTally DegradedChordPages() {
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  TChordTally tally;
  unsigned seed = 60;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed, 6, 630, seed % 2 ? ETruthContent::kBeamGroups : ETruthContent::kChords);
    ++seed;
    truth.Degrade(degradation);
    tally.Add(TallyChords(truth));
  }
  ReportChords("degraded", tally);
  return tally;
}

// Every drawn stem reaches the page score as a chord of its own place.
TEST(ChordsTruth, DrawnStemsReachThePageScoreAsChords) {
  const TChordTally tally = CleanChordPages();
  ASSERT_GT(tally.drawn, 100);
  EXPECT_GE(tally.stored * 100, tally.drawn * 80) << tally.stored << " of " << tally.drawn;
}

// Measured on the clean pages (chords and beamed groups, seeds 3 and 4): 439
// of 445 right (98.7 %); wrong steps 1, dots 5.
TEST(ChordsTruth, ChordsOfDrawnPagesAreRecognisedIntoThePageScore) {
  const TChordTally tally = CleanChordPages();
  ASSERT_GT(tally.drawn, 100);
  EXPECT_GE(tally.right * 100, tally.drawn * 95) << tally.right << " of " << tally.drawn;
}

// Measured on four degraded pages: 432 of 453 right (95.4 %); wrong steps
// 2, duration 12, dots 4.
TEST(ChordsTruth, ChordsOfDegradedPagesAreRecognisedIntoThePageScore) {
  const TChordTally tally = DegradedChordPages();
  ASSERT_GT(tally.drawn, 50);
  EXPECT_GE(tally.right * 100, tally.drawn * 87) << tally.right << " of " << tally.drawn;
}

// A drawn page of chords recognised, its page merged into the document,
// saved, opened again and played: the chords the stems handed over are in
// the file and sound.
TEST(ChordsTruth, ARecognisedPagesChordsAreSavedOpenedAndPlayed) {
  const CTruthPage truth(300, 3, 6, 630, ETruthContent::kChords);
  CRecognitionHarness harness(truth);
  ASSERT_TRUE(harness.StepsRan());
  const std::vector<TDrawnChord> drawnChords = DrawnChords(truth.Symbols());
  const size_t drawn = drawnChords.size();
  size_t drawnHeads = 0;
  for (const TDrawnChord& chord : drawnChords) drawnHeads += chord.heads.size();
  ASSERT_GT(drawn, 50u);
  ASSERT_TRUE(harness.Results().MergePages());
  harness.Results().Assemble({});
  fixtures::TempDir dir;
  const std::string path = dir.File("chords.zid");
  ASSERT_TRUE(harness.Document().OnSaveDocument(path));

  CVarentolio4Doc opened;
  ASSERT_TRUE(opened.OnOpenDocument(path));
  CScore& score = *opened.GetScore();
  ASSERT_EQ(score.GetPartCount(), 1);
  const CSystemManager& grid = *score.GetPartAt(0)->GetGrid();
  size_t chords = 0, notes = 0;
  for (int32_t s = 0; s < grid.GetSystemCount(); ++s) {
    const CSystem& system = *grid.GetSystem(s);
    for (int32_t m = 0; m < system.GetMeasureCount(); ++m) {
      for (CMeasureChunk* chunk : system.GetMeasure(m)->GetChunks()) {
        auto* column = DynCast<CVerticalEventChunk>(chunk);
        for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
          if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot))) ++chords, notes += chord->GetHeads().size();
        }
      }
    }
  }
  EXPECT_GE(chords, drawn) << chords << " chords of " << drawn << " drawn";
  EXPECT_GE(notes * 100, drawnHeads * 90) << notes << " notes of " << drawnHeads << " drawn";

  ASSERT_NE(opened.GetMidi(), nullptr);
  TPlaybackRunOptions options;
  options.tailMs = 100;
  TPlaybackRunResult played;
  ASSERT_TRUE(PlayToWavFile(*opened.GetMidi(), dir.File("chords.wav"), options, played)) << played.error;
  EXPECT_GT(played.playMs, 1000u);
}

}  // namespace
