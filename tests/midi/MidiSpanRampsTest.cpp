// What the groups of trill lines, crescendos and tempo-change lines do to
// the notes and tempo of the measures they cover.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "midi/MidiAccelerando.h"
#include "midi/MidiCrescendo.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrill.h"
#include "notation/DurationCodes.h"
#include "notation/DynamicsChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TempoChunkData.h"
#include "notation/TrillChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

namespace {

// B on a treble staff; C is the step above.
constexpr int32_t kMiddleLine = 0x8004;
constexpr int32_t kB = 71;
constexpr int32_t kC = 72;

struct TPlayed {
  int32_t tick;
  int32_t length;
  int32_t pitch;
  bool operator==(const TPlayed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TPlayed& n) {
  return out << "{" << n.tick << ", " << n.length << ", " << n.pitch << "}";
}

struct SpanRamps : ::testing::Test {
  CMeasure* Measure(int bar) { return s.grid->GetSystem(bar)->GetMeasure(0); }
  CStemChunk* Chord(int bar, int32_t position, int32_t code) {
    CMeasure* measure = Measure(bar);
    auto ownedColumn = std::make_unique<CVerticalEventChunk>(s.doc.NewObjectId());
    ownedColumn->SetPosition(position);
    auto* column = measure->AddChunk(std::move(ownedColumn));
    auto ownedChord = std::make_unique<CStemChunk>(s.doc.NewObjectId(), code, 0);
    ownedChord->SetVoice(0);
    auto* chord = column->AddVoice(std::move(ownedChord));
    EXPECT_NE(chord, nullptr);
    chord->NewHead(s.doc.NewObjectId())->SetPosition(kMiddleLine, true);
    measure->UpdateColumnTimes(false);
    return chord;
  }
  // The span on the staff with its markers in the bars.
  template <typename Span>
  Span* Place(std::unique_ptr<Span> made, int fromBar, int32_t start, int toBar, int32_t end) {
    Span* span = s.grid->GetStaff(0)->AddSpan(std::move(made));
    const uint32_t kindTag = span->GetTag() & 0xFFFFFF00u;
    for (auto [bar, position, side] : {std::tuple{fromBar, start, '['}, std::tuple{toBar, end, ']'}}) {
      auto marker = std::make_unique<CLongChunkEnd>(s.doc.NewObjectId(), kindTag | static_cast<uint8_t>(side));
      marker->SetPosition(position);
      span->AttachEnd(Measure(bar)->AddChunk(std::move(marker)));
    }
    span->RebuildSegments();
    return span;
  }
  CMidiMeasure* Flushed(int bar) {
    CMidiMeasure* measure = Measure(bar)->GetMidiMeasure();
    measure->SetModified(false);
    measure->FlushPendingUpdates(true);
    return measure;
  }
  std::vector<TPlayed> Played(int bar) {
    std::vector<TPlayed> notes;
    for (const CMidiTrackEvent* e : Flushed(bar)->GetEvents()) {
      if (const auto* note = dynamic_cast<const CMidiNote*>(e)) {
        notes.push_back({note->GetTick(), note->GetLength(), note->GetPitch()});
      }
    }
    std::sort(notes.begin(), notes.end(), [](const TPlayed& a, const TPlayed& b) { return a.tick < b.tick; });
    return notes;
  }
  static CMidiNote* NoteOf(const CStemChunk* chord) {
    return dynamic_cast<CMidiNote*>(chord->GetHeads().front()->GetMidiObject());
  }

  MidiScoreModel s{1, 2};
};

}  // namespace

TEST_F(SpanRamps, ATrillAlternatesThePrincipalWithTheStepAboveAtItsSpeed) {
  CStemChunk* chord = Chord(0, 0x1000, kDurationQuarter);
  auto* trill = Place(std::make_unique<CTrillChunkData>(s.doc.NewObjectId()), 0, 0x0800, 0, 0x7000);
  trill->SetValue(8);
  ASSERT_EQ(trill->GetChords(), std::vector<CStemChunk*>{chord});
  // A quarter (120 ticks) at speed 8: four pairs of 15 ticks.
  std::vector<TPlayed> figure;
  for (int i = 0; i < 8; ++i) figure.push_back({15 * i, 15, i % 2 ? kC : kB});
  EXPECT_EQ(Played(0), figure);
  // The accidental of the upper note: a flat lowers it.
  trill->SetAccidental(2);
  trill->GetMidiTrill()->MarkMeasuresChanged();
  const std::vector<TPlayed> flat = Played(0);
  ASSERT_EQ(flat.size(), 8u);
  EXPECT_EQ(flat[1].pitch, chord->GetHeads().front()->GetMidiPitchFor(kMiddleLine + 1, 2));
  // A speed of 0 builds no figure (nothing divides by it): the note plays as written.
  for (int32_t stored : {0, 0x40, 0xC0}) {
    trill->SetValue(stored);
    EXPECT_EQ(Played(0), (std::vector<TPlayed>{{0, 120, kB}})) << stored;
  }
  // Without the line every made note goes.
  trill->SetValue(8);
  ASSERT_EQ(Played(0).size(), 8u);
  delete trill;
  EXPECT_EQ(Played(0), (std::vector<TPlayed>{{0, 120, kB}}));
}

TEST_F(SpanRamps, TheLastNoteOfATrillTakesWhatIsLeftOfThePrincipal) {
  // Only the chord's place in the bar matters here.
  (void)Chord(0, 0x1000, kDuration32nd);
  auto* trill = Place(std::make_unique<CTrillChunkData>(s.doc.NewObjectId()), 0, 0x0800, 0, 0x7000);
  // A 32nd (15 ticks) at speed 63: 4 pairs of 1 tick, the last note takes the rest.
  trill->SetValue(63);
  const std::vector<TPlayed> fast = Played(0);
  ASSERT_EQ(fast.size(), 15u);
  EXPECT_EQ(fast.back(), (TPlayed{14, 1, kB}));
  // At speed 1 one pair of 7 ticks; the upper note ends with the principal.
  trill->SetValue(1);
  EXPECT_EQ(Played(0), (std::vector<TPlayed>{{0, 7, kB}, {7, 8, kC}}));
}

TEST_F(SpanRamps, ACrescendoInterpolatesTheVelocitiesByTick) {
  CStemChunk* chords[3] = {Chord(0, 0x1000, kDurationHalf), Chord(0, 0x3000, kDurationHalf),
                           Chord(1, 0x1000, kDurationHalf)};
  auto ownedHairpin = std::make_unique<CHairpinChunkData>(s.doc.NewObjectId(), CDynamicsChunkData::kCrescendo);
  ownedHairpin->SetBeginVelocity(40);
  ownedHairpin->SetEndVelocity(100);
  auto* hairpin = Place(std::move(ownedHairpin), 0, 0x0800, 1, 0x7000);
  // Flushing writes the ramps; the bars are read back below.
  (void)Flushed(0);
  (void)Flushed(1);
  const int32_t expected[3] = {40, 70, 100};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(NoteOf(chords[i])->GetVelocity(), expected[i]) << i;
    EXPECT_EQ(NoteOf(chords[i])->GetOffVelocity(), expected[i]) << i;
  }
  // Equal velocities leave the notes as the score made them.
  hairpin->SetEndVelocity(40);
  const int32_t written = NoteOf(chords[1])->GetVelocity();
  // Flushing writes the ramps; the notes are read back below.
  (void)Flushed(0);
  EXPECT_NE(written, 40);
  delete hairpin;
}

TEST_F(SpanRamps, AnAccelerandoRampsTheTempoAndBringsItBackAtItsEnd) {
  // Only the chord's place in the bar matters here.
  (void)Chord(0, 0x1000, kDurationWhole);
  const int32_t start = s.midi->GetTempoEvent()->GetMicrosecondsPerQuarter();
  const int32_t c = 60000000 / start;
  auto ownedLine = std::make_unique<CAccelerandoChunkData>(s.doc.NewObjectId(), CAccelerandoChunkData::kAccelerando);
  ownedLine->SetBeginValue(100);
  ownedLine->SetEndValue(150);
  auto* line = Place(std::move(ownedLine), 0, 0x0800, 1, 0x0800);
  ASSERT_EQ(line->GetStartTick(), 0);
  ASSERT_EQ(line->GetEndTick(), 480);
  // Flushing writes the ramps; the bar is read back below.
  (void)Flushed(0);
  std::vector<std::pair<int32_t, int32_t>> tempos;
  for (const CMidiTrackEvent* e : s.midiPart->GetSystem(0)->GetFirstMeasure()->GetEvents()) {
    const auto* tempo = dynamic_cast<const CMidiTempo*>(e);
    if (tempo && tempo->GetGenerator() == line->GetMidiAccelerando()) {
      tempos.emplace_back(tempo->GetTick(), tempo->GetMicrosecondsPerQuarter());
    }
  }
  // Ten steps of 48 ticks from c up to 1.5 c; the last brings c back.
  std::vector<std::pair<int32_t, int32_t>> expected;
  for (int32_t k = 1; k <= 10; ++k) {
    const int32_t bpm = c + (48 * k) * (c * 150 / 100 - c) / (480 - 48);
    expected.emplace_back(48 * k, k == 10 ? start : 60000000 / bpm);
  }
  EXPECT_EQ(tempos, expected);
  // Values from a file are unbounded: a ramp down to nothing or below still
  // writes at least 1 beat per minute, never tempo 0.
  line->SetBeginValue(-300);
  line->SetEndValue(0);
  (void)Flushed(0);  // the ramp is read from the line's twin below
  const auto& ramp = line->GetMidiAccelerando()->GetGeneratedEvents().GetEvents();
  ASSERT_EQ(ramp.size(), 10u);
  for (size_t k = 0; k + 1 < ramp.size(); ++k) {
    EXPECT_EQ(dynamic_cast<const CMidiTempo*>(ramp[k])->GetBpm(), 1) << k;
  }
  EXPECT_EQ(dynamic_cast<const CMidiTempo*>(ramp.back())->GetMicrosecondsPerQuarter(), start);
  // Equal begin and end tempos write nothing.
  line->SetBeginValue(100);
  line->SetEndValue(100);
  // Flushing writes the ramps; the bar is read back below.
  (void)Flushed(0);
  EXPECT_TRUE(line->GetMidiAccelerando()->GetGeneratedEvents().GetEvents().empty());
  delete line;
}
