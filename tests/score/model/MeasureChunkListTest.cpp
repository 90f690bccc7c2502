/*
 * Exercises a measure's chunk list on measures that stand alone, without a score: its order, the
 * searches along it, and the copy marks set on its chunks. Columns are chunks of the measure and
 * in turn hold the rests, so some searches stop at the columns and others look inside them. The
 * measure owns what AddChunk receives, and the plain pointers kept by the tests are valid only
 * while it lives.
 */
#include <gtest/gtest.h>

#include <map>

#include "notation/DynaSymbolChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/MetaEvChunk.h"
#include "score/MeasureTestSupport.h"
#include "score/model/Tags.h"

namespace {

std::vector<uint32_t> Ids(const CMeasure& measure) {
  std::vector<uint32_t> ids;
  for (const CMeasureChunk* chunk : measure.GetChunks()) ids.push_back(chunk->GetId());
  return ids;
}

// The array type takes exactly four characters and the closing zero, so a tag of another length
// does not compile.
CMeasureChunk* AddMarker(CMeasure& measure, uint32_t id, const char (&tag)[5], int32_t position) {
  auto ownedMarker = std::make_unique<CLongChunkEnd>(id, MakeTag(tag));
  // Set before the chunk is added, because the position decides its place in the list.
  ownedMarker->SetPosition(position);
  auto* marker = measure.AddChunk(std::move(ownedMarker));
  return marker;
}

}  // namespace

TEST(MeasureChunkList, ChunksAreOrderedByPositionNewcomersAfterEqualOnes) {
  CMeasure measure(1);
  AddColumn(measure, 2, 0x4000);
  AddClef(measure, 3, 0x1000);
  AddColumn(measure, 4, 0x4000);
  AddColumn(measure, 5, 0);
  // Chunks 2 and 4 share position 0x4000 and stay in the order they were added, while 5 goes to
  // the front although it came last.
  EXPECT_EQ(Ids(measure), (std::vector<uint32_t>{5, 3, 2, 4}));
}

TEST(MeasureChunkList, WalkingByTagAndByColumn) {
  CMeasure measure(1);
  CClefChunk* clef = AddClef(measure, 2, 0);
  CVerticalEventChunk* a = AddColumn(measure, 3, 0x1000);
  CVerticalEventChunk* grace = AddColumn(measure, 4, 0x2000, true);
  CVerticalEventChunk* b = AddColumn(measure, 5, 0x3000);
  // Tag 0 matches a chunk of any kind.
  EXPECT_EQ(measure.FindFirstChunk(0), clef);
  EXPECT_EQ(measure.FindNextChunk(a, tags::kVertical), grace);
  // The column walk passes over the grace column, while the walk by tag just above stops at it.
  EXPECT_EQ(measure.FindNextColumn(a), b);
  EXPECT_EQ(measure.FindPrevColumn(b), a);
  EXPECT_EQ(measure.FindPrevChunk(b, tags::kVertical), grace);
  EXPECT_EQ(measure.FindLastChunk(tags::kClef), clef);
  EXPECT_EQ(measure.FindFirstNonClef(0), a);
  // Null starts the forward walk at the first column and the backward walk at the last.
  EXPECT_EQ(measure.FindNextColumn(nullptr), a);
  EXPECT_EQ(measure.FindPrevColumn(nullptr), b);
  // Grace columns are counted here, although the column walk skips them.
  EXPECT_EQ(measure.CountColumns(), 3);
  // The first flag leaves out grace columns, and the only column at this position is one.
  EXPECT_EQ(measure.FindColumnAtPosition(0x2000, true, false), nullptr);
  EXPECT_EQ(measure.FindColumnAtPosition(0x2000, false, false), grace);
  EXPECT_EQ(measure.FindChunkById(4), grace);
  EXPECT_EQ(measure.FindChunkById(99), nullptr);

  // A chunk of another measure starts no walk.
  CMeasure other(10);
  CVerticalEventChunk* foreign = AddColumn(other, 11, 0);
  EXPECT_EQ(measure.FindNextChunk(foreign, 0), nullptr);
  EXPECT_EQ(measure.FindPrevChunk(foreign, 0), nullptr);
  EXPECT_EQ(measure.FindNextColumn(foreign), nullptr);
}

TEST(MeasureChunkList, NearestColumnLooksOnlyTheWayAsked) {
  CMeasure measure(1);
  CVerticalEventChunk* left = AddColumn(measure, 2, 0x1000);
  CVerticalEventChunk* right = AddColumn(measure, 3, 0x3000);
  EXPECT_EQ(measure.FindNearestColumn(0x2000, 0), left);  // equal distances: the left one
  // The distances are 0x1800 to the left and 0x800 to the right.
  EXPECT_EQ(measure.FindNearestColumn(0x2800, 0), right);
  // The right column is nearer, but a direction of -1 rules it out.
  EXPECT_EQ(measure.FindNearestColumn(0x2800, -1), left);
  EXPECT_EQ(measure.FindNearestColumn(0x0800, -1), nullptr);
  EXPECT_EQ(measure.FindNearestColumn(0x1800, 1), right);
  EXPECT_EQ(measure.FindNearestColumn(0x3800, 1), nullptr);
  // A column exactly at the position counts as lying to the left as well.
  EXPECT_EQ(measure.FindNearestColumn(0x3000, -1), right);
}

TEST(MeasureChunkList, ColumnsByTime) {
  CMeasure measure(1);
  CVerticalEventChunk* a = AddColumn(measure, 2, 0x1000);
  CVerticalEventChunk* b = AddColumn(measure, 3, 0x2000);
  CVerticalEventChunk* c = AddColumn(measure, 4, 0x3000);
  a->SetTime(0);
  b->SetTime(0x15000);
  c->SetTime(0x15000);
  // Columns b and c share a time: the flag chooses between the first and the last of them.
  EXPECT_EQ(measure.FindColumnAtTime(0x15000, false), b);
  EXPECT_EQ(measure.FindColumnAtTime(0x15000, true), c);
  // Time 0x15000 is half of 0x2A000, the length of this bar. A quarter of it is 0xA800, where no
  // column stands.
  EXPECT_EQ(measure.FindColumnAtFraction(0.5, false), b);
  EXPECT_EQ(measure.FindColumnAtFraction(0.25, false), nullptr);
}

TEST(MeasureChunkList, DurationChunksByVoice) {
  CMeasure measure(1);
  CVerticalEventChunk* first = AddColumn(measure, 2, 0x1000);
  CVerticalEventChunk* empty = AddColumn(measure, 3, 0x2000);
  CVerticalEventChunk* last = AddColumn(measure, 4, 0x3000);
  (void)empty;
  CRestChunk* a0 = AddRest(*first, 10, 0);
  CRestChunk* a2 = AddRest(*first, 11, 2);
  CRestChunk* c0 = AddRest(*last, 12, 0);
  CRestChunk* c1 = AddRest(*last, 13, 1);

  EXPECT_EQ(measure.FindNextDurationChunk(nullptr), a0);
  // Within a column the walk goes up through the voices and skips the unused voice 1.
  EXPECT_EQ(measure.FindNextDurationChunk(a0), a2);
  // The next column is empty: no look further on.
  EXPECT_EQ(measure.FindNextDurationChunk(a2), nullptr);
  EXPECT_EQ(measure.FindNextDurationChunk(c0), c1);

  // Unlike the walk above, the search in a voice goes on past the empty column.
  EXPECT_EQ(measure.FindNextInVoice(a0, 0), c0);
  // Null searches from the start of the bar, and in the backward search below from its end.
  EXPECT_EQ(measure.FindNextInVoice(nullptr, 1), c1);
  EXPECT_EQ(measure.FindPrevInVoice(nullptr, 2), a2);
  EXPECT_EQ(measure.FindPrevInVoice(c0, 0), a0);
  EXPECT_EQ(measure.FindNextInVoice(a0, 4), nullptr);
  CDurationChunk* previous = nullptr;
  CDurationChunk* next = nullptr;
  // Asks about voice 0 from a rest in voice 1. The rest c0 stands in the same column and so is
  // neither before nor after it.
  measure.FindNeighboursInVoice(c1, 0, &previous, &next);
  EXPECT_EQ(previous, a0);
  EXPECT_EQ(next, nullptr);

  EXPECT_TRUE(measure.IsVoiceUsed(2));
  EXPECT_FALSE(measure.IsVoiceUsed(3));
  EXPECT_FALSE(measure.IsVoiceUsed(7));
  EXPECT_EQ(measure.CountUsedVoices(), 3);
}

TEST(MeasureChunkList, WholeBarRest) {
  CMeasure measure(1);
  CVerticalEventChunk* column = AddColumn(measure, 2, 0);
  CRestChunk* rest = AddRest(*column, 3, 1, CDurationChunk::kWholeNote);
  EXPECT_EQ(measure.GetWholeBarRest(), rest);
  // The only rest of the bar no longer counts once its duration is not that of a whole note.
  rest->SetDurationCode(3);
  EXPECT_EQ(measure.GetWholeBarRest(), nullptr);
  rest->SetDurationCode(CDurationChunk::kWholeNote);
  // A second column is enough to end the whole-bar rest, even with nothing in it.
  AddColumn(measure, 4, 0x4000);
  EXPECT_EQ(measure.GetWholeBarRest(), nullptr);
}

TEST(MeasureChunkList, ContentAndCounts) {
  CMeasure measure(1);
  EXPECT_TRUE(measure.HasNoContent());
  AddClef(measure, 2, 0);
  auto ownedName = std::make_unique<CMetaEvChunk>(3);
  ownedName->SetMetaKind(CMetaEvChunk::kInstrumentName);
  auto* name = measure.AddChunk(std::move(ownedName));
  AddMarker(measure, 4, "slu[", 0x100);
  // A clef, an instrument name and the marker of a span do not make a bar count as filled; the
  // symbol added below does.
  EXPECT_TRUE(measure.HasNoContent());
  EXPECT_EQ(measure.FindMidiChunk(tags::kMeta, 3), name);
  EXPECT_EQ(measure.FindMidiChunk(tags::kMeta, 5), nullptr);
  // A kind of -1 accepts any kind of meta chunk.
  EXPECT_EQ(measure.FindMidiChunk(tags::kMeta, -1), name);
  measure.AddChunk(std::make_unique<CDynaSymbolChunk>(5, 0));
  EXPECT_FALSE(measure.HasNoContent());

  CMeasure borrower(6);
  auto* key = new CKeySignatureChunk(7);
  key->AppendMeasure(&measure);
  key->AppendMeasure(&borrower);
  std::map<uint32_t, int32_t> counts;
  measure.CountChunksByTag(counts);
  borrower.CountChunksByTag(counts);
  // Both measures show the key signature, but it is counted for one of them only, so totals over
  // many bars stay right.
  EXPECT_EQ(counts[tags::kKeySignature], 1);
  EXPECT_EQ(counts[tags::kClef], 1);
  EXPECT_EQ(counts[MakeTag("slu[")], 1);
}

TEST(MeasureChunkList, CopyMarksFollowTheMeasureSelection) {
  CMeasure measure(1);
  CClefChunk* clef = AddClef(measure, 2, 0);
  auto* meta = measure.AddChunk(std::make_unique<CMetaEvChunk>(3));
  CVerticalEventChunk* column = AddColumn(measure, 4, 0x1000);
  CRestChunk* rest = AddRest(*column, 5, 0);
  auto* key = new CKeySignatureChunk(6);
  key->AppendMeasure(&measure);

  // Selecting the measure marks its chunks and its key signature for copying, but leaves out the
  // meta chunk.
  measure.SelectMeasure();
  EXPECT_TRUE(measure.TakeSelectionAsCopyMark());
  EXPECT_TRUE(clef->IsCopyMarked());
  EXPECT_FALSE(meta->IsCopyMarked());
  EXPECT_TRUE(key->IsCopyMarked());

  measure.DeselectMeasure();
  // Only the rest is selected now. The old mark on the clef must go, and the column is marked
  // along with the rest it holds.
  rest->Select();
  EXPECT_TRUE(measure.TakeSelectionAsCopyMark());
  EXPECT_FALSE(clef->IsCopyMarked());
  EXPECT_TRUE(column->IsCopyMarked());
  EXPECT_TRUE(rest->IsCopyMarked());
  // The rest lies inside a column, so the search has to look into the columns too.
  EXPECT_TRUE(measure.HasSelectedChunk(tags::kRest));
  EXPECT_FALSE(measure.HasSelectedChunk(tags::kStem));

  measure.DeselectAll();
  EXPECT_FALSE(rest->IsSelected());
  // With nothing selected the result is false, which tells a caller that there is nothing to copy.
  EXPECT_FALSE(measure.TakeSelectionAsCopyMark());

  measure.SetCopyMark(true);
  EXPECT_FALSE(meta->IsCopyMarked());
  EXPECT_TRUE(rest->IsCopyMarked());
}

TEST(MeasureChunkList, VoicesMarkedForCopy) {
  CMeasure measure(1);
  CVerticalEventChunk* column = AddColumn(measure, 2, 0x1000);
  CRestChunk* v0 = AddRest(*column, 3, 0);
  CRestChunk* v1 = AddRest(*column, 4, 1);
  CMeasureChunk* slur = AddMarker(measure, 5, "slu[", 0x1000);
  CMeasureChunk* trill = AddMarker(measure, 6, "tri[", 0x1000);
  CClefChunk* clef = AddClef(measure, 7, 0);
  // Marked beforehand to show that marking voices also clears the voices not asked for.
  v0->SetCopyMark(true);
  const int32_t voices[] = {1};
  measure.MarkVoicesForCopy(voices, 1, true, false);
  EXPECT_FALSE(v0->IsCopyMarked());
  EXPECT_TRUE(v1->IsCopyMarked());
  // The column is needed to carry the rest of voice 1, although its other rest stays behind.
  EXPECT_TRUE(column->IsCopyMarked());
  // A slur marker belongs to its span's voice; a trill marker goes along.
  EXPECT_FALSE(slur->IsCopyMarked());
  EXPECT_TRUE(trill->IsCopyMarked());
  EXPECT_TRUE(clef->IsCopyMarked());

  // The mark is cleared by hand, so the check below shows that this call does not set it again.
  clef->SetCopyMark(false);
  measure.MarkVoicesForCopy(voices, 1, false, true);
  EXPECT_FALSE(clef->IsCopyMarked());
}

TEST(MeasureChunkList, CollectingHandsOverChunksAndOwnedKeySignatureOnly) {
  CMeasure measure(1);
  AddClef(measure, 2, 0);
  CVerticalEventChunk* column = AddColumn(measure, 3, 0x1000);
  AddRest(*column, 4, 0);
  auto* key = new CKeySignatureChunk(5);
  key->AppendMeasure(&measure);
  CScoreObjectList list;
  measure.Collect(list);
  std::vector<uint32_t> ids;
  for (const CScoreObject* o : list) ids.push_back(o->GetId());
  // The rest comes before the column that holds it, and the key signature follows after all the
  // chunks.
  EXPECT_EQ(ids, (std::vector<uint32_t>{2, 4, 3, 5}));
  // Emptied so that the size below covers the second call alone.
  list.clear();
  measure.CollectObjects(list);
  EXPECT_EQ(list.back(), &measure);
  EXPECT_EQ(list.size(), 3u);
}
