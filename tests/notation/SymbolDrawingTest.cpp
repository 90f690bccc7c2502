// What the symbols of a measure hand to the score painter.

#include <gtest/gtest.h>

#include <algorithm>

#include "../score/RecordingScorePainter.h"
#include "NoteTestSupport.h"
#include "app/settings/PropertiesOwner.h"
#include "notation/BarlineChunk.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefKinds.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/StemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/ItemOrigin.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/System.h"

namespace {

// A bit above the low sixteen of a staff position, so kOwn | 0x8000 is 0x88000. GetLeftLow and
// GetRightLow give a position without it, and a test has to add it again before comparing with a
// painter call.
constexpr int32_t kOwn = 0x80000;

bool Has(const RecordingScorePainter& painter, const std::string& call) {
  return std::find(painter.calls.begin(), painter.calls.end(), call) != painter.calls.end();
}

// Builds a line in the recorder's form, the name and then the values in decimal: PushColor with
// 0x08, 0, 0 becomes "PushColor 8 0 0". A bool may be passed and comes out as 1 or 0.
std::string DrawnLine(const std::string& name, std::initializer_list<int64_t> values) {
  std::string line = name;
  for (int64_t v : values) line += " " + std::to_string(v);
  return line;
}

TEST(SymbolDrawing, QuarterChordDrawsStemHeadsAndLedgerLineInItsColour) {
  ChordDocument document;
  CVerticalEventChunk* column = document.Column(0);
  const int32_t C4 = kOwn | 0x7ffe, E4 = kOwn | 0x8000, G4 = kOwn | 0x8002;
  CStemChunk* chord = document.Chord(column, 4, {C4, E4, G4});
  ASSERT_NE(chord, nullptr);
  RecordingScorePainter painter;
  chord->Draw(painter, nullptr, 0x08, 1);
  const int32_t w = chord->GetHeadWidth();
  const int32_t stemX = chord->GetStemX(w);
  ASSERT_FALSE(painter.calls.empty());
  EXPECT_EQ(painter.calls.front(), DrawnLine("PushColor", {0x08, 0, 0}));
  EXPECT_EQ(painter.calls.back(), "PopColor 1");
  // The stem spans the lowest and highest head, C4 to G4; the E between them appears in no value
  // of this call. The last value but one is the stroke count, 0 for this chord.
  EXPECT_TRUE(Has(painter, DrawnLine("Stem", {stemX, 4, C4, G4, chord->GetEffectiveStemLength(), 0, 0, 0})));
  for (const CNoteChunk* head : chord->GetHeads()) {
    // Head offsets count quarters of a head width: an offset of 4 shifts the head by a full width
    // from the column's x.
    const int32_t x = column->GetX() + w * head->GetHeadOffset() / 4;
    EXPECT_TRUE(Has(painter, DrawnLine("Head", {x, 4, head->GetPosition(), 0, 0}))) << head->GetPosition();
  }
  // Only the C below the staff needs a ledger line: the lowest head on its
  // side, the staff's lines from 0x8000 to 0x8008.
  const bool leftHeads = chord->LeftColumnHasHeads();
  // If heads stand in the left column, the lowest of them is named in the ledger call; otherwise
  // the left side is expected to report the bottom line, 0x8000.
  const int32_t lowest = leftHeads ? kOwn | chord->GetLeftLow(1) : kOwn | 0x8000;
  EXPECT_EQ(std::min(leftHeads ? chord->GetLeftLow(1) : 0x7fffffff, chord->GetRightLow(1)), 0x7ffe);
  bool ledgers = false;
  for (const std::string& call : painter.calls) {
    // Matches the start of the call alone, x and the lowest left position; the staff's lines are
    // looked for separately further along the call.
    if (call.rfind("Ledgers " + std::to_string(stemX) + " " + std::to_string(lowest), 0) != 0) continue;
    ledgers = true;
    EXPECT_NE(call.find(" " + std::to_string(kOwn | 0x8000) + " " + std::to_string(kOwn | 0x8008)),
              std::string::npos)
        << call;
  }
  EXPECT_TRUE(ledgers);
  const bool up = chord->GetEffectiveStemLength() > 0;
  EXPECT_EQ(up, !chord->IsStemDown());

  // A selected chord is drawn in the selection colour; a chord asked for
  // its fermata area draws nothing.
  chord->Select();
  RecordingScorePainter selected;
  chord->Draw(selected, nullptr, 0x08, 1);
  // Selecting the chord turns 0x08 into 0x09, so bit 0 of the first colour value carries the
  // selection.
  EXPECT_EQ(selected.calls.front(), DrawnLine("PushColor", {0x09, 0, 0}));
  RecordingScorePainter fermataArea;
  chord->Draw(fermataArea, nullptr, 0x200, 1);
  EXPECT_TRUE(fermataArea.calls.empty());
}

// Eighths under a beam draw their stems without flags, as quarters do; a
// beam left with one chord draws that chord's flag again.
TEST(SymbolDrawing, BeamedChordsDrawTheirStemsAsQuarters) {
  ChordDocument document;
  const int32_t E4 = kOwn | 0x8000;
  CStemChunk* first = document.Chord(document.Column(0, 0x2000), 5, {E4});
  CStemChunk* second = document.Chord(document.Column(0, 0x4000), 5, {E4});
  ASSERT_TRUE(first && second);
  auto* beam = document.grid->GetStaff(0)->AddSpan(std::make_unique<CBeamChunkData>(document.doc.NewObjectId()));
  beam->AddStem(first);
  const auto stemCode = [](CStemChunk* chord) {
    RecordingScorePainter painter;
    chord->Draw(painter, nullptr, 0x08, 1);
    for (const std::string& call : painter.calls) {
      // "Stem " is five characters, so the search from index 5 finds the space after x, and the
      // number behind it is the code. In "Stem 120 5 0" that gives 5, as stoi stops at the next
      // space.
      if (call.rfind("Stem ", 0) == 0) return std::stoi(call.substr(call.find(' ', 5) + 1));
    }
    return -1;
  };
  EXPECT_EQ(stemCode(first), 5);
  beam->AddStem(second);
  // Adding the second chord changes how the first is drawn, from 5 to 4, though the first was not
  // touched.
  EXPECT_EQ(stemCode(first), 4);
  EXPECT_EQ(stemCode(second), 4);
}

// The heads stand on the bottom line, 0x8000, and in the space above it, 0x8001. The line head's
// dot moves up one step and meets the other's, so one position is expected for both.
TEST(SymbolDrawing, DottedChordPutsLineHeadsDotsInTheSpaceAbove) {
  ChordDocument document;
  CVerticalEventChunk* column = document.Column(0);
  CStemChunk* chord = document.Chord(column, 3, {kOwn | 0x8000, kOwn | 0x8001});
  chord->SetDots(1);
  RecordingScorePainter painter;
  chord->Draw(painter, nullptr, 0x08, 1);
  bool found = false;
  for (const std::string& call : painter.calls) {
    if (call.rfind("Dots ", 0) == 0) {
      found = true;
      // Both heads share the space above the bottom line.
      EXPECT_NE(call.find(" 1 " + std::to_string(kOwn | 0x8001)), std::string::npos) << call;
      EXPECT_EQ(call.find(std::to_string(kOwn | 0x8000)), std::string::npos) << call;
    }
  }
  EXPECT_TRUE(found);
}

// The single dot stands one step above the rest's own position. Hiding the rest does not suppress
// its drawing: calls are still made, with 0x10 added to the colour value, so 0x08 becomes 0x18.
TEST(SymbolDrawing, RestDrawsItsGlyphDotsAndFermata) {
  MeasureDocument document(1, 1);
  CMeasure& measure = *document.Measure(0, 0);
  CVerticalEventChunk* column = AddColumn(measure, document.doc.NewObjectId(), 0x2000);
  CRestChunk* rest = AddRest(*column, document.doc.NewObjectId(), 0, 3);
  ASSERT_NE(rest, nullptr);
  rest->SetDots(1);
  RecordingScorePainter painter;
  rest->Draw(painter, nullptr, 0x08, 1);
  const int32_t x = column->GetX();
  EXPECT_TRUE(Has(painter, DrawnLine("Rest", {x, 3, rest->GetPosition()})));
  EXPECT_TRUE(Has(painter, DrawnLine("RestDots", {x, 3, 1, rest->GetPosition() + 1})));
  EXPECT_EQ(painter.calls.front(), DrawnLine("PushColor", {0x08, 0, 0}));
  RecordingScorePainter hidden;
  rest->SetHidden(true);
  rest->Draw(hidden, nullptr, 0x08, 1);
  EXPECT_EQ(hidden.calls.front(), DrawnLine("PushColor", {0x18, 0, 0}));
}

TEST(SymbolDrawing, ClefsDrawTheirGlyphOnTheirLine) {
  MeasureDocument document(1, 1);
  CMeasure& measure = *document.Measure(0, 0);
  struct Case {
    int32_t kind, glyph, line;
  };
  // Kind and glyph are separate numbers: kind 5 draws glyph 4, on the same line as kind 2. A clef
  // is drawn without an item first, in full size at its own x.
  for (const Case& c : {Case{1, 1, 0x8002}, Case{2, 2, 0x8006}, Case{5, 4, 0x8006}, Case{7, 7, 0x8002}}) {
    CClefChunk* clef = AddClef(measure, document.doc.NewObjectId(), 0x4000, c.kind);
    RecordingScorePainter painter;
    clef->Draw(painter, nullptr, 0x08, 1);
    EXPECT_TRUE(Has(painter, DrawnLine("Clef", {c.glyph, clef->GetX(), kOwn | c.line, 0}))) << c.kind;
    TDisplayItem small;
    small.value = 0;  // bit 0 clear: the small glyph
    // With an item the clef stands at the item's x, from the item's origin.
    small.left = 900;
    SetItemOrigin(small, 200);
    RecordingScorePainter smallPainter;
    clef->Draw(smallPainter, &small, 0x08, 1);
    // The x is the item's left less its origin, 900 - 200 = 700. The last value turns from 0 to 1
    // for the small glyph.
    EXPECT_TRUE(Has(smallPainter, DrawnLine("Clef", {c.glyph, 700, kOwn | c.line, 1}))) << c.kind;
  }
}

TEST(SymbolDrawing, KeyAndTimeSignaturesDrawAtTheirItems) {
  // The key stands at the item's left edge, 700, and the 0x80 given to SetKey comes back as 128.
  // No naturals are listed, so the word accidentals follows at once.
  CKeySignatureChunk key(1);
  key.SetKey(2, 0x80, 0);
  TDisplayItem item;
  item.left = 700;
  item.right = 1500;
  item.value = 0;
  RecordingScorePainter painter;
  key.Draw(painter, &item, 0x08, 1);
  // Treble rows without a clef: F on the top line, C in the third space.
  EXPECT_TRUE(Has(painter, "Key 700 128 naturals accidentals " + std::to_string(kOwn | 0x8008) + " " +
                               std::to_string(kOwn | 0x8005)));

  CTimeSignatureChunk time(2);
  time.SetSignature(3, 4, 0);
  RecordingScorePainter timePainter;
  time.Draw(timePainter, &item, 0x08, 1);
  // The time signature is centred in its item, (700 + 1500) / 2 = 1100, where the key used the
  // left edge.
  EXPECT_TRUE(Has(timePainter, DrawnLine("Time", {1100, 3, 4, 0})));
}

TEST(SymbolDrawing, BarlineDrawsItsKindNumberEndingAndJumps) {
  // Two fives meet here: the constructor's is the barline kind, second in the Barline call, while
  // the ending numbers come out fourth in the Volta call. The copy below tells them apart, as its
  // kind becomes 4 and its ending numbers stay 5.
  CBarlineChunk barline(1, nullptr, 5);
  barline.SetEndingNumbersDirect(5);
  barline.SetEndingCloseDirect(true);
  auto jump = std::make_unique<CJumpChunk>(2, 6);
  jump->SetPositionDirect(0x8800e00, 300);
  ASSERT_NE(barline.AttachJump(std::move(jump)), nullptr);
  RecordingScorePainter painter;
  painter.SetCurrentX(4000);
  barline.Draw(painter, nullptr, 0, 1);
  // Without columns it both starts and ends the line.
  EXPECT_TRUE(Has(painter, DrawnLine("Barline", {4000, 5, 1, 1})));
  EXPECT_TRUE(Has(painter, DrawnLine("Volta", {4000, 1, 1, 5, 1})));
  EXPECT_TRUE(Has(painter, DrawnLine("Jump", {300, 0x8800e00, 6})));
  EXPECT_EQ(painter.calls.front(), DrawnLine("PushColor", {0x08, -1, 0}));
  RecordingScorePainter withoutJumps;
  // The last argument decides about jumps: 1 above drew the jump, 0 here leaves it out.
  barline.Draw(withoutJumps, nullptr, 0, 0);
  EXPECT_FALSE(Has(withoutJumps, DrawnLine("Jump", {300, 0x8800e00, 6})));
  // The repeat-start copy at the next line's start.
  TDisplayItem copy;
  // With 0x40 in the item's value the barline is drawn as kind 4 instead of 5, and the last value
  // of its volta goes from 1 to 0.
  copy.value = 0x40;
  RecordingScorePainter copyPainter;
  barline.Draw(copyPainter, &copy, 0, 0);
  EXPECT_TRUE(Has(copyPainter, DrawnLine("Barline", {0, 4, 0, 1})));
  EXPECT_TRUE(Has(copyPainter, DrawnLine("Volta", {0, 0, 1, 5, 0})));
}

}  // namespace

namespace {

// Column 2's left barline belongs to both lines: it ends the first and starts the second. Which
// one is meant comes from the row in the display item, through the line set on that row, so the
// same chunk gives different flags for different items.
TEST(SymbolDrawing, BarlinesKnowTheirPlaceInThePageLineBeingDrawn) {
  ChordDocument d(3);
  CSystem* columns[] = {d.grid->GetSystem(0), d.grid->GetSystem(1), d.grid->GetSystem(2)};
  CPageLine first;
  first.AddColumn(columns[0]);
  first.AddColumn(columns[1]);
  CPageLine second;
  second.AddColumn(columns[2]);
  CStaffRow firstRow;
  firstRow.SetLine(&first);
  CStaffRow secondRow;
  secondRow.SetLine(&second);
  CBarlineChunk* within = columns[1]->GetLeftBarline();
  CBarlineChunk* between = columns[2]->GetLeftBarline();
  ASSERT_NE(within, nullptr);
  ASSERT_NE(between, nullptr);
  within->SetBarNumber(2);
  between->SetBarNumber(3);
  d.doc.GetProperties()->DeclareInt(8243, false, 1);

  struct TCase {
    const char* name;
    CBarlineChunk* barline;
    CStaffRow* row;
    bool start;
    bool end;
  };
  const TCase cases[] = {
      {"within a line", within, &firstRow, false, false},
      {"ending the first line", between, &firstRow, false, true},
      {"starting the second line", between, &secondRow, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDisplayItem item;
    item.row = c.row;
    RecordingScorePainter painter;
    c.barline->Draw(painter, &item, 0, 0);
    EXPECT_TRUE(Has(painter, DrawnLine("Barline", {0, c.barline->GetKind(), c.start, c.end})));
    // Option 1 numbers the bars at line starts only.
    EXPECT_EQ(Has(painter, DrawnLine("BarNumber", {0, c.barline->GetBarNumber()})), c.start);
  }
  // Any other choice numbers every barline but those ending a line.
  ASSERT_TRUE(d.doc.GetProperties()->SetPropInt(8243, 2));
  TDisplayItem item;
  item.row = &firstRow;
  RecordingScorePainter painter;
  within->Draw(painter, &item, 0, 0);
  EXPECT_TRUE(Has(painter, DrawnLine("BarNumber", {0, 2})));
}

TEST(SymbolDrawing, RequestsForTheMarkAreasDrawNoChord) {
  ChordDocument d;
  CStemChunk* chord = d.Chord(d.Column(0), 4, {0x8004});
  for (uint32_t flags : {0x200u, 0x400u}) {
    RecordingScorePainter painter;
    chord->Draw(painter, nullptr, flags, 0);
    EXPECT_TRUE(painter.calls.empty()) << flags;
  }
  // A damaged stroke count draws four strokes.
  TArticulations record = chord->GetArticulations();
  record.bytes[TArticulations::kTremoloStrokes] = 100;
  chord->SetArticulations(record);
  RecordingScorePainter painter;
  chord->Draw(painter, nullptr, 0, 0);
  // The 100 strokes come out as 4, the last value but one, which is why the end of the call is
  // compared. The duration code is 4 as well but stands second.
  EXPECT_TRUE(std::any_of(painter.calls.begin(), painter.calls.end(), [](const std::string& call) {
    return call.rfind("Stem ", 0) == 0 && call.ends_with(" 4 0");
  }));
}

}  // namespace

namespace {

TEST(SymbolDrawing, ShortRestsRaiseTheirDotsAndBareTablatureClefsDrawTheirGlyph) {
  MeasureDocument document(1, 1);
  CMeasure& measure = *document.Measure(0, 0);
  struct TCase {
    int32_t code;
    int32_t rise;
  };
  for (const TCase& c : {TCase{6, 1}, TCase{7, 3}, TCase{9, 3}}) {
    // Multiplying by the code gives the rests separate columns, at 0x6000, 0x7000 and 0x9000. Code
    // 6 has its dot one step up, as code 3 has in the earlier rest test; codes 7 and 9 raise it
    // three.
    CVerticalEventChunk* column = AddColumn(measure, document.doc.NewObjectId(), 0x1000 * c.code);
    CRestChunk* rest = AddRest(*column, document.doc.NewObjectId(), 0, c.code);
    ASSERT_NE(rest, nullptr);
    rest->SetDots(1);
    RecordingScorePainter painter;
    rest->Draw(painter, nullptr, 0, 0);
    EXPECT_TRUE(Has(painter, DrawnLine("RestDots", {column->GetX(), c.code, 1, rest->GetPosition() + c.rise}))) << c.code;
  }
  CClefChunk* clef = AddClef(measure, document.doc.NewObjectId(), 0x4000, kClefTablature);
  RecordingScorePainter painter;
  clef->Draw(painter, nullptr, 0, 0);
  EXPECT_TRUE(std::any_of(painter.calls.begin(), painter.calls.end(),
                          [](const std::string& call) { return call.rfind("Clef 11 ", 0) == 0; }));
}

}  // namespace
