/*
 * Checks how a chord's articulation record changes what its MIDI note plays: velocity, length, or
 * a figure of several notes. The fixture builds chords in a bar, where a quarter lasts 120 ticks,
 * and reads either the twin of the first head or the notes of the bar's MIDI measure. A new record
 * must replace the effect of the one before it. The later tests make such changes through a
 * transaction, undo them, and move a chord out of its column and back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiArticulationGroups.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiTrack.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

namespace {

// B on a treble staff; C and A are its neighbours.
constexpr int32_t kMiddleLine = 0x8004;
constexpr int32_t kB = 71;
constexpr int32_t kC = 72;
constexpr int32_t kA = 69;

struct TPlayed {
  int32_t tick;
  int32_t length;
  int32_t pitch;
  bool operator==(const TPlayed&) const = default;
};

// Lets googletest print the notes of a failed comparison as numbers; it is found through the
// namespace of TPlayed.
std::ostream& operator<<(std::ostream& out, const TPlayed& n) {
  return out << "{" << n.tick << ", " << n.length << ", " << n.pitch << "}";
}

struct ArticulationGroups : ::testing::Test {
  // Puts a one-head chord into a new column. Column times are worked out once with the column in
  // place and again with the chord in it, so that a chord added later starts behind this one.
  CStemChunk* Chord(int bar, int32_t position, int32_t code, int32_t dots = 0) {
    CMeasure* measure = s.grid->GetSystem(bar)->GetMeasure(0);
    auto ownedColumn = std::make_unique<CVerticalEventChunk>(s.doc.NewObjectId());
    ownedColumn->SetPosition(position);
    auto* column = measure->AddChunk(std::move(ownedColumn));
    measure->UpdateColumnTimes(false);
    auto ownedChord = std::make_unique<CStemChunk>(s.doc.NewObjectId(), code, dots);
    ownedChord->SetVoice(0);
    auto* chord = column->AddVoice(std::move(ownedChord));
    // EXPECT rather than ASSERT, which needs a function returning void.
    EXPECT_NE(chord, nullptr);
    chord->NewHead(s.doc.NewObjectId())->SetPosition(kMiddleLine, true);
    measure->UpdateColumnTimes(false);
    return chord;
  }
  static CMidiNote* NoteOf(const CStemChunk* chord) {
    return dynamic_cast<CMidiNote*>(chord->GetHeads().front()->GetMidiObject());
  }
  // The notes of a bar as they sound, in order.
  std::vector<TPlayed> Played(int bar) {
    std::vector<TPlayed> notes;
    for (const CMidiTrackEvent* e : s.grid->GetSystem(bar)->GetMeasure(0)->GetMidiMeasure()->GetEvents()) {
      if (const auto* note = dynamic_cast<const CMidiNote*>(e)) {
        notes.push_back({note->GetTick(), note->GetLength(), note->GetPitch()});
      }
    }
    // Notes on the same tick would have no fixed order, as std::sort is not stable; the expected
    // figures have one note at a time.
    std::sort(notes.begin(), notes.end(), [](const TPlayed& a, const TPlayed& b) { return a.tick < b.tick; });
    return notes;
  }
  // Sets just the given bytes and leaves the others as a new record has them. The cast keeps the
  // bits: 0x80 | 25 is 153 and is stored as -103, whose low seven bits are still 25.
  static TArticulations With(std::initializer_list<std::pair<int, int>> entries) {
    TArticulations record;
    for (auto [index, value] : entries) record.bytes[static_cast<size_t>(index)] = static_cast<int8_t>(value);
    return record;
  }

  // Two bars, so that a tenuto can cross the bar line from bar 0 and meet the end of the track in
  // bar 1.
  MidiScoreModel s{1, 2};
};

TEST_F(ArticulationGroups, AccentsRaiseTheVelocityByTheChordsStrength) {
  struct TCase {
    const char* name;
    int32_t velocity;
    TArticulations record;
    int32_t played;
  };
  // Byte 12 is a percentage of the head's velocity: 100 + 25 = 125, while 100 + 40 stops at 127.
  // With bit 0x80 set the accent adds nothing. The two records with byte 9 rise by 30 percent
  // although byte 12 holds 25 and 5: 80 + 24 = 104 and 50 + 15 = 65.
  const TCase cases[] = {
      {"accent 25", 100, With({{1, -1}, {12, 25}}), 125},
      {"accent 40 is limited", 100, With({{1, 1}, {12, 40}}), 127},
      {"soft accent 10", 80, With({{2, 1}, {12, 10}}), 88},
      {"accent switched off", 80, With({{1, 1}, {12, 0x80 | 25}}), 80},
      {"sforzando ignores the switch", 80, With({{9, 2}, {12, 0x80 | 25}}), 104},
      {"sforzato adds 30", 50, With({{9, 1}, {12, 5}}), 65},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    CStemChunk* chord = Chord(0, 0, kDurationQuarter);
    chord->GetHeads().front()->SetVelocity(c.velocity);
    chord->SetArticulations(c.record);
    ASSERT_NE(NoteOf(chord), nullptr);
    EXPECT_EQ(NoteOf(chord)->GetVelocity(), c.played);
    chord->RemoveFromColumn(true);
  }
}

TEST_F(ArticulationGroups, StaccatoAndTenutoChangeTheLengthWithinTheTrack) {
  struct TCase {
    const char* name;
    int bar;
    int32_t code;
    TArticulations record;
    int32_t length;
  };
  // Byte 10 is the percentage that is kept: 50 leaves 60 of 120 ticks, and 0 is raised to one
  // tick. Byte 11 is the percentage that is added: 120 + 36 = 156. The whole note would grow from
  // 480 to 624 but is cut back to 480.
  const TCase cases[] = {
      {"staccato 50", 0, kDurationQuarter, With({{0, -1}, {10, 50}}), 60},
      {"staccato 0 keeps a tick", 0, kDurationQuarter, With({{0, 1}, {10, 0}}), 1},
      {"staccato switched off", 0, kDurationQuarter, With({{0, 1}, {10, 0x80 | 50}}), 120},
      {"tenuto 30", 0, kDurationQuarter, With({{4, 1}, {11, 30}}), 156},
      // The last bar of the track: the note ends with it.
      {"tenuto at the track end", 1, kDurationWhole, With({{4, 1}, {11, 30}}), 480},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    CStemChunk* chord = Chord(c.bar, 0, c.code);
    chord->SetArticulations(c.record);
    ASSERT_NE(NoteOf(chord), nullptr);
    EXPECT_EQ(NoteOf(chord)->GetLength(), c.length);
    EXPECT_EQ(NoteOf(chord)->GetNextTied(), nullptr);
    chord->RemoveFromColumn(true);
  }
  // Lengthening the last note must not append a bar to make room.
  EXPECT_EQ(s.midiPart->GetSystemCount(), 2);
}

TEST_F(ArticulationGroups, ATenutoOverTheBarLineTiesIntoTheNextBar) {
  // Columns take their times from the chords before them.
  (void)Chord(0, 0, kDurationHalf, 1);
  CStemChunk* chord = Chord(0, 0x1000, kDurationQuarter);
  chord->SetArticulations(With({{4, 1}, {11, 50}}));
  CMidiNote* note = NoteOf(chord);
  ASSERT_EQ(note->GetTick(), 360);
  ASSERT_NE(note->GetNextTied(), nullptr) << note->GetLength();
  // Half as much again makes 180 ticks; from tick 360 only 120 fit before the bar line, and the
  // tied note carries the rest.
  EXPECT_EQ(note->GetLength() + note->GetNextTied()->GetLength(), 180);
  // Taking the tenuto away plays the written length again, untied.
  chord->SetArticulations(With({}));
  EXPECT_EQ(note->GetLength(), 120);
  EXPECT_EQ(note->GetNextTied(), nullptr);
  EXPECT_TRUE(Played(1).empty());
  EXPECT_EQ(Played(0).size(), 2u);
}

TEST_F(ArticulationGroups, OrnamentsReplaceTheNoteByTheirFigure) {
  CStemChunk* chord = Chord(0, 0, kDurationQuarter);
  const int32_t p = kB, up = kC, down = kA;
  ASSERT_EQ(NoteOf(chord)->GetPitch(), p);
  // Bytes 5 and 6 give two notes of 15 ticks and leave 90 for the written pitch. With byte 14 at
  // 32 the lower neighbour is 68 instead of A's 69. Byte 3 splits the 120 ticks into five notes of
  // 24.
  chord->SetArticulations(With({{5, -1}}));
  EXPECT_EQ(Played(0), (std::vector<TPlayed>{{0, 15, p}, {15, 15, up}, {30, 90, p}}));
  chord->SetArticulations(With({{6, -1}, {14, 32}}));
  EXPECT_EQ(Played(0), (std::vector<TPlayed>{{0, 15, p}, {15, 15, down - 1}, {30, 90, p}}));
  chord->SetArticulations(With({{3, -1}}));
  EXPECT_EQ(Played(0), (std::vector<TPlayed>{{0, 24, p}, {24, 24, down}, {48, 24, p}, {72, 24, up}, {96, 24, p}}));
  // Two strokes on a half note: sixteenths of which two thirds sound.
  chord->ChangeDurationCode(DirectTransaction(), kDurationHalf);
  chord->SetArticulations(With({{7, 2}}));
  std::vector<TPlayed> tremolo;
  for (int i = 0; i < 8; ++i) tremolo.push_back({30 * i, 20, p});
  EXPECT_EQ(Played(0), tremolo);
  // Back to the plain note: every generated note is gone.
  chord->SetArticulations(With({}));
  EXPECT_EQ(Played(0), (std::vector<TPlayed>{{0, 240, p}}));
}

TEST_F(ArticulationGroups, ATurnLeavesTheRemainderSilentAndShortNotesStayPlain) {
  // A dotted 32nd: 22 ticks, five notes of 4.
  CStemChunk* dotted = Chord(0, 0, kDuration32nd, 1);
  const int32_t length = NoteOf(dotted)->GetLength();
  ASSERT_EQ(length % 5, 2);
  dotted->SetArticulations(With({{3, 1}}));
  const std::vector<TPlayed> turn = Played(0);
  ASSERT_EQ(turn.size(), 5u);
  for (size_t i = 0; i < turn.size(); ++i) EXPECT_EQ(turn[i].length, length / 5);
  // Five notes of 4 ticks end at tick 20 of 22.
  EXPECT_EQ(turn.back().tick + turn.back().length, length - 2);
  dotted->RemoveFromColumn(true);
  // A 64th of 7 ticks is too short for a mordent.
  CStemChunk* short_note = Chord(0, 0, kDuration64th);
  ASSERT_EQ(NoteOf(short_note)->GetLength(), 7);
  short_note->SetArticulations(With({{5, 1}}));
  EXPECT_EQ(Played(0).size(), 1u);
  EXPECT_EQ(NoteOf(short_note)->GetLength(), 7);
}

TEST_F(ArticulationGroups, ATremoloNotShorterThanItsNoteAndTooManyStrokes) {
  // One stroke is an eighth: a 16th plays unchanged.
  CStemChunk* chord = Chord(0, 0, kDuration16th);
  chord->SetArticulations(With({{7, 1}}));
  EXPECT_EQ(Played(0).size(), 1u);
  EXPECT_EQ(NoteOf(chord)->GetLength(), 30);
  // A stroke count from a damaged file plays as four strokes.
  chord->ChangeDurationCode(DirectTransaction(), kDurationQuarter);
  chord->SetArticulations(With({{7, 4}}));
  // Each added stroke halves the value, 60 ticks for one and 30 for two, so four strokes come to
  // about 7 ticks and some sixteen notes in a quarter.
  const std::vector<TPlayed> four = Played(0);
  chord->SetArticulations(With({{7, 100}}));
  EXPECT_EQ(Played(0), four);
  EXPECT_GT(four.size(), 10u);
}

TEST_F(ArticulationGroups, ChangingTheRecordAndUndoingItReplacesTheFigures) {
  CStemChunk* chord = Chord(0, 0, kDurationQuarter);
  chord->ChangeArticulation(s.doc.GetTransaction(), 13, true);
  ASSERT_EQ(Played(0).size(), 5u);
  // Code 14 clears byte 3, which code 13 had set, so the five-note figure gives way to one of
  // three notes instead of being joined by it.
  chord->ChangeArticulation(s.doc.GetTransaction(), 14, false);
  EXPECT_EQ(chord->GetArticulations().bytes[3], 0);
  ASSERT_EQ(Played(0).size(), 3u);
  chord->ChangeArticulation(s.doc.GetTransaction(), 1, true);
  // Each change is an undo step of its own: undoing code 1 leaves the three notes, the second undo
  // brings back five, the third the plain note.
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(Played(0).size(), 3u);
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(Played(0).size(), 5u);
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(Played(0), (std::vector<TPlayed>{{0, 120, NoteOf(chord)->GetPitch()}}));
  ASSERT_TRUE(s.doc.GetUndoHistory().Redo());
  EXPECT_EQ(Played(0).size(), 5u);
}

TEST_F(ArticulationGroups, TheGroupsFollowTheChordOutOfItsColumnAndBack) {
  CStemChunk* chord = Chord(0, 0, kDurationQuarter);
  chord->SetArticulations(With({{5, 1}, {0, 1}}));
  ASSERT_EQ(chord->GetArticulationGroups().size(), 2u);
  CVerticalEventChunk* column = chord->GetColumn();
  // With false the chord stays usable off its column, as SetColumn puts the same object back
  // below.
  chord->RemoveFromColumn(false);
  EXPECT_TRUE(Played(0).empty());
  ASSERT_TRUE(chord->SetColumn(column));
  EXPECT_EQ(Played(0).size(), 3u);
}

}  // namespace

namespace {

TEST_F(ArticulationGroups, AColumnMarksOnlyItsSelectedChords) {
  CStemChunk* selected = Chord(0, 0, kDurationQuarter);
  CVerticalEventChunk* column = selected->GetColumn();
  auto ownedOther = std::make_unique<CStemChunk>(s.doc.NewObjectId(), kDurationQuarter, 0);
  ownedOther->SetVoice(1);
  auto* other = column->AddVoice(std::move(ownedOther));
  ASSERT_NE(other, nullptr);
  other->NewHead(s.doc.NewObjectId())->SetPosition(kMiddleLine - 2, true);
  selected->Select();
  const TArticulations plain = other->GetArticulations();
  column->ApplyArticulationToSelection(s.doc.GetTransaction(), 3, true);
  EXPECT_EQ(selected->GetArticulations().bytes[1], -1);
  EXPECT_EQ(other->GetArticulations(), plain);
  // The strength is what a new record holds in byte 12, taken as a percentage of 85 with the
  // fraction dropped.
  EXPECT_EQ(NoteOf(selected)->GetVelocity(), 85 + 85 * plain.bytes[12] / 100);
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(selected->GetArticulations(), plain);
  EXPECT_EQ(NoteOf(selected)->GetVelocity(), 85);
}

}  // namespace
