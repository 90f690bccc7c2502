// The swing style on beamed eighths: pairs play long-short in the ratio
// 2:1, within a bar and over a bar line; ties and tuplets keep a pair
// straight. The document's swing command adds and takes away the style.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/DirectTransaction.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiStyleSwing.h"
#include "midi/MidiTrack.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/Tags.h"

namespace {

// All heads sit on one staff line, as only ticks and lengths matter in these tests.
constexpr int32_t kSwingMiddleLine = 0x8004;

// (absolute tick, length) of a chord's note as it plays.
using TSwingPlayed = std::pair<int32_t, int32_t>;

// The measure of the bar on the first staff.
CMeasure* MeasureOf(MidiScoreModel& m, int bar) { return m.grid->GetSystem(bar)->GetMeasure(0); }

// Chords of the codes, a column each, after the columns the bar has.
std::vector<CStemChunk*> AddChords(MidiScoreModel& m, int bar, const std::vector<int32_t>& codes) {
  // Existing columns are counted, not measured: the next position is 0x1000 for an empty bar and
  // 0x3000 after two columns. This holds as long as the bar's columns were placed by this
  // function, in steps of 0x1000.
  CMeasure* measure = MeasureOf(m, bar);
  int32_t position = 0x1000;
  for (CMeasureChunk* c = measure->FindFirstChunk(tags::kVertical); c; c = measure->FindNextChunk(c, tags::kVertical)) {
    position += 0x1000;
  }
  std::vector<CStemChunk*> chords;
  for (int32_t code : codes) {
    auto ownedColumn = std::make_unique<CVerticalEventChunk>(m.doc.NewObjectId());
    ownedColumn->SetPosition(position);
    position += 0x1000;
    auto* column = measure->AddChunk(std::move(ownedColumn));
    auto ownedChord = std::make_unique<CStemChunk>(m.doc.NewObjectId(), code, 0);
    ownedChord->SetVoice(0);
    CStemChunk* chord = column->AddVoice(std::move(ownedChord));
    chord->NewHead(m.doc.NewObjectId())->SetPosition(kSwingMiddleLine, true);
    chords.push_back(chord);
  }
  // Runs once all columns are in, so that the times are worked out from the complete bar.
  measure->UpdateColumnTimes(false);
  return chords;
}

// Goes through the first head, which is enough because AddChords gives each chord a single one.
CMidiNote* NoteOf(const CStemChunk* chord) {
  return dynamic_cast<CMidiNote*>(chord->GetHeads().front()->GetMidiObject());
}

// Reads the notes as they are at the call, so a result taken before a style is added can be
// compared with one taken after.
std::vector<TSwingPlayed> Played(const std::vector<CStemChunk*>& chords) {
  std::vector<TSwingPlayed> played;
  for (const CStemChunk* chord : chords) played.emplace_back(NoteOf(chord)->GetAbsoluteTick(), NoteOf(chord)->GetLength());
  return played;
}

// The measure rebuilt as an edit of it has it rebuilt.
void Edited(MidiScoreModel& m, int bar) {
  // Marking the measure modified before the flush is what separates this from a mere flush of
  // pending updates.
  CMidiMeasure* measure = MeasureOf(m, bar)->GetMidiMeasure();
  measure->SetModified(true);
  measure->FlushPendingUpdates(true);
}

}  // namespace

TEST(Swing, BeamedEighthsPlayInPairsOfTwoThirdsAndOneThirdUnlessTiedOrInATuplet) {
  enum { kPlain, kTied, kTriplet };
  struct TRow {
    const char* what;
    int eighths;
    int shape;
    std::vector<TSwingPlayed> swung;  // empty: as written
  };
  // An eighth is 60 ticks, so a pair fills 120 and splits into 80 and 40; the second pair starts
  // at 120. With three eighths the last has no partner and keeps its 60 ticks at 120.
  for (const TRow& row : {TRow{"four", 4, kPlain, {{0, 80}, {80, 40}, {120, 80}, {200, 40}}},
                          TRow{"three", 3, kPlain, {{0, 80}, {80, 40}, {120, 60}}},
                          TRow{"a tie from the second to the third", 4, kTied, {}},
                          TRow{"triplet eighths", 3, kTriplet, {}}}) {
    MidiScoreModel m{1, 1};
    std::vector<CStemChunk*> chords = AddChords(m, 0, std::vector<int32_t>(size_t(row.eighths), kDurationEighth));
    CMeasure* measure = MeasureOf(m, 0);
    if (row.shape == kTriplet) {
      // The span runs from before the first column to after the last: for three eighths from
      // 0x0800 to 0x3800, around columns at 0x1000, 0x2000 and 0x3000.
      ASSERT_NE(CreateTupletSpan(DirectTransaction(), measure, 0x0800, measure, 0x1000 * row.eighths + 0x800), nullptr);
      ASSERT_EQ(chords[0]->GetTupletCount(), 1) << row.what;
    }
    if (row.shape == kTied) {
      // The tie joins the second note of the first pair to the first note of the next, and the
      // whole row is expected to stay straight.
      ASSERT_NE(chords[1]->GetHeads().front()->TieTo(m.doc.GetTransaction(), chords[2]->GetHeads().front(), false, false), nullptr);
    }
    measure->BeamChords(DirectTransaction(), chords);
    // The bar is rebuilt after the tie, tuplet and beam are in place and before the style is
    // added, so that written holds the plain timing of the finished notation.
    Edited(m, 0);
    const std::vector<TSwingPlayed> written = Played(chords);
    m.midi->AddStyle(new CStyleSwing());
    // No rebuild is asked for here: adding the style has to change the notes by itself, and so
    // does removing it below.
    EXPECT_EQ(Played(chords), row.swung.empty() ? written : row.swung) << row.what;
    // Only the performance changes: the written times stay for the views.
    EXPECT_EQ(NoteOf(chords[1])->GetPlayTick(), written[1].first) << row.what;
    EXPECT_EQ(NoteOf(chords[0])->GetPlayLength(), written[0].second) << row.what;
    // Taking swing away plays the score's timing again.
    EXPECT_TRUE(m.midi->RemoveStyle(CStyleSwing::kKind));
    EXPECT_EQ(Played(chords), written) << row.what;
  }
}

TEST(Swing, APairOverABarLineIsSwungByTheLaterBarAndStaysSwungWhenEitherBarChanges) {
  MidiScoreModel m{1, 2};
  // 240 + 120 + 60 + 60 ticks fill the bar, which puts the last eighth at 420, right before the
  // bar line at 480.
  std::vector<CStemChunk*> first = AddChords(m, 0, {kDurationHalf, kDurationQuarter, kDurationEighth, kDurationEighth});
  std::vector<CStemChunk*> second = AddChords(m, 1, {kDurationEighth, kDurationHalf, kDurationQuarter});
  // One beam from the last eighth of bar 1 to the first of bar 2.
  MeasureOf(m, 0)->BeamChords(DirectTransaction(), {first[3], second[0]});
  m.midi->AddStyle(new CStyleSwing());
  // The first eighth (420) is held on over the bar line by 20 ticks.
  CMidiNote* held = NoteOf(first[3]);
  // The pair spans 420 to 540, and two thirds of it end at 420 + 80 = 500. The first note keeps 60
  // ticks in its own bar and gets a tied continuation of 20 in the next; the second note starts at
  // 500 with 40 left. The assertion on the tied note guards the lines that dereference it, and on
  // failure leaves only this lambda, not the test.
  auto expectSwung = [&](const char* when) {
    EXPECT_EQ(held->GetAbsoluteTick(), 420) << when;
    EXPECT_EQ(held->GetLength(), 60) << when;
    ASSERT_NE(held->GetNextTied(), nullptr) << when;
    EXPECT_EQ(held->GetNextTied()->GetAbsoluteTick(), 480) << when;
    EXPECT_EQ(held->GetNextTied()->GetLength(), 20) << when;
    // The continuation names the style as its generator, which marks it as made by swing and not
    // by the score.
    EXPECT_EQ(held->GetNextTied()->GetGenerator(), m.midi->GetStyles().FindStyle(CStyleSwing::kKind)) << when;
    EXPECT_EQ(Played({second[0]}), (std::vector<TSwingPlayed>{{500, 40}})) << when;
  };
  expectSwung("after the style came");
  // Either bar may be rebuilt alone. Each time the continuation must be there once more and the
  // note behind held must still be the same object, as the pointer is taken only once.
  Edited(m, 1);
  expectSwung("after the later bar changed");
  Edited(m, 0);
  expectSwung("after the earlier bar changed");
  EXPECT_TRUE(m.midi->RemoveStyle(CStyleSwing::kKind));
  // The continuation goes with the style, and the second note moves back from 500 to the bar line.
  EXPECT_EQ(held->GetNextTied(), nullptr);
  EXPECT_EQ(Played({first[2], first[3], second[0]}), (std::vector<TSwingPlayed>{{360, 60}, {420, 60}, {480, 60}}));
  // The model may end while the style holds a continuation.
  m.midi->AddStyle(new CStyleSwing());
  ASSERT_NE(held->GetNextTied(), nullptr);
}

TEST(Swing, TheSwingCommandTogglesItsOptionAndTheStyleOfEveryTrack) {
  MidiScoreModel m{1, 1};
  std::vector<CStemChunk*> chords = AddChords(m, 0, {kDurationEighth, kDurationEighth});
  MeasureOf(m, 0)->BeamChords(DirectTransaction(), chords);
  Edited(m, 0);
  CVarentolio4Doc& doc = m.doc;
  ASSERT_TRUE(doc.TogglePlaybackStyle(CVarentolio4Doc::kSwingOption));
  EXPECT_TRUE(doc.GetProperties()->GetPropBool(CVarentolio4Doc::kSwingOption));
  const CMidiStyle* swing = m.midi->GetStyles().FindStyle(CStyleSwing::kKind);
  ASSERT_NE(swing, nullptr);
  // The style is expected on the tracks as the very object the root holds, not as a copy, and that
  // includes track 0.
  for (int32_t k = 0; k < m.midiPart->GetTrackCount(); ++k) {
    EXPECT_EQ(m.midiPart->GetTrack(k)->GetStyles().FindStyle(CStyleSwing::kKind), swing) << k;
  }
  EXPECT_EQ(Played(chords), (std::vector<TSwingPlayed>{{0, 80}, {80, 40}}));
  // The same call switches swing off again, and the pair returns to two even eighths of 60 ticks.
  ASSERT_TRUE(doc.TogglePlaybackStyle(CVarentolio4Doc::kSwingOption));
  EXPECT_EQ(m.midi->GetStyles().FindStyle(CStyleSwing::kKind), nullptr);
  EXPECT_EQ(Played(chords), (std::vector<TSwingPlayed>{{0, 60}, {60, 60}}));
}
