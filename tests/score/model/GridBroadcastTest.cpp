// The grid's whole-part commands on the shared rich sample: each changes
// what it should, and undo and redo give back the saved bytes exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "notation/JumpChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/OssiaChunkData.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/MidiEventChunks.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TempoSymbolChunk.h"
#include "notation/TextChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Selection.h"
#include "score/model/TagCast.h"

namespace {

CEditTransaction& T(FileDocument& d) { return d.Transaction(); }

// Walks column by column, then staff by staff, then in chunk order, so front() and at(0) in the
// checks mean the first match in that order, not the first on one staff. The dynamic_cast also
// accepts classes derived from Chunk. Only chunks directly in a measure are found; chords sit
// inside the time columns and need HeadsOf or FirstChord. The pointers are not owned, so the
// callbacks collect them afresh after a command.
template <typename Chunk>
std::vector<Chunk*> ChunksOf(const CSystemManager& grid) {
  std::vector<Chunk*> found;
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    const CSystem* column = grid.GetSystem(c);
    for (int32_t s = 0; s < column->GetMeasureCount(); ++s) {
      for (CMeasureChunk* chunk : column->GetMeasure(s)->GetChunks()) {
        if (auto* typed = dynamic_cast<Chunk*>(chunk)) found.push_back(typed);
      }
    }
  }
  return found;
}

// The heads of every chord of the grid, column by column.
std::vector<CNoteChunk*> HeadsOf(const CSystemManager& grid) {
  std::vector<CNoteChunk*> heads;
  for (CVerticalEventChunk* column : ChunksOf<CVerticalEventChunk>(grid)) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      // A voice slot may be empty or hold something other than a chord; the cast yields null for
      // both and the slot is passed over.
      if (auto* chord = dynamic_cast<CStemChunk*>(column->GetVoiceChunk(slot))) {
        heads.insert(heads.end(), chord->GetHeads().begin(), chord->GetHeads().end());
      }
    }
  }
  return heads;
}

int32_t CountOwnedKeys(const CSystemManager& grid, int32_t staff) {
  int32_t count = 0;
  // OwnsKeySignature counts as 0 or 1 here, so the sum is the number of columns in which this
  // staff has a key of its own.
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) count += grid.GetSystem(c)->GetMeasure(staff)->OwnsKeySignature();
  return count;
}

// One row of the command table. The test runs prepare, records the state, runs apply inside one
// edit level and then check, before anything is undone. What prepare does is therefore part of the
// starting state and must stay out of the undo history. A failed ASSERT inside a callback leaves
// only that callback; the test body goes on.
struct Broadcast {
  const char* name;
  std::function<void(FileDocument&)> apply;
  // What the command's description says of the result.
  std::function<void(FileDocument&)> check;
  // What the sample needs beyond itself for the command to find work.
  std::function<void(FileDocument&)> prepare = [](FileDocument&) {};
};

// An ossia range over one measure of the staff, with both markers.
COssiaChunkData* AddOssiaRange(FileDocument& d, CStaff& staff, int32_t column) {
  // The range joins the staff first because both markers need its id. Each marker gets the id and
  // its position while it is still owned here, is then handed to the measure, and is attached to
  // the range through the pointer AddChunk returns. FixSpanLinks runs last, when both ends exist.
  // None of this goes through a transaction.
  auto* range = staff.AddSpan(std::make_unique<COssiaChunkData>(d.doc.NewObjectId()));
  CMeasure* measure = staff.GetMeasure(column);
  for (auto [tag, position] : {std::pair{COssiaChunkData::kStartTag, 0x1000}, std::pair{COssiaChunkData::kEndTag, 0x6000}}) {
    auto ownedMarker = std::make_unique<CLongChunkEnd>(d.doc.NewObjectId(), tag);
    ownedMarker->SetStoredSpanId(range->GetId());
    ownedMarker->SetPosition(position);
    auto* marker = measure->AddChunk(std::move(ownedMarker));
    range->AttachEnd(marker);
  }
  staff.FixSpanLinks();
  return range;
}

// The sample's cells made by inserting columns and staves start hidden; the
// commands that look for the first visible measure want them shown.
void ShowAllMeasures(FileDocument& d) {
  for (int32_t c = 0; c < d.grid->GetSystemCount(); ++c) {
    for (int32_t s = 0; s < d.grid->GetStaffCount(); ++s) d.Measure(s, c)->SetVisibleDirect(true);
  }
}

// The first chord of a staff's first bar, and its heads' places before an edit.
CStemChunk* FirstChord(FileDocument& d, int32_t staff) {
  for (CMeasureChunk* chunk : d.Measure(staff, 0)->GetChunks()) {
    auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
    // The test for column stands in the loop condition, so a chunk that is no time column runs the
    // loop zero times. The result is the lowest filled voice of the first time column with a
    // chord, or null if the bar has none.
    for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      if (auto* chord = dynamic_cast<CStemChunk*>(column->GetVoiceChunk(slot))) return chord;
    }
  }
  return nullptr;
}
// Filled by the prepare step of EditSelectedVoices and read by its check: the places of the treble
// chord's heads, followed by one place of the bass chord as the last entry. It outlives a single
// test, so prepare clears it before filling.
std::vector<int32_t> gPlacesBeforeEdit;

const Broadcast kBroadcasts[] = {
    {"UnifyKeySignaturesByColumn", [](FileDocument& d) { d.grid->UnifyKeySignaturesByColumn(T(d)); },
     [](FileDocument& d) {
       // The treble's key of each bar goes to the bass and the tablature.
       for (int32_t staff : {1, 2}) {
         // The two bars expect different counts, 1 and 2, so spreading a single key over the whole
         // staff would not pass.
         const CMeasure* first = d.Measure(staff, 0);
         ASSERT_TRUE(first->OwnsKeySignature());
         EXPECT_EQ(first->GetKeySignature()->GetCount(), 1);
         const CMeasure* second = d.Measure(staff, 1);
         ASSERT_TRUE(second->OwnsKeySignature());
         EXPECT_EQ(second->GetKeySignature()->GetCount(), 2);
         EXPECT_EQ(second->GetKeySignature()->GetKind(), d.Measure(0, 1)->GetKeySignature()->GetKind());
       }
     }},
    {"UnifyKeySignaturesByStaff", [](FileDocument& d) { d.grid->UnifyKeySignaturesByStaff(T(d)); },
     [](FileDocument& d) {
       // One owned key in the staff, and that one in the first column, means that the later
       // columns own none.
       EXPECT_EQ(CountOwnedKeys(*d.grid, 0), 1);
       EXPECT_TRUE(d.Measure(0, 0)->OwnsKeySignature());
     }},
    {"UnifyClefs", [](FileDocument& d) { d.grid->UnifyClefs(T(d), false); },
     [](FileDocument& d) {
       // The tenor clef in the middle of the bass's second bar goes.
       int32_t clefs = 0;
       // Counts the clefs over the whole bass staff. One may remain, and the end clef of the
       // second bar must be the bass clef again.
       for (int32_t c = 0; c < d.grid->GetSystemCount(); ++c) {
         for (const CMeasureChunk* chunk : d.Measure(1, c)->GetChunks()) clefs += chunk->GetTag() == tags::kClef;
       }
       EXPECT_EQ(clefs, 1);
       EXPECT_EQ(d.Measure(1, 1)->GetEndClef()->GetKind(), CClefChunk::kBass);
     }},
    {"UnifyClefsParsingChanges", [](FileDocument& d) { d.grid->UnifyClefs(T(d), true); },
     [](FileDocument& d) {
       // Parsed for changes, the tenor clef changes the bass clef and stays;
       // the tenor clef that repeats it at the next bar goes.
       EXPECT_EQ(d.Measure(1, 1)->GetEndClef()->GetKind(), kClefTenor);
       EXPECT_EQ(d.Measure(1, 0)->GetStartClef()->GetKind(), CClefChunk::kBass);
       for (const CMeasureChunk* chunk : d.Measure(1, 2)->GetChunks()) EXPECT_NE(chunk->GetTag(), tags::kClef);
     },
     [](FileDocument& d) {
       ASSERT_GT(d.grid->GetSystemCount(), 2);
       // Adds the repeated tenor clef that the command has to find. The direct transaction keeps
       // it out of the history, so the command's own step stays the only one.
       CClefChunk* repeated = InsertClef(DirectTransaction(), d.Measure(1, 2), 0, d.doc.NewObjectId());
       ASSERT_NE(repeated, nullptr);
       repeated->SetClefType(DirectTransaction(), kClefTenor);
     }},
    {"UnifyTimeSignatures", [](FileDocument& d) { d.grid->UnifyTimeSignatures(T(d)); },
     [](FileDocument& d) {
       const CTimeSignatureChunk* first = d.grid->GetSystem(0)->GetTimeSignature();
       ASSERT_NE(first, nullptr);
       EXPECT_EQ(first->GetNumerator(), 4);
       for (int32_t c = 1; c < d.grid->GetSystemCount(); ++c) {
         // Compares pointers, not values: the later columns must answer with the very signature of
         // the first, and an equal copy would fail.
         EXPECT_EQ(d.grid->GetSystem(c)->GetTimeSignature(), first) << c;
       }
     }},
    {"DeleteHiddenSystems",
     [](FileDocument& d) {
       // The command is driven by selection here: column 2 is selected in all three staves, and
       // the four columns become three.
       for (int32_t staff = 0; staff < 3; ++staff) d.Measure(staff, 2)->SelectMeasure();
       d.grid->DeleteHiddenSystems(T(d));
     },
     [](FileDocument& d) {
       EXPECT_EQ(d.grid->GetSystemCount(), 3);
       EXPECT_EQ(CheckGrid(*d.grid), "");
     }},
    {"RespaceAllSystems", [](FileDocument& d) { d.grid->RespaceAllSystems(T(d)); },
     [](FileDocument& d) {
       // The time columns stand in the order of their times.
       int32_t lastPosition = -1;
       // Only time columns are compared, as other chunks may stand anywhere between them. Starting
       // from -1 lets the first one stand at position 0, and the strict comparison rejects two at
       // the same place.
       for (const CMeasureChunk* chunk : d.Measure(0, 1)->GetChunks()) {
         if (chunk->GetTag() != tags::kVertical) continue;
         EXPECT_GT(chunk->GetPosition(), lastPosition);
         lastPosition = chunk->GetPosition();
       }
     }},
    {"RespaceSelectedSystems",
     [](FileDocument& d) {
       d.Measure(1, 1)->SelectMeasure();
       EXPECT_TRUE(d.grid->RespaceSelectedSystems(T(d)));
     },
     [](FileDocument&) {}},
    {"AutoBeamSelected",
     [](FileDocument& d) {
       d.Measure(0, 1)->SelectMeasure();
       EXPECT_TRUE(d.grid->AutoBeamSelected(T(d)));
     },
     [](FileDocument&) {}},
    {"RemapTextStyles", [](FileDocument& d) { d.grid->RemapTextStyles(T(d), {{2, 1}, {0, 0}}); },
     [](FileDocument& d) {
       for (const CTextChunk* text : ChunksOf<CTextChunk>(*d.grid)) EXPECT_NE(text->GetText().GetStyleIndex(), 2);
     }},
    {"ReapplyTextStyle", [](FileDocument& d) { d.grid->ReapplyTextStyle(T(d), 2); },
     [](FileDocument& d) {
       for (const CTextChunk* text : ChunksOf<CTextChunk>(*d.grid)) EXPECT_EQ(text->GetText().GetStyleIndex(), 0);
     }},
    {"AssignTextStyle",
     [](FileDocument& d) {
       // Only the first text is selected. The check also looks at the last one, which must not
       // have taken style 3.
       ChunksOf<CTextChunk>(*d.grid).front()->Select();
       d.grid->AssignTextStyle(T(d), 3);
     },
     [](FileDocument& d) {
       const std::vector<CTextChunk*> texts = ChunksOf<CTextChunk>(*d.grid);
       EXPECT_EQ(texts.front()->GetText().GetStyleIndex(), 3);
       EXPECT_NE(texts.back()->GetText().GetStyleIndex(), 3);
     }},
    {"CompressVelocities", [](FileDocument& d) { EXPECT_TRUE(d.grid->CompressVelocities(T(d), 0.5)); },
     [](FileDocument& d) {
       const std::vector<CNoteChunk*> heads = HeadsOf(*d.grid);
       EXPECT_LT(heads.front()->GetVelocity(), 120);
     },
     [](FileDocument& d) {
       // Sets one loud and one soft head so that there is a spread to narrow. At least two heads
       // are needed, or front and back would be the same one and 20 would overwrite 120.
       const std::vector<CNoteChunk*> heads = HeadsOf(*d.grid);
       ASSERT_GE(heads.size(), 2u);
       heads.front()->SetVelocity(120);
       heads.back()->SetVelocity(20);
     }},
    {"ResetVelocities", [](FileDocument& d) { EXPECT_TRUE(d.grid->ResetVelocities(T(d))); },
     [](FileDocument& d) {
       const std::vector<CNoteChunk*> heads = HeadsOf(*d.grid);
       // Under a dynamic mark the stored value is scaled, so it may round by one.
       for (const CNoteChunk* head : heads) EXPECT_NEAR(head->GetVelocity(), CNoteBaseChunk::kDefaultVelocity, 1);
     },
     [](FileDocument& d) {
       const std::vector<CNoteChunk*> heads = HeadsOf(*d.grid);
       ASSERT_GE(heads.size(), 2u);
       heads.front()->SetVelocity(120);
       heads.back()->SetVelocity(20);
     }},
    {"ResetTempoControllers", [](FileDocument& d) { EXPECT_TRUE(d.grid->ResetTempoControllers(T(d))); },
     [](FileDocument& d) { EXPECT_TRUE(ChunksOf<CTempoMarkChunk>(*d.grid).empty()); }},
    {"CompressTempoControllers", [](FileDocument& d) { EXPECT_TRUE(d.grid->CompressTempoControllers(T(d), 0.5)); },
     [](FileDocument& d) {
       int32_t unit = 0, dots = 0, beats = 0;
       // The first mark is still the sample's hidden one at 96, because the added mark follows it
       // in the same measure. Beside a mark at 180 it has to be drawn upward.
       ChunksOf<CTempoMarkChunk>(*d.grid).at(0)->GetTempoValues(unit, dots, beats);
       EXPECT_GT(beats, 96);
     },
     [](FileDocument& d) {
       // A faster mark beside the sample's hidden one.
       CTempoMarkChunk* hidden = ChunksOf<CTempoMarkChunk>(*d.grid).at(0);
       auto mark = std::make_unique<CTempoMarkChunk>(d.doc.NewObjectId());
       mark->SetPosition(hidden->GetPosition() + 0x100);
       mark->SetTempo(4, 0, 180, false);
       hidden->GetMeasure()->AddChunk(std::move(mark));
     }},
    {"SetDynamicVolume", [](FileDocument& d) { d.grid->SetDynamicVolume(T(d), 50, 5); },
     [](FileDocument& d) { EXPECT_EQ(ChunksOf<CDynaSymbolChunk>(*d.grid).at(0)->GetVolume(), 50); }},
    {"SetTempoMarkTempo", [](FileDocument& d) { d.grid->SetTempoMarkTempo(T(d), 80, 5); },
     [](FileDocument& d) { EXPECT_EQ(ChunksOf<CTempoSymbolChunk>(*d.grid).at(0)->GetTempoValue(), 80); }},
    {"EditSelectedVoices", [](FileDocument& d) { d.grid->GetPart()->EditSelectedVoices(T(d), 2, 0); },
     [](FileDocument& d) {
       // The selected treble chord rises two places and stays selected; the
       // bass's chord, not selected, stays where it was.
       const CStemChunk* chord = FirstChord(d, 0);
       // The last stored place belongs to the bass, hence the one less. With treble heads at p and
       // q and a bass head at b the list is p, q, b: size 3 for a chord of two heads.
       ASSERT_EQ(chord->GetHeads().size(), gPlacesBeforeEdit.size() - 1);
       for (size_t i = 0; i < chord->GetHeads().size(); ++i) {
         EXPECT_EQ(chord->GetHeads()[i]->GetPosition(), gPlacesBeforeEdit[i] + 2) << i;
       }
       EXPECT_TRUE(chord->IsSelected());
       EXPECT_EQ(FirstChord(d, 1)->GetHeads().front()->GetPosition(), gPlacesBeforeEdit.back());
     },
     [](FileDocument& d) {
       CStemChunk* chord = FirstChord(d, 0);
       ASSERT_NE(chord, nullptr);
       ASSERT_NE(FirstChord(d, 1), nullptr);
       // The selection is made before the state is recorded, so it belongs to the starting point
       // that undo must restore.
       chord->Select();
       gPlacesBeforeEdit.clear();
       for (const CNoteChunk* head : chord->GetHeads()) gPlacesBeforeEdit.push_back(head->GetPosition());
       gPlacesBeforeEdit.push_back(FirstChord(d, 1)->GetHeads().front()->GetPosition());
     }},
    {"SetPianoPans", [](FileDocument& d) { d.grid->SetPianoPans(T(d), d.grid->GetStaff(0), d.grid->GetStaff(1)); },
     [](FileDocument& d) {
       // Controller 10 is the MIDI pan, with 64 as its centre, so 114 and 14 lie 50 to either
       // side. The event keeps the value in 14 bits, so the pan is shifted up by 7: 114 becomes
       // 14592 and 14 becomes 1792.
       for (auto [staff, pan] : {std::pair{0, 114}, std::pair{1, 14}}) {
         int32_t voices = 0;
         for (const CMeasureChunk* chunk : d.Measure(staff, 0)->GetChunks()) {
           const auto* control = dynamic_cast<const CControlEvChunk*>(chunk);
           if (!control || chunk->GetPosition() != 0 || control->GetEventController(0) != 10) continue;
           EXPECT_EQ(control->GetEventValue(0), pan << 7);
           ++voices;
         }
         // One pan event at the start of the bar for each of the four voices; a missing or doubled
         // event changes the count.
         EXPECT_EQ(voices, 4) << staff;
       }
     }},
    {"DeleteEmptyOssiaStaves", [](FileDocument& d) { d.grid->DeleteEmptyOssiaStaves(T(d)); },
     [](FileDocument& d) {
       // The empty staff above the treble goes; the one below keeps the bar
       // of its range and hides the others.
       ASSERT_EQ(d.grid->GetStaffCount(), 4);
       EXPECT_FALSE(d.grid->GetStaff(0)->IsOssia());
       const CStaff* below = d.grid->GetStaff(1);
       ASSERT_EQ(below->GetOssiaKind(), kOssiaBelow);
       ASSERT_EQ(below->GetSpans().size(), 1u);
       for (int32_t c = 0; c < d.grid->GetSystemCount(); ++c) EXPECT_EQ(below->GetMeasure(c)->IsVisible(), c == 1) << c;
     },
     [](FileDocument& d) {
       CStaff* treble = d.grid->GetStaff(0);
       // The pointer to the lower ossia staff is kept because adding the upper one shifts the
       // staff indexes. The cells are shown last: the test body showed them before these two
       // staves existed, and the check needs bars that start visible to see the command hide them.
       CStaff* below = treble->GetOrCreateOssiaBelow(DirectTransaction(), 0, nullptr);
       ASSERT_NE(treble->GetOrCreateOssiaAbove(DirectTransaction(), 0, nullptr), nullptr);
       ASSERT_NE(below, nullptr);
       AddOssiaRange(d, *below, 1);
       ShowAllMeasures(d);
     }},
};

class GridBroadcasts : public ::testing::TestWithParam<Broadcast> {};

// Runs one table row through its whole cycle. Both the saved state and the readable description
// are compared, each against the copy taken on the same side of the command: undo against before,
// redo against after.
TEST_P(GridBroadcasts, ChangeTheSampleAsDescribedAndUndoAndRedoExactly) {
  FileDocument d;
  BuildRichSampleScore(d);
  ShowAllMeasures(d);
  GetParam().prepare(d);
  const ScoreState before = StateOf(d);
  const std::string describedBefore = DescribeScore(*d.score);
  {
    // The block closes the edit level before the undo steps are counted. Whatever steps the
    // command makes inside it must end up as a single one.
    CEditLevel level(T(d), 1);
    GetParam().apply(d);
  }
  ASSERT_EQ(d.History().GetUndoCount(), 1u);
  const ScoreState after = StateOf(d);
  const std::string describedAfter = DescribeScore(*d.score);
  // Without this a command that found no work would pass the undo and redo comparisons trivially.
  ASSERT_FALSE(after == before) << "the command changed nothing";
  // Has to run before Undo, while the command's result is still in the score.
  GetParam().check(d);

  ASSERT_TRUE(d.History().Undo());
  EXPECT_TRUE(StateOf(d) == before) << "undo";
  EXPECT_EQ(DescribeScore(*d.score), describedBefore);
  EXPECT_EQ(StateOf(d).beyond, before.beyond);
  ASSERT_TRUE(d.History().Redo());
  EXPECT_TRUE(StateOf(d) == after) << "redo";
  EXPECT_EQ(DescribeScore(*d.score), describedAfter);
}

// The command's name becomes part of the test's name, so googletest needs it to be unique in the
// table and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Commands, GridBroadcasts, ::testing::ValuesIn(kBroadcasts),
                         [](const ::testing::TestParamInfo<Broadcast>& info) { return info.param.name; });

TEST(GridBroadcasts, DeletingEveryMeasureLeavesOneEmptyCellAndUndoesExactly) {
  FileDocument d;
  BuildRichSampleScore(d);
  const ScoreState before = StateOf(d);
  for (int32_t c = 0; c < d.grid->GetSystemCount(); ++c) {
    for (int32_t s = 0; s < d.grid->GetStaffCount(); ++s) d.Measure(s, c)->SelectMeasure();
  }
  {
    CEditLevel level(T(d), 1);
    d.grid->DeleteHiddenSystems(T(d));
  }
  // With every cell selected the grid does not shrink to nothing: one staff with one empty measure
  // stays, and that grid must still pass CheckGrid.
  ASSERT_EQ(d.grid->GetStaffCount(), 1);
  ASSERT_EQ(d.grid->GetSystemCount(), 1);
  EXPECT_TRUE(d.Measure(0, 0)->GetChunks().empty());
  EXPECT_EQ(CheckGrid(*d.grid), "");
  ASSERT_TRUE(d.History().Undo());
  EXPECT_TRUE(StateOf(d) == before);
}

TEST(GridBroadcasts, ConsecutiveOssiaStavesMergeIntoTheLastAndTheEmptiedOneCanGo) {
  FileDocument d;
  BuildRichSampleScore(d);
  CStaff* treble = d.grid->GetStaff(0);
  CStaff* first = treble->GetOrCreateOssiaAbove(DirectTransaction(), 0, nullptr);
  // The second argument 1 puts this staff between the first ossia and the treble, giving the order
  // first, second, treble. The two ossia staves are thus neighbours, which the merge needs.
  CStaff* second = treble->GetOrCreateOssiaAbove(DirectTransaction(), 1, nullptr);
  ASSERT_EQ(d.grid->GetStaff(0), first);
  ASSERT_EQ(d.grid->GetStaff(1), second);
  COssiaChunkData* range = AddOssiaRange(d, *first, 2);
  const size_t trebleSpans = treble->GetSpans().size();

  // Takes no transaction, so Undo cannot bring the range back to the first staff. That is why the
  // state to compare with is recorded after the merge.
  d.grid->MergeConsecutiveOssiaStaves();
  EXPECT_TRUE(first->GetSpans().empty());
  EXPECT_TRUE(first->GetMeasure(2)->GetChunks().empty());
  ASSERT_EQ(second->GetSpans().size(), 1u);
  EXPECT_EQ(range->GetStaff(), second);
  // The marker moves to the other staff but keeps its column, 2.
  EXPECT_EQ(range->GetStartMarker()->GetMeasure(), second->GetMeasure(2));
  // A regular staff neither gives nor takes.
  EXPECT_EQ(treble->GetSpans().size(), trebleSpans);

  const ScoreState merged = StateOf(d);
  {
    CEditLevel level(T(d), 1);
    d.grid->DeleteEmptyOssiaStaves(T(d));
  }
  ASSERT_EQ(d.grid->GetStaffCount(), 4);
  EXPECT_EQ(d.grid->GetStaff(0), second);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_TRUE(StateOf(d) == merged);
}

TEST(GridBroadcasts, EachColumnStartsUnderTheLatestTempoOfTheColumnBefore) {
  FileDocument d;
  BuildRichSampleScore(d);
  // Column 1 holds the word at 132; column 2 the hidden mark, a dotted
  // quarter at 96; column 3 none.
  d.grid->GetSystem(0)->SetStartTempo(70);
  // Start tempos are stored in the columns and carried along from the first. Column 0 has no
  // change of its own, so 70 reaches column 1 as well; the word in column 1 shows only at the
  // start of column 2.
  d.grid->PropagateTempo();
  const int32_t mark = ChunksOf<CTempoMarkChunk>(*d.grid).at(0)->GetTempo();
  EXPECT_EQ(d.grid->GetSystem(0)->GetStartTempo(), 70);
  EXPECT_EQ(d.grid->GetSystem(1)->GetStartTempo(), 70);
  EXPECT_EQ(d.grid->GetSystem(2)->GetStartTempo(), 132);
  EXPECT_EQ(d.grid->GetSystem(3)->GetStartTempo(), mark);
  // Of two changes in one column the later one counts.
  auto late = std::make_unique<CTempoSymbolChunk>(d.doc.NewObjectId(), 5);
  late->SetPosition(0x7000);
  late->SetTempoValue(60);
  d.Measure(0, 1)->AddChunk(std::move(late));
  // The start tempos have to be carried along again after a mark is added. At 0x7000 the new word
  // comes after the one at 132, so column 2 now starts at 60.
  d.grid->PropagateTempo();
  EXPECT_EQ(d.grid->GetSystem(2)->GetStartTempo(), 60);
}

TEST(GridBroadcasts, ColumnQueriesAndFlagsOverTheirMeasures) {
  FileDocument d;
  BuildRichSampleScore(d);
  CSystem* last = d.grid->GetSystem(3);
  EXPECT_TRUE(last->AnyRepeatLastMeasure());
  EXPECT_FALSE(d.grid->GetSystem(0)->AnyRepeatLastMeasure());
  EXPECT_FALSE(last->AnyWholeMeasureSelected());
  d.Measure(2, 3)->SelectMeasure();
  EXPECT_TRUE(last->AnyWholeMeasureSelected());

  // The second bar is too long for its 3/4, the last one empty.
  CSystem* second = d.grid->GetSystem(1);
  // The argument is a bound on the staves, itself excluded: 1 asks about staff 0 alone, 0 asks
  // about none and is false even when all are marked, and 99 goes past the last staff without harm
  // to the answer.
  EXPECT_TRUE(second->AnyRhythmErrorBefore(1));
  EXPECT_FALSE(last->AnyRhythmErrorBefore(3));
  last->MarkRhythmCheck();
  EXPECT_TRUE(last->AnyRhythmErrorBefore(1));
  EXPECT_TRUE(last->AnyRhythmErrorBefore(99));
  EXPECT_FALSE(last->AnyRhythmErrorBefore(0));

  // The duration is the longest filled measure.
  second->UpdateColumnTimes();
  int32_t longest = 0;
  for (int32_t s = 0; s < 3; ++s) longest = std::max(longest, d.Measure(s, 1)->GetFilledLength());
  EXPECT_GT(longest, 0);
  EXPECT_EQ(second->GetDuration(), longest);

  EXPECT_FALSE(d.grid->HasPercussionStaff());
  EXPECT_TRUE(d.score->GetDrumPart()->GetGrid()->HasPercussionStaff());
}

TEST(GridBroadcasts, PageImageIndexesShiftOnlyWhereThereIsARectangle) {
  FileDocument d;
  BuildRichSampleScore(d);
  // A chord recognised on a page names its page image as its measure
  // does, and its heads too: they shift with it, a head without a
  // rectangle stays without.
  CStemChunk* chord = nullptr;
  for (CMeasureChunk* chunk : d.Measure(1, 1)->GetChunks()) {
    // The test for chord keeps the first result, as the loop runs on to the end of the measure.
    // Only voice 0 is looked at.
    if (const auto* events = DynCast<CVerticalEventChunk>(chunk); events && !chord) {
      chord = DynCast<CStemChunk>(events->GetVoiceChunk(0));
    }
  }
  ASSERT_NE(chord, nullptr);
  ASSERT_FALSE(chord->GetHeads().empty());
  TPageImageRect rect;
  // The first value is the page index and the fourth the right edge. A shift by 2 turns page 0
  // into 2 and leaves the edge at 30, so the coordinates must not move with the index.
  rect.Set(0, 10, 20, 30, 40);
  chord->SetImageRect(rect);
  chord->GetHeads().front()->SetImageRect(rect);
  d.grid->ShiftPageImageIndexes(2);
  EXPECT_EQ(d.Measure(2, 3)->GetPageImageRect().pageIndex, 2);
  EXPECT_EQ(d.Measure(2, 3)->GetPageImageRect().right, 300);
  // An index of -1 means no rectangle. Adding 2 blindly would make it 1 and name a real page.
  EXPECT_EQ(d.Measure(1, 3)->GetPageImageRect().pageIndex, -1);
  EXPECT_EQ(chord->GetImageRect().pageIndex, 2);
  EXPECT_EQ(chord->GetImageRect().right, 30);
  EXPECT_EQ(chord->GetHeads().front()->GetImageRect().pageIndex, 2);
  if (chord->GetHeads().size() > 1) {
    EXPECT_EQ(chord->GetHeads()[1]->GetImageRect().pageIndex, -1);
  }
}

TEST(GridBroadcasts, ClearingSecondFlagsReachesBarlinesJumpsAndSignatures) {
  FileDocument d;
  RichSample sample = BuildRichSampleScore(d);
  CSystem* last = d.grid->GetSystem(3);
  CBarlineChunk* end = last->GetRightBarline();
  // The objects hang in different places: barlines and the time signature are reached through a
  // column, the jump through its barline and the last chunk through a measure. A walk over the
  // measures' chunks alone could miss some of them.
  std::vector<CScoreObject*> marked = {d.grid->GetSystem(0)->GetLeftBarline(), end, end->GetJump(0),
                                       d.grid->GetSystem(0)->GetTimeSignature(), d.Measure(0, 0)->GetChunks().front()};
  for (CScoreObject* object : marked) object->Mark();
  sample.piano->ClearSecondFlags();
  for (CScoreObject* object : marked) EXPECT_FALSE(object->IsMarked()) << object->GetTag();
}

TEST(GridBroadcasts, SelectionsAreCollectedByColumnOrByStaff) {
  FileDocument d;
  BuildRichSampleScore(d);
  CMeasureChunk* dynamic = ChunksOf<CDynaSymbolChunk>(*d.grid).at(0);
  dynamic->Select();
  CSelection selection;
  d.grid->CollectSelection(selection);
  ASSERT_EQ(selection.GetObjects().size(), 1u);
  EXPECT_EQ(selection.GetObjects().front(), dynamic);

  CSelection staff;
  d.grid->GetSystem(1)->CollectStaff(staff, 1);
  CSelection all;
  // A staff of -1 takes the staves together. The grid held just one selected object, yet this must
  // yield more than the non-empty result for staff 1, so CollectStaff does not go by what is
  // selected.
  d.grid->GetSystem(1)->CollectStaff(all, -1);
  EXPECT_FALSE(staff.GetObjects().empty());
  EXPECT_GT(all.GetObjects().size(), staff.GetObjects().size());
}

}  // namespace
