// The values of the bar and file settings dialogs, and their steps of undo.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiPart.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"
#include "midiui/MidiSettingsValues.h"

namespace {

TEST(MidiSettingsValues, ABarShowsItsMetreKeyAndTempoAsListEntries) {
  MidiDocumentModel m({{4, 4}, {6, 8}});
  m.root->SetDivision(120);
  CMidiSystem* bar = m.part->GetSystem(1);
  bar->SetKeySignature(0, -3, 1);
  const TMidiSettingsValues v = BarSettingsOf(bar);
  // The list entries are offsets, not the values themselves: numerator 6 is entry 6 - 1 = 5,
  // denominator 8 is entry 3 since 2 to the third is 8, and key -3 is entry -3 + 7 = 4.
  EXPECT_EQ(v.numeratorIndex, 5);
  EXPECT_EQ(v.denominatorIndex, 3);
  EXPECT_EQ(v.GetNumerator(), 6);
  EXPECT_EQ(v.GetDenominator(), 8);
  EXPECT_EQ(v.keyIndex, 4);
  EXPECT_EQ(v.GetKey(), -3);
  EXPECT_EQ(v.mode, 1);
  // Without a key-signature event: no sharps, major.
  const TMidiSettingsValues plain = BarSettingsOf(m.part->GetSystem(0));
  EXPECT_EQ(plain.keyIndex, 7);
  EXPECT_EQ(plain.mode, 0);
  // The file: its first bar and its division as text.
  const TMidiSettingsValues file = FileSettingsOf(m.part);
  EXPECT_EQ(file.GetNumerator(), 4);
  // The division is kept as the text of its edit field and becomes a number only through
  // GetDivision.
  EXPECT_EQ(file.division, "120");
  EXPECT_EQ(file.GetDivision(), 120);
}

// A file's own tempo at its start is what the file's settings show, not the
// model's own tempo event (a file that has no tempo plays at that).
TEST(MidiSettingsValues, TheFileShowsTheTempoItStartsIn) {
  MidiDocumentModel m({{4, 4}, {4, 4}});
  m.root->EnsureTempoEvent();
  // With nothing but the model's own tempo event, the file's settings read 100; the tempo inserted
  // below must win over it.
  ASSERT_EQ(FileSettingsOf(m.part).tempo, 100);
  // The tempo event a file read puts at its start.
  auto tempo = std::make_unique<CMidiTempo>(m.root->NewObjectId());
  tempo->SetPosition(0, 0);
  tempo->SetBeatsPerMinute(72);
  // The event goes into the first measure of the first track, so the file's settings and those of
  // bar 0 find the same one.
  m.part->GetFirstTrack()->GetFirstMeasure()->InsertEvent(std::move(tempo));
  EXPECT_EQ(FileSettingsOf(m.part).tempo, 72);
  EXPECT_EQ(BarSettingsOf(m.part->GetSystem(0)).tempo, 72);
}

TEST(MidiSettingsValues, TheTempoBarWidensToAnyTempoAndTheEditTakesDigitsOnly) {
  // SetTempo stretches the range instead of refusing a value outside it, but a tempo is at least
  // 1: 400 lifts the maximum, while 0 becomes 1 and takes the minimum from 20 down to 1.
  TTempoBar bar;
  EXPECT_EQ(bar.SetTempo(400), 400);
  EXPECT_EQ(bar.maximum, 400);
  EXPECT_EQ(bar.minimum, 20);
  EXPECT_EQ(bar.SetTempo(0), 1);
  EXPECT_EQ(bar.minimum, 1);
  EXPECT_EQ(bar.position, 1);
  bar.SetTempo(100);
  struct TCase {
    TTempoBar::ECode code;
    int32_t thumb;
    int32_t tempo;
  };
  // Scroll returns the new tempo without moving the bar: one step right gives 101 although the
  // step left before it gave 99, so both start from 100. A page is 10, and a thumb at 900 is held
  // to the maximum of 400.
  const TCase scrolls[] = {{TTempoBar::kLineLeft, 0, 99},  {TTempoBar::kLineRight, 0, 101},
                           {TTempoBar::kPageLeft, 0, 90},  {TTempoBar::kPageRight, 0, 110},
                           {TTempoBar::kLeftEnd, 0, 1},    {TTempoBar::kRightEnd, 0, 400},
                           {TTempoBar::kThumb, 250, 250},  {TTempoBar::kThumb, 900, 400}};
  for (const TCase& c : scrolls) EXPECT_EQ(bar.Scroll(c.code, c.thumb), c.tempo) << c.code;

  struct TText {
    std::string text;
    bool typing;
    bool final;
    int32_t value;
  };
  // What may stand in the field while typing and what may be accepted at the end are separate
  // rules. Empty text may be typed but not accepted; "12a" may not be typed, yet is accepted as
  // its leading 12. A number too large for the type stops at INT32_MAX.
  const TText texts[] = {{"120", true, true, 120}, {"", true, false, 0},    {"00", false, true, 0},
                         {"12a", false, true, 12}, {"a", false, false, 0}, {"99999999999", true, true, INT32_MAX}};
  for (const TText& t : texts) {
    EXPECT_EQ(IsTempoTypingValid(t.text), t.typing) << t.text;
    EXPECT_EQ(IsTempoTextFinal(t.text), t.final) << t.text;
    // For text that is not final the table's value is only a filler and is not parsed.
    if (t.final) {
      EXPECT_EQ(ParseTempoText(t.text), t.value) << t.text;
    }
  }
}

TEST(MidiSettingsValues, BarAndFileSettingsAreOneUndoStepEach) {
  MidiDocumentModel m({{4, 4}, {4, 4}});
  m.root->SetDivision(120);
  TMidiSettingsValues v = BarSettingsOf(m.part->GetSystem(1));
  // Entry 2 is numerator 3 and entry 9 is key 9 - 7 = 2. Metre, key and tempo change together and
  // still make a single step.
  v.numeratorIndex = 2;
  v.keyIndex = 9;
  v.tempo = 90;
  ApplyBarSettings(m.Transaction(), m.part->GetSystem(1), -1, v);
  EXPECT_EQ(m.part->GetSystem(1)->GetNumerator(), 3);
  ASSERT_NE(m.part->GetSystem(1)->GetFirstKeySignature(), nullptr);
  EXPECT_EQ(m.part->GetSystem(1)->GetFirstKeySignature()->GetKey(), 2);
  // The lookup is made one tick into the bar, where a tempo placed at the bar's start is already
  // in force.
  ASSERT_NE(m.root->FindTempoAt(m.part->GetSystem(1)->GetStartTick() + 1), nullptr);
  EXPECT_EQ(m.root->FindTempoAt(m.part->GetSystem(1)->GetStartTick() + 1)->GetBpm(), 90);
  EXPECT_EQ(m.History().GetUndoCount(), 1u);

  TMidiSettingsValues f = FileSettingsOf(m.part);
  f.division = "240";
  f.denominatorIndex = 3;
  ApplyFileSettings(m.Transaction(), m.part, -1, f);
  EXPECT_EQ(m.root->GetDivision(), 240);
  EXPECT_EQ(m.part->GetSystem(0)->GetDenominator(), 8);
  EXPECT_EQ(m.History().GetUndoCount(), 2u);
  std::vector<std::string> labels;
  m.History().FillList(labels, cmd::kUndo);
  ASSERT_EQ(labels.size(), 2u);
  // The newest step stands first, so the file's step comes before the bar's.
  EXPECT_EQ(labels[0], "Chagne file settings");
  EXPECT_EQ(labels[1], "Change key signature");

  // Steps are undone newest first: this one restores the division and the first bar's metre, the
  // next one the second bar's metre.
  ASSERT_TRUE(m.History().Undo());
  EXPECT_EQ(m.root->GetDivision(), 120);
  EXPECT_EQ(m.part->GetSystem(0)->GetDenominator(), 4);
  ASSERT_TRUE(m.History().Undo());
  EXPECT_EQ(m.part->GetSystem(1)->GetNumerator(), 4);
}

}  // namespace
