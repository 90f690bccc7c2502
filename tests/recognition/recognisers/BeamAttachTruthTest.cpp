// Drawn pages of beamed groups: the stems the localiser page holds carry the
// beam traced from their beamed end, and a beam attached from that line
// makes each stem end at its beam.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "images/library/ImageFiles.h"
#include "recognition/localise/LocPageSequence.h"
#include "recognition/pipeline/RecognitionDriver.h"

#include "support/RecognitionHarness.h"

namespace {

struct TBeamTally {
  int drawn = 0;  // drawn stems of beamed groups
  int held = 0;   // of those, held by their stave
  int traced = 0;  // held with a valid line at the beamed end
  int attached = 0;  // the line attached ends the stem at its beam
};

// 0 for a stem pointing up (its head below it), 1 for one pointing down.
int BeamedEndOf(const CTruthPage& truth, const TTruthSymbol& stem) {
  for (const TTruthSymbol& head : truth.Symbols()) {
    if (head.kind != ETruthKind::kNoteHead || head.stave != stem.stave) continue;
    if (head.box.left > stem.box.right + 1 || head.box.right < stem.box.left - 1) continue;
    if (head.box.bottom < stem.box.top || head.box.top > stem.box.bottom) continue;
    return head.box.top + head.box.bottom > stem.box.top + stem.box.bottom ? 0 : 1;
  }
  return -1;
}

int FarRow(const TTruthSymbol& stem, int end) { return end == 0 ? stem.box.top : stem.box.bottom + 1; }

// A stem of a beamed group has a neighbour three spacings away, pointing
// the same way and ending on the same row.
bool IsBeamed(const CTruthPage& truth, const TTruthSymbol& stem, int end) {
  const int spacing = truth.Staves()[static_cast<size_t>(stem.stave)].spacing;
  for (const TTruthSymbol& other : truth.Symbols()) {
    if (&other == &stem || other.kind != ETruthKind::kStem || other.stave != stem.stave) continue;
    if (std::abs(std::abs(other.box.left - stem.box.left) - 3 * spacing) > spacing / 3) continue;
    if (BeamedEndOf(truth, other) == end && std::abs(FarRow(other, end) - FarRow(stem, end)) <= 1) return true;
  }
  return false;
}

void Tally(const CTruthPage& truth, TBeamTally& tally, bool verbose) {
  const CRecognitionHarness harness(truth);
  ASSERT_TRUE(harness.StepsRan());
  for (const TTruthSymbol& drawn : truth.Symbols()) {
    if (drawn.kind != ETruthKind::kStem) continue;
    const int end = BeamedEndOf(truth, drawn);
    if (end < 0 || !IsBeamed(truth, drawn, end)) continue;
    ++tally.drawn;
    const TFoundStave& stave = harness.Staves()[static_cast<size_t>(drawn.stave)];
    const int spacing = truth.Staves()[static_cast<size_t>(drawn.stave)].spacing;
    const CLocStem* held = nullptr;
    for (const CLocStem& stem : stave.stemRecords) {
      const RECT& r = stem.stemRect;
      if (std::abs(r.left - drawn.box.left) <= 2 && r.top < drawn.box.bottom && r.bottom > drawn.box.top) held = &stem;
    }
    if (!held) continue;
    ++tally.held;
    const TLocBeamLine& line = held->endSegment[static_cast<size_t>(end)];
    if (!line.valid) {
      if (verbose) std::printf("  untraced stem at %d,%d end %d\n", drawn.box.left, FarRow(drawn, end), end);
      continue;
    }
    ++tally.traced;
    // The beam as the beam manager attached it; a stem it left without
    // one takes the line traced at its end: its top row at the stem.
    CLocStem attached = *held;
    const TLocStemEnd& info = held->endInfo[static_cast<size_t>(end)];
    int ok = info.leftBeams > 0 || info.rightBeams > 0;
    if (!ok) {
      const int centre = (held->stemRect.left + held->stemRect.right) / 2;
      ok = attached.SetEndBeam(line.GetYAt(centre), line.x0, line.x1, line.thickness, line.slope, end);
    }
    const int stemEnd = end == 0 ? attached.stemRect.top : attached.stemRect.bottom;
    // Where the beams meet the stem: at the stem's drawn end.
    const int endY = attached.endInfo[static_cast<size_t>(end)].endY;
    const int slack = std::max(2, spacing / 8);
    if (ok && std::abs(stemEnd - FarRow(drawn, end)) <= slack && std::abs(endY - FarRow(drawn, end)) <= slack) {
      ++tally.attached;
    } else if (verbose) {
      std::printf("  stem at %d: drawn end %d, held end %d, line %d,%d-%d,%d t %d, attached %d\n", drawn.box.left,
                  FarRow(drawn, end), stemEnd, line.x0, line.y0, line.x1, line.y1, line.thickness, ok);
    }
  }
}

void Report(const char* name, const TBeamTally& tally) {
  ::testing::Test::RecordProperty(std::string(name) + "_attached",
                                  std::to_string(tally.attached) + " of " + std::to_string(tally.held));
  std::printf("%s: %d drawn beamed stems, %d held, %d traced at the beamed end, %d end at their beam\n", name,
              tally.drawn, tally.held, tally.traced, tally.attached);
}

TEST(BeamAttachTruth, HeldStemsOfBeamedGroupsEndAtTheirBeam) {
  TBeamTally tally;
  const bool verbose = std::getenv("BEAM_TRUTH_VERBOSE") != nullptr;
  for (unsigned seed : {3u, 4u, 5u}) {
    const CTruthPage beamed(300, seed, 6, 630, ETruthContent::kBeams);
    Tally(beamed, tally, verbose);
  }
  Report("clean", tally);
  ASSERT_GT(tally.held, 100);
  EXPECT_GE(tally.attached * 100, tally.held * 95);
}

TEST(BeamAttachTruth, DegradedPagesStillEndMostStemsAtTheirBeam) {
  TBeamTally tally;
  const bool verbose = std::getenv("BEAM_TRUTH_VERBOSE") != nullptr;
  // As for the stems: thickened, speckled and turned scans.
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5},
                                     {0, 0, 0.25, 0, 6}};
  unsigned seed = 20;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kBeams);
    truth.Degrade(degradation);
    TBeamTally one;
    Tally(truth, one, verbose);
    Report(("degradation " + std::to_string(seed - 20)).c_str(), one);
    tally.drawn += one.drawn, tally.held += one.held, tally.traced += one.traced, tally.attached += one.attached;
  }
  Report("degraded", tally);
  ASSERT_GT(tally.held, 200);
  // Measured 89.5 in 100 over these pages (100 in 100 clean) with the beams
  // the beam manager attaches: it takes the attached thickness two thirds
  // from the stave's mean beam thickness, which the thickened page raises,
  // so stems there end up to three rows past their drawn end (97 in 100
  // when each stem took the line traced at its own end).
  EXPECT_GE(tally.attached * 100, tally.held * 88);
}

TEST(BeamAttachTruth, APageFileOfBeamedGroupsShowsTheStemEndsOnBeams) {
  const CTruthPage truth(300, 6, 3, 630, ETruthContent::kBeams);
  int beamed = 0;
  for (const TTruthSymbol& drawn : truth.Symbols()) {
    const int end = drawn.kind == ETruthKind::kStem ? BeamedEndOf(truth, drawn) : -1;
    beamed += end >= 0 && IsBeamed(truth, drawn, end);
  }
  ASSERT_GT(beamed, 20);
  TImageRecPtr record = CRecognitionHarness::MakePageRecord(truth);
  ASSERT_NE(record, nullptr);
  ImageSetXDpi(record.get(), 300);
  ImageSetYDpi(record.get(), 300);
  const std::string path = ::testing::TempDir() + "beamed-page-" + std::to_string(::getpid()) + ".tif";
  ASSERT_EQ(WriteTiffFile(path.c_str(), record.get(), 1), 0);
  std::string held;
  SymbolSequenceFunction previous = SetSymbolSequence([&held](CPageRecognizer& recogniser, TRecogJob&) {
    held = DescribeLocPage(recogniser.GetLocPage());
    return 1;
  });
  const TPageStagesRun run = RecognisePageAlone(path, 1);
  SetSymbolSequence(std::move(previous));
  std::remove(path.c_str());
  ASSERT_TRUE(run.loaded);
  // As zidtool --page --stages prints them, stave by stave.
  int shown = 0;
  const std::string label = "stem ends on beams ";
  for (size_t at = held.find(label); at != std::string::npos; at = held.find(label, at + 1)) {
    shown += std::atoi(held.c_str() + at + label.size());
  }
  EXPECT_GE(shown * 100, beamed * 95) << held;
  // Other stem ends (single notes, the strokes of other symbols the stave
  // holds as stems) where a short stretch of ink passes for a beam: measured
  // 8 over 54 here. The beam manager keeps only lines that join stems.
  EXPECT_LE(shown, beamed + beamed / 4) << held;
}

}  // namespace
