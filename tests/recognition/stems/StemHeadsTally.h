#pragma once
// The note heads the localiser page's steps leave on the stems of drawn
// pages (chords with seconds and ledger lines above and below, filled and
// hollow heads, beamed groups), scored against the heads the painter drew
// with each stem: found on the stem at the drawn step, or held where no
// head was drawn.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "support/RecognitionHarness.h"

namespace stem_heads_truth {

struct THeadsTally {
  int drawn = 0;
  int found = 0;
  // The heads held on the drawn stems, and those of them drawn nowhere
  // there.
  int held = 0;
  int extra = 0;
  // Drawn heads whose stem the stave holds.
  int onHeldStems = 0;
  // Heads held on stems that are no drawn stem (strokes of barlines,
  // accidentals, flags), which the note pass sorts out.
  int onOtherStems = 0;
  void Add(const THeadsTally& o) {
    drawn += o.drawn, found += o.found, held += o.held, extra += o.extra;
    onHeldStems += o.onHeldStems, onOtherStems += o.onOtherStems;
  }
};

inline bool IsDrawnStem(const RECT& held, const TTruthSymbol& drawn, int spacing) {
  return std::abs(held.left - drawn.box.left) <= 2 && 2 * std::abs(held.top - drawn.box.top) <= spacing &&
         2 * std::abs(held.bottom - 1 - drawn.box.bottom) <= spacing;
}

inline bool IsHeadOf(const CLocNote& head, const TTruthSymbol& drawn) {
  TFoundSymbol found;
  found.kind = ETruthKind::kNoteHead;
  found.stave = drawn.stave;
  found.step = head.step - 128;
  found.box = TInkBox{head.rect.left, head.rect.top, head.rect.right - 1, head.rect.bottom - 1};
  return CRecognitionHarness::Matches(found, drawn);
}

inline THeadsTally TallyPage(const CTruthPage& truth) {
  THeadsTally tally;
  const CRecognitionHarness harness(truth, {}, "note pass");
  EXPECT_TRUE(harness.StepsRan());
  if (harness.Staves().size() != truth.Staves().size()) {
    ADD_FAILURE() << "staves " << harness.Staves().size() << " of " << truth.Staves().size();
    return tally;
  }
  const std::vector<TTruthSymbol>& symbols = truth.Symbols();
  int allHeld = 0;
  for (const TFoundStave& stave : harness.Staves()) {
    for (const CLocStem& stem : stave.stemRecords) allHeld += stem.noteCount;
  }
  for (size_t i = 0; i < symbols.size(); ++i) {
    if (symbols[i].kind != ETruthKind::kStem) continue;
    const std::vector<const TTruthSymbol*> heads = HeadsOfStem(symbols, i);
    tally.drawn += static_cast<int>(heads.size());
    const size_t n = static_cast<size_t>(symbols[i].stave);
    const int spacing = truth.Staves()[n].spacing;
    for (const CLocStem& stem : harness.Staves()[n].stemRecords) {
      if (!IsDrawnStem(stem.stemRect, symbols[i], spacing)) continue;
      tally.onHeldStems += static_cast<int>(heads.size());
      tally.held += stem.noteCount;
      std::vector<bool> claimed(static_cast<size_t>(stem.noteCount), false);
      for (const TTruthSymbol* head : heads) {
        for (int k = 0; k < stem.noteCount; ++k) {
          if (claimed[static_cast<size_t>(k)] || !IsHeadOf(stem.notes[static_cast<size_t>(k)], *head)) continue;
          claimed[static_cast<size_t>(k)] = true;
          ++tally.found;
          break;
        }
      }
      break;
    }
  }
  tally.extra = tally.held - tally.found;
  tally.onOtherStems = allHeld - tally.held;
  return tally;
}

inline void Report(const std::string& name, const THeadsTally& t) {
  ::testing::Test::RecordProperty(name + "_found", std::to_string(t.found) + " of " + std::to_string(t.drawn));
  ::testing::Test::RecordProperty(name + "_extra", std::to_string(t.extra) + " of " + std::to_string(t.held));
  std::printf("%s: %d of %d drawn heads found on their stem at their step (%d drawn on stems the staves hold); "
              "%d of the %d heads held on drawn stems drawn nowhere there; %d heads on other stems\n",
              name.c_str(), t.found, t.drawn, t.onHeldStems, t.extra, t.held, t.onOtherStems);
}

// The clean pages of chords and beamed groups of the seeds.
inline THeadsTally TallyClean(std::initializer_list<unsigned> seeds) {
  THeadsTally tally;
  for (unsigned seed : seeds) {
    tally.Add(TallyPage(CTruthPage(300, seed, 6, 630, ETruthContent::kChords)));
    tally.Add(TallyPage(CTruthPage(300, seed, 6, 630, ETruthContent::kBeams)));
  }
  return tally;
}

// With the application's setting 520 on, the flags of a stem are counted
// from the bands beside it; off, the page's flag net counts them.
struct TFlagTally {
  int flagged = 0;
  int counted = 0;
  int right = 0;
  // Counted stems whose flags' rectangle reaches the stem's free end.
  int reaching = 0;
};

inline TFlagTally TallyFlags(const CTruthPage& truth, bool geometric) {
  IPropertiesOwner settings;
  settings.CreatePropertySet(false);
  settings.DeclareBool(520, false, geometric);
  IPropertiesOwner* before = SetAppSettings(&settings);
  const CRecognitionHarness harness(truth, {}, "note pass");
  SetAppSettings(before);
  TFlagTally tally;
  for (const TTruthSymbol& symbol : truth.Symbols()) {
    if (symbol.kind != ETruthKind::kStem || symbol.code == 0) continue;
    const TFoundStave& stave = harness.Staves()[static_cast<size_t>(symbol.stave)];
    for (const CLocStem& stem : stave.stemRecords) {
      if (!IsDrawnStem(stem.stemRect, symbol, truth.Staves()[static_cast<size_t>(symbol.stave)].spacing)) continue;
      ++tally.flagged;
      if (stem.flagCount == 0) break;
      ++tally.counted;
      tally.right += stem.flagCount == symbol.code;
      tally.reaching += stem.direction == 0 ? stem.flagsRect.top == stem.stemRect.top
                                            : stem.flagsRect.bottom == stem.stemRect.bottom;
      break;
    }
  }
  std::printf("%s: %d of %d flagged stems counted flags, %d right, %d reaching the free end\n",
              geometric ? "geometric" : "net", tally.counted, tally.flagged, tally.right, tally.reaching);
  return tally;
}

}  // namespace stem_heads_truth
