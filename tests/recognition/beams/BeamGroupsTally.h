#pragma once
// Drawn pages of beamed groups (eighths, sixteenths and both, level and
// slanted, stems up and down): the beam manager makes one beam of each group
// that holds exactly the group's stems, each stem with as many beam lines as
// were drawn at it.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "images/library/ImageFiles.h"
#include "recognition/pipeline/LocPageSequence.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/symbols/LocMgrBeam.h"

#include "support/RecognitionHarness.h"

namespace beam_groups_truth {

// A stem of a beam the manager kept: its rectangle and the lines stacked at
// its beamed end, as the head search's preparation counts them.
struct TFoundBeamStem {
  RECT rect;
  int lines = 0;
};

struct TFoundBeam {
  std::vector<TFoundBeamStem> stems;
};

inline std::vector<TFoundBeam> KeepBeams(CLocPage& page) {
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

inline bool SameStem(const RECT& found, const TInkBox& drawn) {
  return std::abs(found.left - drawn.left) <= 2 && found.top < drawn.bottom && found.bottom > drawn.top;
}

inline bool Covers(const TInkBox& line, const TInkBox& stem) {
  return line.left <= stem.right + 2 && line.right >= stem.left - 2;
}

// lastStage, when named, ends the page after that stage (the tests read the
// beams as the note pass leaves them; the benchmark reads the whole run's).
inline void TallyGroups(const CTruthPage& truth, TGroupTally& tally, bool verbose,
                        std::string_view lastStage = {}) {
  std::vector<TFoundBeam> found;
  const CRecognitionHarness harness(truth, [&found](TPageState&, CLocPage& page) { found = KeepBeams(page); },
                                    lastStage);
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

inline void ReportGroups(const char* name, const TGroupTally& tally) {
  ::testing::Test::RecordProperty(std::string(name) + "_groups",
                                  std::to_string(tally.counted) + " of " + std::to_string(tally.drawn));
  std::printf(
      "%s: %d drawn beamed groups, %d one beam over exactly their stems, %d with every line count; %d with no "
      "stray stroke held (%d strays)\n",
      name, tally.drawn, tally.oneBeam, tally.counted, tally.strict, tally.strays);
}

}  // namespace beam_groups_truth
