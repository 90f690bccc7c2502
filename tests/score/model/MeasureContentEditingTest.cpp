// Editing what a measure holds: splitting and joining bars, deleting by
// range, span markers left without columns, notes and rests placed at a
// fraction of the bar, and the loops over selected chords. Every edit is
// undone through the recording transaction and the measures compared with
// their state before.

#include "notation/MeasureSymbols.h"
#include <gtest/gtest.h>
#include <algorithm>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/SlurChunkData.h"
#include "notation/NoteAccidentals.h"
#include "notation/NoteChunk.h"
#include "notation/TempoMarkChunk.h"
#include "score/MeasureTestSupport.h"
#include "score/chunks/StoredMeasureChunk.h"
#include "score/model/PasteOptions.h"

namespace {

// A grid with one staff and the given number of measures, so Measure(0, c) reaches every bar of
// it.
struct ContentDocument : MeasureDocument {
  explicit ContentDocument(int32_t columns = 3) : MeasureDocument(1, columns) {}
  CEditTransaction& T() { return Transaction(); }
  uint32_t NewId() { return doc.NewObjectId(); }
};

// Tag, position and voices of every chunk, measure by measure.
std::string Describe(const CMeasure& measure) {
  // This text is what the undo checks compare. It holds order, hexadecimal positions, duration
  // codes, dots, page rectangle, visibility and repeat sign; tests about pitches or articulations
  // check those themselves.
  std::ostringstream out;
  for (const CMeasureChunk* chunk : measure.GetChunks()) {
    out << TagToString(chunk->GetTag()) << "@" << std::hex << chunk->GetPosition() << std::dec;
    if (const auto* column = dynamic_cast<const CVerticalEventChunk*>(chunk)) {
      // Empty slots are skipped but the slot number is printed, so a voice that lands in another
      // slot shows as a difference.
      for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        const CDurationChunk* voice = column->GetVoiceChunk(slot);
        if (voice) out << " v" << slot << ":" << TagToString(voice->GetTag()) << voice->GetDurationCode() << "."
                       << voice->GetDots();
      }
    }
    out << "; ";
  }
  const TPageImageRect& rect = measure.GetPageImageRect();
  out << "rect " << rect.pageIndex << " " << rect.left << "-" << rect.right << " visible " << measure.IsVisible()
      << " repeat " << measure.IsRepeatLast();
  return out.str();
}

std::string DescribeAll(const ContentDocument& d) {
  std::string all;
  for (int32_t c = 0; c < d.grid->GetSystemCount(); ++c) all += Describe(*d.Measure(0, c)) + "\n";
  // Spans belong to the staff and not to a measure, so a slur lost or left behind would otherwise
  // show only through its markers.
  all += "spans " + std::to_string(d.grid->GetStaff(0)->GetSpans().size());
  return all;
}

// Runs the edit as one undo step; undoing it gives the state before. Redo
// makes what the edit made anew: it is looked up again afterwards.
template <typename Edit>
void EditAndUndo(ContentDocument& d, Edit edit) {
  // The edit runs once; Redo replays the record and not the function. The document is left in the
  // edited state, which is what callers examine afterwards.
  const std::string before = DescribeAll(d);
  {
    // The block closes the edit level before the undo count is read.
    CEditLevel level(d.T(), 1);
    edit();
  }
  // Counts the whole history, so nothing may have been recorded before the call. Setup either
  // leaves no undo step or is followed by DeleteAll. A failing ASSERT leaves only this helper; the
  // calling test goes on.
  ASSERT_EQ(d.History().GetUndoCount(), 1u);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(DescribeAll(d), before);
  ASSERT_TRUE(d.History().Redo());
}

// The array type takes exactly four characters and the terminator, so a tag of another length does
// not compile. The measure owns the marker; the returned pointer is only for looking at it.
CLongChunkEnd* AddMarker(ContentDocument& d, CMeasure& measure, const char (&tag)[5], uint32_t spanId,
                         int32_t position) {
  auto ownedMarker = std::make_unique<CLongChunkEnd>(d.NewId(), MakeTag(tag));
  ownedMarker->SetStoredSpanId(spanId);
  ownedMarker->SetPosition(position);
  auto* marker = measure.AddChunk(std::move(ownedMarker));
  return marker;
}

// A slur on the staff from the first measure to the second.
CSlurChunkData* AddSlur(ContentDocument& d, CMeasure& from, int32_t fromPosition, CMeasure& to,
                        int32_t toPosition) {
  // The slur and its markers refer to each other by id, which fixes the order: the slur is made
  // first so that the markers can store its id, then it gets theirs, and FixSpanLinks turns the
  // ids into links.
  auto* slur = d.grid->GetStaff(0)->AddSpan(std::make_unique<CSlurChunkData>(d.NewId()));
  const CLongChunkEnd* start = AddMarker(d, from, "slu[", slur->GetId(), fromPosition);
  const CLongChunkEnd* end = AddMarker(d, to, "slu]", slur->GetId(), toPosition);
  slur->SetStoredMarkerIds(start->GetId(), end->GetId());
  // As a load leaves it: linked to its markers, with its segments.
  d.grid->GetStaff(0)->FixSpanLinks();
  return slur;
}

CDurationChunk* FirstVoiceIn(const CMeasure& measure, int32_t slot) {
  // A measure without columns gives null here, because a dynamic_cast of a null pointer yields
  // null.
  const auto* column = dynamic_cast<const CVerticalEventChunk*>(measure.FindFirstChunk(tags::kVertical));
  return column ? column->GetVoiceChunk(slot) : nullptr;
}

// Looks a chunk up by id and not by position. Tests use it for chunks an edit moves between
// measures, where a pointer taken earlier may no longer hold after undo and redo.
CMeasureChunk* ChunkAt(const CMeasure& measure, uint32_t id) {
  for (CMeasureChunk* chunk : measure.GetChunks()) {
    if (chunk->GetId() == id) return chunk;
  }
  return nullptr;
}

TEST(MeasureContentEditing, SplitSpreadsBothHalvesOverTheBarAndCutsThePageRectangle) {
  ContentDocument d;
  CMeasure* measure = d.Measure(0, 0);
  CMeasure* next = d.Measure(0, 1);
  CVerticalEventChunk* left = AddColumn(*measure, d.NewId(), 0x2000);
  CVerticalEventChunk* right = AddColumn(*measure, d.NewId(), 0x6000);
  TPageImageRect rect;
  rect.Set(0, 100, 10, 300, 50);
  measure->SetPageImageRectDirect(rect);
  // Split takes its place in the column's own width units, so the middle of the content is the
  // inset plus half the content width, not half the nominal width.
  const int32_t middle = measure->GetColumnInset() + measure->GetColumnContentWidth() / 2;
  EditAndUndo(d, [&] { measure->Split(middle, next, d.T()); });
  EXPECT_EQ(left->GetMeasure(), measure);
  // The left half is stretched over the full bar: 0x2000 of 0x4000 becomes 0x4000. On the right,
  // 0x6000 lies 0x2000 past the cut and also doubles to 0x4000.
  EXPECT_EQ(left->GetPosition(), 0x4000);
  EXPECT_EQ(right->GetMeasure(), next);
  EXPECT_EQ(right->GetPosition(), 0x4000);
  // The page rectangle is 200 wide and is cut in proportion to the nominal width, inset included.
  // Multiplying before dividing keeps the integer result from collapsing to 0.
  const int32_t cut = 100 + 200 * middle / measure->GetColumnNominalWidth();
  EXPECT_EQ(measure->GetPageImageRect().right, cut);
  EXPECT_EQ(next->GetPageImageRect().left, cut);
  EXPECT_EQ(next->GetPageImageRect().right, 300);
  EXPECT_EQ(next->GetPageImageRect().pageIndex, 0);
}

// A split at or beyond the bar's edges divides by nothing and places no
// chunk outside the bar.
TEST(MeasureContentEditing, SplitAtTheEdgesKeepsPositionsInsideTheBar) {
  // Left of the bar, on its left edge, and far past its right edge. The columns stand at both
  // extremes, 0 and 0x8000, where a wrong scale would push them out first.
  for (int32_t x : {-5000, 0, 1 << 30}) {
    ContentDocument d;
    CMeasure* measure = d.Measure(0, 0);
    AddColumn(*measure, d.NewId(), 0);
    AddColumn(*measure, d.NewId(), 0x8000);
    measure->Split(x, d.Measure(0, 1), d.T());
    for (const CMeasure* m : {measure, d.Measure(0, 1)}) {
      for (const CMeasureChunk* chunk : m->GetChunks()) {
        EXPECT_GE(chunk->GetPosition(), 0) << x;
        EXPECT_LE(chunk->GetPosition(), 0x8000) << x;
      }
    }
    // Which bar a column ends up in is left open; together the two bars must still hold both.
    EXPECT_EQ(measure->GetChunks().size() + d.Measure(0, 1)->GetChunks().size(), 2u) << x;
  }
}

TEST(MeasureContentEditing, JoinOfEqualBarsPutsEachInItsHalf) {
  ContentDocument d;
  CMeasure* measure = d.Measure(0, 0);
  CMeasure* other = d.Measure(0, 1);
  // Equal widths give each bar half of the joined one: 0x4000 shrinks to 0x2000, and in the second
  // bar the same position becomes 0x4000 + 0x2000 = 0x6000.
  d.grid->GetSystem(0)->SetWidth(9000);
  d.grid->GetSystem(1)->SetWidth(9000);
  // Texts: time columns keep their own order of times.
  auto ownedMine = std::make_unique<CStoredMeasureChunk>(d.NewId(), MakeTag("expr"));
  auto ownedTheirs = std::make_unique<CStoredMeasureChunk>(d.NewId(), MakeTag("expr"));
  ownedMine->SetPosition(0x4000);
  ownedTheirs->SetPosition(0x4000);
  auto* mine = measure->AddChunk(std::move(ownedMine));
  auto* theirs = other->AddChunk(std::move(ownedTheirs));
  EditAndUndo(d, [&] { measure->JoinWith(*other, d.T(), false); });
  EXPECT_EQ(mine->GetPosition(), 0x2000);
  EXPECT_EQ(theirs->GetMeasure(), measure);
  EXPECT_EQ(theirs->GetPosition(), 0x6000);
}

TEST(MeasureContentEditing, SlurStartInABarWithoutColumnsMovesOnToTheNextBar) {
  ContentDocument d;
  CMeasure* first = d.Measure(0, 0);
  CMeasure* second = d.Measure(0, 1);
  AddColumn(*second, d.NewId(), 0x3000);
  CSlurChunkData* slur = AddSlur(d, *first, 0x1000, *second, 0x7000);
  // The id is taken before the edit, since the marker has to be found again in the other measure
  // after undo and redo.
  const uint32_t startId = slur->GetStoredMarkerId(false);
  EditAndUndo(d, [&] { first->FixSpanMarkersAtStart(d.T(), nullptr); });
  CMeasureChunk* start = ChunkAt(*second, startId);
  ASSERT_NE(start, nullptr);
  // One step before the column at 0x3000, so the slur still starts ahead of the first notes of the
  // bar.
  EXPECT_EQ(start->GetPosition(), 0x2fff);
  EXPECT_EQ(ChunkAt(*first, startId), nullptr);
}

TEST(MeasureContentEditing, SlurWithBothEndsInABarWithoutColumnsGoesWithItsMarkers) {
  ContentDocument d;
  CMeasure* first = d.Measure(0, 0);
  AddSlur(d, *first, 0x1000, *first, 0x7000);
  CRemovedList removed;
  EditAndUndo(d, [&] {
    removed.clear();
    first->FixSpanMarkersAtStart(d.T(), &removed);
  });
  EXPECT_TRUE(first->GetChunks().empty());
  EXPECT_TRUE(d.grid->GetStaff(0)->GetSpans().empty());
  // Only the size is read. The edit has been undone and redone by now, so the entries themselves
  // are not followed.
  EXPECT_EQ(removed.size(), 3u);
}

TEST(MeasureContentEditing, DeletedMeasureHandsOnItsKeyAndItsClefChange) {
  ContentDocument d;
  CMeasure* first = d.Measure(0, 0);
  CMeasure* second = d.Measure(0, 1);
  {
    CEditLevel level(d.T(), 1);
    CKeySignatureChunk* key = InsertKeySignature(d.T(), d.NewId(), first);
    ASSERT_NE(key, nullptr);
    key->ChangeKey(d.T(), 2, 128, 1);
    ASSERT_NE(InsertClef(d.T(), first, 0x4000, d.NewId()), nullptr);
    // The clef is fetched again by its tag, which is what makes the static_cast valid. The bass at
    // 0x4000 is the one in force when the bar ends.
    static_cast<CClefChunk*>(first->FindLastChunk(tags::kClef))->SetClefType(d.T(), CClefChunk::kBass);
  }
  // The second measure must only inherit the key at this point; otherwise owning one after the
  // deletion would prove nothing.
  ASSERT_FALSE(second->OwnsKeySignature());
  {
    CEditLevel level(d.T(), 1);
    first->DeleteUndoable(d.T());
  }
  ASSERT_TRUE(second->OwnsKeySignature());
  EXPECT_EQ(second->GetKeySignature()->GetCount(), 2);
  EXPECT_EQ(second->GetKeySignature()->GetKind(), 128);
  // The clef change stood in the middle of the deleted bar. The next bar was read in bass because
  // of it, so it now needs that clef at its own start.
  const CClefChunk* clef = second->FindStartClefChunk();
  ASSERT_NE(clef, nullptr);
  EXPECT_EQ(clef->GetKind(), CClefChunk::kBass);
}

TEST(MeasureContentEditing, DeleteChunksInRangeSparesSpanMarkersUnlessForced) {
  ContentDocument d;
  CMeasure* measure = d.Measure(0, 0);
  AddColumn(*measure, d.NewId(), 0x1000);
  auto text = std::make_unique<CExpressionChunk>(d.NewId());
  text->SetPosition(0x3000);
  measure->AddChunk(std::move(text));
  AddSlur(d, *measure, 0x2000, *d.Measure(0, 1), 0x2000);
  // The range reaches past both ends of the bar, and tag 0 does not narrow the choice: the column
  // and the text both go although their tags differ.
  EditAndUndo(d, [&] { measure->DeleteChunksInRange(d.T(), 0, -10, 0x9000, false, false); });
  // The start marker and the slur's segment in this bar stay.
  ASSERT_EQ(measure->GetChunks().size(), 2u);
  EXPECT_EQ(measure->GetChunks().front()->GetTag(), MakeTag("slu["));
  EXPECT_EQ(measure->GetChunks().back()->GetTag(), MakeTag("slu~"));
  // The same tag 0 with the last argument true takes the marker and the segment as well.
  measure->DeleteChunksOfTag(d.T(), 0, true);
  EXPECT_TRUE(measure->GetChunks().empty());
}

TEST(MeasureContentEditing, ClearWithHideLeavesAnEmptyHiddenBarWithoutRepeatSign) {
  ContentDocument d;
  CMeasure* measure = d.Measure(0, 0);
  CStemChunk* chord = AddChord(*AddColumn(*measure, d.NewId(), 0x1000), d.NewId(), 0);
  chord->NewHead(d.NewId());
  measure->SetMidiFlag(true);
  EditAndUndo(d, [&] { measure->Clear(d.T(), true); });
  EXPECT_TRUE(measure->GetChunks().empty());
  EXPECT_FALSE(measure->IsVisible());
  EXPECT_FALSE(measure->IsRepeatLast());
}

TEST(MeasureContentEditing, RemoveEmptyObjectsDropsColumnsLeftWithoutNotes) {
  ContentDocument d;
  CMeasure* measure = d.Measure(0, 0);
  // A chord without a head. The chord is empty, and once it goes its column is empty too, so both
  // disappear; the column at 0x5000 has a head and stays.
  AddChord(*AddColumn(*measure, d.NewId(), 0x1000), d.NewId(), 0);
  CVerticalEventChunk* kept = AddColumn(*measure, d.NewId(), 0x5000);
  AddChord(*kept, d.NewId(), 0)->NewHead(d.NewId());
  EditAndUndo(d, [&] { measure->RemoveEmptyObjects(d.T()); });
  ASSERT_EQ(measure->GetChunks().size(), 1u);
  EXPECT_EQ(measure->GetChunks().front(), kept);
}

// A duration mask with the duration code and the number of dots it is expected to give.
struct MaskCase {
  int32_t mask;
  int32_t code;
  int32_t dots;
};

TEST(MeasureContentEditing, InsertAtAFractionDecodesTheDurationMask) {
  // The highest bit gives the code and each next lower bit adds a dot: 128 is code 4, 128 + 64 is
  // code 4 with one dot, and 256 + 128 + 64 is code 3 with two. Masks 0 and 1 fall back to code 4
  // without dots.
  const MaskCase cases[] = {{128 + 64, 4, 1}, {0, 4, 0}, {1, 4, 0}, {1024, 1, 0}, {4, 9, 0}, {256 + 128 + 64, 3, 2}};
  for (const MaskCase& c : cases) {
    ContentDocument d;
    CMeasure* measure = d.Measure(0, 0);
    // ASSERT inside the lambda ends only the lambda, so the chord is checked for null again below.
    EditAndUndo(d, [&] { ASSERT_NE(measure->InsertNoteAt(d.T(), 67, 0.25, c.mask, 1), nullptr) << c.mask; });
    auto* chord = dynamic_cast<CStemChunk*>(FirstVoiceIn(*measure, 1));
    ASSERT_NE(chord, nullptr) << c.mask;
    ASSERT_EQ(chord->GetHeadCount(), 1) << c.mask;
    const CNoteChunk* note = chord->GetFirstHead();
    EXPECT_EQ(chord->GetDurationCode(), c.code) << c.mask;
    EXPECT_EQ(chord->GetDots(), c.dots) << c.mask;
    // A quarter of the bar: 0.25 * 0x8000 = 0x2000.
    EXPECT_EQ(chord->GetColumn()->GetPosition(), 0x2000) << c.mask;
    EXPECT_EQ(note->GetMidiPitch(false), 67) << c.mask;
  }
}

TEST(MeasureContentEditing, InsertAtAFractionJoinsTheChordOfTheSameValueAndRefusesAnotherKind) {
  ContentDocument d;
  CMeasure* measure = d.Measure(0, 0);
  CNoteChunk* first = measure->InsertNoteAt(d.T(), 60, 0.0, 128, 0);
  CNoteChunk* second = measure->InsertNoteAt(d.T(), 64, 0.0, 128, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetStem(), second->GetStem());
  EXPECT_EQ(first->GetStem()->GetHeadCount(), 2);
  // Another duration in a voice that already has a chord at this time is refused with null; the
  // chord is not changed to fit.
  EXPECT_EQ(measure->InsertNoteAt(d.T(), 64, 0.0, 256, 0), nullptr);
  EXPECT_EQ(measure->InsertRestAt(d.T(), 0.0, 128, 0), nullptr);
  // Voice 2 is still free at this time, so the rest goes in; the note tried next in the same voice
  // is refused because the rest is there.
  ASSERT_NE(measure->InsertRestAt(d.T(), 0.0, 128, 2), nullptr);
  EXPECT_EQ(measure->InsertNoteAt(d.T(), 64, 0.0, 128, 2), nullptr);
  EXPECT_EQ(measure->InsertNoteAt(d.T(), 64, 0.0, 128, 7), nullptr);
}

TEST(MeasureContentEditing, WholeBarRestStandsInTheMiddleOfTheBar) {
  ContentDocument d;
  CMeasure* measure = d.Measure(0, 0);
  EditAndUndo(d, [&] { ASSERT_NE(measure->InsertWholeBarRest(d.T()), nullptr); });
  const CDurationChunk* rest = FirstVoiceIn(*measure, 0);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->GetTag(), tags::kRest);
  // Code 2 is one step longer than the half note's code 3, so it is a whole rest.
  EXPECT_EQ(rest->GetDurationCode(), 2);
  EXPECT_EQ(rest->GetVoice(), 0);
  EXPECT_EQ(rest->GetColumn()->GetPosition(), 0x4000);
}

TEST(MeasureContentEditing, SelectedChordsToggleAndResetTheirArticulations) {
  ContentDocument d;
  CMeasure* measure = d.Measure(0, 0);
  CVerticalEventChunk* column = AddColumn(*measure, d.NewId(), 0x1000);
  CStemChunk* selected = AddChord(*column, d.NewId(), 0);
  CStemChunk* other = AddChord(*column, d.NewId(), 1);
  // Only this chord is selected. The other stands in the same column, which shows that the loops
  // go by chord and not by column.
  selected->Select();
  const TArticulations plain = selected->GetArticulations();
  EXPECT_EQ(measure->CountSelectedColumns(), 1);
  {
    CEditLevel level(d.T(), 1);
    measure->ToggleSelectedArticulation(d.T(), 1, true);
    measure->ToggleSelectedArticulation(d.T(), 14, true);
  }
  // Articulation 1 lands in byte 0, 14 in byte 5 and 15 in byte 6.
  EXPECT_EQ(selected->GetArticulations().bytes[0], 1);
  EXPECT_EQ(selected->GetArticulations().bytes[5], 1);
  EXPECT_EQ(other->GetArticulations(), plain);
  {
    CEditLevel level(d.T(), 1);
    measure->ToggleSelectedArticulation(d.T(), 15, true);
  }
  // A mordent and an inverted mordent exclude each other.
  EXPECT_EQ(selected->GetArticulations().bytes[5], 0);
  EXPECT_EQ(selected->GetArticulations().bytes[6], 1);
  {
    CEditLevel level(d.T(), 1);
    measure->ResetSelectedArticulations(d.T());
  }
  EXPECT_EQ(selected->GetArticulations(), plain);
  // Three edit levels were closed above. This takes back the reset, so the state after the second
  // level returns, and the two undos below take back the toggles.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(selected->GetArticulations().bytes[6], 1);
  ASSERT_TRUE(d.History().Undo());
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(selected->GetArticulations(), plain);
}

TEST(MeasureContentEditing, PasteBeyondABarStartsInALaterMeasureAndRecordsWhereItWent) {
  ContentDocument d(4);
  const CMeasure* source = d.Measure(0, 0);
  // Measures of a new grid are hidden until shown.
  ASSERT_FALSE(d.Measure(0, 1)->IsVisible());
  d.Measure(0, 0)->SetVisibleDirect(true);
  d.Measure(0, 0)->SetMidiFlag(true);
  CPasteAssociationsMap map;
  // 0xA000 is one full bar of 0x8000 plus 0x2000, so counted from the second measure the paste
  // begins at 0x2000 in the third.
  EditAndUndo(d, [&] { source->PasteInto(d.Measure(0, 1), d.T(), map, nullptr, 0xA000); });
  EXPECT_EQ(map.FindAtPosition(source->GetId(), 0), d.Measure(0, 2));
  // With the shift of 0x2000, source position 0x5fff falls on 0x7fff, the last place in the third
  // measure, and 0x6000 falls on 0x8000, which is already the start of the fourth.
  EXPECT_EQ(map.FindAtPosition(source->GetId(), 0x5fff), d.Measure(0, 2));
  EXPECT_EQ(map.FindAtPosition(source->GetId(), 0x6000), d.Measure(0, 3));
  // An id that was not pasted has no entry and gives null.
  EXPECT_EQ(map.FindAtPosition(source->GetId() + 1000, 0), nullptr);
  EXPECT_EQ(map.Find(d.grid->GetStaff(0)->GetId()), d.grid->GetStaff(0));
  EXPECT_TRUE(d.Measure(0, 2)->IsVisible());
  // The repeat sign goes only with a paste from the start of the bar.
  EXPECT_FALSE(d.Measure(0, 2)->IsRepeatLast());
  // The paste passed over the second measure, so its visibility must not change.
  EXPECT_FALSE(d.Measure(0, 1)->IsVisible());
}

TEST(MeasureContentEditing, PasteFromTheStartBringsTheRepeatSignAndTheKey) {
  ContentDocument d(4);
  CMeasure* source = d.Measure(0, 0);
  {
    CEditLevel level(d.T(), 1);
    InsertKeySignature(d.T(), d.NewId(), source)->ChangeKey(d.T(), 3, 32, 1);
    // Without this the key of the first measure would run on into the third, and the paste would
    // have no key to bring.
    d.Measure(0, 1)->SetKeySignature(d.T(), 0, 128, false);
  }
  source->SetMidiFlag(true);
  // The setup above was recorded as an undo step; EditAndUndo expects to find exactly one, its
  // own.
  d.History().DeleteAll();
  CPasteAssociationsMap map;
  TPasteOptions options;
  options.wholeCopy = 1;
  EditAndUndo(d, [&] { source->PasteInto(d.Measure(0, 2), d.T(), map, &options, 0); });
  CMeasure* destination = d.Measure(0, 2);
  EXPECT_TRUE(destination->IsRepeatLast());
  ASSERT_TRUE(destination->OwnsKeySignature());
  EXPECT_EQ(destination->GetKeySignature()->GetCount(), 3);
  EXPECT_EQ(destination->GetKeySignature()->GetKind(), 32);
  // Pasted without a shift, the whole source bar maps to one measure, up to its last position.
  EXPECT_EQ(map.FindAtPosition(source->GetId(), 0x7fff), destination);
}

TEST(MeasureContentEditing, TieChainRangeFollowsTiesMeasureByMeasure) {
  ContentDocument d(4);
  CNoteChunk* heads[4] = {};
  for (int32_t c = 0; c < 4; ++c) {
    heads[c] = AddChord(*AddColumn(*d.Measure(0, c), d.NewId(), 0x1000), d.NewId(), 0)->NewHead(d.NewId());
  }
  ASSERT_NE(heads[0]->TieToDefault(d.T(), heads[1], false), nullptr);
  ASSERT_NE(heads[1]->TieToDefault(d.T(), heads[2], false), nullptr);
  CMeasure* first = nullptr;
  CMeasure* last = nullptr;
  // Asked from the middle of the chain: the ties are followed backward to the first measure and
  // forward to the third.
  d.Measure(0, 1)->GetTieChainRange(first, last);
  EXPECT_EQ(first, d.Measure(0, 0));
  EXPECT_EQ(last, d.Measure(0, 2));
  // No tie touches the fourth measure, so it is both ends of its own range. The variables still
  // hold the earlier answer and have to be overwritten.
  d.Measure(0, 3)->GetTieChainRange(first, last);
  EXPECT_EQ(first, d.Measure(0, 3));
  EXPECT_EQ(last, d.Measure(0, 3));
}

TEST(MeasureContentEditing, DynamicsOfOneLevelTakeTheVolume) {
  ContentDocument d;
  CMeasure* measure = d.Measure(0, 0);
  auto ownedForte = std::make_unique<CDynaSymbolChunk>(d.NewId(), 11);
  auto ownedPiano = std::make_unique<CDynaSymbolChunk>(d.NewId(), 5);
  ownedForte->SetVolume(100);
  ownedPiano->SetVolume(40);
  auto* forte = measure->AddChunk(std::move(ownedForte));
  auto* piano = measure->AddChunk(std::move(ownedPiano));
  {
    CEditLevel level(d.T(), 1);
    // The volume comes first and the level second: dynamics of level 11 get volume 110, and the
    // one of level 5 keeps its 40.
    measure->SetDynamicsVolumes(d.T(), 110, 11);
  }
  EXPECT_EQ(forte->GetVolume(), 110);
  EXPECT_EQ(piano->GetVolume(), 40);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(forte->GetVolume(), 100);
}

// All marks share the same beat unit, so their beats per minute can be compared directly.
CTempoMarkChunk* AddTempoMark(ContentDocument& d, CMeasure& measure, int32_t beats) {
  auto ownedMark = std::make_unique<CTempoMarkChunk>(d.NewId());
  ownedMark->SetTempo(4, 0, beats, true);
  auto* mark = measure.AddChunk(std::move(ownedMark));
  return mark;
}

TEST(MeasureContentEditing, CompressTempoMarksMovesThemTowardTheMiddleWithinTheirRange) {
  ContentDocument d;
  CMeasure* measure = d.Measure(0, 0);
  CTempoMarkChunk* slow = AddTempoMark(d, *measure, 40);
  CTempoMarkChunk* fast = AddTempoMark(d, *measure, 180);
  CTempoMarkChunk* middle = AddTempoMark(d, *measure, 100);
  // Factors 1.0 and 0.0 are refused: the call returns false and leaves no undo step.
  EXPECT_FALSE(measure->CompressTempoMarks(d.T(), 1.0));
  EXPECT_FALSE(measure->CompressTempoMarks(d.T(), 0.0));
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
  {
    CEditLevel level(d.T(), 1);
    EXPECT_TRUE(measure->CompressTempoMarks(d.T(), 0.5));
  }
  // The middle of the slowest and fastest mark is (40 + 180) / 2 = 110. Factor 0.5 goes half the
  // way there: 40 becomes 75 and 100 becomes 105. For 180 the plain sum gives 145, while the value
  // held here is 146.
  EXPECT_EQ(slow->GetBeatsPerMinute(), 75);
  EXPECT_EQ(fast->GetBeatsPerMinute(), 146);
  EXPECT_EQ(middle->GetBeatsPerMinute(), 105);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(slow->GetBeatsPerMinute(), 40);
  EXPECT_EQ(fast->GetBeatsPerMinute(), 180);
}

TEST(MeasureContentEditing, CompressTempoMarksKeepsValuesWithinThirtyAndTwoHundred) {
  ContentDocument d;
  CMeasure* measure = d.Measure(0, 0);
  CTempoMarkChunk* slow = AddTempoMark(d, *measure, 20);
  CTempoMarkChunk* fast = AddTempoMark(d, *measure, 250);
  // A factor of 0.01 moves the marks only a hundredth of the way to the middle at 135, to about 21
  // and 249, so it is the limits that give 30 and 200.
  EXPECT_TRUE(measure->CompressTempoMarks(d.T(), 0.01));
  EXPECT_EQ(slow->GetBeatsPerMinute(), 30);
  EXPECT_EQ(fast->GetBeatsPerMinute(), 200);
}

}  // namespace

namespace {

// One call of InsertNoteAt: the pitch as a MIDI number, the time as a fraction of the bar, the
// duration mask and the voice.
struct TBatchedInsert {
  int32_t pitch;
  double fraction;
  int32_t mask;
  int32_t voice;
  // The insert whose note ties into this one, or -1.
  int tiedFrom = -1;
};

// A key count of 0 sets no key signature, and the kind is then unused.
struct TBatchCase {
  const char* name;
  int32_t keyCount;
  int32_t keyKind;
  std::vector<TBatchedInsert> inserts;
};

// Place, accidental and sound of each note the inserts made.
std::vector<std::tuple<int32_t, int32_t, int32_t>> SpellInserts(const TBatchCase& c, bool batched) {
  // A new document for each call, so the batched run and the direct one share no state.
  ContentDocument d(1);
  CMeasure* measure = d.Measure(0, 0);
  if (c.keyCount != 0) (void)measure->SetKeySignature(d.T(), c.keyCount, c.keyKind, false);  // made here
  // Opened only after the key is in place, and closed before any result is read.
  if (batched) measure->BeginSpellingBatch();
  std::vector<CNoteChunk*> notes;
  for (const TBatchedInsert& insert : c.inserts) {
    CNoteChunk* note = measure->InsertNoteAt(d.T(), insert.pitch, insert.fraction, insert.mask, insert.voice);
    EXPECT_NE(note, nullptr) << c.name;
    // ASSERT cannot be used in a function that returns a value, so a failed insert gives an empty
    // list, which the callers catch by comparing sizes.
    if (!note) return {};
    if (insert.tiedFrom >= 0) {
      // The tie is made as soon as its second note exists, inside the batch, so later respelling
      // has to respect it.
      EXPECT_NE(notes[static_cast<size_t>(insert.tiedFrom)]->TieToDefault(d.T(), note, false), nullptr) << c.name;
    }
    notes.push_back(note);
  }
  if (batched) measure->EndSpellingBatch(d.T());
  // Read only at the end, because a later insert can change the accidental of a note written
  // before it.
  std::vector<std::tuple<int32_t, int32_t, int32_t>> result;
  for (const CNoteChunk* note : notes) {
    result.emplace_back(note->GetPosition(), note->GetAccidental(), note->GetMidiPitch(false));
  }
  return result;
}

}  // namespace

// A bar filled as a batch ends as it ends note by note: a voice written later
// alters the notes after it, a courtesy accidental the earlier order left
// stays, a tied note keeps its pitch, and a key's alterations count.
TEST(MeasureContentEditing, ABatchOfNotesEndsSpelledAsNoteByNote) {
  // Voice 0 fills the bar in quarters first, so that each time has its column.
  const TBatchCase cases[] = {
      {"later voice alters a note after it", 0, 0,
       {{72, 0.0, 128, 0}, {74, 0.25, 128, 0}, {65, 0.5, 128, 0}, {67, 0.75, 128, 0}, {66, 0.0, 256, 1}}},
      {"courtesy sharp stays", 0, 0,
       {{72, 0.0, 128, 0}, {74, 0.25, 128, 0}, {66, 0.5, 128, 0}, {67, 0.75, 128, 0}, {66, 0.0, 256, 1}}},
      {"tied note keeps its sharp", 0, 0,
       {{66, 0.0, 128, 0}, {66, 0.25, 128, 0, 0}, {74, 0.5, 128, 0}, {67, 0.75, 128, 0}, {72, 0.0, 64, 1},
        {65, 0.125, 64, 1}}},
      {"same step twice in a chord", 0, 0, {{60, 0.0, 128, 0}, {61, 0.0, 128, 0}, {62, 0.25, 128, 0}, {60, 0.5, 128, 0}}},
      {"key of two flats", 2, 0x20,
       {{70, 0.0, 128, 0}, {63, 0.25, 128, 0}, {70, 0.5, 128, 0}, {72, 0.75, 128, 0}, {71, 0.0, 256, 1},
        {70, 0.5, 256, 1}}},
  };
  for (const TBatchCase& c : cases) {
    const auto direct = SpellInserts(c, false);
    // Checked before the comparison, since two failed runs would both be empty and compare equal.
    ASSERT_EQ(direct.size(), c.inserts.size()) << c.name;
    EXPECT_EQ(SpellInserts(c, true), direct) << c.name;
  }
  // The first case needs the natural that only a later voice calls for.
  const auto later = SpellInserts(cases[0], true);
  // Note 2 is pitch 65 at half the bar. The last insert puts 66 in the second voice at the start,
  // on the same line, so 65 now needs a natural to go on sounding as written.
  ASSERT_EQ(later.size(), 5u);
  EXPECT_EQ(std::get<2>(later[2]), 65);
  EXPECT_EQ(std::get<1>(later[2]), kAccidentalCodeNatural);
}

// Two keys a semitone apart that the key spells on one line, in one chord or
// in two voices of a column: each head shows its own accidental, so each
// sounds its own key whichever is written first, batched or note by note,
// and a later note of the line keeps its pitch.
TEST(MeasureContentEditing, HeadsOnOneLineOfAColumnKeepTheirOwnPitches) {
  // In the first two cases 78 and 79 are G flat and G, written in both orders. The third sets the
  // key's own B flat against B, and the last puts F sharp and F in different voices of one column.
  const TBatchCase cases[] = {
      {"flat, then natural, in one flat", 1, 0x20, {{78, 0.0, 128, 0}, {79, 0.0, 128, 0}, {79, 0.5, 128, 0}}},
      {"natural, then flat, in one flat", 1, 0x20, {{79, 0.0, 128, 0}, {78, 0.0, 128, 0}, {78, 0.5, 128, 0}}},
      {"the key's flat and a natural", 1, 0x20, {{70, 0.0, 128, 0}, {71, 0.0, 128, 0}}},
      {"two voices in no key", 0, 0, {{66, 0.0, 128, 0}, {65, 0.0, 128, 1}, {65, 0.5, 128, 0}}},
  };
  for (const TBatchCase& c : cases) {
    for (const bool batched : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (batched ? ", batched" : ", note by note"));
      const auto spelled = SpellInserts(c, batched);
      ASSERT_EQ(spelled.size(), c.inserts.size());
      // Covers the later note too, where a case has one: the accidentals in the column must not
      // change its pitch.
      for (size_t i = 0; i < spelled.size(); ++i) EXPECT_EQ(std::get<2>(spelled[i]), c.inserts[i].pitch) << i;
      // The two heads share their line and each shows an accidental.
      ASSERT_EQ(std::get<0>(spelled[0]), std::get<0>(spelled[1]));
      // Code 0 means no accidental is shown. Even a flat the key already gives must be written out
      // when a natural stands beside it.
      EXPECT_NE(std::get<1>(spelled[0]), 0);
      EXPECT_NE(std::get<1>(spelled[1]), 0);
      if (batched) {
        EXPECT_EQ(spelled, SpellInserts(c, false));
      }
    }
  }
}

// Crowded bars of chromatic chords: eighths in one voice with ties between
// them, then quarters in a second voice that alter the columns already
// written. The batch ends as note by note however the respellings chain.
TEST(MeasureContentEditing, CrowdedBarsEndSpelledAsNoteByNote) {
  // A fixed start value makes the same bars on every run, so a failing round can be repeated. The
  // unsigned arithmetic wraps around by definition.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    // The draw uses the upper 16 bits and gives 0 to range - 1. Adding, removing or reordering
    // calls changes all the bars that follow.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 16) % range);
  };
  const std::pair<int32_t, int32_t> keys[] = {{0, 0}, {3, 0x80}, {2, 0x20}};
  for (int round = 0; round < 12; ++round) {
    // Twelve rounds over three keys, so each key gets four different bars.
    const auto [keyCount, keyKind] = keys[round % 3];
    TBatchCase c{"crowded bar", keyCount, keyKind, {}};
    int previousFirst = -1;
    for (int eighth = 0; eighth < 8; ++eighth) {
      const int size = 1 + next(3);
      std::vector<int32_t> pitches;
      for (int n = 0; n < size; ++n) {
        int32_t pitch = 55 + next(26);
        // One time in three the chord starts on the first pitch of the chord before, so that ties
        // are frequent enough to matter.
        if (n == 0 && previousFirst >= 0 && next(3) == 0) pitch = c.inserts[static_cast<size_t>(previousFirst)].pitch;
        // A pitch drawn twice is dropped, so a chord can be smaller than its drawn size. The first
        // pitch is always kept, so no chord is empty.
        if (std::find(pitches.begin(), pitches.end(), pitch) != pitches.end()) continue;
        // Also true when the random pitch happens to match: equal first pitches of neighbouring
        // chords are always tied.
        const bool tie = n == 0 && previousFirst >= 0 && pitch == c.inserts[static_cast<size_t>(previousFirst)].pitch;
        pitches.push_back(pitch);
        c.inserts.push_back({pitch, eighth / 8.0, 64, 0, tie ? previousFirst : -1});
      }
      // Index of this chord's first insert: with 10 inserts so far and 3 of them from this chord,
      // it is 7.
      previousFirst = static_cast<int>(c.inserts.size() - pitches.size());
    }
    int previousLow = -1;
    for (int quarter = 0; quarter < 4; ++quarter) {
      // Now and then the quarter holds on the key of the one before.
      const bool held = previousLow >= 0 && next(2) == 0;
      const int32_t low = held ? c.inserts[static_cast<size_t>(previousLow)].pitch : 55 + next(26);
      c.inserts.push_back({low, quarter / 4.0, 128, 1, held ? previousLow : -1});
      // Taken before the upper note may be added, so it points to the lower note, the one the next
      // quarter can hold on.
      previousLow = static_cast<int>(c.inserts.size() - 1);
      // The upper note lies 1 to 4 semitones above the lower one, so the two never coincide, but
      // they may share a line and need separate accidentals.
      if (next(2) == 0) c.inserts.push_back({low + 1 + next(4), quarter / 4.0, 128, 1});
    }
    const auto direct = SpellInserts(c, false);
    ASSERT_EQ(direct.size(), c.inserts.size()) << "round " << round;
    EXPECT_EQ(SpellInserts(c, true), direct) << "round " << round;
  }
}
