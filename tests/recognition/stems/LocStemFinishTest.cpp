// A stem's finishing after the note pass: its final check, the marks and
// dots it gives up to rests, ledger lines, key signatures and other stems,
// the rectangles erased for it, and its hand-over to the page builder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "images/library/ImageRec.h"
#include "notation/Articulations.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "recognition/pipeline/OneStavePageScore.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/symbols/LocPageMask.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"
#include "score/model/Score.h"

namespace {

// Heads 16 rows high, 14 wide, a step 10 rows, step 128 centred on row 140,
// beside a stem whose left edge is x 100.
CLocNote FinishHead(int step, bool left, bool filled = true) {
  CLocNote head;
  head.valid = 1;
  head.step = step;
  head.leftOfStem = left ? 1 : 0;
  const int centre = 140 - (step - 128) * 10;
  head.rect = left ? RECT{86, centre - 8, 100, centre + 8} : RECT{102, centre - 8, 116, centre + 8};
  head.filled = filled ? 1 : 0;
  return head;
}

CLocStem FinishStem(const std::vector<CLocNote>& heads, RECT stem) {
  CLocStem s;
  s.stemRect = s.bounds = stem;
  for (const CLocNote& h : heads) s.AppendNote(h, false);
  s.OrderNotes();
  s.UpdateHeadRects();
  return s;
}

std::vector<int> StepsOf(const CLocStem& stem) {
  std::vector<int> steps;
  for (int i = 0; i < stem.noteCount; ++i) steps.push_back(stem.notes[static_cast<size_t>(i)].step);
  std::sort(steps.begin(), steps.end());
  return steps;
}

// Stave of height 80: lines 40 to 120, 20 apart.
struct TFinishStave {
  TFinishStave() : lines(fixtures::MakeStave(40, 5, 20)) { params.Init(&lines, nullptr, 14, 16, 0); }
  TStaveRecord lines;
  CStaveParams params;
};

TEST(StemFinish, TheFinalCheckRemovesShortStemsAndKeepsOneKindOfHead) {
  TFinishStave stave;
  ASSERT_EQ(stave.params.GetStaveHeight(), 80);
  // A second on alternating sides: the upper head's top at 102, the lower
  // head's bottom at 128.
  const std::vector<CLocNote> second = {FinishHead(130, true), FinishHead(131, false)};
  struct TCase {
    const char* what;
    std::vector<CLocNote> heads;
    RECT stem;
    int result;
    std::vector<int> kept;
    int filled;
  };
  const std::vector<TCase> cases = {
      {"a stem of 3/8 of the stave height", second, RECT{100, 99, 102, 129}, 1, {}, 0},
      {"a stem one row longer", second, RECT{100, 98, 102, 129}, 0, {130, 131}, 1},
      // Its top at 132 lies above 115 + (80 + 2) / 4.
      {"a short stem whose lone head reaches its upper quarter", {FinishHead(128, true)}, RECT{100, 115, 102, 150}, 1,
       {}, 0},
      {"a short stem with its lone head low enough", {FinishHead(128, true)}, RECT{100, 110, 102, 150}, 0, {128}, 1},
      {"a filled and a hollow head", {FinishHead(128, true), FinishHead(129, false, false)}, RECT{100, 20, 102, 150},
       0, {128}, 1},
      {"two hollow heads stay", {FinishHead(128, true, false), FinishHead(129, false, false)},
       RECT{100, 20, 102, 150}, 0, {128, 129}, 0},
  };
  for (const TCase& c : cases) {
    CLocStem stem = FinishStem(c.heads, c.stem);
    EXPECT_EQ(stem.FinalCheck(&stave.params), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(StepsOf(stem), c.kept) << c.what;
      EXPECT_EQ(stem.hasFilledHead, c.filled) << c.what;
      // The stem is cut at the heads' end.
      EXPECT_EQ(stem.stemRect.bottom, std::max<int>(c.stem.bottom, stem.headsRect.bottom)) << c.what;
    }
  }
}

TEST(StemFinish, FlagCurlsTakenForHeadsGoNearTheFlagEnd) {
  TFinishStave stave;
  // Three filled heads up a stem pointing up, the top one inside the flags.
  CLocStem stem = FinishStem({FinishHead(128, true), FinishHead(130, true), FinishHead(136, true)},
                             RECT{100, 55, 102, 150});
  stem.flagCount = 1;
  stem.flagsRect = RECT{86, 50, 116, 90};
  stem.direction = 0;
  stem.DropHeadsUnderFlags();
  EXPECT_EQ(StepsOf(stem), (std::vector<int>{128, 130}));
  // Two heads are left whatever the flags cover.
  stem.flagsRect = RECT{86, 55, 116, 150};
  stem.DropHeadsUnderFlags();
  EXPECT_EQ(stem.noteCount, 2);
}

TEST(StemFinish, ChordDotsFollowTheHeadsAndRestsTakeTheDotsTheyCover) {
  CLocStem stem = FinishStem({FinishHead(128, true), FinishHead(130, true), FinishHead(132, true)},
                             RECT{100, 20, 102, 150});
  // Two heads with two dots 8 wide and 4 apart, one with a single dot.
  stem.notes[0].SetDots(2, RECT{200, 136, 220, 144});
  stem.notes[1].SetDots(2, RECT{200, 116, 220, 124});
  stem.notes[2].SetDots(1, RECT{200, 96, 208, 104});
  stem.UpdateChordDots();
  EXPECT_EQ(stem.chordDots, 2);
  EXPECT_EQ(stem.dotsRight, 220);
  EXPECT_GE(stem.bounds.right, 220);

  // A rest over the single dot removes it; over the second dot of a pair
  // it leaves one; a rest apart changes nothing.
  EXPECT_EQ(stem.ReduceDotsUnder(RECT{300, 0, 320, 200}), 0);
  EXPECT_EQ(stem.ReduceDotsUnder(RECT{204, 90, 230, 106}), 1);
  EXPECT_EQ(stem.notes[2].dotCount, 0);
  EXPECT_EQ(stem.chordDots, 2);
  EXPECT_EQ(stem.ReduceDotsUnder(RECT{208, 130, 230, 150}), 1);
  EXPECT_EQ(stem.notes[0].dotCount, 1);
  EXPECT_EQ(stem.notes[0].dotsRect.right, 208);
  // A head of none, one of one and one of two: a tie keeps the smaller
  // count.
  EXPECT_EQ(stem.chordDots, 0);

  // Covering most of a pair removes both.
  CLocStem pair = FinishStem({FinishHead(130, true)}, RECT{100, 20, 102, 150});
  pair.notes[0].SetDots(2, RECT{200, 116, 220, 124});
  pair.UpdateChordDots();
  EXPECT_EQ(pair.ReduceDotsUnder(RECT{202, 110, 230, 130}), 1);
  EXPECT_EQ(pair.notes[0].dotCount, 0);
  EXPECT_EQ(pair.chordDots, 0);
}

TEST(StemFinish, TenutosOnLedgerLinesAndAccidentalsUnderOtherStemsAreCleared) {
  TFinishStave stave;
  CLocStem stem = FinishStem({FinishHead(128, true)}, RECT{100, 20, 102, 150});
  EXPECT_EQ(stem.ClearArticulationsIn(RECT{80, 150, 120, 152}, &stave.params), 0);
  stem.articulations = 0x300 | 0x4;
  stem.articulationRects[8] = RECT{86, 0, 100, 4};
  stem.articulationRects[9] = RECT{86, 158, 100, 162};
  // Grown by (80 + 5) / 10 = 8 rows, the ledger rows reach the tenuto below.
  EXPECT_EQ(stem.ClearArticulationsIn(RECT{80, 148, 120, 150}, &stave.params), 1);
  EXPECT_EQ(stem.articulations, 0x100u | 0x4u);

  struct TCase {
    const char* what;
    RECT mine;
    RECT theirs;
    bool cleared;
  };
  // Overlaps of at least H/8 = 10 columns and H/4 = 20 rows count.
  const std::vector<TCase> cases = {
      {"an accidental over the other's", RECT{60, 120, 76, 160}, RECT{64, 130, 80, 150}, true},
      {"too little overlap across", RECT{60, 120, 76, 160}, RECT{70, 130, 86, 150}, false},
      {"too little overlap down", RECT{60, 120, 76, 160}, RECT{60, 145, 76, 185}, false},
  };
  for (const TCase& c : cases) {
    CLocStem mine = FinishStem({FinishHead(128, true)}, RECT{100, 20, 102, 150});
    mine.notes[0].SetAccidental(128, ToShortRect(c.mine.left, c.mine.top, c.mine.right, c.mine.bottom), 0);
    CLocStem other = FinishStem({FinishHead(128, true)}, RECT{100, 20, 102, 150});
    other.notes[0].SetAccidental(32, ToShortRect(c.theirs.left, c.theirs.top, c.theirs.right, c.theirs.bottom), 0);
    EXPECT_EQ(mine.ClearAccidentalsUnder(other, &stave.params), c.cleared ? 1 : 0) << c.what;
    EXPECT_EQ(mine.notes[0].accidentalKind, c.cleared ? -1 : 128) << c.what;
    EXPECT_EQ(other.notes[0].accidentalKind, 32) << c.what;
  }
}

TEST(StemFinish, AnAccidentalInAKeySignatureIsTheHeadsOnlyCloseToIt) {
  struct TCase {
    const char* what;
    int accidentalRight;
    int keyFlag;
    int keyCount;
    int heads;
    int out;
    int kindAfter;
  };
  // The head starts at x 86 and is 14 wide.
  const std::vector<TCase> cases = {
      {"close before its head", 80, 0, 3, 1, 1, 128},
      {"a head width away", 72, 0, 3, 1, 0, -1},
      {"close, a lone head after a long flagged key", 80, 1, 3, 1, 0, -1},
      {"close, a chord after a long flagged key", 80, 1, 3, 2, 1, 128},
  };
  for (const TCase& c : cases) {
    std::vector<CLocNote> heads = {FinishHead(128, true)};
    if (c.heads == 2) heads.push_back(FinishHead(132, true));
    CLocStem stem = FinishStem(heads, RECT{100, 20, 102, 150});
    stem.notes[0].SetAccidental(128, ToShortRect(c.accidentalRight - 12, 120, c.accidentalRight, 160), 0);
    int out = 0;
    EXPECT_EQ(stem.ResolveKeySignatureOverlap(RECT{0, 100, 84, 170}, c.keyFlag, c.keyCount, out), 1) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
    EXPECT_EQ(stem.notes[0].accidentalKind, c.kindAfter) << c.what;
  }
}

TEST(StemFinish, EraseRectsGrowPastTheStemAndStopShortOfNearLines) {
  TFinishStave stave;
  EXPECT_EQ(StemEraseRect(RECT{100, 20, 101, 150}, stave.params), (RECT{98, 15, 103, 155}));
  EXPECT_EQ(StemEraseRect(RECT{100, 20, 104, 150}, stave.params), (RECT{96, 15, 108, 155}));
  // Grown by a quarter of its height to 52..88: no line lies less than 5
  // rows inside those edges.
  EXPECT_EQ(HeadEraseRect(RECT{86, 58, 100, 82}, stave.params), (RECT{86, 52, 100, 88}));
  // Grown to 38..62, lines 40 and 60 lie just inside: the edges stop there.
  EXPECT_EQ(HeadEraseRect(RECT{86, 42, 100, 58}, stave.params), (RECT{86, 40, 100, 60}));
}

// A 1-bit page all ink under a mask without staves.
struct TFinishMaskPage {
  TFinishMaskPage(int width, int height)
      : stride(PageBitmapStride(width)),
        bytes(sizeof(TBitmapInfoHeader) + 8 + static_cast<size_t>(stride) * height, 0) {
    TBitmapInfoHeader header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 1;
    std::memcpy(bytes.data(), &header, sizeof header);
    holder = reinterpret_cast<TBitmapInfoHeader*>(bytes.data());
    mask.Prepare(&holder, TStaveTable{}, 3);
  }
  bool White(int x, int y) const { return mask.IsWhite(x, y); }

  int stride;
  std::vector<uint8_t> bytes;
  TBitmapInfoHeader* holder = nullptr;
  CLocPageMask mask{nullptr};
};

TEST(StemFinish, ErasingTakesTheWholeStemOrOnlyThePassesAccidentals) {
  TFinishStave stave;
  CLocStem stem = FinishStem({FinishHead(128, true), FinishHead(132, true)}, RECT{100, 20, 102, 150});
  // The lower head's accidental was found by the stem, the upper one's by
  // the page's accidental pass.
  stem.notes[0].SetAccidental(128, ToShortRect(60, 130, 72, 150), 0);
  stem.notes[1].SetAccidental(32, ToShortRect(60, 90, 72, 110), 1);
  TFinishMaskPage page(200, 200);
  stem.EraseFromMask(page.mask, 1, &stave.params);
  EXPECT_TRUE(page.White(66, 100));
  EXPECT_FALSE(page.White(66, 140));
  EXPECT_FALSE(page.White(101, 60));
  EXPECT_FALSE(page.White(92, 140));
  stem.EraseFromMask(page.mask, 0, &stave.params);
  EXPECT_TRUE(page.White(66, 140));
  // The stem erased two columns to each side and a quarter spacing beyond
  // its ends, the heads with it.
  EXPECT_TRUE(page.White(98, 16));
  EXPECT_TRUE(page.White(103, 154));
  EXPECT_FALSE(page.White(97, 60));
  EXPECT_FALSE(page.White(101, 14));
  EXPECT_TRUE(page.White(92, 140));
}

// The page score with its one stave selected for the stems' emission.
struct TFinishBuilder : TOneStavePageScore {
  TFinishBuilder() { cursor->SelectStave(1, 0); }
};

TEST(StemFinish, DurationCodesComeFromHeadsBeamsAndFlags) {
  CLocStem stem = FinishStem({FinishHead(128, true)}, RECT{100, 20, 102, 150});
  stem.flagCount = 2;
  EXPECT_EQ(stem.DurationCodeAt(0), 6);
  stem.endInfo[0].leftBeams = 1;
  stem.endInfo[0].rightBeams = 3;
  EXPECT_EQ(stem.DurationCodeAt(0), 7);
  EXPECT_EQ(stem.DurationCodeAt(1), 6);
  stem.hasFilledHead = 0;
  EXPECT_EQ(stem.DurationCodeAt(0), 3);
  stem.stemless = 1;
  EXPECT_EQ(stem.DurationCodeAt(0), 2);
}

TEST(StemFinish, MarkBitsBecomeTheChordsArticulationRecordAndFermata) {
  struct TCase {
    unsigned bits;
    int byte;
    int value;
  };
  const std::vector<TCase> cases = {
      {0x1, TArticulations::kBowing, -2}, {0x3, TArticulations::kBowing, -1}, {0x10, 1, -1}, {0x20, 1, 1},
      {0x40, 2, -1},  {0x300, 4, 1},       {0x400, 0, -1},  {0x800, 0, 1},  {0x1000, 6, -1}, {0x8000, 5, 1},
  };
  for (const TCase& c : cases) {
    const TArticulations record = ArticulationRecordOf(c.bits);
    EXPECT_EQ(record.bytes[static_cast<size_t>(c.byte)], c.value) << std::hex << c.bits;
  }
  EXPECT_EQ(ArticulationRecordOf(0xc).bytes, TArticulations().bytes);
  EXPECT_EQ(FermataOfBits(0x4), -1);
  EXPECT_EQ(FermataOfBits(0xc), 1);
  EXPECT_EQ(FermataOfBits(0x400), 0);
}

TEST(StemFinish, AHandedOverStemBecomesAChordOfItsHeads) {
  TFinishBuilder builder;
  // Two heads on the stave of the builder (bottom line 280), stem up.
  CLocStem stem = FinishStem({FinishHead(128, true), FinishHead(130, true, true)}, RECT{300, 100, 302, 290});
  for (int i = 0; i < stem.noteCount; ++i) {
    CLocNote& head = stem.notes[static_cast<size_t>(i)];
    head.rect = RECT{286, head.rect.top + 140, 300, head.rect.bottom + 140};
  }
  stem.notes[0].placement = -1;
  stem.notes[1].placement = 1;
  stem.notes[1].SetAccidental(128, ToShortRect(270, 255, 282, 275), 0);
  stem.notes[0].SetDots(1, RECT{310, 276, 316, 282});
  stem.notes[1].SetDots(1, RECT{310, 256, 316, 262});
  stem.UpdateHeadRects();
  stem.UpdateChordDots();
  stem.flagCount = 1;
  stem.articulations = 0x400 | 0x4;
  CStemChunk* chord = stem.EmitToScore(builder.cursor, 1, nullptr, 0, 0, nullptr);
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(stem.emitted, 1);
  EXPECT_EQ(chord->GetDurationCode(), 5);
  EXPECT_EQ(chord->GetDots(), 1);
  EXPECT_EQ(chord->GetFermata(), -1);
  EXPECT_EQ(chord->GetArticulations().bytes[0], -1);
  EXPECT_GT(chord->GetStemLength(), 0);
  const std::vector<CNoteChunk*> notes = chord->GetHeads();
  ASSERT_EQ(notes.size(), 2u);
  // Placement 0: each note keeps its own.
  std::vector<int32_t> positions;
  for (const CNoteChunk* note : notes) positions.push_back(note->GetPosition());
  std::sort(positions.begin(), positions.end());
  EXPECT_EQ(positions, (std::vector<int32_t>{(130 + 32640) | 0x10000, (128 + 32640) | 0x200000}));

  // A placement handed in overrides the heads'; hollow heads go as halves
  // whatever flags were seen.
  CLocStem hollow = stem;
  hollow.emitted = 0;
  hollow.hasFilledHead = 0;
  chord = hollow.EmitToScore(builder.cursor, 1, nullptr, 1, 0, nullptr);
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetDurationCode(), 3);
  for (const CNoteChunk* note : chord->GetHeads()) EXPECT_EQ(note->GetPosition() & 0x210000, 0x10000);

  // No stave selected: no chord made, nothing emitted.
  CLocStem outside = stem;
  outside.emitted = 0;
  builder.cursor->ResetSlot(1);
  EXPECT_EQ(outside.EmitToScore(builder.cursor, 1, nullptr, 0, 0, nullptr), nullptr);
  EXPECT_EQ(outside.emitted, 0);
}

}  // namespace
