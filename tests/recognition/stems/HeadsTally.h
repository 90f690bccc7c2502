#pragma once
// The filled heads of drawn pages, sought beside the stems the painter drew
// on the staves the page's steps found: first the head finder over the
// stem's step rows, then the step search with the stem-note nets confirming
// what it offers and probing the free steps.
//
// At 300 dpi the painter leaves some heads of beamed groups a white column
// away from their one-pixel stem. The finder wants ink right beside the stem
// and passes such a head by, as it passes by a blot that merely lies near a
// stem; those heads are counted apart.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "recognition/classifiers/Morvane.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/StemHeadFinder.h"
#include "recognition/stems/StemNoteSearch.h"
#include "support/RecognitionHarness.h"

namespace heads_truth {

struct THeadTally {
  int drawn = 0;
  int found = 0;     // by the head finder, at the drawn step
  int stray = 0;     // heads of the finder that are not the drawn one
  int searched = 0;  // by the step search, at the drawn step
  int touching = 0;  // drawn heads whose box meets their stem's
  int touchingFound = 0;
  void Add(const THeadTally& o) {
    drawn += o.drawn, found += o.found, stray += o.stray, searched += o.searched;
    touching += o.touching, touchingFound += o.touchingFound;
  }
};

// The filled heads drawn with the stem at index stem.
inline std::vector<const TTruthSymbol*> FilledHeadsOfStem(const std::vector<TTruthSymbol>& symbols, size_t stem) {
  std::vector<const TTruthSymbol*> heads = HeadsOfStem(symbols, stem);
  std::erase_if(heads, [](const TTruthSymbol* head) { return head->code < 4; });
  return heads;
}

inline bool CoversHead(const RECT& found, const TTruthSymbol& head) {
  TFoundSymbol symbol;
  symbol.kind = ETruthKind::kNoteHead;
  symbol.stave = head.stave;
  symbol.box = TInkBox{found.left, found.top, found.right - 1, found.bottom - 1};
  return CRecognitionHarness::Matches(symbol, head);
}

inline morvane::ImagePtr HeadsEngineImage(const CTruthPage& truth) {
  auto image = std::make_shared<morvane::Image>();
  image->width = truth.Width();
  image->height = truth.Height();
  image->pixels.resize(static_cast<size_t>(image->width) * image->height);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      image->pixels[static_cast<size_t>(y) * image->width + x] = truth.IsInk(x, y) ? 0 : 255;
    }
  }
  return image;
}

// One drawn stem: the finder over every step row the stem reaches, then the
// step search seeded with what the finder found.
inline void SeekHeads(CLocPage& page, const RECT& stemRect, const std::vector<const TTruthSymbol*>& heads,
               THeadTally& tally) {
  tally.drawn += static_cast<int>(heads.size());
  CLocStave* stave = page.GetStave(heads.front()->stave);
  if (!stave || !stave->GetParams().IsValid() || !stave->GetParams().GetStaveRecord()) return;
  CStaveParams& params = stave->GetParams();
  const TStaveRecord& record = *params.GetStaveRecord();
  const int s = record.lineSpacing;
  TStaffLines lines;
  lines.x = (stemRect.left + stemRect.right) / 2;
  InterpolateStaffLines(lines, record);
  if (lines.count < 2) return;
  CStemHeadFinder finder;
  finder.Init(stemRect.left, stemRect.top, stemRect.right, stemRect.bottom, &page, &params);
  for (int step = -16; step <= 24; ++step) {
    const int y = lines.GetStepY(step);
    if (y >= stemRect.top - s / 2 && y < stemRect.bottom + s / 2) finder.AddCandidate(136 - step, y);
  }
  finder.Run();

  CLocStem stem(&page);
  stem.stemRect = stemRect;
  stem.ImportFilledCandidates(finder.GetHeads());
  TStemNoteSearch search;
  const TLocHeadTry* first = stem.filledCandidates.data();
  search.Init(&stem, first, first + stem.filledCandidates.size(), &params);
  TStemNoteList list;
  search.ScanFreeSteps(search.MakeArea(params.GetAverage1() * 9 / 8, s - 2), list);

  for (const CLocNote& note : finder.GetHeads()) {
    tally.stray += std::none_of(heads.begin(), heads.end(), [&](const TTruthSymbol* head) {
      return note.step == 128 + head->step && CoversHead(note.rect, *head);
    });
  }
  for (const TTruthSymbol* head : heads) {
    const int code = 128 + head->step;
    const auto finds = finder.GetHeads();
    const bool found = std::any_of(finds.begin(), finds.end(), [&](const CLocNote& note) {
      return note.step == code && CoversHead(note.rect, *head);
    });
    tally.found += found;
    const bool left = head->box.left < stemRect.left;
    const int gap = left ? stemRect.left - head->box.right - 1 : head->box.left - stemRect.right;
    if (gap <= 0) ++tally.touching, tally.touchingFound += found;
    bool searched = false;
    for (int i = 0; i < list.count; ++i) {
      const TStemNoteList::TEntry& entry = list.entries[static_cast<size_t>(i)];
      searched = searched || (entry.code == code && CoversHead(entry.rect, *head));
    }
    tally.searched += searched;
  }
}

inline THeadTally TallyHeads(const CTruthPage& truth) {
  THeadTally tally;
  morvane::Morvane engine;
  engine.SetPageImage(HeadsEngineImage(truth));
  engine.LoadAll();
  const CRecognitionHarness harness(truth, [&](TPageState&, CLocPage& page) {
    page.SetEngine(&engine);
    const std::vector<TTruthSymbol>& symbols = truth.Symbols();
    for (size_t i = 0; i < symbols.size(); ++i) {
      if (symbols[i].kind != ETruthKind::kStem) continue;
      const std::vector<const TTruthSymbol*> heads = FilledHeadsOfStem(symbols, i);
      if (heads.empty()) continue;
      const TInkBox& box = symbols[i].box;
      SeekHeads(page, RECT{box.left, box.top, box.right + 1, box.bottom + 1}, heads, tally);
    }
    page.SetEngine(nullptr);
  }, "stave scans");
  EXPECT_TRUE(harness.StepsRan());
  return tally;
}

inline void ReportHeads(const std::string& name, const THeadTally& tally) {
  ::testing::Test::RecordProperty(name + "_found", std::to_string(tally.found) + " of " + std::to_string(tally.drawn));
  ::testing::Test::RecordProperty(name + "_searched",
                                  std::to_string(tally.searched) + " of " + std::to_string(tally.drawn));
  ::testing::Test::RecordProperty(name + "_touching",
                                  std::to_string(tally.touchingFound) + " of " + std::to_string(tally.touching));
  std::printf("%s: %d of %d filled heads found beside their stems at their step (%d other heads); "
              "%d of the %d that touch their stem; %d confirmed by the step search\n",
              name.c_str(), tally.found, tally.drawn, tally.stray, tally.touchingFound, tally.touching,
              tally.searched);
}

}  // namespace heads_truth
