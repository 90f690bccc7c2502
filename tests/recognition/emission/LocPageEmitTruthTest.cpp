// Drawn pages recognised the whole way: what the localiser page holds at the
// end of its steps is what reaches the page score, kind by kind. The
// dynamics page has notes and rests among its letters, the marks page
// pedal marks and time signatures.

#include <gtest/gtest.h>

#include <string>

#include "notation/DynaSymbolChunk.h"
#include "notation/PedalChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "recognition/symbols/LocStem.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"

namespace {

struct TEmitTally {
  int chords = 0;
  int rests = 0;
  int dynamics = 0;
  int pedals = 0;
};

// What the page hands on: its stems and stemless groups but those on a
// time signature, its rests, the dynamics with a letter in the score, its
// pedal marks.
TEmitTally HeldByPage(CLocPage& page) {
  TEmitTally held;
  for (int n = 0; n < page.GetStaveCount(); ++n) {
    CLocStave& stave = *page.GetStave(n);
    for (int k = 0; k < stave.GetStemCount(); ++k) {
      RECT bounds = stave.GetStem(k)->bounds;
      held.chords += !page.FindTimeSignItemOver(bounds);
    }
    held.chords += static_cast<int>(stave.GetAddedStems().size());
  }
  held.rests = page.rests.GetCount();
  for (const CLocMgr* letters :
       {static_cast<CLocMgr*>(&page.dynamicPP), static_cast<CLocMgr*>(&page.dynamicP),
        static_cast<CLocMgr*>(&page.dynamicMP), static_cast<CLocMgr*>(&page.dynamicFP),
        static_cast<CLocMgr*>(&page.dynamicMF), static_cast<CLocMgr*>(&page.dynamicF),
        static_cast<CLocMgr*>(&page.dynamicFF)}) {
    held.dynamics += letters->GetCount();
  }
  held.pedals = page.pedalPed.GetCount() + page.pedalStar.GetCount();
  return held;
}

TEmitTally StoredInScore(const CRecognitionHarness& harness) {
  TEmitTally stored;
  for (const CMeasureChunk* chunk : harness.Stored()) {
    stored.dynamics += DynCast<CDynaSymbolChunk>(chunk) != nullptr;
    stored.pedals += DynCast<CPedalChunk>(chunk) != nullptr;
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    if (!column || column->IsGrace()) continue;
    for (int v = 0; v < CVerticalEventChunk::kVoiceCount; ++v) {
      const CDurationChunk* voice = column->GetVoiceChunk(v);
      stored.chords += DynCast<CStemChunk>(voice) != nullptr;
      stored.rests += DynCast<CRestChunk>(voice) != nullptr;
    }
  }
  return stored;
}

TEST(LocPageEmitTruth, WhatThePageHoldsReachesThePageScore) {
  const struct {
    ETruthContent content;
    unsigned seed;
  } pages[] = {{ETruthContent::kDynamics, 3}, {ETruthContent::kMarks, 5}};
  for (const auto& p : pages) {
    const CTruthPage truth(300, p.seed, 6, 630, p.content);
    TEmitTally held;
    const CRecognitionHarness harness(truth, [&held](TPageState&, CLocPage& page) { held = HeldByPage(page); });
    ASSERT_TRUE(harness.StepsRan());
    const TEmitTally stored = StoredInScore(harness);
    const std::string page = "page " + std::to_string(static_cast<int>(p.content));
    EXPECT_EQ(stored.chords, held.chords) << page;
    EXPECT_EQ(stored.rests, held.rests) << page;
    EXPECT_EQ(stored.dynamics, held.dynamics) << page;
    EXPECT_EQ(stored.pedals, held.pedals) << page;
    ::testing::Test::RecordProperty(page + "_held_chords_rests_dynamics_pedals",
                                    std::to_string(held.chords) + " " + std::to_string(held.rests) + " " +
                                        std::to_string(held.dynamics) + " " + std::to_string(held.pedals));
  }
}

}  // namespace
