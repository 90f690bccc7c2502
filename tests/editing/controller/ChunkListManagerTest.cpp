/*
 * Checks the typed chunk lists against the treble staff of the rich sample. The fixture builds the
 * sample and walks that staff once, and the tests hand the collected pointers, mixed or reversed,
 * to the list managers and compare what comes back. Lists are filled first, then narrowed to a
 * staff or column or sorted, and both of these change the list in place, so a later check on the
 * same object sees the earlier result. Two further tests cover the selection band's corners and
 * direction and the four-character text of an object's tag.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

#include "editing/controller/ChunkListManager.h"
#include "editing/controller/EditSelection.h"
#include "editing/controller/SelectionRect.h"
#include "editing/controller/TagText.h"
#include "notation/DurationChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"
#include "support/RichSampleScore.h"

namespace {

// The objects of one staff of the rich sample, by kind, in score order.
struct StaffObjects {
  std::vector<CVerticalEventChunk*> columns;
  std::vector<CDurationChunk*> voices;
  // Heads tagged as plain notes; heads with another tag are left out, so this can be shorter than
  // the sum of the chords' heads.
  std::vector<CNoteChunk*> notes;
  std::list<CScoreObject*> others;  // measures and their chunks that are no time columns
};

// Walks bar by bar, then chunk by chunk, then voice slot by voice slot. The vectors therefore run
// from the start of the staff to its end, which lets the sorting test use their front and back as
// the expected ends.
StaffObjects Collect(const CStaff& staff) {
  StaffObjects found;
  for (int32_t i = 0; i < staff.GetMeasureCount(); ++i) {
    CMeasure* measure = staff.GetMeasure(i);
    if (!measure) continue;
    found.others.push_back(measure);
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      auto* column = DynCast<CVerticalEventChunk>(chunk);
      if (!column) {
        found.others.push_back(chunk);
        continue;
      }
      found.columns.push_back(column);
      for (int slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        CDurationChunk* voice = column->GetVoiceChunk(slot);
        // A slot without a voice gives null, so a column adds as many voices as it has filled
        // slots.
        if (!voice) continue;
        found.voices.push_back(voice);
        if (auto* chord = DynCast<CStemChunk>(voice))
          for (CNoteChunk* note : chord->GetHeads())
            if (note->GetTag() == tags::kNote) found.notes.push_back(note);
      }
    }
  }
  return found;
}

class ChunkListManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sample = BuildRichSampleScore(m_doc);
    m_treble = m_sample.piano->GetGrid()->GetStaff(0);
    m_bass = m_sample.piano->GetGrid()->GetStaff(1);
    m_objects = Collect(*m_treble);
    // Guards for the tests, which index the first two columns and take front and back of the
    // vectors without checking them.
    ASSERT_GE(m_objects.columns.size(), 3u);
    ASSERT_GE(m_objects.notes.size(), 3u);
  }

  FileDocument m_doc;
  RichSample m_sample;
  CStaff* m_treble = nullptr;
  CStaff* m_bass = nullptr;
  StaffObjects m_objects;
};

// Index of the system the column's bar belongs to. It is the leading part of the sort key, as
// positions inside a column's bar start over in the next one.
int32_t BarColumn(const CVerticalEventChunk* column) { return column->GetMeasure()->GetSystem()->GetIndex(); }

TEST_F(ChunkListManagerTest, PickOnlyTheirKindsAndKeepDuplicates) {
  std::list<CScoreObject*> all(m_objects.others);
  for (auto* column : m_objects.columns) all.push_back(column);
  for (auto* voice : m_objects.voices) all.push_back(voice);
  for (auto* note : m_objects.notes) all.push_back(note);
  int chords = 0;
  // The comparison adds 1 or 0, so this counts the voices tagged as stems and leaves the others
  // out.
  for (auto* voice : m_objects.voices) chords += voice->GetTag() == tags::kStem;

  CDurationChunkListManager durations;
  CStemListManager stems;
  CNoteChunkListManager notes;
  CVeListManager columns;
  // Measures and chunks that are no time columns fit none of these lists, so nothing is added and
  // the returned count is 0.
  EXPECT_EQ(durations.AddFromList(m_objects.others), 0);
  EXPECT_EQ(notes.AddFromList(m_objects.others), 0);
  EXPECT_EQ(columns.AddFromList(m_objects.others), 0);
  EXPECT_EQ(durations.GetCount(), 0);

  const int voiceCount = static_cast<int>(m_objects.voices.size());
  EXPECT_EQ(durations.AddFromList(all), voiceCount);
  // Adding the same list again returns the full count and doubles the length: with 10 voices, 10
  // is returned twice and the list holds 20. The managers do not weed out duplicates.
  EXPECT_EQ(durations.AddFromList(all), voiceCount);
  EXPECT_EQ(durations.GetCount(), 2 * voiceCount);
  EXPECT_EQ(stems.AddFromList(all), chords);
  EXPECT_EQ(notes.AddFromList(all), static_cast<int>(m_objects.notes.size()));
  EXPECT_EQ(columns.AddFromList(all), static_cast<int>(m_objects.columns.size()));
  for (CChunk* chunk : stems.GetChunks()) EXPECT_EQ(chunk->GetTag(), tags::kStem);
}

TEST_F(ChunkListManagerTest, KeepStaffDropsForeignAndUnplacedChunks) {
  std::list<CScoreObject*> voices(m_objects.voices.begin(), m_objects.voices.end());
  CEditSelection selection;
  for (CScoreObject* voice : voices) selection.Add(voice);
  // The first object collected is a measure. It goes in to show that the duration list skips it,
  // so the count still equals the number of voices.
  selection.Add(m_objects.others.front());
  CDurationChunkListManager durations;
  ASSERT_EQ(durations.AddFromList(selection.GetObjects()), static_cast<int>(voices.size()));
  // Returns how many chunks remain. All the voices are on the treble staff, so keeping the bass
  // empties the list, and the next check needs a new one.
  EXPECT_EQ(durations.KeepStaff(m_bass), 0);
  EXPECT_EQ(durations.GetCount(), 0);

  CDurationChunkListManager again;
  (void)again.AddFromList(voices);
  EXPECT_EQ(again.KeepStaff(m_treble), static_cast<int>(m_objects.voices.size()));

  std::list<CScoreObject*> notes(m_objects.notes.begin(), m_objects.notes.end());
  CNoteChunkListManager noteList;
  (void)noteList.AddFromList(notes);
  EXPECT_EQ(noteList.KeepStaff(m_bass), 0);

  std::list<CScoreObject*> columns(m_objects.columns.begin(), m_objects.columns.end());
  CVeListManager columnList;
  (void)columnList.AddFromList(columns);
  // The order matters: the staff that holds all the columns goes first and drops none, then the
  // other staff drops them all from the same list.
  EXPECT_EQ(columnList.KeepStaff(m_treble), static_cast<int>(m_objects.columns.size()));
  EXPECT_EQ(columnList.KeepStaff(m_bass), 0);
}

TEST_F(ChunkListManagerTest, SortsInScoreOrderWhateverTheSelectionOrder) {
  // Notes selected from the last to the first come back by bar column, then
  // column position, then position code.
  std::list<CScoreObject*> reversed(m_objects.notes.rbegin(), m_objects.notes.rend());
  CNoteChunkListManager notes;
  (void)notes.AddFromList(reversed);
  notes.Sort();
  const CNoteChunk* previous = nullptr;
  for (CChunk* chunk : notes.GetChunks()) {
    const auto* note = Cast<CNoteChunk>(chunk);
    if (previous) {
      const CVerticalEventChunk* a = previous->GetStem()->GetColumn();
      const CVerticalEventChunk* b = note->GetStem()->GetColumn();
      // Tuples compare from left to right, so a note in a later bar column sorts behind one in an
      // earlier bar column whatever their positions are.
      const auto keyA = std::tuple(BarColumn(a), a->GetPosition(), previous->GetPosition());
      const auto keyB = std::tuple(BarColumn(b), b->GetPosition(), note->GetPosition());
      // Equal keys are allowed, hence less-or-equal and not strictly less.
      EXPECT_LE(keyA, keyB);
    }
    previous = note;
  }
  // The first and last note must lie in different bar columns, or the leading part of the key
  // would never have been put to the test.
  EXPECT_NE(BarColumn(Cast<CNoteChunk>(notes.GetFirst())->GetStem()->GetColumn()),
            BarColumn(Cast<CNoteChunk>(notes.GetLast())->GetStem()->GetColumn()));

  std::list<CScoreObject*> columns(m_objects.columns.rbegin(), m_objects.columns.rend());
  CVeListManager columnList;
  (void)columnList.AddFromList(columns);
  columnList.Sort();
  EXPECT_EQ(columnList.GetFirst(), m_objects.columns.front());
  EXPECT_EQ(columnList.GetLast(), m_objects.columns.back());
}

TEST_F(ChunkListManagerTest, EqualKeysKeepSelectionOrder) {
  // A rest and a chord that share one time column, selected rest last.
  CVerticalEventChunk* shared = nullptr;
  // The loop does not stop at a hit, so the last column that fits is used. It needs a voice that
  // only the wider count includes and at least one that the narrower count includes.
  for (CVerticalEventChunk* column : m_objects.columns)
    if (column->CountVoices(false) > column->CountVoices(true) && column->CountVoices(true) > 0) shared = column;
  ASSERT_NE(shared, nullptr) << "the sample has a column holding a rest and a chord";
  std::list<CScoreObject*> selection;
  // Slots go in from the highest to the lowest, so a sort that fell back on slot order for equal
  // keys would be noticed.
  for (int slot = CVerticalEventChunk::kVoiceCount - 1; slot >= 0; --slot)
    if (CDurationChunk* voice = shared->GetVoiceChunk(slot)) selection.push_back(voice);
  // The staff's last voice goes to the front, which leaves the list out of order and gives the
  // sort something to move.
  selection.push_front(m_objects.voices.back());
  CDurationChunkListManager durations;
  (void)durations.AddFromList(selection);
  durations.Sort();
  std::list<CScoreObject*> sorted(durations.GetChunks().begin(), durations.GetChunks().end());
  selection.pop_front();
  // With the extra voice gone from both lists, what is left must match in order. This needs that
  // voice to lie outside the shared column, since remove drops every equal pointer and pop_front
  // just one.
  sorted.remove(m_objects.voices.back());
  EXPECT_EQ(sorted, selection);
}

TEST_F(ChunkListManagerTest, ExtentsAndRangesOfEmptyAndFilledLists) {
  CDurationChunkListManager durations;
  CVeListManager columns;
  CNoteChunkListManager notes;
  // Preset to 5 so the check shows that both values are overwritten even when the list is empty.
  int32_t low = 5, high = 5;
  notes.GetPositionRange(low, high);
  EXPECT_EQ(durations.GetTopExtent(), 0);
  EXPECT_EQ(durations.GetBottomExtent(), 0x7fffffff);
  EXPECT_EQ(columns.GetTopExtent(), 0);
  EXPECT_EQ(columns.GetBottomExtent(), 0x7fffffff);
  // An empty list leaves the starting values of a minimum and a maximum search, so low ends up
  // greater than high.
  EXPECT_EQ(low, 0x7fffffff);
  EXPECT_EQ(high, 0);

  CVerticalEventChunk* column = m_objects.columns.front();
  std::list<CScoreObject*> selection{column};
  for (CNoteChunk* note : m_objects.notes) selection.push_back(note);
  (void)columns.AddFromList(selection);
  EXPECT_EQ(columns.GetTopExtent(), column->GetTopExtent());
  EXPECT_EQ(columns.GetBottomExtent(), column->GetBottomExtent());
  (void)notes.AddFromList(selection);
  // Narrowed to one time column, the notes' range must agree with the lowest and highest note the
  // column reports itself.
  EXPECT_GT(notes.KeepColumn(column), 0);
  notes.GetPositionRange(low, high);
  EXPECT_EQ(low, column->GetLowestNote());
  EXPECT_EQ(high, column->GetHighestNote());
}

TEST_F(ChunkListManagerTest, ABandOrdersItsCornersAndMarksTheSelection) {
  CSelectionRect band;
  band.Begin({50, 80});
  // The pointer goes from y 80 to y 20, up the screen, so the band is upward. The rectangle still
  // comes out ordered, with 10 and 20 as left and top and 50 and 80 as right and bottom.
  band.MoveTo({10, 20});
  band.UpdateDirection();
  EXPECT_TRUE(band.IsUpward());
  EXPECT_EQ(band.GetRect(), (TGfxRect{10, 20, 50, 80}));
  CEditSelection selection;
  EXPECT_TRUE(selection.IsEmpty());
  selection.SetBand(band.GetRect());
  EXPECT_EQ(selection.GetKind(), CEditSelection::kFromBand);
  CScoreObject* first = m_objects.columns[0];
  CScoreObject* second = m_objects.columns[1];
  selection.Add(first);
  selection.Add(second);
  selection.Remove(first);
  EXPECT_EQ(selection.GetObjects(), std::list<CScoreObject*>{second});
  selection.Clear();
  EXPECT_TRUE(selection.IsEmpty());
  // Clearing drops the mark left by the band as well as the objects.
  EXPECT_EQ(selection.GetKind(), 0);
}

TEST(ScoreObjectTagText, ReadsTheFourCharacters) {
  FileDocument d;
  RichSample sample = BuildRichSampleScore(d);
  EXPECT_EQ(GetTagText(*sample.piano->GetGrid()->GetStaff(0)->GetMeasure(0)), "meas");
  EXPECT_EQ(GetTagText(*sample.tiedFrom), "note");
}

}  // namespace
