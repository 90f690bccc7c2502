// Slurs and ties of drawn pages as the page score receives them: each drawn
// arc counts when a tie or slur of the page score starts on the head it was
// drawn from and ends on the head it was drawn to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/recognisers/LocLongMarks.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"

namespace {

struct TArcTally {
  int drawn = 0;
  int stored = 0;
  int right = 0;
  void Add(const TArcTally& o) { drawn += o.drawn, stored += o.stored, right += o.right; }
};

// A stored arc by the page rectangles of its first and last head.
struct TStoredArc {
  TPageImageRect first;
  TPageImageRect last;
};

bool RectOnHead(const TPageImageRect& r, const TTruthSymbol& head) {
  const int left = std::max(r.left, head.box.left), right = std::min(r.right - 1, head.box.right);
  const int top = std::max(r.top, head.box.top), bottom = std::min(r.bottom - 1, head.box.bottom);
  return left <= right && top <= bottom && 2 * (bottom - top + 1) >= head.box.bottom - head.box.top + 1;
}

// The drawn head of the arc's stave whose middle lies nearest to x.
const TTruthSymbol* HeadNear(const std::vector<TTruthSymbol>& symbols, const TTruthSymbol& arc, int x,
                             const TTruthSymbol* other) {
  const TTruthSymbol* best = nullptr;
  int distance = std::numeric_limits<int>::max();
  for (const TTruthSymbol& s : symbols) {
    if (s.kind != ETruthKind::kNoteHead || s.stave != arc.stave || &s == other) continue;
    const int d = std::abs((s.box.left + s.box.right) / 2 - x);
    if (d < distance) distance = d, best = &s;
  }
  return best;
}

// The head of the column of the marker's measure nearest to the marker,
// the highest or lowest head as the slur lies over or under them.
const CNoteChunk* NoteAtMarker(const CLongChunkEnd& marker, bool over) {
  const CMeasure* measure = marker.GetMeasure();
  if (!measure) return nullptr;
  const CNoteChunk* best = nullptr;
  int distance = std::numeric_limits<int>::max();
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    const auto* chord = column ? DynCast<CStemChunk>(column->GetVoiceChunk(0)) : nullptr;
    if (!chord || chord->GetHeads().empty()) continue;
    const int d = std::abs(column->GetPosition() - marker.GetPosition());
    if (d < distance) distance = d, best = over ? chord->GetHeads().front() : chord->GetHeads().back();
  }
  return best;
}

std::vector<TStoredArc> StoredArcs(const CRecognitionHarness& harness) {
  std::vector<TStoredArc> arcs;
  for (CMeasureChunk* chunk : harness.Stored()) {
    if (const auto* column = DynCast<CVerticalEventChunk>(chunk)) {
      const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(0));
      for (const CNoteChunk* note : chord ? chord->GetHeads() : std::vector<CNoteChunk*>{}) {
        const CTieChunkData* tie = note->GetTie(CNoteChunk::kTieOut);
        if (tie && tie->GetFirstNote() && tie->GetSecondNote()) {
          arcs.push_back({tie->GetFirstNote()->GetImageRect(), tie->GetSecondNote()->GetImageRect()});
        }
      }
    }
    const auto* marker = dynamic_cast<const CLongChunkEnd*>(chunk);
    const auto* slur = marker && marker->IsStartOfSpan() ? dynamic_cast<CSlurChunkData*>(marker->GetSpan()) : nullptr;
    if (!slur || !slur->GetEndMarker()) continue;
    // The apex point's y against the ends' tells over from under.
    const bool over = slur->GetPoint(1, true) > 0;
    const CNoteChunk* first = NoteAtMarker(*marker, over);
    const CNoteChunk* last = NoteAtMarker(*slur->GetEndMarker(), over);
    if (first && last) arcs.push_back({first->GetImageRect(), last->GetImageRect()});
  }
  return arcs;
}

TArcTally TallyArcs(const CTruthPage& truth) {
  TArcTally tally;
  const CRecognitionHarness harness(truth);
  EXPECT_TRUE(harness.StepsRan());
  const std::vector<TStoredArc> stored = StoredArcs(harness);
  tally.stored = static_cast<int>(stored.size());
  for (const TTruthSymbol& arc : truth.Symbols()) {
    if (arc.kind != ETruthKind::kArc) continue;
    ++tally.drawn;
    const TTruthSymbol* first = HeadNear(truth.Symbols(), arc, arc.box.left, nullptr);
    const TTruthSymbol* last = HeadNear(truth.Symbols(), arc, arc.box.right, first);
    if (!first || !last) continue;
    const bool found = std::any_of(stored.begin(), stored.end(), [&](const TStoredArc& s) {
      return RectOnHead(s.first, *first) && RectOnHead(s.last, *last);
    });
    if (found) ++tally.right;
  }
  return tally;
}

void ReportArcs(const std::string& what, const TArcTally& t) {
  std::printf("[arcs] %s: %d of %d right (%d stored)\n", what.c_str(), t.right, t.drawn, t.stored);
}

TArcTally CleanArcPages() {
  TArcTally tally;
  for (unsigned seed : {1u, 2u}) tally.Add(TallyArcs(CTruthPage(300, seed, 6, 630, ETruthContent::kArcs)));
  ReportArcs("clean", tally);
  return tally;
}

TArcTally DegradedArcPages() {
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  TArcTally tally;
  unsigned seed = 40;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kArcs);
    truth.Degrade(degradation);
    tally.Add(TallyArcs(truth));
  }
  ReportArcs("degraded", tally);
  return tally;
}

TEST(ArcsTruth, SlursAndTiesOfDrawnPagesReachThePageScoreOnTheirHeads) {
  const TArcTally tally = CleanArcPages();
  ASSERT_GT(tally.drawn, 40);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
}

TEST(ArcsTruth, SlursAndTiesOfDegradedPagesReachThePageScoreOnTheirHeads) {
  const TArcTally tally = DegradedArcPages();
  ASSERT_GT(tally.drawn, 40);
  EXPECT_GE(tally.right * 100, tally.drawn * 82) << tally.right << " of " << tally.drawn;
}

// The page's grey image as the nets read it: ink 0, paper 255.
morvane::ImagePtr GreyImageOf(const CTruthPage& truth) {
  auto image = std::make_shared<morvane::Image>();
  image->width = truth.Width();
  image->height = truth.Height();
  image->pixels.resize(static_cast<size_t>(truth.Width()) * static_cast<size_t>(truth.Height()));
  for (int y = 0; y < truth.Height(); ++y) {
    for (int x = 0; x < truth.Width(); ++x) {
      image->pixels[static_cast<size_t>(y) * static_cast<size_t>(truth.Width()) + static_cast<size_t>(x)] =
          truth.IsInk(x, y) ? 0 : 255;
    }
  }
  return image;
}

// The ties found from the heads alone, over the page as its steps left it:
// the short-tie net confirms each, and an unloaded net none; no pair of
// ends is added twice.
TEST(ArcsTruth, HeadTiesAreConfirmedByTheShortTieNetAndAddedOncePerEndPair) {
  const CTruthPage truth(300, 1, 6, 630, ETruthContent::kArcs);
  int confirmed = -1, unconfirmed = -1;
  bool once = true;
  morvane::Morvane loaded;
  loaded.SetPageImage(GreyImageOf(truth));
  loaded.LoadAll();
  morvane::Morvane unloaded;
  unloaded.SetPageImage(GreyImageOf(truth));
  const CRecognitionHarness harness(truth, [&](CPageRecognizer&, CLocPage& page) {
    CLocLongMarks& marks = *page.GetLongMarks();
    const auto headTies = [&] {
      marks.Reset();
      for (int n = 0; n < page.GetStaveCount(); ++n) {
        if (marks.SelectStave(n)) marks.FindHeadTies();
      }
      return static_cast<int>(marks.GetArcCount());
    };
    morvane::Morvane* engine = page.GetEngine();
    page.SetEngine(&loaded);
    confirmed = headTies();
    for (size_t i = 0; i < marks.GetArcCount(); ++i) {
      for (size_t j = i + 1; j < marks.GetArcCount(); ++j) {
        const CArcheInfo& a = marks.GetArc(i);
        const CArcheInfo& b = marks.GetArc(j);
        if (a.leftEnd == b.leftEnd && a.rightEnd == b.rightEnd) once = false;
      }
    }
    page.SetEngine(&unloaded);
    unconfirmed = headTies();
    page.SetEngine(engine);
    marks.Reset();
  });
  ASSERT_TRUE(harness.StepsRan());
  EXPECT_GT(confirmed, 0);
  EXPECT_TRUE(once);
  EXPECT_EQ(unconfirmed, 0);
}

}  // namespace
