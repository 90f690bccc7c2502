#pragma once
// The articulation marks and zigzag ornaments of drawn notes, looked for as
// a stem's final check looks for them: around the head and stem the painter
// drew, on the staves that stave detection found, the pairs of finders in
// the stem's order (no staccato where a fermata was found), then the zigzag
// beyond the stem's end.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/LocPageSequence.h"
#include "recognition/pipeline/PageAnalysis.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/stems/WavyMarkFinder.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"
#include "support/TruthPage.h"

namespace articulations_truth {

inline constexpr int kMarkKinds = 7;

const char* const kMarkNames[kMarkKinds] = {"staccatos", "accents", "marcatos", "tenutos",
                                            "fermatas",  "mordents", "short trills"};

struct TMarkTally {
  std::array<int, kMarkKinds> drawn{};
  std::array<int, kMarkKinds> found{};
  int stray = 0;  // marks found where none of their kind was drawn
  void Add(const TMarkTally& o) {
    for (int k = 0; k < kMarkKinds; ++k) drawn[k] += o.drawn[k], found[k] += o.found[k];
    stray += o.stray;
  }
  // The kinds the recogniser must find: all but the marcato.
  int Drawn() const { return Sum(drawn); }
  int Found() const { return Sum(found); }
  static int Sum(const std::array<int, kMarkKinds>& a) {
    int sum = 0;
    for (int k = 0; k < kMarkKinds; ++k) sum += k == kTruthMarcato ? 0 : a[k];
    return sum;
  }
};

inline TRleRect RleOf(const TInkBox& b) {
  TRleRect r;
  r.Set(b.left, b.top, b.right + 1, b.bottom + 1);
  return r;
}

inline bool Meets(const TRleRect& found, const TInkBox& drawn) {
  return !found.IsEmpty() && found.left <= drawn.right && found.right > drawn.left && found.top <= drawn.bottom &&
         found.bottom > drawn.top;
}

class CArticulationPage {
 public:
  explicit CArticulationPage(const CTruthPage& truth) : m_truth(truth), m_page(truth.Width(), truth.Height()) {
    truth.CopyTo(m_page);
    pageRun.State().SetResolution(truth.PixelsPerMetre(), truth.PixelsPerMetre());
    pageRun.State().bitmap = m_page.Bitmap();
    m_analysed = CPageAnalysis(pageRun.State()).AnalysePage(m_page.Bits()) == EStepResult::kDone;
    TStaveTable* table = pageRun.State().staveTable.get();
    m_staves = table ? table->count : 0;
    std::vector<uint16_t> work(static_cast<size_t>(std::max(truth.Width(), truth.Height())) + 1);
    for (int n = 0; n < m_staves; ++n) {
      TStaveRecord& record = table->staves[n];
      // As barline detection measures it.
      record.lineWeight = CBarlineDetection(pageRun.State()).MeasureLineWeight(record, work.data());
      const TStaveSeeds seeds = StaveSeedWidths(record);
      pageRun.State().locPage->InitStaveParams(n, &record, &m_page.Bitmap(), seeds.w1, seeds.w2, 0);
    }
  }

  bool Ready() const { return m_analysed && m_staves == static_cast<int>(m_truth.Staves().size()); }

  TMarkTally Tally() {
    TMarkTally tally;
    const std::vector<TTruthSymbol>& symbols = m_truth.Symbols();
    // The running mean of the filled heads' widths, as the head search
    // leaves it.
    for (const TTruthSymbol& head : symbols) {
      if (head.kind != ETruthKind::kNoteHead || head.stave >= m_staves) continue;
      pageRun.State().locPage->GetStave(head.stave)->GetParams().AddToAverage1(head.box.Width());
    }
    for (size_t i = 2; i < symbols.size(); ++i) {
      const TTruthSymbol& mark = symbols[i];
      if (mark.kind != ETruthKind::kArticulation) continue;
      const TTruthSymbol& head = symbols[i - 2];
      const TTruthSymbol& stem = symbols[i - 1];
      if (head.kind != ETruthKind::kNoteHead || stem.kind != ETruthKind::kStem) continue;
      Look(mark, head, stem, tally);
    }
    return tally;
  }

 private:
  void Look(const TTruthSymbol& mark, const TTruthSymbol& head, const TTruthSymbol& stem, TMarkTally& tally) {
    CStaveParams& params = pageRun.State().locPage->GetStave(mark.stave)->GetParams();
    // The drawn stem's box holds its flag: the stem itself is its first
    // columns, which end with the head's right edge or soon after.
    TRleRect stemRect = RleOf(stem.box);
    stemRect.right = static_cast<int16_t>(std::min<int>(stemRect.right, std::max(head.box.right + 1, stemRect.left + 3)));
    // The stem as the note pass leaves it, searched as the final check
    // searches it.
    CLocStem located(pageRun.State().locPage.get());
    located.stemRect = RECT{stemRect.left, stemRect.top, stemRect.right, stemRect.bottom};
    located.headsRect = RECT{head.box.left, head.box.top, head.box.right + 1, head.box.bottom + 1};
    located.direction = stem.box.top < head.box.top ? 0 : 1;
    located.FindArticulations(&params);
    const unsigned bits = located.articulations;
    std::array<TRleRect, 16> rects{};
    for (size_t n = 0; n < rects.size(); ++n) {
      const RECT& r = located.articulationRects[n];
      rects[n].Set(r.left, r.top, r.right, r.bottom);
    }
    static constexpr int kFirstBit[kMarkKinds] = {10, 4, 6, 8, 2, 14, 12};
    const int kind = mark.code;
    const int expected = kFirstBit[kind] + (mark.second > 0 ? 0 : 1);
    ++tally.drawn[kind];
    if ((bits & (1u << expected)) && Meets(rects[expected], mark.box)) ++tally.found[kind];
    tally.stray += __builtin_popcount(bits & ~(1u << expected));
  }

  const CTruthPage& m_truth;
  CTestPage m_page;
  CPageRecognizer m_recogniser;
  CPageRun pageRun{m_recogniser};
  bool m_analysed = false;
  int m_staves = 0;
};

inline void ReportMarkTally(const std::string& what, const TMarkTally& t) {
  std::printf("[articulations] %s:", what.c_str());
  for (int k = 0; k < kMarkKinds; ++k) std::printf(" %s %d/%d", kMarkNames[k], t.found[k], t.drawn[k]);
  std::printf(", stray %d\n", t.stray);
}

inline TMarkTally CleanPages() {
  TMarkTally tally;
  for (unsigned seed : {7u, 8u}) {
    const CTruthPage truth(300, seed, 6, 630, ETruthContent::kArticulations);
    CArticulationPage page(truth);
    EXPECT_TRUE(page.Ready()) << seed;
    if (page.Ready()) tally.Add(page.Tally());
  }
  ReportMarkTally("clean", tally);
  return tally;
}

inline TMarkTally DegradedPages() {
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5},
                                     {0, 0, 0.25, 0, 6}};
  TMarkTally tally;
  unsigned seed = 40;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kArticulations);
    truth.Degrade(degradation);
    CArticulationPage page(truth);
    EXPECT_TRUE(page.Ready()) << seed;
    if (page.Ready()) tally.Add(page.Tally());
  }
  ReportMarkTally("degraded", tally);
  return tally;
}

}  // namespace articulations_truth
