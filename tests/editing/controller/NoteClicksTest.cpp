// Insert mode's clicks with note and rest tools on the laid-out rich sample:
// each is one undo step that undo takes back to the saved bytes, and a click
// that finds nothing to change records nothing.

#include <gtest/gtest.h>

#include <cmath>

#include "SampleClicks.h"
#include "editing/undo/CommandIds.h"
#include "notation/BeamChunkData.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

// One unit is one staff step: counting up from E4 at 0x88000, A4 is three steps higher (F, G, A),
// B4 four and C5 five.
constexpr int32_t kA4 = 0x88003;
constexpr int32_t kE4 = 0x88000;
constexpr int32_t kB4 = 0x88004;
constexpr int32_t kC5 = 0x88005;

// Looks at voice 0 alone and gives null when that voice holds something other than a stem chunk.
// The column itself must not be null.
CStemChunk* ChordOf(CVerticalEventChunk* column) { return DynCast<CStemChunk>(column->GetVoiceChunk(0)); }

TEST(NoteClicks, AToolOfTheChordsValueAddsAHeadAtANewPitchAndChangesTheChordAtAnOldOne) {
  struct Case {
    int32_t step;
    const char* label;
    int32_t heads;
  };
  // The chord starts with three heads, E4 among them. A4 is free, so the click makes a fourth
  // head; E4 is taken, so the count stays at three and the step is labelled as a change. A new
  // sample in each round keeps the first edit out of the second.
  for (const Case& k : {Case{kA4, "Add notehead", 4}, Case{kE4, "Change note", 3}}) {
    SampleClicks s;
    CStemChunk* chord = ChordOf(SampleClicks::FirstColumn(s.Measure(s.r.piano, 0, 0)));
    ASSERT_NE(chord, nullptr);
    s.Tools({cmd::kToolNote1_4});
    TDisplayItem* outline = SampleClicks::ItemOf(chord);
    ASSERT_NE(outline, nullptr);
    // PointAt takes the height as a step shifted left by 8 bits, unlike Empty and EmptyAt, which
    // take the plain step. The x is the middle of the chord's outline, so only the height differs
    // between the two cases.
    const TViewPoint point = s.PointAt(outline->row, (outline->left + outline->right) / 2, k.step << 8);
    (void)s.c->HitTest(point, false, false);
    // The hit test sets the touched item that the insert then acts on, so it has to come before
    // InsertWithTool.
    ASSERT_NE(s.c->GetTouchedItem(), nullptr);
    EXPECT_EQ(s.c->GetTouchedItem()->chunk, chord) << k.label;
    // Taken directly before the click, so that the comparison covers this insert and nothing done
    // while setting up.
    const ScoreState before = s.State();
    s.c->InsertWithTool(point, true);
    EXPECT_EQ(chord->GetHeadCount(), k.heads) << k.label;
    ExpectOneStep(s, before, k.label);
  }
  // The added head sounds through the player's preview.
  SampleClicks s;
  CStemChunk* chord = ChordOf(SampleClicks::FirstColumn(s.Measure(s.r.piano, 0, 0)));
  s.Tools({cmd::kToolNote1_4});
  TDisplayItem* outline = SampleClicks::ItemOf(chord);
  const TViewPoint point = s.PointAt(outline->row, (outline->left + outline->right) / 2, kA4 << 8);
  (void)s.c->HitTest(point, false, false);
  s.c->InsertWithTool(point, true);
  // One click gives one preview; the hit test before it must not sound anything.
  EXPECT_EQ(s.host.previews.size(), 1u);
}

TEST(NoteClicks, ARightClickOnAChordFlipsItsStem) {
  SampleClicks s;
  CStemChunk* chord = ChordOf(SampleClicks::FirstColumn(s.Measure(s.r.piano, 0, 0)));
  // The sign of the stored length carries the stem's direction, so a flip must negate it and keep
  // its size. It is read before the click because the chord is changed in place.
  const int32_t length = chord->GetStoredStemLength();
  s.Tools({cmd::kToolNote1_4});
  const TViewPoint point = s.Touch(SampleClicks::ItemOf(chord));
  ASSERT_EQ(s.c->GetTouchedItem()->chunk, chord);
  const ScoreState before = s.State();
  s.c->InsertWithTool(point, false);
  EXPECT_EQ(chord->GetStoredStemLength(), -length);
  ExpectOneStep(s, before, "Flip selected stems");
}

TEST(NoteClicks, ANewNoteAtTheLeftEdgeStandsAtPositionOneAndItsStepChoosesTheStem) {
  struct Case {
    int32_t step;
    bool primary;
    bool flipped;
  };
  // Below the third space the stem keeps the direction it is made with; a
  // right click turns the choice round.
  for (const Case& k : {Case{kB4, true, false}, Case{kC5, true, true}, Case{kB4, false, true}}) {
    SampleClicks s;
    CMeasure* empty = s.Measure(s.r.piano, 0, 3);
    // The bar must have no columns, otherwise the click could join an existing one and position 1
    // would prove nothing.
    ASSERT_EQ(empty->CountColumns(), 0);
    s.Tools({cmd::kToolNote1_4});
    CStaffRow* row = s.RowOf(empty);
    ASSERT_NE(row, nullptr);
    // The click lands a head's offset and one screen pixel into the bar: a
    // click names a pixel, which may start a little before the layout x
    // the point was made from.
    const int32_t pixel = static_cast<int32_t>(std::ceil(100.0 / s.c->GetPainter().GetZoom()));
    // The multiplication comes first because this is integer arithmetic: 9 / 8 alone would be 1
    // and lose the extra eighth. A staff space of 100 gives 112 plus the pixel.
    const int32_t headOffset = row->GetStaffSpace() * 9 / 8 + pixel;
    const TViewPoint point = s.Empty(empty, headOffset, k.step);
    const ScoreState before = s.State();
    s.c->InsertWithTool(point, k.primary);
    CVerticalEventChunk* column = SampleClicks::FirstColumn(empty);
    ASSERT_NE(column, nullptr) << k.step;
    EXPECT_EQ(column->GetPosition(), 1);
    CStemChunk* chord = ChordOf(column);
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->GetFirstHead()->GetPosition(), k.step);
    // A negative length means the stem was turned. B4 with the left button stays positive, C5 with
    // the left button turns negative, and B4 with the right button turns negative too.
    EXPECT_EQ(chord->GetStoredStemLength() < 0, k.flipped) << k.step << " " << k.primary;
    ExpectOneStep(s, before, "Insert note");
  }
}

TEST(NoteClicks, LeftAndRightBeamSwapAfterEachNote) {
  SampleClicks s;
  CMeasure* empty = s.Measure(s.r.piano, 0, 3);
  // Left Beam starts a beam. The tools are not set again before the second click, so that note can
  // only end the beam if the first insert has switched to Right Beam.
  s.Tools({cmd::kToolNote1_8, cmd::kToolLeftBeam});
  ASSERT_TRUE(s.view.tools.IsToolCheckedAndEnabled(cmd::kToolLeftBeam));
  const int32_t width = empty->GetSystem()->GetLayoutWidth();
  s.c->InsertWithTool(s.Empty(empty, width / 4, kB4), true);
  EXPECT_TRUE(s.view.tools.IsChecked(cmd::kToolRightBeam));
  EXPECT_FALSE(s.view.tools.IsChecked(cmd::kToolLeftBeam));
  // The first insert changed the layout, so the pages are drawn again before another point is
  // taken from them.
  s.Draw();
  s.c->InsertWithTool(s.Empty(empty, width / 2, kB4), true);
  EXPECT_TRUE(s.view.tools.IsChecked(cmd::kToolLeftBeam));
  EXPECT_FALSE(s.view.tools.IsChecked(cmd::kToolRightBeam));
  std::vector<CStemChunk*> chords;
  for (CMeasureChunk* chunk : empty->GetChunks()) {
    if (auto* column = DynCast<CVerticalEventChunk>(chunk)) chords.push_back(ChordOf(column));
  }
  ASSERT_EQ(chords.size(), 2u);
  ASSERT_NE(chords[0]->GetBeam(), nullptr);
  // Comparing pointers shows that both chords hang on one shared beam object, not on two beams
  // that look alike.
  EXPECT_EQ(chords[0]->GetBeam(), chords[1]->GetBeam());
  EXPECT_EQ(s.History().GetUndoCount(), 2u);
}

// "Right Beam" after an eighth without a beam beams the two; "Middle Beam"
// between two beams makes them one.
TEST(NoteClicks, RightBeamTakesTheEighthBeforeAndMiddleBeamJoinsTwoBeams) {
  SampleClicks s;
  CMeasure* empty = s.Measure(s.r.piano, 0, 3);
  const int32_t width = empty->GetSystem()->GetLayoutWidth();
  // Returns a snapshot in the order of the measure's chunks, so it has to be called again after an
  // insert before the new chord can be seen.
  auto chords = [&] {
    std::vector<CStemChunk*> found;
    for (CMeasureChunk* chunk : empty->GetChunks()) {
      if (auto* column = DynCast<CVerticalEventChunk>(chunk)) found.push_back(ChordOf(column));
    }
    return found;
  };
  s.Tools({cmd::kToolNote1_8});
  s.c->InsertWithTool(s.Empty(empty, width / 8, kB4), true);
  s.Draw();
  s.Tools({cmd::kToolNote1_8, cmd::kToolRightBeam});
  s.c->InsertWithTool(s.Empty(empty, width / 4, kB4), true);
  std::vector<CStemChunk*> made = chords();
  ASSERT_EQ(made.size(), 2u);
  ASSERT_NE(made[0]->GetBeam(), nullptr);
  EXPECT_EQ(made[0]->GetBeam(), made[1]->GetBeam());
  // Two more beamed after a gap, then one between with "Middle Beam".
  s.Draw();
  s.Tools({cmd::kToolNote1_8, cmd::kToolLeftBeam});
  // The clicks at 5/8 and 3/4 of the width leave a gap after the pair at 1/8 and 1/4. The later
  // click at 7/16 falls halfway between 1/4 and 5/8, so the new note comes between the two beams.
  s.c->InsertWithTool(s.Empty(empty, width * 5 / 8, kB4), true);
  s.Draw();
  s.c->InsertWithTool(s.Empty(empty, width * 3 / 4, kB4), true);
  made = chords();
  ASSERT_EQ(made.size(), 4u);
  ASSERT_NE(made[2]->GetBeam(), nullptr);
  // Without two separate beams here, the join below would pass without having joined anything.
  ASSERT_NE(made[2]->GetBeam(), made[0]->GetBeam());
  s.Draw();
  s.Tools({cmd::kToolNote1_8, cmd::kToolMiddleBeam});
  // Four inserts have already left steps of their own; they are cleared so that the joining note's
  // step stands alone.
  s.History().DeleteAll();
  const ScoreState before = s.State();
  s.c->InsertWithTool(s.Empty(empty, width * 7 / 16, kB4), true);
  made = chords();
  ASSERT_EQ(made.size(), 5u);
  CBeamChunkData* beam = made[0]->GetBeam();
  ASSERT_NE(beam, nullptr);
  // The whole list is compared, so the one beam must hold all five chords in measure order, with
  // the new note in the middle.
  EXPECT_EQ(beam->GetChords(), made);
  ExpectOneStep(s, before, "Insert note");
}

TEST(NoteClicks, AFullColumnAStepOffTheStaffOrAPlaceOutsideEveryMeasureRecordNothing) {
  SampleClicks s;
  CMeasure* first = s.Measure(s.r.piano, 0, 0);
  CVerticalEventChunk* column = SampleClicks::FirstColumn(first);
  s.Tools({cmd::kToolNote1_4});
  // Voices 2 and 3 fill the column.
  ASSERT_TRUE(s.c->InsertNoteInColumn(column, 4, kB4, 0, true, false));
  ASSERT_TRUE(s.c->InsertNoteInColumn(column, 4, kA4, 0, true, false));
  // -1 means no voice is free. This is checked first so that the refusal below comes from the full
  // column and not from some other cause.
  ASSERT_EQ(column->FindFreeVoice(), -1);
  s.History().DeleteAll();
  s.Draw();
  // One snapshot serves all three attempts, since each of them must leave the score as it was.
  const ScoreState before = s.State();
  EXPECT_FALSE(s.c->InsertNoteInColumn(column, 4, kB4, 0, true, false));
  ExpectNothing(s, before, "full column");

  CMeasure* empty = s.Measure(s.r.piano, 0, 3);
  // 30 steps above B4 is far beyond the staff, although the x lies in the middle of a valid empty
  // bar.
  s.c->InsertWithTool(s.EmptyAt(empty, 0.5, kB4 + 30), true);
  ExpectNothing(s, before, "step off the staff");

  CStaffRow* row = s.RowOf(empty);
  int32_t rowWidth = 0;
  // Adding up the widths of the row's measures gives its right end; the point 3000 units further
  // on lies in no measure.
  for (CMeasure* each : row->GetMeasures()) rowWidth += each->GetSystem()->GetLayoutWidth();
  const TViewPoint outside = s.PointAt(row, rowWidth + 3000, kB4 << 8);
  // Clears any item left from earlier, which the insert could otherwise act on instead of looking
  // at the point.
  s.c->SetTouchedItem(nullptr);
  s.c->InsertWithTool(outside, true);
  ExpectNothing(s, before, "outside every measure");
  // The refused inserts must close whatever transaction levels they opened, or later edits would
  // run inside a leftover one.
  EXPECT_EQ(s.d->doc.GetTransaction().GetNestingDepth(), 0);
}

TEST(NoteClicks, RestToolsInsertIntoAnEmptyMeasureAndChangeARest) {
  SampleClicks s;
  CMeasure* empty = s.Measure(s.r.piano, 0, 3);
  s.Tools({16425});  // a quarter rest
  const ScoreState before = s.State();
  s.c->InsertWithTool(s.EmptyAt(empty, 0.5, kB4), true);
  CVerticalEventChunk* column = SampleClicks::FirstColumn(empty);
  ASSERT_NE(column, nullptr);
  auto* rest = DynCast<CRestChunk>(column->GetVoiceChunk(0));
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->GetDurationCode(), 4);
  ExpectOneStep(s, before, "Insert rest");

  // The double-dotted rest of the third bar takes the tool's value.
  SampleClicks t;
  CVerticalEventChunk* restColumn = SampleClicks::FirstColumn(t.Measure(t.r.piano, 0, 2));
  auto* dotted = DynCast<CRestChunk>(restColumn->GetVoiceChunk(0));
  ASSERT_NE(dotted, nullptr);
  t.Tools({16425});
  const TViewPoint point = t.Touch(SampleClicks::ItemOf(dotted));
  ASSERT_NE(t.c->GetTouchedItem(), nullptr);
  ASSERT_EQ(t.c->GetTouchedItem()->chunk, dotted);
  const ScoreState restBefore = t.State();
  t.c->InsertWithTool(point, true);
  // Read through the same pointer as before the click: the rest is changed in place, taking the
  // quarter's code 4 and losing both its dots.
  EXPECT_EQ(dotted->GetDurationCode(), 4);
  EXPECT_EQ(dotted->GetDots(), 0);
  ExpectOneStep(t, restBefore, "Change rest");
}

TEST(NoteClicks, AccessoriesOfTheTouchedChord) {
  struct Case {
    std::vector<int> tools;
    const char* label;
  };
  const std::vector<Case> cases = {
      {{16433}, "Change number of dots"},      // double dot
      {{16434}, "Change articulation"},        // staccato
      {{16439}, "Insert fermata"},
  };
  // Every case gets its own sample, so dots or marks from one tool cannot affect the next.
  for (const Case& k : cases) {
    SampleClicks s;
    CStemChunk* chord = ChordOf(SampleClicks::FirstColumn(s.Measure(s.r.piano, 0, 0)));
    s.Tools(k.tools);
    const TViewPoint point = s.Touch(SampleClicks::ItemOf(chord));
    ASSERT_NE(s.c->GetTouchedItem(), nullptr) << k.label;
    ASSERT_EQ(s.c->GetTouchedItem()->chunk, chord) << k.label;
    const ScoreState before = s.State();
    s.c->InsertWithTool(point, true);
    ExpectOneStep(s, before, k.label);
  }
  // A sharp on the E4 head.
  SampleClicks s;
  CStemChunk* chord = ChordOf(SampleClicks::FirstColumn(s.Measure(s.r.piano, 0, 0)));
  CNoteChunk* e4 = chord->FindNoteAtPosition(kE4);
  ASSERT_NE(e4, nullptr);
  s.Tools({16416});
  // Touches the head's own item, not the chord's outline, so that the accidental goes to this one
  // note.
  const TViewPoint point = s.Touch(SampleClicks::ItemOf(e4));
  ASSERT_EQ(s.c->GetTouchedItem()->chunk, e4);
  const ScoreState before = s.State();
  s.c->InsertWithTool(point, true);
  EXPECT_EQ(e4->GetAccidental(), 128);
  ExpectOneStep(s, before, "Insert accidental");
}

}  // namespace

// A tremolo tool clicked on a chord joins it to the chord before it of the
// same value in one step "Insert tremolo", with the tool's strokes; a chord
// with nothing to alternate with refuses the tool.
TEST(NoteClicks, ATremoloToolJoinsAChordToTheOneBefore) {
  constexpr int kThreeStrokes = 16566;
  SampleClicks s;
  CStemChunk* second = nullptr;
  CStemChunk* lonely = nullptr;
  // Scans the piano's top staff until it has both a chord that can form a tremolo and one that
  // cannot, keeping the first of each kind.
  for (int32_t c = 0; c < s.r.piano->GetGrid()->GetSystemCount() && !(second && lonely); ++c) {
    for (CMeasureChunk* chunk : s.Measure(s.r.piano, 0, c)->GetChunks()) {
      const auto* column = DynCast<CVerticalEventChunk>(chunk);
      auto* chord = column ? DynCast<CStemChunk>(column->GetVoiceChunk(0)) : nullptr;
      // Leaves out chords that would spoil the choice: other kinds of stem chunk, chords already
      // in a tremolo, and those without a drawn item to click on.
      if (!chord || chord->GetTag() != tags::kStem || chord->HasTremolo() || !SampleClicks::ItemOf(chord)) continue;
      if (chord->FindTremoloCandidate()) {
        if (!second) second = chord;
      } else if (!lonely) {
        lonely = chord;
      }
    }
  }
  ASSERT_NE(second, nullptr);
  ASSERT_NE(lonely, nullptr);
  // Fetched before the edit, because the search may answer differently once the two chords are
  // joined.
  CStemChunk* first = second->FindTremoloCandidate();

  s.Tools({kThreeStrokes});
  ScoreState before = s.State();
  s.c->InsertWithTool(s.Touch(SampleClicks::ItemOf(lonely)), true);
  ExpectNothing(s, before, "a chord without one to alternate with");

  // The refused click laid the pages out again: they are drawn anew.
  s.Draw();
  before = s.State();
  s.c->InsertWithTool(s.Touch(SampleClicks::ItemOf(second)), true);
  ASSERT_NE(second->GetTremolo(), nullptr);
  // The order matters: the earlier chord becomes the first of the pair and the clicked one the
  // second.
  EXPECT_EQ(second->GetTremolo()->GetFirstChord(), first);
  EXPECT_EQ(second->GetTremolo()->GetSecondChord(), second);
  EXPECT_EQ(second->GetTremolo()->GetCount(), 3);
  ExpectOneStep(s, before, "Insert tremolo");
}
