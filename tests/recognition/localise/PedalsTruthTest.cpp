// Pedal marks and measure-repeat signs of drawn pages offered to their
// shape tests as the signs pass will offer its candidates, filed, and
// handed to the page score.

#include <gtest/gtest.h>

#include <vector>

#include "notation/ArpeggioChunk.h"
#include "notation/LongPedalChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/PedalChunk.h"
#include "notation/StemChunk.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/localise/LocPage.h"
#include "recognition/localise/MeasureRepeatTester.h"
#include "recognition/localise/PedalLineTracker.h"
#include "recognition/pipeline/StaveTable.h"
#include "score/chunks/VerticalEventChunk.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/RleImage.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"

namespace {

constexpr int kSimileClass = 193;

// Ink boxes include their last column and row, while a RECT ends one past them: ink in columns 10
// to 19 gives left 10 and right 20.
RECT PedalWinRectOf(const TInkBox& box) { return RECT{box.left, box.top, box.right + 1, box.bottom + 1}; }

struct TPedalTally {
  int drawn = 0;
  int right = 0;   // filed as the kind drawn
  int stray = 0;   // filed from a box of something else
  int filed = 0;
  int stored = 0;  // reached the page score as the kind filed
  void Add(const TPedalTally& o) {
    drawn += o.drawn, right += o.right, stray += o.stray, filed += o.filed, stored += o.stored;
  }
};

// The shape moments that set a candidate's distance from the references
// belong to the dynamics recogniser; here every candidate stands at the
// reference, so that the marks are told apart by the shape tests alone.
TPedalTally PedalMarksOf(const CTruthPage& truth) {
  TPedalTally tally;
  std::vector<int> filedKinds;
  // The callback files the marks through references to the locals above. It has to have run by the
  // time the harness is built, since filedKinds is read straight afterwards.
  const CRecognitionHarness harness(truth, [&](CPageRecognizer& recogniser, CLocPage& page) {
    const CRleImage& image = recogniser.GetRleImage();
    // Working space for CountBlackPixels, one entry longer than the longer side of the page.
    std::vector<uint16_t> buffer(static_cast<size_t>(std::max(truth.Width(), truth.Height())) + 1);
    for (const TTruthSymbol& s : truth.Symbols()) {
      // Time signatures are offered as well, to count how often something that is no pedal mark
      // passes a shape test.
      if (s.kind != ETruthKind::kPedalMark && s.kind != ETruthKind::kTimeSignature) continue;
      const RECT box = PedalWinRectOf(s.box);
      const TLocRect rect{s.box.left, s.box.top, s.box.Width(), s.box.Height()};
      const int black = image.CountBlackPixels(rect, buffer.data());
      int kind = 0;
      // A result of 0 or more means accepted. The star is tried only when this test refuses, so a
      // box that would pass both is filed once, as kind 1.
      if (page.pedalPed.TestShape(box, s.stave, {CPedalPed::kReference.invariants, black}) >= 0) {
        page.pedalPed.AddRectItem(s.stave, box);
        kind = 1;
      } else if (page.pedalStar.ShapeTest(box, s.stave, {CPedalStar::kReference.invariants, black}) >= 0) {
        page.pedalStar.AddRectItem(s.stave, box);
        kind = 2;
      }
      if (s.kind == ETruthKind::kPedalMark) {
        ++tally.drawn;
        // The kind is compared directly with the symbol's code, so 1 and 2 here have to match the
        // codes the drawn page gives its marks.
        tally.right += kind == s.code;
      } else {
        tally.stray += kind != 0;
      }
      // The page score numbers the kinds differently: the first mark is 1 there and the star is 0,
      // so the filed kinds are translated before being compared.
      if (kind != 0) filedKinds.push_back(kind == 1 ? 1 : 0);
    }
    page.pedalPed.EmitAll(recogniser.GetPageBuilder(), 0);
    page.pedalStar.EmitAll(recogniser.GetPageBuilder(), 0);
  });
  tally.filed = static_cast<int>(filedKinds.size());
  std::vector<int> storedKinds;
  for (CMeasureChunk* chunk : harness.Stored()) {
    if (auto* pedal = DynCast<CPedalChunk>(chunk)) storedKinds.push_back(pedal->GetKind());
  }
  // Matching by kind keeps one kind from making up for the other: 5 and 3 filed against 4 and 4
  // stored gives 4 + 3 = 7, not 8.
  for (int kind : {0, 1}) {
    const auto filed = std::count(filedKinds.begin(), filedKinds.end(), kind);
    const auto stored = std::count(storedKinds.begin(), storedKinds.end(), kind);
    tally.stored += static_cast<int>(std::min(filed, stored));
  }
  return tally;
}

struct TRepeatTally {
  int drawn = 0;
  int taken = 0;  // by the shape test and the net
  int stray = 0;
  int flagged = 0;  // measures of the page score marked as repeats
};

// Each sign is offered as the box of its ink between the stave's outer
// lines; notes, rests and accidentals of the same pages as strays.
TRepeatTally MeasureRepeatsOf(const CTruthPage& truth) {
  TRepeatTally tally;
  const CRecognitionHarness harness(truth, [&](CPageRecognizer& recogniser, CLocPage& page) {
    TMeasureRepeatTester tester;
    // The tester reads the bitmap, the runs and the stave table, so it is bound before the first
    // Check.
    tester.Bind(&recogniser.GetPageBitmap(), &recogniser.GetRleImage(), recogniser.GetStaveTable());
    morvane::Morvane* engine = page.GetEngine();
    for (const TTruthSymbol& s : truth.Symbols()) {
      const bool sign = s.kind == ETruthKind::kSimileMark;
      if (!sign && s.kind != ETruthKind::kRest && s.kind != ETruthKind::kAccidental) continue;
      const TTruthStave& stave = truth.Staves()[static_cast<size_t>(s.stave)];
      RECT box = PedalWinRectOf(s.box);
      // The sign's box is rebuilt as a square of about two spaces, centred on the ink. With the
      // stave top at 200, spacing 20 and ink from 300 to 340, it covers rows 221 to 260 and
      // columns 300 to 340.
      if (sign) {
        box.top = stave.top + stave.spacing + 1;
        box.bottom = stave.top + 3 * stave.spacing;
        box.left = s.box.left + (s.box.right - s.box.left) / 2 - stave.spacing;
        box.right = box.left + 2 * stave.spacing;
      }
      bool taken = tester.Check(s.stave, box);
      // Without an engine the shape test alone decides; with one, the classifier must also name
      // the class. It is given the tester's own rectangle, whose right and bottom count as
      // included, hence the + 1 in width and height.
      if (taken && engine) {
        morvane::SymbolData data;
        const RECT& r = tester.GetRect();
        taken = engine->ClassifySimileMark(data, TLocRect{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1})
                    .classId == kSimileClass;
      }
      if (sign) ++tally.drawn, tally.taken += taken;
      if (!sign) tally.stray += taken;
      if (taken) page.measureRepeats.AddItem(s.stave, tester.GetRect(), tester.IsWeak() ? 1 : 0);
    }
    page.measureRepeats.EmitAll(recogniser.GetPageBuilder(), 0);
  });
  // Each entry starts a chain of systems. The walk stops before a system that is itself an entry,
  // so that no measure is counted twice.
  for (CSystem* system : harness.Builder().GetPageSystems()) {
    for (; system; system = system->GetNextSystem()) {
      for (int32_t k = 0; k < system->GetMeasureCount(); ++k) tally.flagged += system->GetMeasure(k)->IsRepeatLast();
      if (harness.Builder().NextIsPageSystem(system)) break;
    }
  }
  return tally;
}

struct TLineTally {
  int drawn = 0;
  int right = 0;   // taken, spanning the drawn line, with its notches as breaks
  int stored = 0;  // pedal lines in the page score
  void Add(const TLineTally& o) { drawn += o.drawn, right += o.right, stored += o.stored; }
};

// Each line is offered as the long-marks pass will offer it: the bottom of
// its first piece (up to a spacing before its first notch).
TLineTally PedalLinesOf(const CTruthPage& truth) {
  TLineTally tally;
  const CRecognitionHarness harness(truth, [&](CPageRecognizer& recogniser, CLocPage& page) {
    const TStaveTable& table = *recogniser.GetStaveTable();
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind != ETruthKind::kPedalLine) continue;
      // Counted before the stave check, so a line on a stave the recogniser did not find is a miss
      // instead of dropping out of the share.
      ++tally.drawn;
      if (s.stave >= table.count) continue;
      const int spacing = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
      // The code is the number of notches and second is the column of the first. A line without
      // notches is offered over its whole width.
      const int end = s.code > 0 ? s.second - spacing : s.box.right + 1;
      TPedalLineTracker tracker;
      tracker.Init(&recogniser.GetRleImage(), &table.staves[s.stave]);
      // The strip offered is two rows high, the last two rows of the ink. A line the tracker
      // refuses is not filed at all.
      if (!tracker.Track(RECT{s.box.left, s.box.bottom - 1, end, s.box.bottom + 1})) continue;
      const RECT& line = tracker.GetExtended();
      page.longPedals.AddPedal(s.stave, line, tracker.GetBreaks());
      const int covered = std::min<int>(line.right, s.box.right + 1) - std::max<int>(line.left, s.box.left);
      // The tracked line must cover nine tenths of the drawn one, 360 of 400 columns for example,
      // and have exactly as many breaks as notches were drawn. It is filed above even when this
      // fails, so stored can exceed right.
      tally.right += covered * 10 >= s.box.Width() * 9 && static_cast<int>(tracker.GetBreaks().size()) == s.code;
    }
    page.longPedals.EmitAll(recogniser.GetPageBuilder(), 0);
  });
  std::vector<const CLongPedalChunkData*> lines;
  for (CMeasureChunk* chunk : harness.Stored()) {
    auto* piece = DynCast<CLongPedalStepChunk>(chunk);
    // One pedal line can appear as several step chunks that share the same line data, so distinct
    // data pointers are counted instead of chunks.
    if (piece && std::find(lines.begin(), lines.end(), piece->GetLine()) == lines.end()) lines.push_back(piece->GetLine());
  }
  tally.stored = static_cast<int>(lines.size());
  return tally;
}

struct TArpeggioTally {
  int drawn = 0;
  int right = 0;  // the chord drawn after the arpeggio has one in the page score
  int stray = 0;  // chords given one that were drawn without
};

// The chord's heads as the page score keeps them, and whether the column
// carries an arpeggio.
struct TStoredChord {
  // The box of a single head: a chord of three heads yields three entries with the same flag.
  RECT heads;
  bool arpeggio;
};

TArpeggioTally ArpeggiosOf(const CTruthPage& truth) {
  TArpeggioTally tally;
  const CRecognitionHarness harness(truth, [&](CPageRecognizer& recogniser, CLocPage& page) {
    for (const TTruthSymbol& s : truth.Symbols()) {
      // Every drawn arpeggio is filed without a shape test, so what is measured is how arpeggios
      // are attached to chords and not how they are found.
      if (s.kind == ETruthKind::kArpeggio) page.arpeggios.AddSegment(s.box.left, s.box.top, s.box.right, s.box.bottom, s.stave);
    }
    page.arpeggios.EmitAll(recogniser.GetPageBuilder(), 0);
  });
  std::vector<TStoredChord> stored;
  for (CMeasureChunk* chunk : harness.Stored()) {
    auto* column = DynCast<CVerticalEventChunk>(chunk);
    // A chunk that is not a column leaves the pointer null, and the loop condition then skips it.
    for (int32_t v = 0; column && v < CVerticalEventChunk::kVoiceCount; ++v) {
      auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(v));
      if (!chord) continue;
      for (const CNoteChunk* head : chord->GetHeads()) {
        const TPageImageRect& r = head->GetImageRect();
        // The arpeggio belongs to the column, so the heads of all its voices get the same answer.
        stored.push_back({RECT{r.left, r.top, r.right, r.bottom}, column->GetArpeggio() != nullptr});
      }
    }
  }
  // Drawn chords in page order: whether an arpeggio leads each, and its
  // heads.
  const std::vector<TTruthSymbol>& symbols = truth.Symbols();
  for (size_t i = 0; i < symbols.size(); ++i) {
    // A chord is a run of consecutive note heads in the symbol list. Only the first head of a run
    // passes here, so each chord is judged once.
    if (symbols[i].kind != ETruthKind::kNoteHead || (i > 0 && symbols[i - 1].kind == ETruthKind::kNoteHead)) continue;
    const bool led = i > 0 && symbols[i - 1].kind == ETruthKind::kArpeggio;
    bool given = false;
    for (size_t j = i; j < symbols.size() && symbols[j].kind == ETruthKind::kNoteHead; ++j) {
      const TInkBox& b = symbols[j].box;
      for (const TStoredChord& c : stored) {
        // Drawn boxes include their right and bottom edges and stored ones do not, hence the mix
        // of comparisons: a stored head ending at 320 does not meet a drawn one starting at 320.
        // One matching head is enough for the chord.
        const bool meets = c.heads.left <= b.right && c.heads.right > b.left && c.heads.top <= b.bottom && c.heads.bottom > b.top;
        given = given || (meets && c.arpeggio);
      }
    }
    if (led) ++tally.drawn, tally.right += given;
    if (!led) tally.stray += given;
  }
  return tally;
}

// Shared by the four tests below. Each entry's seed also chooses the page that is drawn before it
// is degraded.
const TTruthDegradation kPedalDegradations[] = {
    {1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {-1, 2000, -0.3, 0, 5}};

TEST(PedalsTruth, PedalMarksOfDrawnPagesReachThePageScoreAsTheirKind) {
  TPedalTally clean, degraded;
  for (unsigned seed : {1u, 2u}) clean.Add(PedalMarksOf(CTruthPage(300, seed, 6, 630, ETruthContent::kMarks)));
  for (const TTruthDegradation& d : kPedalDegradations) {
    CTruthPage truth(300, d.seed, 6, 630, ETruthContent::kMarks);
    truth.Degrade(d);
    degraded.Add(PedalMarksOf(truth));
  }
  // With nothing drawn the shares below would hold as 0 >= 0, so the tests first ask for enough
  // symbols.
  ASSERT_GT(clean.drawn, 20);
  ASSERT_GT(degraded.drawn, 20);
  // Shares are compared in whole numbers: of 30 marks, 27 are needed for 90 per cent and 25 for
  // 82.
  EXPECT_GE(clean.right * 100, clean.drawn * 90) << clean.right << " of " << clean.drawn;
  EXPECT_GE(degraded.right * 100, degraded.drawn * 82) << degraded.right << " of " << degraded.drawn;
  // Every filed mark has to arrive, whether or not it was filed as the kind drawn. Strays are only
  // printed.
  EXPECT_EQ(clean.stored, clean.filed);
  EXPECT_EQ(degraded.stored, degraded.filed);
  std::printf("pedal marks: clean %d of %d (stray %d), degraded %d of %d (stray %d)\n", clean.right, clean.drawn,
              clean.stray, degraded.right, degraded.drawn, degraded.stray);
}

TEST(PedalsTruth, MeasureRepeatsOfDrawnPagesMarkTheirMeasures) {
  TRepeatTally clean, degraded;
  for (unsigned seed : {1u, 2u}) {
    const TRepeatTally t = MeasureRepeatsOf(CTruthPage(300, seed, 6, 630, ETruthContent::kSigns));
    clean.drawn += t.drawn, clean.taken += t.taken, clean.stray += t.stray, clean.flagged += t.flagged;
  }
  for (const TTruthDegradation& d : kPedalDegradations) {
    CTruthPage truth(300, d.seed, 6, 630, ETruthContent::kSigns);
    truth.Degrade(d);
    const TRepeatTally t = MeasureRepeatsOf(truth);
    degraded.drawn += t.drawn, degraded.taken += t.taken, degraded.stray += t.stray, degraded.flagged += t.flagged;
  }
  // Printed ahead of the ASSERT, which would leave the test, so the counts show even when it
  // fails.
  std::printf("measure repeats: clean %d of %d (stray %d, flagged %d), degraded %d of %d (stray %d, flagged %d)\n",
              clean.taken, clean.drawn, clean.stray, clean.flagged, degraded.taken, degraded.drawn, degraded.stray,
              degraded.flagged);
  ASSERT_GT(clean.drawn, 10);
  EXPECT_GE(clean.taken * 100, clean.drawn * 95) << clean.taken << " of " << clean.drawn;
  EXPECT_GE(degraded.taken * 100, degraded.drawn * 87) << degraded.taken << " of " << degraded.drawn;
  // Looks at the page score itself, so signs that were taken but never marked their measure fail
  // here.
  EXPECT_GE(clean.flagged * 100, clean.drawn * 95);
}

TEST(PedalsTruth, PedalLinesOfDrawnPagesReachThePageScoreWithTheirNotches) {
  TLineTally clean, degraded;
  for (unsigned seed : {1u, 2u}) clean.Add(PedalLinesOf(CTruthPage(300, seed, 6, 630, ETruthContent::kPedalLines)));
  for (const TTruthDegradation& d : kPedalDegradations) {
    CTruthPage truth(300, d.seed, 6, 630, ETruthContent::kPedalLines);
    truth.Degrade(d);
    degraded.Add(PedalLinesOf(truth));
  }
  std::printf("pedal lines: clean %d of %d (stored %d), degraded %d of %d (stored %d)\n", clean.right, clean.drawn,
              clean.stored, degraded.right, degraded.drawn, degraded.stored);
  ASSERT_GT(clean.drawn, 20);
  EXPECT_GE(clean.right * 100, clean.drawn * 90) << clean.right << " of " << clean.drawn;
  EXPECT_GE(degraded.right * 100, degraded.drawn * 82) << degraded.right << " of " << degraded.drawn;
  // Only a lower bound, because lines tracked with the wrong extent or number of breaks are filed
  // and stored too.
  EXPECT_GE(clean.stored, clean.right);
}

TEST(PedalsTruth, ArpeggiosOfDrawnPagesReachTheirChordsInThePageScore) {
  TArpeggioTally clean, degraded;
  for (unsigned seed : {1u, 2u}) {
    const TArpeggioTally t = ArpeggiosOf(CTruthPage(300, seed, 6, 630, ETruthContent::kArpeggios));
    clean.drawn += t.drawn, clean.right += t.right, clean.stray += t.stray;
  }
  for (const TTruthDegradation& d : kPedalDegradations) {
    CTruthPage truth(300, d.seed, 6, 630, ETruthContent::kArpeggios);
    truth.Degrade(d);
    const TArpeggioTally t = ArpeggiosOf(truth);
    degraded.drawn += t.drawn, degraded.right += t.right, degraded.stray += t.stray;
  }
  std::printf("arpeggios: clean %d of %d (stray %d), degraded %d of %d (stray %d)\n", clean.right, clean.drawn,
              clean.stray, degraded.right, degraded.drawn, degraded.stray);
  ASSERT_GT(clean.drawn, 20);
  // Only chords led by an arpeggio enter this share; chords wrongly given one are printed as
  // strays and not limited.
  EXPECT_GE(clean.right * 100, clean.drawn * 90) << clean.right << " of " << clean.drawn;
  EXPECT_GE(degraded.right * 100, degraded.drawn * 82) << degraded.right << " of " << degraded.drawn;
}

}  // namespace
