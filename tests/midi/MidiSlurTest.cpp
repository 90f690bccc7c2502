// A slur plays its notes legato: each is held longer by the slur's
// extension percent, but none past the end of the slur's last note.

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "midi/MidiMeasure.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiSlur.h"
#include "notation/DurationCodes.h"
#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

// Makes a score of one staff and two bars, fills it with chords and lays a slur over some of them.
// Lengths are read from the notes after Rebuilt has run.
struct SlurPlayback : ::testing::Test {
  CMeasure* Measure(int bar) { return s.grid->GetSystem(bar)->GetMeasure(0); }
  CStemChunk* Chord(int bar, int32_t position, int32_t code) {
    CMeasure* measure = Measure(bar);
    auto ownedColumn = std::make_unique<CVerticalEventChunk>(s.doc.NewObjectId());
    ownedColumn->SetPosition(position);
    auto* column = measure->AddChunk(std::move(ownedColumn));
    auto ownedChord = std::make_unique<CStemChunk>(s.doc.NewObjectId(), code, 0);
    ownedChord->SetVoice(0);
    auto* chord = column->AddVoice(std::move(ownedChord));
    // The heads share one staff position, so the tests differ in time and length, not in pitch.
    chord->NewHead(s.doc.NewObjectId())->SetPosition(0x8004, true);
    measure->UpdateColumnTimes(false);
    return chord;
  }
  CSlurChunkData* Place(int fromBar, int32_t start, int toBar, int32_t end) {
    auto* slur = s.grid->GetStaff(0)->AddSpan(std::make_unique<CSlurChunkData>(s.doc.NewObjectId()));
    // The low byte of the tag is cleared here and filled below with '[' for the start marker or
    // ']' for the end, so both markers carry the slur's own kind.
    const uint32_t kindTag = slur->GetTag() & 0xFFFFFF00u;
    for (auto [bar, position, side] : {std::tuple{fromBar, start, '['}, std::tuple{toBar, end, ']'}}) {
      auto marker = std::make_unique<CLongChunkEnd>(s.doc.NewObjectId(), kindTag | static_cast<uint8_t>(side));
      marker->SetPosition(position);
      slur->AttachEnd(Measure(bar)->AddChunk(std::move(marker)));
    }
    // Both ends must be attached before the segments are worked out, and the twin is updated last
    // so that it collects the notes between the markers.
    slur->RebuildSegments();
    slur->UpdateMidiTwin();
    return slur;
  }
  static CMidiNote* NoteOf(const CStemChunk* chord) {
    return dynamic_cast<CMidiNote*>(chord->GetHeads().front()->GetMidiObject());
  }
  void Rebuilt() {
    // Both bars are marked because a slur can reach across the bar line, while the flush is asked
    // of the first bar alone.
    for (int bar = 0; bar < 2; ++bar) Measure(bar)->GetMidiMeasure()->SetModified(true);
    Measure(0)->GetMidiMeasure()->FlushPendingUpdates(true);
  }

  MidiScoreModel s{1, 2};
};

}  // namespace

TEST_F(SlurPlayback, NotesAreHeldLongerByTheExtensionButNotPastTheLastNotesEnd) {
  std::vector<CStemChunk*> chords;
  for (int k = 0; k < 3; ++k) chords.push_back(Chord(0, 0x1000 * (k + 1), kDurationQuarter));
  chords.push_back(Chord(0, 0x4000, kDurationQuarter));
  // The chords stand at 0x1000, 0x2000, 0x3000 and 0x4000, so an end at 0x3800 leaves the fourth
  // outside.
  CSlurChunkData* slur = Place(0, 0x0800, 0, 0x3800);
  ASSERT_EQ(slur->GetMidiSlur()->GetNotes().size(), 3u);
  struct TRow {
    int32_t percent;
    bool on;
    std::vector<int32_t> lengths;
  };
  // Quarters of 120 ticks at 0, 120, 240; the slur ends at 360. The fourth
  // note lies outside it.
  for (const TRow& row : {TRow{25, true, {150, 150, 120, 120}}, TRow{25, false, {120, 120, 120, 120}},
                          TRow{100, true, {240, 240, 120, 120}}, TRow{0, true, {120, 120, 120, 120}}}) {
    // With 25 percent a note grows from 120 to 150. With 100 percent the second runs from 120 to
    // 360, just reaching the limit. The third already ends at 360 and cannot grow.
    slur->SetExtend(row.percent, row.on);
    Rebuilt();
    std::vector<int32_t> lengths;
    for (const CStemChunk* chord : chords) lengths.push_back(NoteOf(chord)->GetLength());
    EXPECT_EQ(lengths, row.lengths) << row.percent << " " << row.on;
    // The written lengths stay for the views.
    EXPECT_EQ(NoteOf(chords[0])->GetPlayLength(), 120);
  }
}

TEST_F(SlurPlayback, ANoteHeldOverTheBarLineGetsAContinuationOfTheSlursOwn) {
  Chord(0, 0x1000, kDurationHalf);
  Chord(0, 0x2000, kDurationQuarter);
  CStemChunk* last = Chord(0, 0x3000, kDurationQuarter);
  CStemChunk* next = Chord(1, 0x1000, kDurationWhole);
  // The slur starts after the second chord, so it holds only the last quarter of bar 0 and the
  // whole note of bar 1.
  CSlurChunkData* slur = Place(0, 0x2800, 1, 0x1800);
  slur->SetExtend(50, true);
  Rebuilt();
  CMidiNote* held = NoteOf(last);
  ASSERT_NE(held->GetNextTied(), nullptr);
  // Half of 120 adds 60 ticks. The note starts at 360 and its bar ends at 480, so it keeps 120
  // there and the other 60 go to a tied note in the next bar.
  EXPECT_EQ(held->GetLength(), 120);
  EXPECT_EQ(held->GetNextTied()->GetAbsoluteTick(), 480);
  EXPECT_EQ(held->GetNextTied()->GetLength(), 60);
  EXPECT_EQ(held->GetNextTied()->GetGenerator(), slur->GetMidiSlur());
  // The next bar's own note keeps its whole length (cut at the slur's end).
  EXPECT_EQ(NoteOf(next)->GetLength(), 480);
  // A rebuild gives the same, and switching the extension off takes the
  // continuation away.
  Rebuilt();
  // The continuation must not be added a second time or grow with each rebuild.
  EXPECT_EQ(held->GetNextTied()->GetLength(), 60);
  slur->SetExtend(50, false);
  Rebuilt();
  EXPECT_EQ(held->GetNextTied(), nullptr);
  EXPECT_EQ(held->GetLength(), 120);
  // The slur's own list has to be emptied too, or it would still refer to the removed
  // continuation.
  EXPECT_TRUE(slur->GetMidiSlur()->GetGeneratedNotes().GetEvents().empty());
}
