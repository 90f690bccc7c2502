#pragma once
// Pedal marks and measure-repeat signs of drawn pages offered to their
// shape tests as the signs pass will offer its candidates, filed, and
// handed to the page score.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "notation/ArpeggioChunk.h"
#include "notation/LongPedalChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/PedalChunk.h"
#include "notation/StemChunk.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/longmarks/PedalLineTracker.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/signs/MeasureRepeatTester.h"
#include "recognition/symbols/LocPage.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"

constexpr int kSimileClass = 193;

inline RECT PedalWinRectOf(const TInkBox& box) { return RECT{box.left, box.top, box.right + 1, box.bottom + 1}; }

// The drawn box shrunk to the ink inside it, as a candidate cut from the
// page is: a turned page's boxes hold white margins.
inline RECT TrimmedToInk(const CRleImage& image, const TInkBox& box) {
  RECT r = PedalWinRectOf(box);
  std::vector<uint16_t> rows(static_cast<size_t>(r.bottom - r.top), 0), columns(static_cast<size_t>(r.right - r.left), 0);
  TRleRect q;
  q.Set(r.left, r.top, r.right, r.bottom);
  int least = 0, greatest = 0, mean = 0;
  image.GetRowProfile(q, least, greatest, mean, rows.data());
  image.GetColumnProfile(q, least, greatest, mean, columns.data());
  const auto first = [](const std::vector<uint16_t>& v) { return std::find_if(v.begin(), v.end(), [](uint16_t c) { return c > 0; }) - v.begin(); };
  const auto last = [](const std::vector<uint16_t>& v) { return std::find_if(v.rbegin(), v.rend(), [](uint16_t c) { return c > 0; }) - v.rbegin(); };
  if (greatest == 0) return r;
  return RECT{static_cast<int>(r.left + first(columns)), static_cast<int>(r.top + first(rows)),
              static_cast<int>(r.right - last(columns)), static_cast<int>(r.bottom - last(rows))};
}

// The Ped sign's box without its full stop: the signs pass offers the
// letters and the dot as pieces of their own.
inline RECT WithoutDetachedDot(const CRleImage& image, const RECT& box, int spacing) {
  std::vector<uint16_t> columns(static_cast<size_t>(std::max(0, static_cast<int>(box.right - box.left))), 0);
  TRleRect q;
  q.Set(box.left, box.top, box.right, box.bottom);
  int least = 0, greatest = 0, mean = 0;
  image.GetColumnProfile(q, least, greatest, mean, columns.data());
  int x = static_cast<int>(columns.size());
  while (x > 0 && columns[static_cast<size_t>(x - 1)] > 0) --x;
  const int dot = static_cast<int>(columns.size()) - x;
  while (x > 0 && columns[static_cast<size_t>(x - 1)] == 0) --x;
  if (x == 0 || dot * 2 >= spacing) return box;
  return RECT{box.left, box.top, box.left + x, box.bottom};
}

struct TPedalTally {
  int drawn[2] = {};  // Ped signs, release stars
  int right[2] = {};  // filed as the kind drawn
  int stray = 0;      // filed from a box of something else
  int filed = 0;
  int stored = 0;  // reached the page score as the kind filed
  void Add(const TPedalTally& o) {
    for (int k : {0, 1}) drawn[k] += o.drawn[k], right[k] += o.right[k];
    stray += o.stray, filed += o.filed, stored += o.stored;
  }
};

// The shape moments that set a candidate's distance from the references
// belong to the dynamics recogniser; here every candidate stands at the
// reference, so that the marks are told apart by the shape tests alone.
// The kinds of the pedal marks in the page score the builder holds.
inline std::vector<int> StoredPedalKinds(CScoreCursor& builder) {
  std::vector<int> kinds;
  for (CSystem* system : builder.GetPageSystems()) {
    for (; system; system = system->GetNextSystem()) {
      for (int32_t k = 0; k < system->GetMeasureCount(); ++k) {
        for (CMeasureChunk* chunk : system->GetMeasure(k)->GetChunks()) {
          if (auto* pedal = DynCast<CPedalChunk>(chunk)) kinds.push_back(pedal->GetKind());
        }
      }
      if (builder.NextIsPageSystem(system)) break;
    }
  }
  return kinds;
}

// Each Ped sign, release star and time signature drawn offered to the
// shape tests as the signs pass offers its pieces; what passes is filed and
// handed to the page score. The page's own run's marks are cleared first.
inline void OfferPedalMarks(const CTruthPage& truth, TPageState& state, CLocPage& page, TPedalTally& tally) {
  std::vector<int> filedKinds;
  // What the page's own run filed and stored stays out of the count.
  page.pedalPed.Clear();
  page.pedalStar.Clear();
  const std::vector<int> before = StoredPedalKinds(*state.builder);
  const CRleImage& image = state.rleImage;
  std::vector<uint16_t> buffer(static_cast<size_t>(std::max(truth.Width(), truth.Height())) + 1);
  for (const TTruthSymbol& s : truth.Symbols()) {
    if (s.kind != ETruthKind::kPedalMark && s.kind != ETruthKind::kTimeSignature) continue;
    const RECT inked = TrimmedToInk(image, s.box);
    const RECT box = s.kind == ETruthKind::kPedalMark && s.code == 1
                         ? WithoutDetachedDot(image, inked, truth.Staves()[static_cast<size_t>(s.stave)].spacing)
                         : inked;
    const TLocRect rect{box.left, box.top, box.right - box.left, box.bottom - box.top};
    const int black = image.CountBlackPixels(rect, buffer.data());
    int kind = 0;
    if (page.pedalPed.TestShape(box, s.stave, {CPedalPed::kReference.invariants, black}) >= 0) {
      page.pedalPed.AddRectItem(s.stave, box);
      kind = 1;
    } else if (page.pedalStar.ShapeTest(box, s.stave, {CPedalStar::kReference.invariants, black}) >= 0) {
      page.pedalStar.AddRectItem(s.stave, box);
      kind = 2;
    }
    if (s.kind == ETruthKind::kPedalMark) {
      const int k = s.code == 1 ? 0 : 1;
      ++tally.drawn[k];
      tally.right[k] += kind == s.code;
    } else {
      tally.stray += kind != 0;
    }
    if (kind != 0) filedKinds.push_back(kind == 1 ? 1 : 0);
  }
  page.pedalPed.EmitAll(state.builder, 0);
  page.pedalStar.EmitAll(state.builder, 0);
  const std::vector<int> after = StoredPedalKinds(*state.builder);
  tally.filed += static_cast<int>(filedKinds.size());
  // A mark stored twice, or as the other kind, counts against.
  for (int kind : {0, 1}) {
    const auto filed = std::count(filedKinds.begin(), filedKinds.end(), kind);
    const auto stored = std::count(after.begin(), after.end(), kind) - std::count(before.begin(), before.end(), kind);
    tally.stored += static_cast<int>(std::min(filed, stored) - std::max<std::ptrdiff_t>(0, stored - filed));
  }
}

inline TPedalTally PedalMarksOf(const CTruthPage& truth) {
  TPedalTally tally;
  const CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
    OfferPedalMarks(truth, state, page, tally);
  });
  return tally;
}

// The marks the page's own run filed (the signs pass offers its candidates
// to the dynamics recogniser, which measures their features and asks the
// pedal net) and handed to the page score; read as the run left the page.
inline void ReadPageRunMarks(const CTruthPage& truth, TPageState& state, CLocPage& page,
                             TPedalTally& tally) {
  const CPedalSymbol* managers[2] = {&page.pedalPed, &page.pedalStar};
  for (int k : {0, 1}) {
    for (int i = 0; i < managers[k]->GetCount(); ++i) {
      const CLocMgr::TLocMgrData& item = *managers[k]->GetItem(i);
      const TFoundSymbol found{ETruthKind::kPedalMark, item.stave, {},
                               TInkBox{item.rect.left, item.rect.top, item.rect.right, item.rect.bottom}};
      const auto drawn = std::find_if(truth.Symbols().begin(), truth.Symbols().end(), [&](const TTruthSymbol& s) {
        return s.code == (k == 0 ? 1 : 2) && CRecognitionHarness::Matches(found, s);
      });
      tally.right[k] += drawn != truth.Symbols().end();
      tally.stray += drawn == truth.Symbols().end();
      ++tally.filed;
    }
  }
  for (const TTruthSymbol& s : truth.Symbols()) tally.drawn[s.code == 1 ? 0 : 1] += s.kind == ETruthKind::kPedalMark;
  tally.stored += static_cast<int>(StoredPedalKinds(*state.builder).size());
}

inline TPedalTally PedalMarksOfPageRun(const CTruthPage& truth) {
  TPedalTally tally;
  const CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
    ReadPageRunMarks(truth, state, page, tally);
  });
  return tally;
}

// Both from one run of the page: what the run filed, read first, then the
// marks offered in its place.
struct TPedalMarkRuns {
  TPedalTally pageRun;
  TPedalTally offered;
  void Add(const TPedalMarkRuns& o) { pageRun.Add(o.pageRun), offered.Add(o.offered); }
};

inline void ReportPedalMarkRuns(const char* what, const TPedalMarkRuns& runs) {
  for (const auto& [how, t] : {std::pair{"offered", &runs.offered}, std::pair{"page run", &runs.pageRun}}) {
    std::printf("%s, %s: Ped signs %d of %d, stars %d of %d, stray %d, filed %d, stored %d\n", what, how, t->right[0],
                t->drawn[0], t->right[1], t->drawn[1], t->stray, t->filed, t->stored);
  }
}

inline TPedalMarkRuns PedalMarkRunsOf(const CTruthPage& truth) {
  TPedalMarkRuns runs;
  const CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
    ReadPageRunMarks(truth, state, page, runs.pageRun);
    OfferPedalMarks(truth, state, page, runs.offered);
  });
  return runs;
}

struct TRepeatTally {
  int drawn = 0;
  int taken = 0;  // by the shape test and the net
  int stray = 0;
  int flagged = 0;  // taken signs whose measure in the page score is marked a repeat
  void Add(const TRepeatTally& o) { drawn += o.drawn, taken += o.taken, stray += o.stray, flagged += o.flagged; }
};

// Each sign is offered as the box of its ink between the stave's outer
// lines; notes, rests and accidentals of the same pages as strays.
inline void OfferMeasureRepeats(const CTruthPage& truth, TPageState& state, CLocPage& page,
                                TRepeatTally& tally) {
  std::vector<std::pair<int, RECT>> signs;
  TMeasureRepeatTester tester;
  tester.Bind(&state.bitmap, &state.rleImage,
              state.staveTable.get());
  morvane::Morvane* engine = page.GetEngine();
  for (const TTruthSymbol& s : truth.Symbols()) {
    const bool sign = s.kind == ETruthKind::kSimileMark;
    if (!sign && s.kind != ETruthKind::kRest && s.kind != ETruthKind::kAccidental) continue;
    const TTruthStave& stave = truth.Staves()[static_cast<size_t>(s.stave)];
    RECT box = PedalWinRectOf(s.box);
    if (sign) {
      // Between the second and fourth lines as the page found them there:
      // a turned page moves the stave as well as the sign.
      const TStaveTable& table = *state.staveTable;
      const int centre = s.box.left + (s.box.right - s.box.left) / 2;
      TStaffLines lines;
      lines.x = centre;
      lines.count = 5;
      for (int k = 0; k < 5; ++k) lines.y[k] = stave.top + k * stave.spacing;
      if (s.stave < table.count) InterpolateStaffLines(lines, table.staves[s.stave]);
      box.top = lines.y[1] + 1;
      box.bottom = lines.y[3];
      box.left = centre - stave.spacing;
      box.right = box.left + 2 * stave.spacing;
    }
    bool taken = tester.Check(s.stave, box);
    if (taken && engine) {
      // The signs pass shows the net the stave's square about the box the
      // shape test narrowed.
      morvane::SymbolData data;
      const RECT& r = tester.GetRect();
      TStaffLines at;
      at.x = (r.left + r.right) / 2;
      InterpolateStaffLines(at, state.staveTable->staves[s.stave]);
      const int side = at.y[4] - at.y[0] + 1;
      const TLocRect square{at.x - side / 2, (r.top + r.bottom) / 2 - side / 2, side, side};
      taken = engine->ClassifySimileMark(data, square).classId == kSimileClass;
    }
    if (sign) ++tally.drawn, tally.taken += taken;
    if (!sign) tally.stray += taken;
    if (!taken) continue;
    page.measureRepeats.AddItem(s.stave, tester.GetRect(), tester.IsWeak() ? 1 : 0);
    if (sign) signs.emplace_back(s.stave, tester.GetRect());
  }
  CScoreCursor* builder = state.builder;
  page.measureRepeats.EmitAll(builder, 0);
  const auto layout = [&truth](int x) { return static_cast<int32_t>(int64_t{x} * 9144 / truth.Dpi()); };
  for (const auto& [stave, r] : signs) {
    int32_t inside = 0;
    CMeasure* measure = builder->SelectStave(0, stave) ? builder->FindChunkAtX(0, (layout(r.left) + layout(r.right)) / 2, inside) : nullptr;
    tally.flagged += measure && measure->IsRepeatLast();
  }
}

inline TRepeatTally MeasureRepeatsOf(const CTruthPage& truth) {
  TRepeatTally tally;
  const CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
    OfferMeasureRepeats(truth, state, page, tally);
  });
  return tally;
}

struct TLineTally {
  int drawn = 0;
  int right = 0;   // taken, spanning the drawn line, with its notches as breaks
  int stored = 0;  // pedal lines in the page score
  void Add(const TLineTally& o) { drawn += o.drawn, right += o.right, stored += o.stored; }
};

// Each line is offered as the long-marks pass will offer it: the bottom of
// its first piece (up to a spacing before its first notch). With lastStage
// named, the page ends after it: the tracker reads only the page's staves
// and the measures the lines are stored in.
inline TLineTally PedalLinesEndingAfter(const CTruthPage& truth, std::string_view lastStage) {
  TLineTally tally;
  const CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
    const TStaveTable& table = *state.staveTable;
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind != ETruthKind::kPedalLine) continue;
      ++tally.drawn;
      if (s.stave >= table.count) continue;
      const int spacing = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
      const int end = s.code > 0 ? s.second - spacing : s.box.right + 1;
      TPedalLineTracker tracker;
      tracker.Init(&state.rleImage, &table.staves[s.stave]);
      if (!tracker.Track(RECT{s.box.left, s.box.bottom - 1, end, s.box.bottom + 1})) continue;
      const RECT& line = tracker.GetExtended();
      page.longPedals.AddPedal(s.stave, line, tracker.GetBreaks());
      const int covered = std::min<int>(line.right, s.box.right + 1) - std::max<int>(line.left, s.box.left);
      tally.right += covered * 10 >= s.box.Width() * 9 && static_cast<int>(tracker.GetBreaks().size()) == s.code;
    }
    page.longPedals.EmitAll(state.builder, 0);
  }, lastStage);
  std::vector<const CLongPedalChunkData*> lines;
  for (CMeasureChunk* chunk : harness.Stored()) {
    auto* piece = DynCast<CLongPedalStepChunk>(chunk);
    if (piece && std::find(lines.begin(), lines.end(), piece->GetLine()) == lines.end()) lines.push_back(piece->GetLine());
  }
  tally.stored = static_cast<int>(lines.size());
  return tally;
}

inline TLineTally PedalLinesOf(const CTruthPage& truth) { return PedalLinesEndingAfter(truth, {}); }

struct TArpeggioTally {
  int drawn = 0;
  int present = 0;  // of those, chords that reached the page score
  int right = 0;  // the chord drawn after the arpeggio has one in the page score
  int stray = 0;  // chords given one that were drawn without
};

// The chord's heads as the page score keeps them, and whether the column
// carries an arpeggio.
struct TStoredChord {
  RECT heads;
  bool arpeggio;
};

inline TArpeggioTally ArpeggiosOf(const CTruthPage& truth) {
  TArpeggioTally tally;
  const CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind != ETruthKind::kArpeggio) continue;
      const RECT r = TrimmedToInk(state.rleImage, s.box);
      page.arpeggios.AddSegment(r.left, r.top, r.right - 1, r.bottom - 1, s.stave);
    }
    page.arpeggios.EmitAll(state.builder, 0);
  });
  std::vector<TStoredChord> stored;
  for (CMeasureChunk* chunk : harness.Stored()) {
    auto* column = DynCast<CVerticalEventChunk>(chunk);
    for (int32_t v = 0; column && v < CVerticalEventChunk::kVoiceCount; ++v) {
      auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(v));
      if (!chord) continue;
      for (const CNoteChunk* head : chord->GetHeads()) {
        const TPageImageRect& r = head->GetImageRect();
        stored.push_back({RECT{r.left, r.top, r.right, r.bottom}, column->GetArpeggio() != nullptr});
      }
    }
  }
  // Drawn chords in page order: whether an arpeggio leads each, and its
  // heads.
  const std::vector<TTruthSymbol>& symbols = truth.Symbols();
  for (size_t i = 0; i < symbols.size(); ++i) {
    if (symbols[i].kind != ETruthKind::kNoteHead || (i > 0 && symbols[i - 1].kind == ETruthKind::kNoteHead)) continue;
    const bool led = i > 0 && symbols[i - 1].kind == ETruthKind::kArpeggio;
    bool given = false, present = false;
    for (size_t j = i; j < symbols.size() && symbols[j].kind == ETruthKind::kNoteHead; ++j) {
      const TInkBox& b = symbols[j].box;
      for (const TStoredChord& c : stored) {
        const bool meets = c.heads.left <= b.right && c.heads.right > b.left && c.heads.top <= b.bottom && c.heads.bottom > b.top;
        present = present || meets;
        given = given || (meets && c.arpeggio);
      }
    }
    if (led) ++tally.drawn, tally.present += present, tally.right += given;
    if (!led) tally.stray += given;
  }
  return tally;
}

inline const TTruthDegradation kPedalDegradations[] = {
    {1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {-1, 2000, -0.3, 0, 5}};


// A tally over the clean pages of seeds 1 and 2 of the content.
template <typename Tally, typename Count>
Tally OverCleanPages(ETruthContent content, Count count) {
  Tally tally;
  for (unsigned seed : {1u, 2u}) tally.Add(count(CTruthPage(300, seed, 6, 630, content)));
  return tally;
}

// A tally over pages of the content degraded in each of the ways above.
template <typename Tally, typename Count>
Tally OverDegradedPages(ETruthContent content, Count count) {
  Tally tally;
  for (const TTruthDegradation& d : kPedalDegradations) {
    CTruthPage truth(300, d.seed, 6, 630, content);
    truth.Degrade(d);
    tally.Add(count(truth));
  }
  return tally;
}

inline TPedalTally DegradedPedalMarks() { return OverDegradedPages<TPedalTally>(ETruthContent::kMarks, PedalMarksOf); }
inline TRepeatTally DegradedRepeats() {
  return OverDegradedPages<TRepeatTally>(ETruthContent::kSigns, MeasureRepeatsOf);
}
inline TLineTally CleanPedalLines() { return OverCleanPages<TLineTally>(ETruthContent::kPedalLines, PedalLinesOf); }
inline TLineTally DegradedPedalLines() {
  return OverDegradedPages<TLineTally>(ETruthContent::kPedalLines, PedalLinesOf);
}

inline TArpeggioTally ArpeggiosOfPages(bool degrade) {
  TArpeggioTally tally;
  const auto add = [&tally](const TArpeggioTally& t) {
    tally.drawn += t.drawn, tally.present += t.present, tally.right += t.right, tally.stray += t.stray;
  };
  if (!degrade) {
    for (unsigned seed : {1u, 2u}) add(ArpeggiosOf(CTruthPage(300, seed, 6, 630, ETruthContent::kArpeggios)));
    return tally;
  }
  for (const TTruthDegradation& d : kPedalDegradations) {
    CTruthPage truth(300, d.seed, 6, 630, ETruthContent::kArpeggios);
    truth.Degrade(d);
    add(ArpeggiosOf(truth));
  }
  return tally;
}

// The whole way: the page's own run cuts the signs out of the ink, the
// signs pass tries its shape test and the net on them and files them; the
// measures under the signs are then marked in the page score. A stray is
// a filed sign that meets no drawn one (a sign filed again from another of
// its pieces is no stray).
inline void ReadPageRunRepeats(const CTruthPage& truth, TPageState& state, CLocPage& page,
                               TRepeatTally& tally) {
  std::vector<const TTruthSymbol*> signs;
  for (const TTruthSymbol& s : truth.Symbols()) {
    if (s.kind == ETruthKind::kSimileMark) signs.push_back(&s);
  }
  const auto meets = [](const TInkBox& b, const RECT& r) {
    return b.left <= r.right && b.right >= r.left && b.top <= r.bottom && b.bottom >= r.top;
  };
  std::vector<bool> filed(signs.size(), false);
  for (int i = 0; i < page.measureRepeats.GetCount(); ++i) {
    const auto* item = page.measureRepeats.GetItem(i);
    bool onSign = false;
    for (size_t k = 0; k < signs.size(); ++k) {
      if (signs[k]->stave != item->stave || !meets(signs[k]->box, item->rect)) continue;
      filed[k] = onSign = true;
    }
    tally.stray += !onSign;
  }
  CScoreCursor* builder = state.builder;
  page.measureRepeats.EmitAll(builder, 0);
  const auto layout = [&truth](int x) { return static_cast<int32_t>(int64_t{x} * 9144 / truth.Dpi()); };
  for (size_t k = 0; k < signs.size(); ++k) {
    ++tally.drawn;
    tally.taken += filed[k];
    int32_t inside = 0;
    const TInkBox& b = signs[k]->box;
    CMeasure* measure = builder->SelectStave(0, signs[k]->stave)
                            ? builder->FindChunkAtX(0, (layout(b.left) + layout(b.right)) / 2, inside)
                            : nullptr;
    tally.flagged += filed[k] && measure && measure->IsRepeatLast();
  }
}

inline TRepeatTally MeasureRepeatsOfPageRun(const CTruthPage& truth) {
  TRepeatTally tally;
  const CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
    ReadPageRunRepeats(truth, state, page, tally);
  });
  return tally;
}

// Both from one run of the page: the run's own signs first (handed to the
// page score once more, as the run handed them), then the signs offered.
struct TRepeatRuns {
  TRepeatTally pageRun;
  TRepeatTally offered;
};

inline TRepeatRuns RepeatRunsOf(const CTruthPage& truth) {
  TRepeatRuns runs;
  const CRecognitionHarness harness(truth, [&](TPageState& state, CLocPage& page) {
    ReadPageRunRepeats(truth, state, page, runs.pageRun);
    OfferMeasureRepeats(truth, state, page, runs.offered);
  });
  return runs;
}

// Release stars in both forms through the page's own run: the painter's
// and the printed one (drawn second 1), each found by the signs pass,
// measured by the dynamics recogniser and confirmed by the pedal net.
struct TStarForms {
  int drawn[2] = {};  // the painter's stars, printed stars
  int right[2] = {};
  int stray = 0;  // filed stars matching no drawn star
  int stored = 0;
  int filed = 0;
  void Add(const TStarForms& o) {
    for (int k : {0, 1}) drawn[k] += o.drawn[k], right[k] += o.right[k];
    stray += o.stray, stored += o.stored, filed += o.filed;
  }
};

inline TStarForms StarFormsOfPageRun(const CTruthPage& truth) {
  TStarForms tally;
  const CRecognitionHarness harness(truth, [&](TPageState&, CLocPage& page) {
    tally.filed = page.pedalPed.GetCount() + page.pedalStar.GetCount();
    for (int i = 0; i < page.pedalStar.GetCount(); ++i) {
      const CLocMgr::TLocMgrData& item = *page.pedalStar.GetItem(i);
      const TFoundSymbol found{ETruthKind::kPedalMark, item.stave, {},
                               TInkBox{item.rect.left, item.rect.top, item.rect.right, item.rect.bottom}};
      const auto drawn = std::find_if(truth.Symbols().begin(), truth.Symbols().end(), [&](const TTruthSymbol& s) {
        return s.code == 2 && CRecognitionHarness::Matches(found, s);
      });
      if (drawn == truth.Symbols().end()) ++tally.stray;
      else ++tally.right[drawn->second == 1 ? 1 : 0];
    }
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind == ETruthKind::kPedalMark && s.code == 2) ++tally.drawn[s.second == 1 ? 1 : 0];
    }
  });
  for (CMeasureChunk* chunk : harness.Stored()) tally.stored += DynCast<CPedalChunk>(chunk) != nullptr;
  return tally;
}
