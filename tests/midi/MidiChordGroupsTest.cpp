// What a chord's fermata and its velocity-as-modulation setting do to the
// performance of the bar.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiChordGroups.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTempo.h"
#include "midi/MidiSpanGroups.h"
#include "notation/ArpeggioChunk.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

namespace {

struct ChordGroups : ::testing::Test {
  CStemChunk* Chord(int staff, int32_t position, int32_t code) {
    CMeasure* measure = s.grid->GetSystem(0)->GetMeasure(staff);
    auto ownedColumn = std::make_unique<CVerticalEventChunk>(s.doc.NewObjectId());
    ownedColumn->SetPosition(position);
    auto* column = measure->AddChunk(std::move(ownedColumn));
    auto ownedChord = std::make_unique<CStemChunk>(s.doc.NewObjectId(), code, 0);
    ownedChord->SetVoice(0);
    auto* chord = column->AddVoice(std::move(ownedChord));
    EXPECT_NE(chord, nullptr);
    chord->NewHead(s.doc.NewObjectId());
    measure->UpdateColumnTimes(false);
    // The chord's notes, as the builder makes them, before its groups take them.
    (void)BuildChunk(column, measure->GetMidiMeasure(), nullptr);
    return chord;
  }
  // The bar rebuilt in every staff, then the tempo changes groups made, as
  // (tick, bpm).
  std::vector<std::pair<int32_t, int32_t>> Tempos() {
    CMidiSystem* bar = s.midiPart->GetSystem(0);
    for (int staff = 0; staff < 2; ++staff) {
      CMidiMeasure* measure = s.grid->GetSystem(0)->GetMeasure(staff)->GetMidiMeasure();
      measure->SetModified(false);
      measure->FlushPendingUpdates(true);
    }
    CMidiMeasure* first = bar->GetFirstMeasure();
    first->SetModified(false);
    first->FlushPendingUpdates(true);
    std::vector<std::pair<int32_t, int32_t>> tempos;
    for (const CMidiTrackEvent* e : first->GetEvents()) {
      const auto* tempo = dynamic_cast<const CMidiTempo*>(e);
      if (tempo && tempo->GetGenerator()) tempos.emplace_back(tempo->GetTick(), tempo->GetBpm());
    }
    std::sort(tempos.begin(), tempos.end());
    return tempos;
  }
  // The groups take their notes and measures as after an edit of the chord.
  static void Hold(CStemChunk* chord, int32_t length) {
    chord->SetFermata(1);
    chord->SetFermataLength(length);
    chord->RefreshMidiTwins();
  }
  void SetTempo(int32_t bpm) { s.midi->GetTempoEvent()->SetBeatsPerMinute(bpm); }

  MidiScoreModel s{2, 2};
};

}  // namespace

TEST_F(ChordGroups, AFermataSlowsItsChordByItsLengthAndBringsTheTempoBack) {
  SetTempo(100);
  CStemChunk* chord = Chord(0, 0x1000, kDurationHalf);
  Hold(chord, 50);
  ASSERT_NE(chord->GetFermataTwin(), nullptr);
  // A half note at the bar's start: 50 % of 100 over its 240 ticks.
  EXPECT_EQ(Tempos(), (std::vector<std::pair<int32_t, int32_t>>{{0, 50}, {240, 100}}));
  struct TRow {
    int32_t length;
    std::vector<std::pair<int32_t, int32_t>> tempos;
  };
  // A length byte is signed: 0 and negative ones (200 is one) do not hold; a tiny one
  // still plays at least 1 beat per minute.
  for (const TRow& row : {TRow{0, {}}, TRow{0x80, {}}, TRow{1, {{0, 1}, {240, 100}}}, TRow{120, {{0, 120}, {240, 100}}}, TRow{200, {}}}) {
    chord->SetFermataLength(row.length);
    EXPECT_EQ(Tempos(), row.tempos) << row.length;
  }
  chord->SetFermata(0);
  EXPECT_TRUE(Tempos().empty());
}

TEST_F(ChordGroups, OverlappingFermatasKeepTheSlowerTempoUntilTheLongerEnds) {
  SetTempo(100);
  CStemChunk* shorter = Chord(0, 0x1000, kDurationQuarter);
  CStemChunk* longer = Chord(1, 0x1000, kDurationHalf);
  Hold(shorter, 50);
  Hold(longer, 40);
  // Both start at 0; the quarter's end keeps the half's 40 instead of 100.
  const auto tempos = Tempos();
  EXPECT_NE(std::find(tempos.begin(), tempos.end(), std::pair{120, 40}), tempos.end());
  EXPECT_NE(std::find(tempos.begin(), tempos.end(), std::pair{240, 100}), tempos.end());
  EXPECT_EQ(std::count(tempos.begin(), tempos.end(), std::pair{120, 100}), 0);
  // Deleting the groups takes their tempo events along.
  shorter->SetFermata(0);
  longer->SetFermata(0);
  EXPECT_TRUE(Tempos().empty());
}

TEST_F(ChordGroups, VelocitiesAsModulationWriteTheirAverageAsController1AtTheChord) {
  IPropertiesOwner settings;
  settings.CreateSettingsSet(false);
  settings.DeclareBool(CDurationChunk::kVelocityAsModulationOption, false, true);
  IPropertiesOwner* previous = SetAppSettings(&settings);
  CStemChunk* chord = Chord(0, 0x3000, kDurationQuarter);
  chord->NewHead(s.doc.NewObjectId());
  // The chord's group is read back from the chord, not from the event.
  (void)BuildChunk(chord->GetColumn(), s.grid->GetSystem(0)->GetMeasure(0)->GetMidiMeasure(), nullptr);
  chord->UpdateVelocityModifier();
  CMidiVelocityAsMod* group = chord->GetVelocityTwin();
  ASSERT_NE(group, nullptr);
  const int32_t velocities[2] = {64, 96};
  for (int i = 0; i < 2; ++i) {
    auto* note = dynamic_cast<CMidiNote*>(chord->GetHeads()[i]->GetMidiObject());
    ASSERT_NE(note, nullptr);
    note->SetVelocities(velocities[i], velocities[i], false);
  }
  group->Apply(nullptr);
  const CMidiControlEvent* controller = group->GetController();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetController(), 1);
  EXPECT_EQ(controller->GetValue(), 10239);
  EXPECT_EQ(controller->GetAbsoluteTick(), s.grid->GetSystem(0)->GetMeasure(0)->GetMidiMeasure()->ScoreUnitsToTicks(
                                               chord->GetColumn()->GetTime()));
  EXPECT_EQ(controller->GetMeasure(), s.grid->GetSystem(0)->GetMeasure(0)->GetMidiMeasure());
  // Switching the setting off takes the group and its controller away.
  ASSERT_TRUE(settings.SetSettingBool(CDurationChunk::kVelocityAsModulationOption, false));
  chord->UpdateVelocityModifier();
  EXPECT_EQ(chord->GetVelocityTwin(), nullptr);
  for (const CMidiTrackEvent* e : s.grid->GetSystem(0)->GetMeasure(0)->GetMidiMeasure()->GetEvents()) {
    EXPECT_EQ(dynamic_cast<const CMidiControlEvent*>(e), nullptr);
  }
  SetAppSettings(previous);
}

TEST_F(ChordGroups, AnArpeggioStaggersTheStartsByPitchAndKeepsTheEnds) {
  CStemChunk* chord = Chord(0, 0x1000, kDurationWhole);
  for (int32_t step = 2; step <= 6; step += 2) chord->NewHead(s.doc.NewObjectId())->SetPosition(0x8000 + step, true);
  CVerticalEventChunk* column = chord->GetColumn();
  column->SetArpeggio(std::make_unique<CArpeggioChunk>(s.doc.NewObjectId(), 0));
  column->GetArpeggio()->SetSpread(64);
  // The arpeggio's group is read back from the arpeggio.
  (void)BuildChunk(column, s.grid->GetSystem(0)->GetMeasure(0)->GetMidiMeasure(), nullptr);
  CMidiArpeggio* group = column->GetArpeggio()->GetMidiArpeggio();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetNotes().size(), 4u);
  auto starts = [&] {
    std::vector<std::pair<int32_t, int32_t>> played;  // (pitch, start) and all end at 480
    (void)Tempos();  // flushes the bar; its tempo events are not what is checked here
    for (const CMidiNote* note : group->GetNotes()) {
      EXPECT_EQ(note->GetTick() + note->GetLength(), 480);
      played.emplace_back(note->GetPitch(), note->GetTick());
    }
    std::sort(played.begin(), played.end());
    std::vector<int32_t> ticks;
    for (const auto& [pitch, tick] : played) ticks.push_back(tick);
    return ticks;
  };
  // Spread 64 of 128 over 480 ticks: 240, a step of 60 for four pitches.
  EXPECT_EQ(starts(), (std::vector<int32_t>{0, 60, 120, 180}));
  // No spread: the chord plays together.
  column->GetArpeggio()->SetSpread(0);
  group->MarkMeasuresChanged();
  EXPECT_EQ(starts(), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(ChordGroups, AnArpeggioOverTwoStavesSpreadsOnceAndStaysSpreadWhenOneStaffChanges) {
  CStemChunk* upper = Chord(0, 0x1000, kDurationWhole);
  upper->NewHead(s.doc.NewObjectId())->SetPosition(0x8006, true);
  CStemChunk* lower = Chord(1, 0x1000, kDurationWhole);
  lower->NewHead(s.doc.NewObjectId())->SetPosition(0x8002, true);
  CVerticalEventChunk* top = upper->GetColumn();
  CVerticalEventChunk* bottom = lower->GetColumn();
  top->SetArpeggio(std::make_unique<CArpeggioChunk>(s.doc.NewObjectId(), 0));
  bottom->SetArpeggio(std::make_unique<CArpeggioChunk>(s.doc.NewObjectId(), 0));
  top->GetArpeggio()->SetLinkedArpeggio(bottom->GetArpeggio(), true);
  top->GetArpeggio()->SetSpread(64);
  for (int staff = 0; staff < 2; ++staff) {
    CVerticalEventChunk* column = staff == 0 ? top : bottom;
    (void)BuildChunk(column, s.grid->GetSystem(0)->GetMeasure(staff)->GetMidiMeasure(), nullptr);
  }
  // (pitch, start) of every note of both chords; all end at 480.
  auto starts = [&] {
    std::vector<std::pair<int32_t, int32_t>> played;
    for (const CStemChunk* chord : {upper, lower}) {
      for (const CNoteChunk* head : chord->GetHeads()) {
        const auto* note = dynamic_cast<const CMidiNote*>(head->GetMidiObject());
        EXPECT_EQ(note->GetTick() + note->GetLength(), 480);
        played.emplace_back(note->GetPitch(), note->GetTick());
      }
    }
    std::sort(played.begin(), played.end());
    return played;
  };
  (void)Tempos();
  // Three pitches (the lowest in both staves): 240 ticks of spread in steps of 80.
  const std::vector<std::pair<int32_t, int32_t>> spread = starts();
  ASSERT_EQ(spread.size(), 4u);
  EXPECT_EQ(spread[0].second, 0);
  EXPECT_EQ(spread[1].second, 0);
  EXPECT_EQ(spread[2].second, 80);
  EXPECT_EQ(spread[3].second, 160);
  // An edit of either staff alone rebuilds the whole chain.
  for (int staff : {1, 0}) {
    CMidiMeasure* measure = s.grid->GetSystem(0)->GetMeasure(staff)->GetMidiMeasure();
    measure->SetModified(true);
    measure->FlushPendingUpdates(true);
    EXPECT_EQ(starts(), spread) << staff;
  }
}

TEST_F(ChordGroups, AFermataSetOnABuiltChordIsHeardAtTheNextRebuildAndFollowsItsLength) {
  SetTempo(100);
  CStemChunk* chord = Chord(0, 0x1000, kDurationHalf);
  CMidiMeasure* first = s.midiPart->GetSystem(0)->GetFirstMeasure();
  auto tempos = [&] {
    std::vector<std::pair<int32_t, int32_t>> found;
    for (const CMidiTrackEvent* e : first->GetEvents()) {
      const auto* tempo = dynamic_cast<const CMidiTempo*>(e);
      if (tempo && tempo->GetGenerator()) found.emplace_back(tempo->GetTick(), tempo->GetBpm());
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  // As an edit sets it: no refresh of the chord's twins follows.
  chord->SetFermata(1);
  chord->GetColumn()->GetMeasure()->GetMidiMeasure()->FlushPendingUpdates(true);
  EXPECT_EQ(tempos(), (std::vector<std::pair<int32_t, int32_t>>{{0, 50}, {240, 100}}));
  // A new length is heard at once.
  chord->SetFermataLength(80);
  EXPECT_EQ(tempos(), (std::vector<std::pair<int32_t, int32_t>>{{0, 80}, {240, 100}}));
}
