#include "notation/ClefChunk.h"

#include <gtest/gtest.h>

#include "../score/MeasureTestSupport.h"
#include "editing/undo/CommandIds.h"
#include "notation/SymbolFilter.h"

namespace {

// A clef record of the given file version: measure 5 at 0x1000, kind, hidden,
// and from version 585 the strings.
std::vector<uint8_t> ClefRecord(uint16_t version, uint8_t kind, uint8_t hidden, std::vector<uint8_t> strings) {
  CZidWriter w;
  w.BeginRecord(tags::kClef, 80);
  w.WriteU32(5);
  w.WriteI32(0x1000);
  w.WriteU8(kind);
  w.WriteU8(hidden);
  if (version >= 585) {
    w.WriteU8(static_cast<uint8_t>(strings.size()));
    for (uint8_t pitch : strings) w.WriteU8(pitch);
  }
  w.EndRecord();
  return w.GetBytes();
}

struct Bytes {
  explicit Bytes(const std::vector<uint8_t>& bytes) { writer.WriteBytes(bytes.data(), bytes.size()); }
  CZidWriter writer;
};

struct ReadClef : Bytes {
  ReadClef(const std::vector<uint8_t>& bytes, uint16_t version) : Bytes(bytes), read(writer, version) {}
  CClefChunk* Get() const { return read.Get<CClefChunk>(0); }
  ReadBack read;
};

}  // namespace

TEST(Clef, DefaultTuningFollowsTheLineCountOfTheMeasure) {
  MeasureDocument d(1, 1);
  CMeasure* measure = d.Measure(0, 0);
  CClefChunk* clef = AddClef(*measure, d.doc.NewObjectId(), 0, CClefChunk::kTablature);
  const int32_t five[] = {40, 45, 50, 55, 59, 64};
  const int32_t six[] = {52, 57, 62, 67, 71, 76};
  for (int32_t s = 0; s < 6; ++s) EXPECT_EQ(clef->GetTabStringPitch(s), five[s]) << s;
  measure->SetLineCount(6);
  for (int32_t s = 0; s < 6; ++s) EXPECT_EQ(clef->GetTabStringPitch(s), six[s]) << s;
  EXPECT_EQ(clef->GetTabStringPitch(6), 0);

  // A stored string wins; the strings between grow as 0.
  clef->StoreTabStringPitch(2, 61);
  EXPECT_EQ(clef->GetStringPitches(), (std::vector<int32_t>{0, 0, 61}));
  EXPECT_EQ(clef->GetTabStringPitch(2), 61);
  EXPECT_EQ(clef->GetTabStringPitch(3), 67);
  clef->StoreTabStringPitch(-1, 50);
  EXPECT_EQ(clef->GetStringPitches().size(), 3u);
}

TEST(Clef, InsertedClefsGovernTheMeasuresAfterThem) {
  MeasureDocument d(1, 3);
  CEditTransaction& t = d.Transaction();
  CVerticalEventChunk* late = AddColumn(*d.Measure(0, 1), d.doc.NewObjectId(), 0x6000);
  CVerticalEventChunk* early = AddColumn(*d.Measure(0, 1), d.doc.NewObjectId(), 0x1000);
  CClefChunk* treble = InsertClef(t, d.Measure(0, 0), 0, t.NewObjectId());
  ASSERT_NE(treble, nullptr);
  CClefChunk* bass = InsertClef(t, d.Measure(0, 1), 0x4000, t.NewObjectId());
  ASSERT_NE(bass, nullptr);
  t.Begin(0);
  bass->SetClefType(t, CClefChunk::kBass);
  t.End();
  EXPECT_EQ(d.Measure(0, 0)->GetStartClef(), treble);
  EXPECT_EQ(d.Measure(0, 1)->GetStartClef(), treble);
  EXPECT_EQ(d.Measure(0, 1)->GetEndClef(), bass);
  EXPECT_EQ(d.Measure(0, 2)->GetStartClef(), bass);
  EXPECT_EQ(early->GetClef(), treble);
  EXPECT_EQ(late->GetClef(), bass);
  EXPECT_EQ(bass->GetMeasures(CClefChunk::kRoleStart), (std::vector<CMeasure*>{d.Measure(0, 2)}));

  const uint32_t bassId = bass->GetId();
  ASSERT_TRUE(bass->Delete(t, 0));
  EXPECT_EQ(d.Measure(0, 1)->FindChunkById(bassId), nullptr);
  EXPECT_EQ(d.Measure(0, 2)->GetStartClef(), treble);
  EXPECT_EQ(late->GetClef(), treble);

  ASSERT_TRUE(d.History().Undo());
  auto* back = dynamic_cast<CClefChunk*>(d.Measure(0, 1)->FindChunkById(bassId));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetKind(), CClefChunk::kBass);
  EXPECT_EQ(back->GetPosition(), 0x4000);
  EXPECT_EQ(d.Measure(0, 2)->GetStartClef(), back);
  EXPECT_EQ(late->GetClef(), back);
}

TEST(Clef, DeletingAndUndoingBringsBackKindVisibilityAndStrings) {
  MeasureDocument d(1, 1);
  CEditTransaction& t = d.Transaction();
  CClefChunk* clef = InsertClef(t, d.Measure(0, 0), 0x2000, t.NewObjectId());
  const uint32_t id = clef->GetId();
  t.Begin(0);
  clef->SetClefType(t, CClefChunk::kTablature);
  clef->SetTabStringPitch(t, 1, 47);
  clef->SetVisibility(t, true);
  t.End();
  ASSERT_TRUE(clef->Delete(t, 0));
  std::vector<std::string> labels;
  d.History().FillList(labels, cmd::kUndo);
  EXPECT_EQ(labels.front(), "Delete clef");

  ASSERT_TRUE(d.History().Undo());
  auto* back = dynamic_cast<CClefChunk*>(d.Measure(0, 0)->FindChunkById(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetKind(), CClefChunk::kTablature);
  EXPECT_TRUE(back->IsHidden());
  EXPECT_EQ(back->GetStringPitches(), (std::vector<int32_t>{0, 47}));

  // Undoing the string change gives back the default it read before.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(back->GetTabStringPitch(1), 45);
  EXPECT_EQ(back->GetKind(), CClefChunk::kTreble);
}

TEST(Clef, AClefInsideAMeasureStopsShortOfItsStart) {
  MeasureDocument d(1, 1);
  CEditTransaction& t = d.Transaction();
  CClefChunk* inside = InsertClef(t, d.Measure(0, 0), 0x3000, t.NewObjectId());
  t.Begin(0);
  inside->Move(t, 0);
  t.End();
  EXPECT_EQ(inside->GetPosition(), 1);
  t.Begin(0);
  inside->Move(t, -50);
  t.End();
  EXPECT_EQ(inside->GetPosition(), 1);

  CClefChunk* start = InsertClef(t, d.Measure(0, 0), 0, t.NewObjectId());
  t.Begin(0);
  start->Move(t, 0);
  t.End();
  EXPECT_EQ(start->GetPosition(), 0);
}

TEST(Clef, MovesKeepTheirDistanceFromTheNeighbouringColumn) {
  MeasureDocument d(1, 1);
  CMeasure* measure = d.Measure(0, 0);
  measure->GetSystem()->SetWidth(10668);
  AddColumn(*measure, d.doc.NewObjectId(), 0x2000);
  CClefChunk* clef = AddClef(*measure, d.doc.NewObjectId(), 0x4000);
  AddColumn(*measure, d.doc.NewObjectId(), 0x6000);
  const int32_t spacing = measure->GetLayoutSpacingPosition();
  ASSERT_GT(spacing, 0);
  ASSERT_LT(spacing, 0x1000);
  const int32_t gap = spacing + spacing / 4;
  int32_t limit = 0;
  EXPECT_TRUE(clef->CanMoveTo(0x6000 - gap, &limit));
  EXPECT_FALSE(clef->CanMoveTo(0x6000 - gap + 1, &limit));
  EXPECT_EQ(limit, 0x6000 - gap);
  EXPECT_TRUE(clef->CanMoveTo(0x2000 + gap, &limit));
  EXPECT_FALSE(clef->CanMoveTo(0x2000, &limit));
  EXPECT_EQ(limit, 0x2000 + gap);
}

TEST(Clef, RecordsByVersion) {
  // Before version 585 a clef has no strings; written again it stores none.
  ReadClef old(ClefRecord(584, CClefChunk::kTablature, 1, {}), 584);
  ASSERT_TRUE(old.read.ok);
  ASSERT_NE(old.Get(), nullptr);
  EXPECT_EQ(old.Get()->GetKind(), CClefChunk::kTablature);
  EXPECT_TRUE(old.Get()->IsHidden());
  EXPECT_TRUE(old.Get()->GetStringPitches().empty());
  CZidWriter again;
  old.Get()->SaveRecord(again, false);
  std::vector<uint8_t> expected = ClefRecord(585, CClefChunk::kTablature, 1, {});
  expected[10] = expected[11] = expected[12] = expected[13] = 0;  // no measure
  EXPECT_EQ(again.GetBytes(), expected);
  EXPECT_EQ(again.GetBytes().back(), 0);

  ReadClef current(ClefRecord(585, CClefChunk::kTablature, 9, {40, 45, 50, 55}), 585);
  ASSERT_TRUE(current.read.ok);
  EXPECT_EQ(current.Get()->GetStringPitches(), (std::vector<int32_t>{40, 45, 50, 55}));
  EXPECT_EQ(current.Get()->StoredId(0), 5u);
  EXPECT_EQ(current.Get()->GetPosition(), 0x1000);

  // A string count that runs past the record makes the record skipped.
  std::vector<uint8_t> bytes = ClefRecord(585, CClefChunk::kTablature, 0, {40, 45});
  bytes[bytes.size() - 3] = 9;
  ReadClef damaged(bytes, 585);
  EXPECT_TRUE(damaged.read.ok);
  EXPECT_EQ(damaged.Get(), nullptr);
}

TEST(Clef, FilterAndCommands) {
  CClefChunk alto(1, kClefAlto);
  EXPECT_EQ(alto.GetCommandId(), 16450u);
  EXPECT_EQ(alto.PositionToStep(32772), kMiddleCStep);
  EXPECT_EQ(alto.GetWidth(8, false), 28);
  EXPECT_TRUE(alto.MatchesFilter(kFilterTool, 16455, 0));
  EXPECT_FALSE(alto.MatchesFilter(kFilterTool, 16474, 0));
  EXPECT_TRUE(alto.MatchesFilter(kFilterRemove, 0, 0));
  EXPECT_FALSE(alto.MatchesFilter(kFilterSignatures, 0, 0));
  EXPECT_TRUE(alto.MatchesFilter(kFilterAll, 0, 0));
  // Unpitched clefs never match.
  CClefChunk tablature(2, kClefTablature);
  EXPECT_FALSE(tablature.MatchesFilter(kFilterAll, 0, kFilterModeAny));
  EXPECT_EQ(tablature.GetCommandId(), 16447u);
}
