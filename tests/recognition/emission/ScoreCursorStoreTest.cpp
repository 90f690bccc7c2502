// The page builder's store operations on a one-system page: staves of five
// lines 20 pixels apart from x 100 to 1000, the first one's top line at
// y 200 (its centre at 240), 300 dpi.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "notation/All8ChunkData.h"
#include "notation/ArpeggioChunk.h"
#include "notation/BarlineChunk.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/DynamicsChunkData.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/LongPedalChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/PedalChunk.h"
#include "notation/RestChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "notation/TimeSignatureChunk.h"
#include "notation/TrillChunkData.h"
#include "notation/TupletChunkData.h"
#include "recognition/page/WinRect.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/ArcRecord.h"
#include "score/model/Measure.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "support/SettingsScope.h"

namespace {

constexpr int32_t kStoreDpi = 300;
// The tests put the page's stave 0 into slot 1, so a store call that mixed up slot and stave index
// would not find its measure.
constexpr int kStoreSlot = 1;

// Page pixels to layout units, cut to a whole number: at 300 dpi a pixel is 30.48 units. 100
// pixels give exactly 3048, so offsets from the staves' left end at x 100 come out the same
// whether converted before or after subtracting; other offsets can differ by one.
int32_t StoreLayout(int32_t pixels) { return pixels * 9144 / kStoreDpi; }

// A document, its results and one page builder, ready to store into. The steps build on each
// other: part, page size and resolution, staves, and last the choice of stave 0 for the slot,
// which gives First() its measure.
struct TStorePage {
  explicit TStorePage(std::initializer_list<int> systems = {1}) : cursor(MakeBuilder(doc, results)) {
    cursor.NewPart();
    TPageSetup setup;
    setup.Width = StoreLayout(2550);
    setup.Height = StoreLayout(3300);
    cursor.SetUpPage(nullptr, 1, setup, kStoreDpi);
    TStaveTable staves{};
    fixtures::FillSystems(staves, systems);
    cursor.TakeStaves(staves);
    cursor.SelectStave(kStoreSlot, 0);
  }
  // The builder of a page of the document, as the driver makes it.
  static CScoreCursor& MakeBuilder(CVarentolio4Doc& doc, std::unique_ptr<CRecogResults>& results) {
    // The results are made for the document's score, so the score has to be set first. The
    // function is static because it runs inside the constructor's initialiser list, before the
    // page is complete.
    doc.SetScore(std::make_unique<CScore>());
    results = std::make_unique<CRecogResults>(doc.GetScore(), 0);
    return *results->NewPage();
  }
  CMeasure* First() const { return cursor.GetSlotMeasure(kStoreSlot); }
  // The measure's event columns in the order of its chunks. Clefs, keys, dynamics and other chunks
  // share that list and fail the cast, so they are passed over.
  std::vector<CVerticalEventChunk*> Columns(const CMeasure* measure) const {
    std::vector<CVerticalEventChunk*> columns;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      if (auto* column = DynCast<CVerticalEventChunk>(chunk)) columns.push_back(column);
    }
    return columns;
  }
  // Spans are counted on the staff, not the measure. The slot must hold a stave when this is
  // called, since the staff is reached through First().
  size_t SpanCount() const { return First()->GetStaff()->GetSpans().size(); }

  // The order of these members matters. The cursor's initialiser fills the two above it, so both
  // must be constructed by then; and on destruction the results go before the document whose score
  // they were given.
  CVarentolio4Doc doc;
  std::unique_ptr<CRecogResults> results;
  CScoreCursor& cursor;
};

}  // namespace

TEST(ScoreCursorStore, VerticalPositionsCountHalfSpacesFromTheStaveCentre) {
  TStorePage page;
  struct Case {
    int y;
    int32_t position;
  };
  // 512 units a spacing; the centre is 0x800400.
  for (const Case& c : {Case{240, 0x800400}, Case{220, 0x800400 + 512}, Case{280, 0x800400 - 1024},
                        Case{250, 0x800400 - 256}}) {
    // Rows grow downwards and positions upwards, so the sign turns: y 250 is 10 pixels, half a
    // space, below the centre at 240 and gives 256 units less.
    EXPECT_EQ(page.cursor.GetPitchPosition(kStoreSlot, c.y), c.position) << c.y;
  }
  TStaveEntry oneLine;
  oneLine.top = 200;
  oneLine.bottom = 280;
  oneLine.lineCount = 1;
  oneLine.lineSpacing = 20;
  // With one line the centre is still midway between top and bottom, (200 + 280) / 2 = 240, so y
  // 220 lies one spacing above it.
  EXPECT_EQ(oneLine.GetPitchPosition(220), 0x800400 + 512);
  oneLine.lineSpacing = 0;
  // A spacing of zero gives no scale to measure by; the entry then answers with the centre for a
  // row that is off it.
  EXPECT_EQ(oneLine.GetPitchPosition(220), 0x800400);
}

TEST(ScoreCursorStore, AStartClefSitsAtZeroAndMovesTheContentStart) {
  TStorePage page;
  CMeasure* measure = page.First();
  EXPECT_EQ(page.cursor.StoreClef(kStoreSlot, RECT{110, 180, 150, 300}, 1), 0);
  const CClefChunk* clef = measure->GetClefAt(0);
  ASSERT_NE(clef, nullptr);
  EXPECT_EQ(clef->GetPosition(), 0);
  EXPECT_EQ(clef->GetKind(), 1);
  // The clef's offset from the stave's left end plus its width of 40 pixels, each rounded by
  // itself: 304 + 1219 = 1523. Converting the right edge at x 150 in one go would give 4572 - 3048
  // = 1524 and miss by one.
  const int32_t start = StoreLayout(110) - StoreLayout(100) + StoreLayout(40);
  EXPECT_EQ(page.cursor.GetContentStart(measure), start);
  // Positions count from the content start over the rest of the measure.
  EXPECT_EQ(page.cursor.PositionInMeasure(measure, start), 0);
  // Halfway between the content start and the measure's end is 0x4000, so the whole stretch counts
  // 0x8000. The tolerance of one takes up the integer divisions.
  EXPECT_NEAR(page.cursor.PositionInMeasure(measure, (start + measure->GetColumnNominalWidth()) / 2), 0x4000, 1);

  // A clef change (bit 7) sits where it stands and moves nothing.
  page.cursor.StoreClef(kStoreSlot, RECT{600, 180, 640, 300}, 0x82);
  const CClefChunk* change = nullptr;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    // Both clefs carry the same tag and lie in the same list, so the change is found as the one
    // that is not the start clef.
    if (chunk != clef && chunk->GetTag() == clef->GetTag()) change = DynCast<CClefChunk>(chunk);
  }
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->GetKind(), 2);
  // The content runs from about x 150 to x 1000, with its middle at 575; the change begins at 600
  // and so lies in the second half.
  EXPECT_GT(change->GetPosition(), 0x4000);
  EXPECT_EQ(page.cursor.GetContentStart(measure), start);
}

TEST(ScoreCursorStore, TimeSignaturesTakeTheSymbolFormAndNotAtTheSystemsEnd) {
  TStorePage page;
  // A numerator of 0 asks for the symbol form: the chunk counts as four beats but keeps 0 as its
  // stored denominator, which tells it from a written 4/4.
  CTimeSignatureChunk* common = page.cursor.StoreTimeSignature(kStoreSlot, RECT{200, 200, 230, 280}, 0, 4);
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(common->GetNumerator(), 4);
  EXPECT_EQ(common->GetStoredDenominator(), 0);
  EXPECT_EQ(page.cursor.GetContentStart(page.First()), StoreLayout(230 - 100));
  // Right end 990 plus a quarter of the stave's 80 pixels lies beyond 1000.
  EXPECT_EQ(page.cursor.StoreTimeSignature(kStoreSlot, RECT{960, 200, 990, 280}, 3, 4), nullptr);
  CTimeSignatureChunk* three = page.cursor.StoreTimeSignature(kStoreSlot, RECT{200, 200, 230, 280}, 3, 4);
  // A second time signature at the same place rewrites the chunk already there and returns it, so
  // the pointer from the first call stays good and now reads as the new one.
  ASSERT_EQ(three, common);
  EXPECT_EQ(three->GetStoredDenominator(), 4);
}

TEST(ScoreCursorStore, RestsTakeTheirStepOrAreRefusedFarFromTheStave) {
  struct Case {
    int y;  // the reference row: the bottom for kinds up to 3, else the middle
    int kind;
    // Zero can stand for a refusal because the steps that are stored lie near 32768. A step is
    // half a space, 10 pixels.
    int32_t step;  // 0: refused
  };
  // The bottom line is step 32768, the top line 32776.
  const Case cases[] = {
      {240, 4, 32772}, {250, 4, 32772}, {230, 4, 32772},  // around the middle line: the middle line
      {200, 2, 32776}, {200, 4, 32777},                    // two spaces above the centre
      {280, 3, 32768}, {280, 5, 32767},                    // on the bottom line
      {0, 2, 32796},   {-10, 2, 0},                        // 20 and 21 steps above the top line
      {480, 2, 32748}, {490, 2, 0},                        // 20 and 21 steps below the bottom line
  };
  // Kinds up to 3 take the step of their bottom row exactly. Higher kinds within a step of the
  // middle line snap to it; elsewhere they go one step further out than their middle row: y 200
  // gives 32777 instead of 32776, y 280 gives 32767 instead of 32768. The last rows show that 20
  // steps outside the stave is still accepted and 21 is not.
  for (const Case& c : cases) {
    // A fresh page for each case, so that a refused rest can be told by an empty measure.
    TStorePage page;
    const RECT rect = c.kind <= 3 ? RECT{500, c.y - 10, 520, c.y} : RECT{500, c.y - 20, 515, c.y + 20};
    CDurationChunk* made = page.cursor.StoreRest(kStoreSlot, 500, c.kind, 1, rect);
    SCOPED_TRACE(testing::Message() << "y " << c.y << " kind " << c.kind);
    if (c.step == 0) {
      EXPECT_EQ(made, nullptr);
      EXPECT_TRUE(page.First()->GetChunks().empty());
      continue;
    }
    const auto* rest = DynCast<CRestChunk>(made);
    ASSERT_NE(rest, nullptr);
    // The position carries the own-staff flag besides the step, so the two are compared together.
    EXPECT_EQ(rest->GetPosition(), c.step | CNoteChunk::kOwnStaff);
    EXPECT_EQ(rest->GetDurationCode(), c.kind);
    EXPECT_EQ(rest->GetDots(), 1);
    EXPECT_EQ(rest->GetImageRect().bottom, rect.bottom);
  }
}

TEST(ScoreCursorStore, ATupletAcrossABarlineStaysInTheMeasureHoldingMoreOfIt) {
  struct Case {
    int left, right;  // page x: the split is at 550, each measure 450 wide
    bool first;
  };
  // 0x6000 of the first measure to 0x1000 of the second; 0x2000 to 0x7000.
  for (const Case& c : {Case{438, 607, true}, Case{213, 944, false}}) {
    TStorePage page;
    CSystem* first = page.First()->GetSystem();
    // The split is given from the stave's left end: 450 there is x 550 on the page. The barline
    // returned must be a new one, not the left barline the system already had.
    ASSERT_NE(page.cursor.SplitAtBarline(kStoreSlot, 450, -1), first->GetLeftBarline());
    CTupletChunkData* tuplet = page.cursor.StoreTuplet(kStoreSlot, RECT{c.left, 150, c.right, 170}, 3);
    ASSERT_NE(tuplet, nullptr) << c.left;
    const CMeasure* start = tuplet->GetStartMarker()->GetMeasure();
    EXPECT_EQ(start, tuplet->GetEndMarker()->GetMeasure()) << c.left;
    // A system here is one bar column, so after the split the two measures belong to different
    // systems. The first tuplet has 112 pixels before the split and 57 after it, the second 337
    // and 394.
    EXPECT_EQ(start->GetSystem() == first, c.first) << c.left;
    if (c.first) {
      // The end that lay across the barline is pulled back to the last position of the kept
      // measure; in the other case the start is moved up to position 1.
      EXPECT_EQ(tuplet->GetEndMarker()->GetPosition(), 0x7FFF);
    } else {
      EXPECT_EQ(tuplet->GetStartMarker()->GetPosition(), 1);
    }
  }
}

TEST(ScoreCursorStore, OnlyTripletsAreStoredWhileTheUserLimitsTupletsToThem) {
  struct Case {
    bool limited;
    int32_t number;
    bool stored;
  };
  const Case cases[] = {{true, 3, true}, {true, 5, false}, {true, 6, false}, {false, 5, true}, {false, 6, true}};
  for (const Case& c : cases) {
    // "Limit to Triplets", a yes/no choice of the recognition dialog.
    SettingsScope options({});
    options.DeclareBool(533, c.limited);
    TStorePage page;
    // Both ends lie inside the one undivided measure, so only the number can decide. Six is
    // refused as well as five when limited, although it is a multiple of three.
    CTupletChunkData* tuplet = page.cursor.StoreTuplet(kStoreSlot, RECT{213, 150, 438, 170}, c.number);
    EXPECT_EQ(tuplet != nullptr, c.stored) << c.limited << " " << c.number;
  }
}

TEST(ScoreCursorStore, AnArcJoiningHeadsOfOnePitchIsATieElseASlur) {
  struct Case {
    int32_t secondStep;
    bool slurAllowed;
    bool stored;
    int32_t code;
  };
  // Equal steps give a tie even where slurs are not allowed. Two steps apart, the arc becomes a
  // slur if allowed; otherwise the call fails and leaves the code at the -1 it came with.
  const Case cases[] = {{0, false, true, 16414}, {2, true, true, 16436}, {2, false, false, -1}};
  for (const Case& c : cases) {
    TStorePage page;
    const int32_t steps[] = {0, c.secondStep};
    const int xs[] = {200, 400};
    for (int k = 0; k < 2; ++k) {
      ASSERT_NE(page.cursor.StoreChord(kStoreSlot, xs[k] + 10, 4, 0, true, nullptr), nullptr);
      const int y = 238 - 10 * steps[k];
      // The head is not told its chord: it joins the one stored just before, so each chord must be
      // followed by its own head. A step is 10 pixels, which puts the second head at y 238 or 218.
      page.cursor.NewNoteChunk(132 + steps[k], 0, 0, RECT{xs[k], y - 8, xs[k] + 20, y + 8});
    }
    TArcRecord arc;
    // The arc runs from 2 pixels right of the first head, which ends at x 220, to 2 pixels left of
    // the second, which begins at 400. It starts below the heads' bottom row of 246 and bulges
    // down, hence a tie below.
    arc.left = 222, arc.top = 250, arc.right = 398, arc.bottom = 259;
    arc.startX = 222, arc.startY = 250, arc.endX = 398, arc.endY = 250;
    arc.upperY = 250, arc.lowerY = 258, arc.down = true;
    int32_t code = -1;
    SCOPED_TRACE(testing::Message() << "second step " << c.secondStep);
    EXPECT_EQ(page.cursor.StoreArc(kStoreSlot, arc, c.slurAllowed, code, {arc}), c.stored);
    EXPECT_EQ(code, c.code);
    const std::vector<CVerticalEventChunk*> columns = page.Columns(page.First());
    ASSERT_EQ(columns.size(), 2u);
    CNoteChunk* first = DynCast<CStemChunk>(columns[0]->GetVoiceChunk(0))->GetHeads()[0];
    CNoteChunk* second = DynCast<CStemChunk>(columns[1]->GetVoiceChunk(0))->GetHeads()[0];
    const CTieChunkData* tie = first->GetTie(CNoteChunk::kTieOut);
    EXPECT_EQ(tie != nullptr, c.code == 16414);
    if (tie) {
      EXPECT_EQ(tie->GetSecondNote(), second);
      EXPECT_TRUE(tie->IsBelow());
    }
    // Ties and slurs both count among the staff's spans, and a refused arc leaves none behind.
    EXPECT_EQ(page.SpanCount(), c.stored ? 1u : 0u);
  }
}

// An arc on a stave the slot does not hold finds no measure: nothing is
// made, and that is a failure, not a slur.
TEST(ScoreCursorStore, AnArcThatFindsNoMeasureStoresNothingAndFails) {
  TStorePage page;
  page.cursor.ResetSlot(kStoreSlot);
  TArcRecord arc;
  arc.startX = 300, arc.endX = 500, arc.startY = arc.endY = 190, arc.upperY = 180, arc.lowerY = 190;
  int32_t code = -1;
  EXPECT_FALSE(page.cursor.StoreArc(kStoreSlot, arc, true, code, {}));
  EXPECT_EQ(code, -1);
  // The slot gets its stave back before the count, because SpanCount() goes through the slot's
  // measure.
  page.cursor.SelectStave(kStoreSlot, 0);
  EXPECT_EQ(page.SpanCount(), 0u);
}

TEST(ScoreCursorStore, ChordsTakeTheirBeamAndStemLength) {
  TStorePage page;
  CBeamChunkData* beam = page.cursor.StoreBeam(kStoreSlot, 160, 150);
  ASSERT_NE(beam, nullptr);
  // Row 160 is 80 pixels, four spaces, above the centre: 4 * 512 = 2048. Row 150 is four and a
  // half, 2304. The placement flag is set on top of the position.
  EXPECT_EQ(beam->GetStartPosition(), (0x800400 + 2048) | CScoreCursor::kPlacementFlag);
  EXPECT_EQ(beam->GetEndPosition(), (0x800400 + 2304) | CScoreCursor::kPlacementFlag);
  CStemChunk* first = page.cursor.StoreChord(kStoreSlot, 300, 5, 0, true, beam);
  CStemChunk* second = page.cursor.StoreChord(kStoreSlot, 500, 5, 0, true, beam);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(page.cursor.GetCurrentChord(), second);
  EXPECT_EQ(beam->GetChords(), (std::vector<CStemChunk*>{first, second}));
  // Up from the bottom line to two spaces above the top line.
  page.cursor.SetStemLength(kStoreSlot, first, true, 280, 160);
  // From row 280 to row 160 is 120 pixels or six spaces. A stem down is stored negative: 200 to
  // 300 gives minus five.
  EXPECT_EQ(first->GetStemLength(), 6 * 512);
  page.cursor.SetStemLength(kStoreSlot, second, false, 200, 300);
  EXPECT_EQ(second->GetStemLength(), -5 * 512);
  // The column stands a pixel left of an up stem.
  const std::vector<CVerticalEventChunk*> columns = page.Columns(page.First());
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0]->GetPosition(), page.cursor.PositionInMeasure(page.First(), StoreLayout(299) - StoreLayout(100)));
}

TEST(ScoreCursorStore, MarksAndLinesLandInTheMeasureAtTheirPlace) {
  TStorePage page;
  CMeasure* measure = page.First();
  CSystem* system = measure->GetSystem();
  // Row 310 is the middle of the rectangles from 300 to 320 used below; the dynamic and the
  // hairpin are both placed by that middle.
  const int32_t atRow310 = page.cursor.GetPitchPosition(kStoreSlot, 310) | CScoreCursor::kPlacementFlag;

  CKeySignatureChunk* key = page.cursor.StoreKeySignature(kStoreSlot, RECT{160, 185, 176, 215}, 0x80, 2);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetCount(), 2);
  EXPECT_EQ(key->GetKind(), 0x80);
  EXPECT_EQ(page.cursor.GetContentStart(measure), StoreLayout(176) - StoreLayout(100));

  CDynaSymbolChunk* dynamic = page.cursor.StoreDynamics(kStoreSlot, RECT{300, 300, 330, 320}, 5);
  ASSERT_NE(dynamic, nullptr);
  EXPECT_EQ(dynamic->GetMeasure(), measure);
  EXPECT_EQ(dynamic->GetPitchPosition(), atRow310);
  ASSERT_NE(page.cursor.StorePedalMark(kStoreSlot, RECT{300, 320, 330, 340}, 1), nullptr);

  CHairpinChunkData* hairpin = page.cursor.StoreHairpin(kStoreSlot, RECT{400, 300, 600, 320}, false);
  ASSERT_NE(hairpin, nullptr);
  EXPECT_EQ(hairpin->GetKind(), 2);
  EXPECT_EQ(hairpin->GetBasePitch(), atRow310);
  // Above the stave centre an octave up, below it an octave down.
  EXPECT_EQ(page.cursor.StoreOctaveLine(kStoreSlot, RECT{400, 150, 600, 160})->GetKind(), 5);
  EXPECT_EQ(page.cursor.StoreOctaveLine(kStoreSlot, RECT{400, 320, 600, 330})->GetKind(), 6);
  EXPECT_NE(page.cursor.StoreTrill(kStoreSlot, RECT{400, 150, 600, 160}), nullptr);
  CLongPedalChunkData* pedal = page.cursor.StorePedalLine(kStoreSlot, RECT{400, 300, 700, 330}, {500, 600});
  ASSERT_NE(pedal, nullptr);
  EXPECT_EQ(pedal->GetSteps().size(), 4u);
  // Unlike the hairpin, the pedal line is placed by the bottom of its rectangle, row 330, not by
  // its middle.
  EXPECT_EQ(pedal->GetBasePitch(), page.cursor.GetPitchPosition(kStoreSlot, 330) | CScoreCursor::kPlacementFlag);

  // A "to coda" replaces a coda on its barline; a coda then adds nothing.
  const RECT nearLeft{150, 150, 170, 170};
  ASSERT_NE(page.cursor.StoreJump(kStoreSlot, nearLeft, 8), nullptr);
  ASSERT_NE(page.cursor.StoreJump(kStoreSlot, nearLeft, 9), nullptr);
  EXPECT_EQ(page.cursor.StoreJump(kStoreSlot, nearLeft, 8), nullptr);
  // A repeated "to coda" is refused too, so the barline ends up with the one jump that replaced
  // the first coda.
  EXPECT_EQ(page.cursor.StoreJump(kStoreSlot, nearLeft, 9), nullptr);
  ASSERT_EQ(system->GetLeftBarline()->GetJumpCount(), 1);
  EXPECT_EQ(system->GetLeftBarline()->GetJump(0)->GetKind(), 9);

  // An ending's rectangle is moved by the staves' left end.
  RECT ending{150, 100, 700, 120};
  // The rectangle is changed in place, 150 - 100 = 50, so afterwards it no longer holds page
  // coordinates.
  page.cursor.StoreEnding(kStoreSlot, ending, true, true, 0);
  EXPECT_EQ(ending.left, 50);
  EXPECT_EQ(system->GetLeftBarline()->GetEndingNumbers(), 255u);
  EXPECT_TRUE(system->GetRightBarline()->GetEndingClose());

  page.cursor.StoreMultiMeasureRest(kStoreSlot, RECT{500, 150, 560, 170}, 8);
  EXPECT_EQ(system->GetMultiRestCount(), 8);
  // A measure holding something is no repeat when the flag asks for the check.
  page.cursor.StoreMeasureRepeat(kStoreSlot, RECT{500, 220, 540, 260}, 1);
  EXPECT_FALSE(measure->IsRepeatLast());
  // The same call on the same filled measure goes through once the flag is 0, so it was the
  // content check that held it back before.
  page.cursor.StoreMeasureRepeat(kStoreSlot, RECT{500, 220, 540, 260}, 0);
  EXPECT_TRUE(measure->IsRepeatLast());

  CStemChunk* chord = page.cursor.StoreChord(kStoreSlot, 800, 4, 0, true, nullptr);
  ASSERT_NE(chord, nullptr);
  // The arpeggio is tied to the column passed in; its rectangle stands left of the chord at x 800.
  CArpeggioChunk* arpeggio = page.cursor.StoreArpeggio(kStoreSlot, chord->GetColumn(), RECT{770, 200, 778, 280}, nullptr);
  ASSERT_NE(arpeggio, nullptr);
  EXPECT_EQ(chord->GetColumn()->GetArpeggio(), arpeggio);

  // Without a stave in the slot nothing is made.
  page.cursor.ResetSlot(kStoreSlot);
  // These calls come last because the emptied slot no longer leads to a measure; each must return
  // null instead of reaching for one.
  EXPECT_EQ(page.cursor.StoreDynamics(kStoreSlot, RECT{300, 300, 330, 320}, 5), nullptr);
  EXPECT_EQ(page.cursor.StoreHairpin(kStoreSlot, RECT{400, 300, 600, 320}, true), nullptr);
  EXPECT_EQ(page.cursor.StoreChord(kStoreSlot, 800, 4, 0, true, nullptr), nullptr);
  EXPECT_EQ(page.cursor.StoreBeam(kStoreSlot, 100, 100), nullptr);
}
