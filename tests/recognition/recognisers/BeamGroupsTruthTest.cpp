// Drawn pages of beamed groups (eighths, sixteenths and both, level and
// slanted, stems up and down): the beam manager makes one beam of each group
// that holds exactly the group's stems, each stem with as many beam lines as
// were drawn at it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "images/library/ImageFiles.h"
#include "recognition/localise/LocPageSequence.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/recognisers/LocMgrBeam.h"

#include "support/RecognitionHarness.h"

namespace {

// A stem of a beam the manager kept: its rectangle and the lines stacked at
// its beamed end, as the head search's preparation counts them.
struct TFoundBeamStem {
  RECT rect;
  int lines = 0;
};

struct TFoundBeam {
  std::vector<TFoundBeamStem> stems;
};

std::vector<TFoundBeam> KeepBeams(CLocPage& page) {
  std::vector<TFoundBeam> found;
  for (int i = 0; i < page.beams.GetBeamCount(); ++i) {
    const CLocBeamPage& beam = page.beams.GetBeam(i);
    TFoundBeam kept;
    for (int n = 0; n < beam.GetStemCount(); ++n) {
      const TLocBeamStem& entry = beam.stems[static_cast<size_t>(n)];
      // Further lines are counted on a copy, as the head search counts them
      // once the beams are attached.
      CLocStem stem = *beam.GetLocStem(n);
      stem.TraceEndBeams(entry.end, &page.GetStave(entry.stave)->GetParams());
      const TLocStemEnd& info = stem.endInfo[static_cast<size_t>(entry.end)];
      kept.stems.push_back({stem.stemRect, std::max(info.leftBeams, info.rightBeams)});
    }
    found.push_back(kept);
  }
  return found;
}

struct TGroupTally {
  int drawn = 0;
  int oneBeam = 0;   // exactly one beam holds the group's stems, and no others
  int counted = 0;   // ... and the right number of lines at every stem
  int strict = 0;    // one beam, holding no stroke but the group's stems
  int strays = 0;    // strokes held that are no drawn stem
};

bool SameStem(const RECT& found, const TInkBox& drawn) {
  return std::abs(found.left - drawn.left) <= 2 && found.top < drawn.bottom && found.bottom > drawn.top;
}

bool Covers(const TInkBox& line, const TInkBox& stem) {
  return line.left <= stem.right + 2 && line.right >= stem.left - 2;
}

void TallyGroups(const CTruthPage& truth, TGroupTally& tally, bool verbose) {
  std::vector<TFoundBeam> found;
  const CRecognitionHarness harness(truth, [&found](CPageRecognizer&, CLocPage& page) { found = KeepBeams(page); });
  ASSERT_TRUE(harness.StepsRan());
  for (const TTruthSymbol& primary : truth.Symbols()) {
    if (primary.kind != ETruthKind::kBeam || primary.code != 0) continue;
    std::vector<const TTruthSymbol*> stems;
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind == ETruthKind::kStem && s.stave == primary.stave && Covers(primary.box, s.box)) stems.push_back(&s);
    }
    ++tally.drawn;
    // The beams that hold any stem of the group.
    const TFoundBeam* holder = nullptr;
    int holders = 0;
    for (const TFoundBeam& beam : found) {
      bool holds = false;
      for (const TFoundBeamStem& f : beam.stems) {
        for (const TTruthSymbol* s : stems) holds = holds || SameStem(f.rect, s->box);
      }
      if (holds) ++holders, holder = &beam;
    }
    // Beside the stems drawn, the stave may hold records of strokes that
    // are no stems (a head's edge with the lines); the note pass removes
    // those without heads. A beam holds exactly its group when it holds
    // every stem of the group and no stem drawn elsewhere.
    bool foreign = false;
    int strays = 0;
    if (holder) {
      for (const TFoundBeamStem& f : holder->stems) {
        bool drawn = false, mine = false;
        for (const TTruthSymbol& s : truth.Symbols()) {
          if (s.kind != ETruthKind::kStem || s.stave != primary.stave || !SameStem(f.rect, s.box)) continue;
          drawn = true;
          mine = mine || std::find(stems.begin(), stems.end(), &s) != stems.end();
        }
        foreign = foreign || (drawn && !mine);
        strays += !drawn;
      }
    }
    tally.strays += strays;
    tally.strict += holders == 1 && strays == 0 && !foreign && holder->stems.size() == stems.size();
    if (holders != 1 || foreign) {
      if (verbose) {
        std::printf("  group at %d,%d (%d stems): %d beams hold its stems\n", primary.box.left, primary.box.top,
                    static_cast<int>(stems.size()), holders);
      }
      continue;
    }
    bool exact = true, counted = true;
    for (const TTruthSymbol* s : stems) {
      int expected = 0;
      for (const TTruthSymbol& line : truth.Symbols()) {
        expected += line.kind == ETruthKind::kBeam && line.stave == s->stave && Covers(line.box, s->box) &&
                    line.box.top <= primary.box.bottom + 3 * truth.Staves()[static_cast<size_t>(s->stave)].spacing &&
                    line.box.bottom >= primary.box.top - 3 * truth.Staves()[static_cast<size_t>(s->stave)].spacing;
      }
      const TFoundBeamStem* match = nullptr;
      for (const TFoundBeamStem& f : holder->stems) {
        if (SameStem(f.rect, s->box)) match = &f;
      }
      if (!match) {
        if (verbose) {
          std::printf("  group at %d,%d: its stem at %d,%d-%d is not in the beam\n", primary.box.left,
                      primary.box.top, s->box.left, s->box.top, s->box.bottom);
        }
        exact = false;
        break;
      }
      if (match->lines != expected) {
        counted = false;
        if (verbose) std::printf("  stem at %d: %d lines drawn, %d found\n", s->box.left, expected, match->lines);
      }
    }
    if (!exact) continue;
    ++tally.oneBeam;
    tally.counted += counted;
  }
}

void ReportGroups(const char* name, const TGroupTally& tally) {
  ::testing::Test::RecordProperty(std::string(name) + "_groups",
                                  std::to_string(tally.counted) + " of " + std::to_string(tally.drawn));
  std::printf(
      "%s: %d drawn beamed groups, %d one beam over exactly their stems, %d with every line count; %d with no "
      "stray stroke held (%d strays)\n",
      name, tally.drawn, tally.oneBeam, tally.counted, tally.strict, tally.strays);
}

TEST(BeamGroupsTruth, EachDrawnGroupBecomesOneBeamOverExactlyItsStems) {
  TGroupTally tally;
  const bool verbose = std::getenv("BEAM_TRUTH_VERBOSE") != nullptr;
  for (unsigned seed : {3u, 4u, 5u}) {
    const CTruthPage page(300, seed, 6, 630, ETruthContent::kBeamGroups);
    TallyGroups(page, tally, verbose);
  }
  ReportGroups("clean", tally);
  ASSERT_GT(tally.drawn, 60);
  EXPECT_GE(tally.counted * 100, tally.drawn * 95);
}

TEST(BeamGroupsTruth, DegradedPagesStillGiveMostGroupsTheirBeam) {
  TGroupTally tally;
  const bool verbose = std::getenv("BEAM_TRUTH_VERBOSE") != nullptr;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5},
                                     {0, 0, 0.25, 0, 6}};
  unsigned seed = 20;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage page(300, seed++, 6, 630, ETruthContent::kBeamGroups);
    page.Degrade(degradation);
    TGroupTally one;
    TallyGroups(page, one, verbose);
    ReportGroups(("degradation " + std::to_string(seed - 20)).c_str(), one);
    tally.drawn += one.drawn, tally.oneBeam += one.oneBeam, tally.counted += one.counted;
    tally.strict += one.strict, tally.strays += one.strays;
  }
  ReportGroups("degraded", tally);
  ASSERT_GT(tally.drawn, 100);
  EXPECT_GE(tally.counted * 100, tally.drawn * 87);
}

TEST(BeamGroupsTruth, APageFileOfBeamedGroupsShowsOneBeamAGroupOnEachStave) {
  const CTruthPage truth(300, 7, 3, 630, ETruthContent::kBeamGroups);
  std::vector<int> drawn(3, 0);
  for (const TTruthSymbol& s : truth.Symbols()) {
    if (s.kind == ETruthKind::kBeam && s.code == 0) ++drawn[static_cast<size_t>(s.stave)];
  }
  TImageRecPtr record = CRecognitionHarness::MakePageRecord(truth);
  ASSERT_NE(record, nullptr);
  ImageSetXDpi(record.get(), 300);
  ImageSetYDpi(record.get(), 300);
  const std::string path = ::testing::TempDir() + "beam-groups-" + std::to_string(::getpid()) + ".tif";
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
  std::vector<int> shown;
  const std::string label = "    beams ";
  for (size_t at = held.find(label); at != std::string::npos; at = held.find(label, at + 1)) {
    shown.push_back(std::atoi(held.c_str() + at + label.size()));
  }
  ASSERT_EQ(shown.size(), drawn.size()) << held;
  for (size_t n = 0; n < drawn.size(); ++n) {
    EXPECT_GT(drawn[n], 3);
    EXPECT_EQ(shown[n], drawn[n]) << "stave " << n << "\n" << held;
  }
}

}  // namespace
