/*
 * Checks the notes that a glissando's MIDI twin generates between two written notes. Slide builds
 * two quarter chords, joins their heads in a glissando span and keeps a pointer to the twin. The
 * test sets the velocities first, because Apply works the generated ones out from them, then
 * compares Played with a computed table, applies again and finally removes the end note.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editing/undo/EditTransaction.h"
#include "midi/MidiGlissando.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "notation/DurationCodes.h"
#include "notation/GlissChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

namespace {

struct Slide {
  Slide(int32_t fromPosition, int32_t toPosition) {
    from = Head(0, fromPosition);
    to = Head(0x4000, toPosition);
    glissando = s.grid->GetStaff(0)->AddSpan(std::make_unique<CGlissChunkData>(s.doc.NewObjectId()));
    glissando->AddNote(from);
    glissando->AddNote(to);
    // The span's own twin took the notes' sounds as they joined.
    group = glissando->GetMidiGlissando();
  }
  CNoteChunk* Head(int32_t position, int32_t staffPosition) {
    return s.AddQuarterChord(position, staffPosition)->GetFirstHead();
  }
  CMidiNote* NoteOf(CNoteChunk* head) const { return dynamic_cast<CMidiNote*>(head->GetMidiObject()); }
  // Pitch, tick and length of the first note and of what the group made.
  std::vector<std::vector<int32_t>> Played() {
    // Row 0, the written note, has three values and the generated rows have four, so velocity is
    // compared just for generated notes.
    std::vector<std::vector<int32_t>> played;
    CMidiNote* a = NoteOf(from);
    played.push_back({a->GetPitch(), a->GetAbsoluteTick(), a->GetLength()});
    for (CMidiTrackEvent* event : group->GetGeneratedNotes().GetEvents()) {
      auto* note = dynamic_cast<CMidiNote*>(event);
      played.push_back({note->GetPitch(), note->GetAbsoluteTick(), note->GetLength(), note->GetVelocity()});
    }
    return played;
  }

  MidiScoreModel s{1, 1};
  CNoteChunk* from = nullptr;
  CNoteChunk* to = nullptr;
  CGlissChunkData* glissando = nullptr;
  CMidiGlissando* group = nullptr;
};

}  // namespace

TEST(MidiGlissando, PlaysTheSemitonesBetweenTheNotesInEvenSteps) {
  Slide slide(0x88000, 0x88002);
  CMidiNote* a = slide.NoteOf(slide.from);
  CMidiNote* b = slide.NoteOf(slide.to);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(slide.group->GetNotes().size(), 2u);
  const int32_t p0 = a->GetPitch();
  const int32_t p1 = b->GetPitch();
  ASSERT_EQ(p1 - p0, 3);
  const int32_t g = a->GetAbsoluteTick();
  const int32_t l = b->GetAbsoluteTick();
  // With 3 semitones there are 3 steps, so the tick distance must divide by 3 for w to be exact.
  ASSERT_EQ((l - g) % 3, 0) << l - g;
  const int32_t w = (l - g) / 3;
  a->SetVelocities(60, 60, true);
  b->SetVelocities(90, 90, true);
  slide.group->Apply(a->GetMeasure());
  EXPECT_EQ(slide.group->GetStartTick(), g);
  // The first note is cut to one step. Velocity rises by (90 - 60) / 3 = 10 a step and starts at
  // the first note's value, giving 60, then 70.
  const std::vector<std::vector<int32_t>> expected = {
      {p0, g, w}, {p0 + 1, g + w, w, 60}, {p0 + 2, g + 2 * w, w, 70}};
  EXPECT_EQ(slide.Played(), expected);
  // Applied again, it reuses what it made.
  slide.group->Apply(a->GetMeasure());
  EXPECT_EQ(slide.Played(), expected);

  // The second note leaving takes the figure with it.
  EXPECT_TRUE(slide.group->RemoveNote(b));
  EXPECT_TRUE(slide.group->GetGeneratedNotes().GetEvents().empty());
}
