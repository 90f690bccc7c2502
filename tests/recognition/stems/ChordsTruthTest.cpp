// The chords of drawn pages as the page score receives them, and a
// recognised page saved, opened and played.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "images/ImageFixtures.h"
#include "midi/Midi.h"
#include "notation/StemChunk.h"
#include "playback/PlaybackRun.h"
#include "recognition/stems/ChordsTally.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Part.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"

namespace {

// A clean page of chords, recognised once for the cases that read it, as a
// user's page goes; the clean figures over the pages of chords and of
// beamed groups, and the degraded ones, are the accuracy benchmark's.
class ChordsTruth : public ::testing::Test {
 protected:
  struct TCleanPages {
    CTruthPage chords{300, 3, 6, 630, ETruthContent::kChords};
    CRecognitionHarness chordsHarness{chords};
    // Counted as recognised, before a case merges the page of chords into
    // its document.
    TChordTally tally = Tally();

   private:
    TChordTally Tally() const {
      const TChordTally page = TallyChords(chords, chordsHarness);
      ReportChords("clean", page);
      return page;
    }
  };
  static TCleanPages& Pages() {
    if (!s_pages) s_pages = std::make_unique<TCleanPages>();
    return *s_pages;
  }
  static void TearDownTestSuite() { s_pages.reset(); }

 private:
  static inline std::unique_ptr<TCleanPages> s_pages;
};

// Every drawn stem reaches the page score as a chord of its own place.
TEST_F(ChordsTruth, DrawnStemsReachThePageScoreAsChords) {
  const TChordTally& tally = Pages().tally;
  ASSERT_GT(tally.drawn, 50);
  EXPECT_GE(tally.stored * 100, tally.drawn * 80) << tally.stored << " of " << tally.drawn;
}

TEST_F(ChordsTruth, ChordsOfDrawnPagesAreRecognisedIntoThePageScore) {
  const TChordTally& tally = Pages().tally;
  ASSERT_GT(tally.drawn, 50);
  EXPECT_GE(tally.right * 100, tally.drawn * 95) << tally.right << " of " << tally.drawn;
}

// A drawn page of chords recognised, its page merged into the document,
// saved, opened again and played: the chords the stems handed over are in
// the file and sound.
TEST_F(ChordsTruth, ARecognisedPagesChordsAreSavedOpenedAndPlayed) {
  const CTruthPage& truth = Pages().chords;
  CRecognitionHarness& harness = Pages().chordsHarness;
  ASSERT_TRUE(harness.StepsRan());
  const std::vector<TDrawnStemChord> drawnChords = DrawnChords(truth.Symbols());
  const size_t drawn = drawnChords.size();
  size_t drawnHeads = 0;
  for (const TDrawnStemChord& chord : drawnChords) drawnHeads += chord.heads.size();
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
