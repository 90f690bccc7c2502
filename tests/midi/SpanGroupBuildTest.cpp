// Two-chord tremolos and glissandi in a built score: the whole build gives
// each span's group the notes it acts on, and the bar plays the figure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiGlissando.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiSpanGroups.h"
#include "notation/DurationCodes.h"
#include "notation/GlissChunkData.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/MeasureTestSupport.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "support/RichSampleScore.h"

namespace {

// Comparison and output let gtest compare whole vectors of notes and print the ones that differ.
struct PlayedNote {
  int32_t pitch;
  int32_t tick;
  int32_t length;
  bool operator==(const PlayedNote&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const PlayedNote& p) {
    return out << p.pitch << "@" << p.tick << "+" << p.length;
  }
};

// The notes of a MIDI measure in time order.
std::vector<PlayedNote> NotesOf(const CMidiMeasure& measure) {
  std::vector<PlayedNote> notes;
  for (const CMidiTrackEvent* event : measure.GetEvents()) {
    if (const auto* note = dynamic_cast<const CMidiNote*>(event)) {
      notes.push_back({note->GetPitch(), note->GetTick(), note->GetLength()});
    }
  }
  // A stable sort keeps notes of the same tick in the measure's order, so chords that start
  // together still compare in a fixed order.
  std::stable_sort(notes.begin(), notes.end(), [](const PlayedNote& a, const PlayedNote& b) { return a.tick < b.tick; });
  return notes;
}

// The figure of the group's algorithm: from start, the two pitches take
// turns in notes of the stroke value, each sounding two thirds of it.
std::vector<PlayedNote> Alternating(int32_t first, int32_t second, int32_t start, int32_t end, int32_t division,
                                int32_t strokes) {
  // The stroke value is the quarter halved once for each stroke. With a division of 120 and 2
  // strokes it is 120 / 4 = 30, and the length is 30 - 10 = 20; adding 0.5 before the cast rounds
  // to the nearest tick.
  const double share = division / static_cast<double>(1 << strokes);
  const auto length = static_cast<int32_t>(share - share / 3 + 0.5);
  std::vector<PlayedNote> figure;
  // The position stays a double and is rounded only when stored, so a share that is not a whole
  // number does not drift.
  double h = start;
  // Stops one share before the end, as the last note is added after the loop. From 240 to 480 with
  // a share of 30 it makes 7 notes, at 240 to 420, and the last follows at 450. The test for i ==
  // 1 gives the first pitch a note even when the span is too short for it.
  for (int32_t i = 1; h < end - share || i == 1; ++i, h += share) {
    figure.push_back({i % 2 == 1 ? first : second, static_cast<int32_t>(h + 0.5), length});
  }
  // The figure closes on the second pitch, whichever pitch the loop ended with.
  figure.push_back({second, static_cast<int32_t>(h + 0.5), length});
  return figure;
}

// Returns the first tremolo among the staff's spans, or null if it has none.
CLongTremoloChunkData* TremoloOf(const CStaff& staff) {
  for (CLongChunkData* span : staff.GetSpans()) {
    if (auto* tremolo = dynamic_cast<CLongTremoloChunkData*>(span)) return tremolo;
  }
  return nullptr;
}

// One bar: a rest, then two half chords in a tremolo; the MIDI twin is
// built again after the score was made, as opening a file builds it.
struct TremoloBar {
  // Without strokes the chords stand alone and the twin follows them.
  TremoloBar(int32_t restCode, int32_t strokes) {
    measure = s.grid->GetSystem(0)->GetMeasure(0);
    AddRest(*Column(0x1000), s.doc.NewObjectId(), 0, restCode);
    first = Chord(0x3000, 0x88000);
    second = Chord(0x5000, 0x88004);
    measure->UpdateColumnTimes(false);
    // Stops before the span is made, so tremolo stays null and the chords sound as they are
    // written.
    if (strokes == 0) return;
    tremolo = s.grid->GetStaff(0)->AddSpan(std::make_unique<CLongTremoloChunkData>(s.doc.NewObjectId()));
    tremolo->SetProperty(CLongTremoloChunkData::kCountProperty, strokes);
    tremolo->AddChord(first);
    tremolo->AddChord(second);
    // The times are worked out again because the span changes them: a half rest and two plain half
    // chords need six quarters, but in the tremolo each chord counts as one quarter and the bar
    // comes to four.
    measure->UpdateColumnTimes(false);
    s.grid->FixAllSpanLinks();
    // The build comes last, when the span has both chords, its links are set and the column times
    // are right.
    EXPECT_TRUE(BuildMidiFromScore(s.score, s.midi));
  }
  CVerticalEventChunk* Column(int32_t position) {
    auto ownedColumn = std::make_unique<CVerticalEventChunk>(s.doc.NewObjectId());
    ownedColumn->SetPosition(position);
    // The measure takes ownership, and the pointer it returns is used from here on.
    auto* column = measure->AddChunk(std::move(ownedColumn));
    return column;
  }
  CStemChunk* Chord(int32_t position, int32_t staffPosition) {
    auto ownedChord = std::make_unique<CStemChunk>(s.doc.NewObjectId(), kDurationHalf, 0);
    ownedChord->SetVoice(0);
    auto* chord = Column(position)->AddVoice(std::move(ownedChord));
    EXPECT_NE(chord, nullptr);
    chord->NewHead(s.doc.NewObjectId())->SetPosition(staffPosition, true);
    return chord;
  }
  int32_t PitchOf(const CStemChunk* chord) const { return chord->GetLastHead()->GetMidiPitch(false); }

  // As a member, the model is ready before the constructor's body runs and lives as long as the
  // bar, so the raw pointers below stay usable for the whole test.
  MidiScoreModel s{1, 1};
  CMeasure* measure = nullptr;
  CStemChunk* first = nullptr;
  CStemChunk* second = nullptr;
  CLongTremoloChunkData* tremolo = nullptr;
};

}  // namespace

TEST(SpanGroupBuild, TheBuiltBarPlaysTheChordsAlternatingInNotesOfTheStrokeValue) {
  TremoloBar bar(kDurationHalf, 2);
  const auto* group = dynamic_cast<const CMidiAltTremolo*>(bar.tremolo->GetMidiObject());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetNotes().size(), 2u);
  const int32_t division = bar.s.midi->GetDivision();
  // Each half chord of the tremolo sounds a quarter, after the half rest.
  const std::vector<PlayedNote> expected =
      Alternating(bar.PitchOf(bar.first), bar.PitchOf(bar.second), 2 * division, 4 * division, division, 2);
  EXPECT_EQ(expected.size(), 8u);
  EXPECT_EQ(NotesOf(*bar.measure->GetMidiMeasure()), expected);
}

TEST(SpanGroupBuild, ChordsTheBarHasNoRoomForStaySilentAtItsEnd) {
  // After a whole rest both chords start at the bar's end and sound nothing.
  TremoloBar bar(kDurationWhole, 2);
  const CMidiMeasure& measure = *bar.measure->GetMidiMeasure();
  const int32_t end = measure.GetLengthTicks();
  // The rest takes up the whole bar, so both notes stand at its last tick with length 0. They are
  // not dropped, and they keep the order of their chords.
  const std::vector<PlayedNote> expected = {{bar.PitchOf(bar.first), end, 0}, {bar.PitchOf(bar.second), end, 0}};
  EXPECT_EQ(NotesOf(measure), expected);
}

TEST(SpanGroupBuild, TheSamplesTremoloPlaysItsFigureAfterTheBuild) {
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  CStaff* bass = d->grid->GetStaff(1);
  CLongTremoloChunkData* tremolo = TremoloOf(*bass);
  ASSERT_NE(tremolo, nullptr);
  ASSERT_EQ(tremolo->GetCount(), 3);
  const int32_t division = d->doc.GetMidi()->GetDivision();
  const int32_t low = tremolo->GetFirstChord()->GetLastHead()->GetMidiPitch(false);
  const int32_t high = tremolo->GetSecondChord()->GetLastHead()->GetMidiPitch(false);
  const std::vector<PlayedNote> expected = Alternating(low, high, 2 * division, 4 * division, division, 3);
  // Three strokes make notes of 120 / 8 = 15 ticks, and 240 / 15 = 16 of them fill half the bar.
  EXPECT_EQ(expected.size(), 16u);
  EXPECT_EQ(NotesOf(*bass->GetMeasure(0)->GetMidiMeasure()), expected);
}

TEST(SpanGroupBuild, ATremoloMadeByAnEditPlaysItsFigureWhichUndoAndRedoFollow) {
  TremoloBar bar(kDurationHalf, 0);
  const CMidiMeasure& measure = *bar.measure->GetMidiMeasure();
  // Kept as the state that Undo has to bring back: one note for each chord and no figure.
  const std::vector<PlayedNote> plain = NotesOf(measure);
  ASSERT_EQ(plain.size(), 2u);
  CEditTransaction& t = bar.s.doc.GetTransaction();
  {
    // Making the span and setting its count share one edit level, so a single Undo takes back both
    // and a single Redo restores them.
    CEditLevel level(t, 1);
    CLongTremoloChunkData* tremolo = CLongTremoloChunkData::CreateTremoloSpan(t, bar.first, bar.second);
    ASSERT_NE(tremolo, nullptr);
    tremolo->ChangeProperty(t, CLongTremoloChunkData::kCountProperty, 1);
  }
  const int32_t division = bar.s.midi->GetDivision();
  const int32_t low = bar.PitchOf(bar.first);
  const int32_t high = bar.PitchOf(bar.second);
  // One stroke gives notes of 60 ticks, so the figure has four of them, each 40 ticks long.
  const std::vector<PlayedNote> figure = Alternating(low, high, 2 * division, 4 * division, division, 1);
  EXPECT_EQ(NotesOf(measure), figure);
  ASSERT_TRUE(bar.s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(NotesOf(measure), plain);
  ASSERT_TRUE(bar.s.doc.GetUndoHistory().Redo());
  EXPECT_EQ(NotesOf(measure), figure);
  // Another count replays the figure at once.
  CLongTremoloChunkData* tremolo = TremoloOf(*bar.s.grid->GetStaff(0));
  ASSERT_NE(tremolo, nullptr);
  tremolo->ChangeProperty(t, CLongTremoloChunkData::kCountProperty, 2);
  EXPECT_EQ(NotesOf(measure), Alternating(low, high, 2 * division, 4 * division, division, 2));
}

TEST(SpanGroupBuild, TheSamplesGlissandoSlidesThroughTheSemitonesBetweenAfterTheBuild) {
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  const CGlissChunkData* glissando = nullptr;
  for (CLongChunkData* span : d->grid->GetStaff(0)->GetSpans()) {
    if (const auto* found = dynamic_cast<const CGlissChunkData*>(span)) glissando = found;
  }
  ASSERT_NE(glissando, nullptr);
  const CMidiGlissando* group = glissando->GetMidiGlissando();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetNotes().size(), 2u);
  const int32_t from = glissando->GetFirstNote()->GetMidiPitch(false);
  const int32_t to = glissando->GetSecondNote()->GetMidiPitch(false);
  // Notes a semitone apart or less have nothing between them, and the comparison below would then
  // hold for two empty lists.
  ASSERT_GT(std::abs(from - to), 1);
  std::vector<int32_t> slid;
  // The notes in between are read from the group, which keeps those it generated apart from the
  // two written ones.
  for (const CMidiTrackEvent* event : group->GetGeneratedNotes().GetEvents()) {
    slid.push_back(dynamic_cast<const CMidiNote*>(event)->GetPitch());
  }
  std::vector<int32_t> between;
  // Steps by one semitone towards the target and leaves out both ends: from 60 to 64 it lists 61,
  // 62, 63, and from 64 to 60 it lists 63, 62, 61.
  for (int32_t p = from + (to > from ? 1 : -1); p != to; p += to > from ? 1 : -1) between.push_back(p);
  EXPECT_EQ(slid, between);
}
