// A two-chord tremolo played: the two chords alternate in notes of the
// stroke value over their joint length.

#include <gtest/gtest.h>

#include <vector>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiSpanGroups.h"
#include "notation/DurationCodes.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

namespace {

struct Alternation {
  explicit Alternation(int32_t strokes) {
    first = Chord(0, 0x88000);
    second = Chord(0x4000, 0x88004);
    tremolo = s.grid->GetStaff(0)->AddSpan(std::make_unique<CLongTremoloChunkData>(s.doc.NewObjectId()));
    tremolo->SetProperty(CLongTremoloChunkData::kCountProperty, strokes);
    // The span's own twin takes the chords' sounds as they join.
    group = dynamic_cast<CMidiAltTremolo*>(tremolo->GetMidiObject());
    tremolo->AddChord(first);
    tremolo->AddChord(second);
  }
  CStemChunk* Chord(int32_t position, int32_t staffPosition) { return s.AddQuarterChord(position, staffPosition); }
  CMidiNote* NoteOf(const CStemChunk* chord) const {
    return dynamic_cast<CMidiNote*>(chord->GetFirstHead()->GetMidiObject());
  }
  // Pitch, tick and length of every note of the figure in time order.
  std::vector<std::vector<int32_t>> Played() const {
    std::vector<CMidiNote*> notes{NoteOf(first)};
    for (CMidiTrackEvent* event : group->GetGeneratedNotes().GetEvents()) {
      notes.push_back(dynamic_cast<CMidiNote*>(event));
    }
    notes.push_back(NoteOf(second));
    std::vector<std::vector<int32_t>> played;
    for (const CMidiNote* note : notes) played.push_back({note->GetPitch(), note->GetAbsoluteTick(), note->GetLength()});
    return played;
  }

  MidiScoreModel s{1, 1};
  CStemChunk* first = nullptr;
  CStemChunk* second = nullptr;
  CLongTremoloChunkData* tremolo = nullptr;
  CMidiAltTremolo* group = nullptr;
};

}  // namespace

TEST(MidiAltTremolo, TheChordsAlternateInNotesOfTheStrokeValue) {
  Alternation figure(1);
  CMidiNote* a = figure.NoteOf(figure.first);
  CMidiNote* b = figure.NoteOf(figure.second);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(figure.group->GetNotes().size(), 2u);
  const int32_t division = figure.s.doc.GetMidi()->GetDivision();
  ASSERT_EQ(division % 6, 0);
  const int32_t start = a->GetAbsoluteTick();
  ASSERT_EQ(b->GetAbsoluteTick(), start + division);
  const int32_t pa = a->GetPitch();
  const int32_t pb = b->GetPitch();
  // One stroke: eighths, each sounding two thirds of its share.
  const int32_t c = division / 2;
  const int32_t l = c - c / 3;
  figure.group->Apply(a->GetMeasure());
  const std::vector<std::vector<int32_t>> expected = {
      {pa, start, l}, {pb, start + c, l}, {pa, start + 2 * c, l}, {pb, start + 3 * c, l}};
  EXPECT_EQ(figure.Played(), expected);
  EXPECT_EQ(a->GetNextGenerated(), figure.group->GetGeneratedNotes().GetEvents().front());
  // A chord leaving the tremolo takes the figure along at once.
  figure.tremolo->RemoveChord(figure.second);
  EXPECT_EQ(figure.group->GetNotes().size(), 1u);
  EXPECT_TRUE(figure.group->GetGeneratedNotes().GetEvents().empty());
}

TEST(MidiAltTremolo, ChordsThatDoNotFollowEachOtherPlayAsWritten) {
  Alternation figure(2);
  CMidiNote* a = figure.NoteOf(figure.first);
  CMidiNote* b = figure.NoteOf(figure.second);
  ASSERT_TRUE(a && b);
  const int32_t length = a->GetLength();
  const int32_t tick = b->GetAbsoluteTick();
  // Moved apart: the second no longer starts where the first ends.
  a->GetTrack()->SetNoteLength(a, length / 2);
  figure.group->Apply(a->GetMeasure());
  EXPECT_TRUE(figure.group->GetGeneratedNotes().GetEvents().empty());
  EXPECT_EQ(a->GetLength(), length / 2);
  EXPECT_EQ(b->GetAbsoluteTick(), tick);
  // Without its tremolo the group makes nothing either.
  figure.tremolo->LinkMidiTwin(nullptr);
  figure.group->Apply(a->GetMeasure());
  EXPECT_TRUE(figure.group->GetGeneratedNotes().GetEvents().empty());
  figure.tremolo->LinkMidiTwin(figure.group);
}
