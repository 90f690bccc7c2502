#pragma once
// Rests and whole notes drawn among notes: each drawn box offered to the
// rest and whole-note recognisers as the signs pass offers its candidates,
// filed into the page's managers and stems, and emitted into the page score.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/signs/RestRecognizer.h"
#include "recognition/signs/WholeNoteRecognizer.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"
#include "support/TruthPage.h"

struct TRestsTally {
  int rests = 0;
  int restsRight = 0;  // filed with the drawn kind on the drawn rest
  int wholes = 0;
  int wholesRight = 0;  // found at the drawn step
  int storedRests = 0;  // rests of kinds 2 to 7 in the page score
  int storedWholes = 0;  // heads of whole-note chords in the page score
  int pathRests = 0;     // rests the page's own signs pass filed
  int pathRight = 0;     // drawn rests it filed with their kind
  int kindDrawn[8] = {};
  int kindRight[8] = {};
  int kindPathRight[8] = {};
  void Add(const TRestsTally& t) {
    for (int k = 0; k < 8; ++k) {
      kindDrawn[k] += t.kindDrawn[k], kindRight[k] += t.kindRight[k], kindPathRight[k] += t.kindPathRight[k];
    }
    rests += t.rests, restsRight += t.restsRight, wholes += t.wholes, wholesRight += t.wholesRight;
    storedRests += t.storedRests, storedWholes += t.storedWholes, pathRests += t.pathRests;
    pathRight += t.pathRight;
  }
  double RestShare() const { return rests ? static_cast<double>(restsRight) / rests : 0.0; }
  double PathShare() const { return rests ? static_cast<double>(pathRight) / rests : 0.0; }
  double WholeShare() const { return wholes ? static_cast<double>(wholesRight) / wholes : 0.0; }
};

inline RECT RestsBoxOf(const TInkBox& box) { return RECT{box.left, box.top, box.right + 1, box.bottom + 1}; }

inline bool RestsOverlap(const RECT& a, const TInkBox& b) {
  const TFoundSymbol found{ETruthKind::kRest, 0, {}, TInkBox{a.left, a.top, a.right - 1, a.bottom - 1}};
  TTruthSymbol drawn;
  drawn.kind = ETruthKind::kRest;
  drawn.box = b;
  return CRecognitionHarness::Matches(found, drawn);
}

// A rest of the drawn kind filed on the drawn one's stave and ink.
inline bool FiledRight(const CLocMgrRest& manager, const TTruthSymbol& drawn) {
  for (int i = 0; i < manager.GetCount(); ++i) {
    const CLocMgrRest::TRestData& rest = manager.GetRest(i);
    if (rest.stave == drawn.stave && rest.kind == drawn.code && RestsOverlap(rest.rect, drawn.box)) return true;
  }
  return false;
}

// The box as the signs pass cuts it: the rows of ink over the symbol's
// columns that touch it belong to it, so a staff line the rest hangs from
// or sits on comes along.
inline RECT CandidateOf(const CLocPage& page, RECT box) {
  const CRleImage& rle = *page.GetRleImage();
  auto inked = [&](int y) {
    for (int x = box.left; x < box.right;) {
      int start = x, end = x;
      const int colour = rle.GetRowRun(start, end, y);
      if (end <= x) return false;
      if (colour == kBlackRun) return true;
      x = end;
    }
    return false;
  };
  for (int k = 0; k < 6 && box.top > 0 && inked(box.top - 1); ++k) --box.top;
  for (int k = 0; k < 6 && inked(box.bottom); ++k) ++box.bottom;
  return box;
}

// One rest: the geometric path first, the net path for what it refuses.
inline void OfferRest(CLocPage& page, CLocRestRecognizer& recogniser, const TTruthSymbol& drawn, int n) {
  RECT box = CandidateOf(page, RestsBoxOf(drawn.box));
  int kind = 0, aux = 0;
  if (recogniser.Classify(box, n, kind, aux)) {
    page.rests.AddRest(n, box, kind, 0);
    return;
  }
  const morvane::SymbolData result =
      recogniser.CheckByNet(RectToOriginSize(box.left, box.top, box.right, box.bottom), &page.GetOrCreateStave(n), kind);
  if (result.width != 0 && result.height != 0) {
    page.rests.AddRest(n, RECT{result.x, result.y, result.x + result.width, result.y + result.height}, kind,
                       result.classId);
  }
}

// The drawn whole notes grouped into chords: heads of one stave whose
// columns meet.
inline std::vector<std::vector<const TTruthSymbol*>> WholeChords(const CTruthPage& truth) {
  std::vector<std::vector<const TTruthSymbol*>> chords;
  for (const TTruthSymbol& s : truth.Symbols()) {
    if (s.kind != ETruthKind::kNoteHead || s.code != 2) continue;
    if (!chords.empty()) {
      const TTruthSymbol& last = *chords.back().front();
      if (last.stave == s.stave && last.box.left <= s.box.right && s.box.left <= last.box.right) {
        chords.back().push_back(&s);
        continue;
      }
    }
    chords.push_back({&s});
  }
  return chords;
}

inline TRestsTally RecogniseRests(const CTruthPage& truth) {
  TRestsTally tally;
  CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
    TStaveTable* const* holder = page.GetStaveTableHolder();
    const TStaveTable* table = holder ? *holder : nullptr;
    if (!table) return;
    std::vector<uint16_t> buffer(static_cast<size_t>(page.GetPageWidth() + page.GetPageHeight() + 2), 0);
    // What the page's own run filed was emitted before this look; the
    // recognisers are then measured on their own, drawn box by drawn box.
    tally.pathRests = page.rests.GetCount();
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind != ETruthKind::kRest || !FiledRight(page.rests, s)) continue;
      ++tally.pathRight;
      ++tally.kindPathRight[s.code & 7];
    }
    page.rests.Clear();
    CLocRestRecognizer rests(&page, page.GetRleImage(), holder, &state.bitmap, table,
                             buffer.data());
    WholeNoteRecognizer wholes(page.GetRleImage(), holder, table, buffer.data(), &page);
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind != ETruthKind::kRest) continue;
      ++tally.rests;
      ++tally.kindDrawn[s.code & 7];
      RECT box = RestsBoxOf(s.box);
      int n = -1;
      if (!page.FindNearestStave(&box, &n) || n != s.stave) continue;
      OfferRest(page, rests, s, n);
      if (FiledRight(page.rests, s)) {
        ++tally.restsRight;
        ++tally.kindRight[s.code & 7];
      }
    }
    for (const std::vector<const TTruthSymbol*>& chord : WholeChords(truth)) {
      tally.wholes += static_cast<int>(chord.size());
      // A chord is one candidate, cut a little loose of the ink.
      RECT candidate = RestsBoxOf(chord.front()->box);
      for (const TTruthSymbol* head : chord) {
        candidate.left = std::min<int>(candidate.left, head->box.left);
        candidate.top = std::min<int>(candidate.top, head->box.top);
        candidate.right = std::max<int>(candidate.right, head->box.right + 1);
        candidate.bottom = std::max<int>(candidate.bottom, head->box.bottom + 1);
      }
      candidate = RECT{candidate.left - 2, candidate.top - 2, candidate.right + 2, candidate.bottom + 2};
      int n = -1;
      if (!page.FindNearestStave(&candidate, &n) || n != chord.front()->stave) continue;
      CLocStave& stave = page.GetOrCreateStave(n);
      float score = 0;
      if (!wholes.RecognizeCandidate(&candidate, n, &score, &stave.GetParams())) continue;
      CLocStem stem(&page);
      for (int i = 0; i < wholes.GetFoundCount(); ++i) stem.AddNote(wholes.GetFoundCode(i), wholes.GetFoundRect(i));
      stave.InsertStemOrdered(stem);
      for (const TTruthSymbol* head : chord) {
        for (int i = 0; i < wholes.GetFoundCount(); ++i) {
          if (wholes.GetFoundCode(i) == 128 + head->step) {
            ++tally.wholesRight;
            break;
          }
        }
      }
    }
  });
  EXPECT_TRUE(harness.StepsRan());
  for (CMeasureChunk* chunk : harness.Stored()) {
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      CDurationChunk* voice = column->GetVoiceChunk(slot);
      if (!voice) continue;
      if (const auto* rest = DynCast<CRestChunk>(voice)) {
        if (rest->GetDurationCode() >= 2 && rest->GetDurationCode() <= 7) ++tally.storedRests;
      } else if (const auto* chord = DynCast<CStemChunk>(voice)) {
        if (chord->GetDurationCode() == 2) tally.storedWholes += static_cast<int>(chord->GetHeads().size());
      }
    }
  }
  return tally;
}

// Rest and whole-note figures of the pages of one seed list, clean and,
// when asked, degraded.
inline void MeasureRests(std::initializer_list<unsigned> seeds, ETruthContent content, TRestsTally& clean,
                  TRestsTally& degraded, bool withDegraded = true) {
  for (unsigned seed : seeds) {
    clean.Add(RecogniseRests(CTruthPage(300, seed, 6, 630, content)));
    if (!withDegraded) continue;
    CTruthPage worn(300, seed, 6, 630, content);
    worn.Degrade({1, 400, 0.3, 0.6, seed});
    degraded.Add(RecogniseRests(worn));
  }
  std::printf("rests of the right kind: clean %d of %d, degraded %d of %d\n", clean.restsRight, clean.rests,
              degraded.restsRight, degraded.rests);
  for (int k = 2; k < 8; ++k) {
    std::printf("  rest kind %d: clean %d of %d, degraded %d of %d; page's run clean %d, degraded %d\n", k,
                clean.kindRight[k], clean.kindDrawn[k], degraded.kindRight[k], degraded.kindDrawn[k],
                clean.kindPathRight[k], degraded.kindPathRight[k]);
  }
  std::printf("whole notes at their step: clean %d of %d, degraded %d of %d\n", clean.wholesRight, clean.wholes,
              degraded.wholesRight, degraded.wholes);
  std::printf("page's run: clean %d rests filed, %d of the right kind; degraded %d filed, %d right\n",
              clean.pathRests, clean.pathRight, degraded.pathRests, degraded.pathRight);
  std::printf("stored: clean %d rests %d whole notes, degraded %d rests %d whole notes\n", clean.storedRests,
              clean.storedWholes, degraded.storedRests, degraded.storedWholes);
}

