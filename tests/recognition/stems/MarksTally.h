#pragma once
// The dots, flags and ledger lines of drawn chords, looked for as the chord
// recogniser looks for them: beside the heads and stems the painter drew,
// on the staves that stave detection found, with the trained nets.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include "recognition/page/ProfileOps.h"
#include <cstdio>
#include <string>
#include <vector>

#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/PageImages.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysis.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/stems/DotFinder.h"
#include "recognition/stems/FlagCounter.h"
#include "recognition/stems/LedgerLineFinder.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"
#include "support/TruthPage.h"

struct TMarksShare {
  int drawn = 0;
  int found = 0;
  int stray = 0;  // found where nothing was drawn
  void Add(const TMarksShare& other) { drawn += other.drawn, found += other.found, stray += other.stray; }
};

struct TMarksTally {
  // Flags: where the shapes beside a stem are (the search's own part), and
  // how many the net counts there.
  TMarksShare dots, freeDots, flagShapes, flags, ledgers;
  void Add(const TMarksTally& other) {
    dots.Add(other.dots), freeDots.Add(other.freeDots), flagShapes.Add(other.flagShapes), flags.Add(other.flags);
    ledgers.Add(other.ledgers);
  }
};

// One chord as the page draws it: its heads, stem, dots and ledger lines.
struct TMarkedChord {
  int stave = 0;
  std::vector<const TTruthSymbol*> heads, dots, ledgers;
  const TTruthSymbol* stem = nullptr;
  const TTruthSymbol* flag = nullptr;
};

inline std::vector<TMarkedChord> MarkedChordsOf(const CTruthPage& truth) {
  std::vector<TMarkedChord> chords;
  ETruthKind previous = ETruthKind::kClef;
  for (const TTruthSymbol& s : truth.Symbols()) {
    if (s.kind == ETruthKind::kNoteHead && previous != ETruthKind::kNoteHead && previous != ETruthKind::kAccidental) {
      chords.push_back({});
      chords.back().stave = s.stave;
    }
    previous = s.kind;
    if (chords.empty()) continue;
    TMarkedChord& chord = chords.back();
    if (s.kind == ETruthKind::kNoteHead) chord.heads.push_back(&s);
    if (s.kind == ETruthKind::kDot) chord.dots.push_back(&s);
    if (s.kind == ETruthKind::kLedgerLine) chord.ledgers.push_back(&s);
    if (s.kind == ETruthKind::kStem) chord.stem = &s;
    if (s.kind == ETruthKind::kFlag) chord.flag = &s;
  }
  return chords;
}

inline TLocRect MarkLocRectOf(const TInkBox& box) { return {box.left, box.top, box.Width(), box.Height()}; }

inline bool OverlapsDrawn(const TLocRect& found, const TInkBox& drawn) {
  return found.left <= drawn.right && found.left + found.width > drawn.left && found.top <= drawn.bottom &&
         found.top + found.height > drawn.top;
}

class CMarksPage {
 public:
  explicit CMarksPage(const CTruthPage& truth) : m_truth(truth), m_page(truth.Width(), truth.Height()) {
    truth.CopyTo(m_page);
    pageRun.State().SetResolution(truth.PixelsPerMetre(), truth.PixelsPerMetre());
    pageRun.State().bitmap = m_page.Bitmap();
    m_analysed = CPageAnalysis(pageRun.State()).AnalysePage(m_page.Bits()) == EStepResult::kDone;
    TStaveTable* table = pageRun.State().staveTable.get();
    m_staves = table ? table->count : 0;
    for (int n = 0; n < m_staves; ++n) {
      TStaveRecord& record = table->staves[n];
      pageRun.State().locPage->InitStaveParams(n, &record, &m_page.Bitmap(), record.lineSpacing,
                                                           record.lineSpacing, 0);
    }
    m_engine.LoadAll();
    m_engine.SetPageImage(PageBitmapToImage(m_page.Bitmap(), m_page.Bits()));
    pageRun.State().locPage->SetEngine(&m_engine);
  }
  ~CMarksPage() { pageRun.State().locPage->SetEngine(nullptr); }
  CMarksPage(const CMarksPage&) = delete;
  CMarksPage& operator=(const CMarksPage&) = delete;

  bool Ready() const { return m_analysed && m_staves == static_cast<int>(m_truth.Staves().size()); }

  TMarksTally Tally() {
    TMarksTally tally;
    for (const TMarkedChord& chord : MarkedChordsOf(m_truth)) {
      Dots(chord, tally.dots, tally.freeDots);
      Flags(chord, tally.flagShapes, tally.flags);
      Ledgers(chord, tally.ledgers);
    }
    return tally;
  }

 private:
  const CStaveParams& Params(int stave) { return pageRun.State().locPage->GetStave(stave)->GetParams(); }
  int Spacing(int stave) { return Params(stave).GetStaveRecord()->lineSpacing; }

  // The row of a staff step (half spaces above the bottom line) at x.
  int StepRow(int stave, int step, int x) {
    TStaffLines lines;
    lines.x = x;
    InterpolateStaffLines(lines, *Params(stave).GetStaveRecord());
    return lines.GetStepY(2 * (lines.count - 1) - step);
  }

  // Right of the heads, in each space that holds a head, one dot after
  // another, the heads avoided.
  // Whether ink of something else touches the box's edge.
  bool Touches(const TInkBox& box) const {
    for (int x = box.left - 1; x <= box.right + 1; ++x) {
      for (int y = box.top - 1; y <= box.bottom + 1; ++y) {
        const bool ring = x < box.left || x > box.right || y < box.top || y > box.bottom;
        if (ring && x >= 0 && y >= 0 && x < m_truth.Width() && y < m_truth.Height() && m_truth.IsInk(x, y)) {
          return true;
        }
      }
    }
    return false;
  }

  // Right of the heads, in each space that holds a head, one dot after
  // another, the heads avoided. Dots that touch other ink (a flag's tip
  // over a dotted note) are told apart: those only the dot net confirms.
  void Dots(const TMarkedChord& chord, TMarksShare& all, TMarksShare& free) {
    const int S = Spacing(chord.stave);
    int right = 0;
    std::vector<TLocRect> heads;
    std::vector<int> spaces;
    for (const TTruthSymbol* head : chord.heads) {
      right = std::max(right, head->box.right + 1);
      heads.push_back(MarkLocRectOf(head->box));
      spaces.push_back(head->step % 2 == 0 ? head->step + 1 : head->step);
    }
    std::sort(spaces.begin(), spaces.end());
    spaces.erase(std::unique(spaces.begin(), spaces.end()), spaces.end());
    std::vector<std::pair<int, TLocRect>> found;
    for (int space : spaces) {
      int left = right;
      for (int k = 0; k < 3; ++k) {
        const int y = StepRow(chord.stave, space, left);
        TLocRect dot;
        CDotFinder(pageRun.State())
            .FindAugmentationDot(dot, {left, y - S / 2, 3 * S / 2, S}, heads.data(), static_cast<int>(heads.size()),
                                 Params(chord.stave));
        if (dot.IsEmpty()) break;
        found.emplace_back(space, dot);
        left = dot.left + dot.width + 1;
      }
    }
    for (const TTruthSymbol* drawn : chord.dots) {
      const bool seen = std::any_of(found.begin(), found.end(), [&](const auto& f) {
        return f.first == drawn->step && OverlapsDrawn(f.second, drawn->box);
      });
      ++all.drawn, all.found += seen;
      if (!Touches(drawn->box)) ++free.drawn, free.found += seen;
    }
    for (const auto& [space, dot] : found) {
      const bool drawn = std::any_of(chord.dots.begin(), chord.dots.end(), [&](const TTruthSymbol* d) {
        return d->step == space && OverlapsDrawn(dot, d->box);
      });
      all.stray += !drawn;
      free.stray += !drawn;
    }
  }

  // The drawn stem up and down from the row run [left, right) of its middle
  // row. On a turned page it steps a column sideways now and then: the
  // trace follows a step onto a run no wider than the stem, as a stem
  // finder that follows the step would give it.
  void FollowStem(int left, int right, int& top, int& bottom) const {
    const CRleImage& image = pageRun.State().rleImage;
    const int x0 = (left + right - 1) / 2, width = right - left;
    auto thin = [&](int x, int y) {
      int start = x, end = x;
      return image.GetRowRun(start, end, y) == kBlackRun && end - start <= width + 1;
    };
    const int middle = top;
    for (const int step : {-1, 1}) {
      int x = x0, y = middle;
      while (y + step >= 0 && y + step < m_truth.Height()) {
        const int next = y + step;
        if (!m_truth.IsInk(x, next)) {
          if (x > x0 - 2 && m_truth.IsInk(x - 1, next) && thin(x - 1, next)) {
            --x;
          } else if (x < x0 + 2 && m_truth.IsInk(x + 1, next) && thin(x + 1, next)) {
            ++x;
          } else {
            break;
          }
        }
        y = next;
      }
      (step < 0 ? top : bottom) = step < 0 ? y : y + 1;
    }
  }

  void Flags(const TMarkedChord& chord, TMarksShare& shapes, TMarksShare& counts) {
    if (!chord.stem || chord.heads.empty()) return;
    const int S = Spacing(chord.stave);
    const CStaveParams& params = Params(chord.stave);
    const CRleImage& image = pageRun.State().rleImage;
    const CFlagCounter flags(pageRun.State());
    const int middle = (chord.stem->box.top + chord.stem->box.bottom) / 2;
    int left = chord.stem->box.left, right = left;
    if (image.GetRowRun(left, right, middle) != kBlackRun || right - left > S / 2) return;
    int top = middle, bottom = middle;
    FollowStem(left, right, top, bottom);
    const RECT stem{left, top, right, bottom};
    const int headsRow = (chord.heads.front()->box.top + chord.heads.back()->box.bottom) / 2;
    const int direction = headsRow > middle ? 1 : 0;
    // The shapes as the count finds them before it asks the net: a shape
    // beside the heads' end is a head, and the runs beside the stem are
    // looked at instead.
    std::vector<int16_t> widths(static_cast<size_t>(bottom - top));
    flags.MeasureRightExtents(right - 1, top, bottom - 1, m_truth.Width(), widths);
    const int E = params.GetStaveRecord()->samples[0].count == 5 ? params.GetStaveHeight() : 4 * S;
    RepairProfile(widths.data(), bottom - top, E / 5, true);
    RECT flag{};
    const bool found = (flags.FindFlagsByProfile(stem, direction, flag, params, widths) > 0 &&
                        !CFlagCounter::LiesBesideHeadEnd(flag, stem, direction, S)) ||
                       flags.FindFlagByRuns(stem, direction, flag, params);
    if (chord.flag) {
      ++shapes.drawn;
      shapes.found += found && OverlapsDrawn(TLocRect{flag.left, flag.top, flag.right - flag.left, flag.bottom - flag.top},
                                        chord.flag->box);
    } else {
      shapes.stray += found;
    }
    RECT counted{};
    const int count = flags.CountStemFlags(stem, direction, counted, params);
    ++counts.drawn;
    counts.found += count == chord.stem->code;
    counts.stray += count != chord.stem->code && chord.stem->code == 0;
  }

  void Ledgers(const TMarkedChord& chord, TMarksShare& tally) {
    const int S = Spacing(chord.stave);
    int a = m_truth.Width(), b = 0, low = 100, high = -100;
    for (const TTruthSymbol* head : chord.heads) {
      a = std::min(a, head->box.left - S / 2), b = std::max(b, head->box.right + S / 2);
      low = std::min(low, head->step), high = std::max(high, head->step);
    }
    tally.drawn += static_cast<int>(chord.ledgers.size());
    std::vector<TLedgerStack> stacks;
    const TLedgerLineFinder finder(*pageRun.State().locPage);
    if (high >= 10) finder.FindLedgerLines(a, b, true, Params(chord.stave), stacks);
    if (low <= -2) finder.FindLedgerLines(a, b, false, Params(chord.stave), stacks);
    for (const TLedgerStack& stack : stacks) {
      for (const TLocRect& line : stack) {
        const bool drawn = std::any_of(chord.ledgers.begin(), chord.ledgers.end(), [&](const TTruthSymbol* l) {
          return line.top >= l->box.top - 1 && line.top <= l->box.bottom + 1 && line.left <= l->box.right &&
                 line.left + line.width > l->box.left;
        });
        (drawn ? tally.found : tally.stray) += 1;
      }
    }
  }

  const CTruthPage& m_truth;
  CTestPage m_page;
  CPageRecognizer m_recogniser;
  CPageRun pageRun{m_recogniser};
  morvane::Morvane m_engine;
  bool m_analysed = false;
  int m_staves = 0;
};

inline void ReportMarks(const std::string& name, const TMarksTally& tally) {
  auto line = [&](const char* what, const TMarksShare& t) {
    std::printf("%s %s: %d of %d found, %d stray\n", name.c_str(), what, t.found, t.drawn, t.stray);
    ::testing::Test::RecordProperty(name + "_" + what, std::to_string(t.found) + " of " + std::to_string(t.drawn));
  };
  line("dots", tally.dots);
  line("dots clear of other ink", tally.freeDots);
  line("flag shapes", tally.flagShapes);
  line("flag counts", tally.flags);
  line("ledger lines", tally.ledgers);
}

inline void ExpectShare(const TMarksShare& t, int percent, const char* what) {
  EXPECT_GE(t.found * 100, t.drawn * percent) << what << ": " << t.found << " of " << t.drawn;
  // Hardly anything is found that was not drawn.
  EXPECT_LE(t.stray * 100, t.drawn * 5) << what << ": " << t.stray << " stray";
}

