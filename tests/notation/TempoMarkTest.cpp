/*
 * Checks tempo marks and tempo words: the arithmetic between note values and beats, reading
 * records of several file versions, undo, the MIDI event a mark feeds, and the items and calls it
 * draws. A mark stores a unit, dots and beats a minute, and its quarter tempo is derived from
 * them: a dotted quarter at 60 is 90 quarters. One that does not show its tempo may carry exact
 * microseconds as well. Edits that a test undoes are made inside an edit level whose block ends
 * before the undo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../score/MeasureTestSupport.h"
#include "../score/RecordingScorePainter.h"
#include "support/SettingsScope.h"
#include "editing/undo/EditLevel.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiTempo.h"
#include "notation/NoteValue.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TempoSymbolChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/ItemPool.h"
#include "score/model/Score.h"

namespace {

// A metronome mark record of a file version before the hidden flag of the
// simple-position part.
std::vector<uint8_t> MarkRecord(uint8_t unit, uint8_t dots, uint16_t beatsPerMinute, bool withFlag) {
  CZidWriter w;
  w.BeginRecord(tags::kTempoMark, 40);
  w.WriteU32(5);
  w.WriteI32(0x1000);
  w.WriteU32(0x8800c00);
  w.WriteU8(unit);
  w.WriteU8(dots);
  w.WriteU16(beatsPerMinute);
  w.WriteU8(0);
  // The last byte is the metronome flag, which version 521 lacks. It is written as 0, so a record
  // that has it reads as a mark that is not a metronome.
  if (withFlag) w.WriteU8(0);
  w.EndRecord();
  return w.GetBytes();
}

struct TempoBytes {
  explicit TempoBytes(const std::vector<uint8_t>& bytes) { writer.WriteBytes(bytes.data(), bytes.size()); }
  CZidWriter writer;
};

// The writer sits in a base class because bases are constructed before members: its bytes have to
// be complete when the member read is built from it.
struct ReadMark : TempoBytes {
  ReadMark(const std::vector<uint8_t>& bytes, uint16_t version) : TempoBytes(bytes), read(writer, version) {}
  CTempoMarkChunk* Get() const { return read.Get<CTempoMarkChunk>(0); }
  ReadBack read;
};

}  // namespace

TEST(TempoMark, NoteValueLengthsAreNeverZero) {
  struct Case {
    int32_t unit, dots, ticks;
  };
  // A quarter, unit 4, is 0x4000, and the next higher unit is half as long. A dot adds half of
  // what was added last, so two dots give 0x4000 + 0x2000 + 0x1000 = 0x7000. Units outside 1 to 9
  // count as a quarter, and more than six dots as six, which gives 0x7f00.
  const Case cases[] = {{4, 0, 0x4000}, {4, 1, 0x6000},  {4, 2, 0x7000}, {3, 0, 0x8000},  {5, 1, 0x3000},
                        {0, 0, 0x4000}, {1, 0, 0x20000}, {9, 0, 0x200},  {10, 0, 0x4000}, {-3, 0, 0x4000},
                        {4, 9, 0x7f00}, {200, 40, 0x7f00}};
  for (const Case& c : cases) EXPECT_EQ(NoteValueTicks(c.unit, c.dots), c.ticks) << c.unit << " " << c.dots;
  EXPECT_EQ(DurationToTicks(64, 0, 60), 60);
  // Unit 300 becomes a quarter and 12 dots become six, so the division is by 0x7f00 and the result
  // is 45.
  EXPECT_EQ(TicksToDuration(90, 300, 12), 90 * 0x4000 / 0x7f00);
}

TEST(TempoMark, QuarterTempoFollowsTheUnitAndItsDots) {
  MeasureDocument d(1, 1);
  auto* mark = d.Measure(0, 0)->AddChunk(std::make_unique<CTempoMarkChunk>(d.doc.NewObjectId()));
  ASSERT_NE(mark, nullptr);
  mark->SetTempo(4, 1, 60, true);
  EXPECT_EQ(mark->GetTempo(), 90);
  {
    CEditLevel level(d.Transaction(), 1);
    // The 120 quarters a minute are 120 * 0x4000 / 0x6000 = 80 dotted quarters: the beats are
    // rewritten, the unit and dots stay.
    mark->SetTempo(d.Transaction(), 120);
  }
  int32_t unit = 0, dots = 0, beats = 0;
  mark->GetTempoValues(unit, dots, beats);
  EXPECT_EQ(beats, 80);
  EXPECT_EQ(unit, 4);
  EXPECT_EQ(dots, 1);
  EXPECT_TRUE(mark->IsMetronome());
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(mark->GetBeatsPerMinute(), 60);
}

TEST(TempoMark, OldAndDamagedRecordsReadSoundValues) {
  // Before version 522 there is no metronome flag: every mark is one.
  ReadMark old(MarkRecord(4, 1, 72, false), 521);
  ASSERT_NE(old.Get(), nullptr);
  EXPECT_TRUE(old.Get()->IsMetronome());
  // One dot makes this 72 * 3 / 2.
  EXPECT_EQ(old.Get()->GetTempo(), 108);
  ReadMark flagged(MarkRecord(4, 0, 72, true), 522);
  ASSERT_NE(flagged.Get(), nullptr);
  EXPECT_FALSE(flagged.Get()->IsMetronome());
  // A unit outside 1..9 reads as a quarter, more than six dots as six.
  ReadMark damaged(MarkRecord(0, 200, 60, true), 522);
  ASSERT_NE(damaged.Get(), nullptr);
  int32_t unit = 0, dots = 0, beats = 0;
  damaged.Get()->GetTempoValues(unit, dots, beats);
  EXPECT_EQ(unit, 4);
  EXPECT_EQ(dots, 6);
  ReadMark zeroUnit(MarkRecord(12, 0, 60, true), 522);
  ASSERT_NE(zeroUnit.Get(), nullptr);
  EXPECT_EQ(zeroUnit.Get()->GetTempo(), 60);
}

// A mark that only carries a tempo keeps the exact microseconds a quarter of
// the MIDI tempo it was made from: its record ends with them, it plays them,
// and it reads them back; a record without them plays its beats. A mark that
// shows its tempo plays what it shows. A tempo set by hand drops them, and
// undo brings them back.
TEST(TempoMark, ATempoOnlyMarkKeepsItsExactMicroseconds) {
  MeasureDocument d(1, 1);
  auto* mark = d.Measure(0, 0)->AddChunk(std::make_unique<CTempoMarkChunk>(d.doc.NewObjectId()));
  ASSERT_NE(mark, nullptr);
  // 794702 microseconds are about 75.5 quarters a minute, which 76 beats give only roughly. Played
  // from its beats the mark would have 60000000 / 76 = 789473, so the two sources can be told
  // apart.
  mark->SetTempo(4, 0, 76, false, 794702);
  EXPECT_EQ(mark->GetMicrosecondsPerQuarter(), 794702);
  CZidWriter writer;
  writer.BeginRecord(tags::kTempoMark, mark->GetId());
  mark->WritePayload(writer, false);
  writer.EndRecord();
  ReadMark exact(writer.GetBytes(), kZidCurrentVersion);
  ASSERT_NE(exact.Get(), nullptr);
  EXPECT_EQ(exact.Get()->GetMicrosecondsPerQuarter(), 794702);
  ReadMark plain(MarkRecord(4, 0, 76, true), 522);
  ASSERT_NE(plain.Get(), nullptr);
  EXPECT_EQ(plain.Get()->GetMicrosecondsPerQuarter(), 60000000 / 76);

  CTempoMarkChunk shown(1);
  shown.SetTempo(4, 0, 76, true, 794702);
  EXPECT_EQ(shown.GetMicrosecondsPerQuarter(), 60000000 / 76);

  {
    CEditLevel level(d.Transaction(), 1);
    mark->SetTempo(d.Transaction(), 80);
  }
  // This is 60000000 / 80; the exact value no longer counts until the undo restores it.
  EXPECT_EQ(mark->GetMicrosecondsPerQuarter(), 750000);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(mark->GetMicrosecondsPerQuarter(), 794702);
}

TEST(TempoWord, WordsAreClampedAndTakeTheirDefaultTempo) {
  SettingsScope options{{1053, 33}, {1067, 0}, {1057, 150}};
  struct Case {
    int32_t word;
    const char* text;
    int32_t tempo, width, command;
  };
  // Word -4 is clamped to 0 and gives Lento again. The width is not a plain letter count: Allegro
  // has seven letters and a width of 6. The tempos 33 and 150 are those set in the options above,
  // while "a tempo" has 0 of its own.
  const Case cases[] = {{0, "Lento", 33, 5, 16518},
                        {5, "Allegro", 150, 6, 16522},
                        {12, "a tempo", 0, 6, 16562},
                        {-4, "Lento", 33, 5, 16518}};
  for (const Case& c : cases) {
    CTempoSymbolChunk word(1, c.word);
    EXPECT_EQ(word.GetDrawnText(), c.text) << c.word;
    EXPECT_EQ(word.GetTempoValue(), c.tempo) << c.word;
    EXPECT_EQ(word.GetWidth(), c.width) << c.word;
    EXPECT_EQ(word.GetCommandId(), c.command) << c.word;
  }
  CTempoSymbolChunk named(1, 3);
  named.SetUncommonName("Grave");
  EXPECT_EQ(named.GetDrawnText(), "Grave");
  EXPECT_EQ(named.GetWidth(), 5);
}

TEST(TempoWord, ATempoStandsForTheScoresDefaultTempo) {
  MeasureDocument d(1, 1);
  d.Measure(0, 0)->GetScore()->SetDefaultTempoDirect(4, 1, 80);
  auto* word =
      d.Measure(0, 0)->AddChunk(std::make_unique<CTempoSymbolChunk>(d.doc.NewObjectId(), CTempoSymbolChunk::kATempo));
  ASSERT_NE(word, nullptr);
  // The word stores 0 and so takes the score's default, a dotted quarter at 80, which is 120
  // quarters. After the undo GetTempoValue reads that stored 0, not the default it stands for.
  EXPECT_EQ(word->GetTempo(), 120);
  {
    CEditLevel level(d.Transaction(), 1);
    word->SetTempo(d.Transaction(), 66);
  }
  EXPECT_EQ(word->GetTempo(), 66);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(word->GetTempoValue(), 0);
}

TEST(TempoMark, TheTempoEventSitsAtTheMarksTimeAndFollowsItsTempo) {
  MidiScoreModel s{1, 1};
  CMeasure* measure = s.grid->GetSystem(0)->GetMeasure(0);
  auto ownedMark = std::make_unique<CTempoMarkChunk>(s.doc.NewObjectId());
  ownedMark->SetTempo(4, 1, 60, true);
  ownedMark->SetPosition(0x4000);
  auto* mark = measure->AddChunk(std::move(ownedMark));
  ASSERT_NE(mark, nullptr);
  auto* event = dynamic_cast<CMidiTempo*>(mark->GetMidiObject());
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->GetMicrosecondsPerQuarter(), 60000000 / 90);
  EXPECT_EQ(event->GetTick(), measure->GetMidiMeasure()->ScoreUnitsToTicks(mark->GetTime()));
  EXPECT_GT(event->GetTick(), 0);
  // The event that already exists is updated, as the test reads it through the same pointer:
  // 60000000 / 120 is 500000. No new event has to be fetched from the mark.
  mark->SetTempo(4, 0, 120, true);
  EXPECT_EQ(event->GetMicrosecondsPerQuarter(), 500000);
}

TEST(TempoMark, AnInsertedMarkIsUndoable) {
  MeasureDocument d(1, 1);
  CMeasure* measure = d.Measure(0, 0);
  const uint32_t id = d.doc.NewObjectId();
  CTempoMarkChunk* mark = nullptr;
  {
    CEditLevel level(d.Transaction(), 44096);
    mark = InsertTempoMark(d.Transaction(), measure, 0x2000, id);
  }
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetPosition(), 0x2000);
  EXPECT_EQ(mark->GetPitchPosition(), CTempoMarkChunk::kDefaultCode);
  ASSERT_TRUE(d.History().Undo());
  // The undo takes the mark out of the measure, so the search goes by the id noted beforehand and
  // not by the pointer.
  EXPECT_EQ(measure->FindChunkById(id), nullptr);
}

TEST(TempoMark, AMetronomeMarkShowsItsUnitDotsAndBeatsAndAMidiTempoNothing) {
  TDisplayItemPool pool;
  MeasureDocument d(1, 1);
  CMeasure* measure = d.Measure(0, 0);
  CTempoMarkChunk* mark = InsertTempoMark(d.Transaction(), measure, 0x2000, d.doc.NewObjectId());
  CTempoMarkChunk* tempo = InsertTempoMark(d.Transaction(), measure, 0x4000, d.doc.NewObjectId());
  ASSERT_TRUE(mark && tempo);
  mark->SetTempo(5, 1, 72, true);
  tempo->SetTempo(4, 0, 90, false);

  RecordingScorePainter none;
  // Before its display items are made the mark draws nothing; the same call after
  // CreateDisplayItems records the metronome, so the order of the two matters.
  mark->Draw(none, nullptr, 0, 0);
  EXPECT_TRUE(none.calls.empty());

  std::vector<int32_t> items;
  mark->CreateDisplayItems(pool, 100, 20, items);
  tempo->CreateDisplayItems(pool, 100, 20, items);
  ASSERT_EQ(items.size(), 1U);
  const TDisplayItem* item = pool.Get(items[0]);
  const int32_t x = mark->GetX();
  // The item begins half of 20 before the shifted x, at x + 90, and ends eight times 20 after it,
  // at x + 260.
  EXPECT_EQ(item->left, x + 100 - 10);
  EXPECT_EQ(item->right, x + 100 + 8 * 20);
  EXPECT_EQ(item->top, CTempoMarkChunk::kDefaultCode);
  EXPECT_EQ(item->bottom, CTempoMarkChunk::kDefaultCode + 1536);

  RecordingScorePainter painter;
  mark->Draw(painter, nullptr, 0, 0);
  tempo->Draw(painter, nullptr, 0, 0);
  EXPECT_EQ(painter.calls, (std::vector<std::string>{
                               "PushColor 0 -1 0",
                               "Metronome " + std::to_string(x) + " " + std::to_string(CTempoMarkChunk::kDefaultCode) +
                                   " 5 1 72",
                               "PopColor 1"}));
}
