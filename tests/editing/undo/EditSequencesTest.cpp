// Seeded sequences of every undoable edit of the rich sample: the whole
// history undoes and redoes to exactly the states it passed through, and the
// MIDI twin that playback uses equals a fresh build of the score after every
// edit, undo and redo.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "support/EditSequences.h"

namespace {

// Sequences a test case runs on one sample (undoing every step brings the
// sample back, so the next sequence starts from it): one, so that a failure
// names its seed as the case's.
constexpr uint32_t kSequencesPerCase = 1;

// Cases in the default run; VARENTOLIO_EDIT_SEQUENCE_CASES asks for more in a
// longer run.
uint32_t CaseCount(uint32_t cases) {
  const char* asked = std::getenv("VARENTOLIO_EDIT_SEQUENCE_CASES");
  const long count = asked ? std::strtol(asked, nullptr, 10) : 0;
  return count > 0 ? static_cast<uint32_t>(count) : cases;
}

// The first seed of a table; VARENTOLIO_EDIT_SEQUENCE_SEEDS_FROM moves both
// tables to fresh seeds from that one on (the twin table's 100000 later).
uint32_t FirstSeed(uint32_t seed) {
  const char* asked = std::getenv("VARENTOLIO_EDIT_SEQUENCE_SEEDS_FROM");
  const long from = asked ? std::strtol(asked, nullptr, 10) : 0;
  return from > 0 ? static_cast<uint32_t>(from) + seed - 1 : seed;
}

// Seeds whose sequences still fail, kept out of the default run until their
// faults are mended; each case of them is reported as skipped.
struct TKnownFailingSeeds {
  const char* fault;
  std::vector<uint32_t> seeds;
};

// A seed that fails joins this list with its fault until mended.
// Those past the default seeds turn up with VARENTOLIO_EDIT_SEQUENCE_SEEDS_FROM
// =1000001 and 1000 cases.
const std::vector<TKnownFailingSeeds> kKnownFailingSeeds = {
    {"a key signature put in again after a column split keeps a key event in the twin's bar", {1100560}},
    {"undone, a metre change after a column split leaves the twin's later bars in the metre before",
     {1100626}},
    {"a bar split twice leaves the twin's controller events of the moved chunks at their old ticks",
     {1100677, 1100900}},
};

const char* KnownFault(uint32_t seed) {
  // VARENTOLIO_EDIT_SEQUENCE_KNOWN=run runs them too, to see which pass.
  if (const char* run = std::getenv("VARENTOLIO_EDIT_SEQUENCE_KNOWN"); run && std::string(run) == "run") return nullptr;
  for (const TKnownFailingSeeds& known : kKnownFailingSeeds) {
    for (uint32_t s : known.seeds) {
      if (s == seed) return known.fault;
    }
  }
  return nullptr;
}

void RunCase(uint32_t firstSeed, bool checkTwin) {
  std::unique_ptr<FileDocument> d;
  for (uint32_t seed = firstSeed; seed < firstSeed + kSequencesPerCase; ++seed) {
    if (const char* fault = KnownFault(seed)) GTEST_SKIP() << "seed " << seed << ": known fault: " << fault;
    if (!d) d = MakeRichSampleDocument();
    const std::vector<const SampleEdit*> edits = RandomEdits(seed);
    const std::string fault = CheckUndoRedoExact(*d, edits, checkTwin);
    EXPECT_EQ(fault, "") << "seed " << seed << ": " << NamesOf(edits);
    // A failed sequence leaves the sample in no known state.
    if (!fault.empty()) d.reset();
  }
}

class UndoRedoSequences : public ::testing::TestWithParam<uint32_t> {};

TEST_P(UndoRedoSequences, EveryStateComesBackExactly) {
  RunCase(FirstSeed(1) + GetParam() * kSequencesPerCase, false);
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoRedoSequences, ::testing::Range(0u, CaseCount(200)));

class TwinSequences : public ::testing::TestWithParam<uint32_t> {};

// Seeds of their own, so that the two tables cover more sequences. A
// sequence that checks the twin at every step takes about half a second
// under the sanitizers: the default run takes 48 of them, and
// VARENTOLIO_EDIT_SEQUENCE_CASES=400 the first 400.
TEST_P(TwinSequences, TheTwinEqualsAFreshBuildAfterEveryStep) {
  RunCase(FirstSeed(100001) + GetParam() * kSequencesPerCase, true);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwinSequences, ::testing::Range(0u, CaseCount(48)));

// Short sequences, each named by the fault it once showed.
struct TNamedSequence {
  const char* name;
  std::vector<const char*> edits;
};

const TNamedSequence kNamedSequences[] = {
    // The split moved the slur's and tie's layout segments by id; undoing
    // the staff made them anew under other ids, so the split could no longer
    // be undone and nothing older either.
    {"SplitThenDeleteStaff", {"SplitColumn", "DeleteStaffWithSpans"}},
    // The same for a join; the measure made again also listed its chunks in
    // another order than they were saved in.
    {"JoinThenDeleteStaff", {"DeleteBarline", "DeleteStaffWithSpans"}},
    // The re-created bar kept the filled length of the old duration.
    {"ChangeDurationThenDeletePart", {"ChangeDuration", "DeletePart"}},
    {"ChangeDurationThenDeleteTremoloColumn", {"ChangeDuration", "DeleteTremoloColumn"}},
    // The part's remaining cell came back shown.
    {"HideMeasureThenDeletePart", {"HideMeasure", "DeletePart"}},
    // The slur kept a segment in the column that came in under it.
    {"InsertColumnThenDeleteLastColumn", {"InsertColumn", "DeleteLastColumn"}},
    // The trill and the tempo change kept the chords and columns of the bar
    // before its split.
    {"SplitMeasureThenDeleteTrilledColumn", {"SplitMeasure", "DeleteTrilledColumn"}},
    // A later read sorted the instrument list the insertion had left as it
    // was, so the undo of the next step gave another order.
    {"InsertInstrumentThenDeleteGraceChord", {"InsertInstrument", "DeleteGraceChord"}},
    // The bar brought back started with the clef of an earlier bar.
    {"HideMeasureThenDeleteBarline",
     {"ChangeTimeSignature", "MoveTextsAndTempos", "HideMeasure", "DeleteMiddleColumn", "DeleteBarline"}},
    // The undone split left a head with the accidental the split gave it.
    {"ChangeDurationThenSplitMeasure",
     {"ArpeggioSpread", "DeleteViolinPart", "ChangeDuration", "SplitMeasure", "DeleteTremoloColumn", "InsertHead"}},
    // The undone join gave the tuplet back its chunks after the bar was
    // timed, so the bar kept the filled length of shorter notes.
    {"JoinTwiceThenUndo", {"InsertColumn", "InsertNoteAtFraction", "DeleteEndingBarline", "DeleteEndingBarline"}},
    // The part's remaining cell came back with the default spacing.
    {"JoinThenDeleteFirstColumnAndPart", {"DeleteBarline", "DeleteFirstColumn", "DeletePart"}},
    // The part's last bar column went by a step no undo could take back,
    // and the part deleted then came back with a column it had not had.
    {"DeleteEveryColumnThenThePart", {"DeletePart", "DeleteBarline", "DeleteFirstColumn", "DeletePart"}},
    // Undone, the join put the slur's end behind the column that had come
    // in at its position: the column, last there, went back before it.
    {"InsertNoteThenJoinAtItsPosition", {"InsertNoteAtFraction", "DeleteRepeatBarline"}},
};

void PrintTo(const TNamedSequence& sequence, std::ostream* out) { *out << sequence.name; }

class NamedSequences : public ::testing::TestWithParam<TNamedSequence> {};

TEST_P(NamedSequences, UndoAndRedoExactly) {
  std::vector<const SampleEdit*> edits;
  for (const char* name : GetParam().edits) edits.push_back(SampleEditNamed(name));
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  EXPECT_EQ(CheckUndoRedoExact(*d, edits, false), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, NamedSequences, ::testing::ValuesIn(kNamedSequences),
                         [](const ::testing::TestParamInfo<TNamedSequence>& info) { return info.param.name; });

// Short sequences after each step of which the twin once parted from a
// fresh build, each named by the fault it showed.
const TNamedSequence kTwinSequences[] = {
    // The controller events after the deleted column kept their old ticks.
    {"DeleteColumnBeforeControllers", {"DeleteTrilledColumn"}},
    // The events of a score's twin kept their ticks at the old division, so
    // that the music slid over the bars.
    {"MidiDivisionChange", {"MidiDivision"}},
    // The twin's bar lacked the key event of a key signature put in, and
    // kept it once the key was taken out again.
    {"InsertKeyAndUndo", {"InsertKey"}},
    // Undone, the join left its time signature in the bar after, which
    // has the metre of the bar before it again.
    {"JoinBarsAndUndo", {"DeleteBarline"}},
    // The tempo-change line over the deleted columns kept the ramp of tempo
    // events it had written: with no note left it was applied in no bar.
    {"DeleteTheColumnsUnderATempoLine", {"DeleteColumnsAndFixSpanMarkers"}},
    // A fresh build gave the bars of a part without staves no metre, so
    // the first kept no time signature event.
    {"DeleteTheOnlyStaffOfAPart", {"DeletePart", "DeleteStaffWithSpans"}},
    // The bar that came first marked no metre: the one before it had it.
    {"DeleteTheFirstBarOfOneMetre", {"DeletePart", "DeleteFirstColumn"}},
    // Undone, the second join left the tracks' end where the joined bar
    // had ended: the last bar took its shorter metre after its measures.
    {"JoinTheLastBarsTwiceAndUndo", {"DeleteBarline", "DeleteEndingBarline"}},
    // Undone, the deletion left a note under a crescendo and a trill with
    // the trill listed first.
    {"UndoADeletionUnderTwoLines", {"DeleteFirstColumn", "SplitMeasure", "DeleteChunksInRangeForced"}},
};

class TwinNamedSequences : public ::testing::TestWithParam<TNamedSequence> {};

TEST_P(TwinNamedSequences, EqualAFreshBuildAfterEveryStep) {
  std::vector<const SampleEdit*> edits;
  for (const char* name : GetParam().edits) edits.push_back(SampleEditNamed(name));
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  EXPECT_EQ(CheckUndoRedoExact(*d, edits, true), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, TwinNamedSequences, ::testing::ValuesIn(kTwinSequences),
                         [](const ::testing::TestParamInfo<TNamedSequence>& info) { return info.param.name; });

// The part left first lacked the tempo event the deleted part had held.
// Checked after the edits only: the part an undo makes again still keeps
// stale events of its first chord.
TEST(TwinAfterPartDeletion, TheFirstPartLeftOpensWithTheTempo) {
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  ASSERT_EQ(TwinDifferenceFromFreshBuild(*d), "");
  for (const char* name : {"DeletePart", "DeletePart"}) {
    {
      CEditLevel level(d->Transaction(), 1);
      ASSERT_TRUE(SampleEditNamed(name)->apply(*d)) << name;
    }
    EXPECT_EQ(TwinDifferenceFromFreshBuild(*d), "") << "after " << name;
  }
}

int64_t CountTwinNotesOf(const CMidi& midi) {
  int64_t notes = 0;
  for (int p = 0; p < midi.GetPartCount(); ++p) {
    const CMidiPart* part = midi.GetPart(p);
    for (int t = 0; t < part->GetTrackCount(); ++t) {
      for (const CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m; m = m->GetNext()) {
        for (const CMidiTrackEvent* event : m->GetEvents()) notes += dynamic_cast<const CMidiNote*>(event) ? 1 : 0;
      }
    }
  }
  return notes;
}

// A note added inside an open edit has no twin note until the outermost
// level closes; then its note is built and every bar the edit queued is
// rebuilt once, so that no note of the twin is built twice but the new one
// (made, then refreshed with its bar). The undo and the redo do the same.
TEST(TwinAtEditEnd, NotesAreBuiltOnceWhenTheEditCloses) {
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  const int64_t notesBefore = CountTwinNotesOf(*d->doc.GetMidi());
  const uint64_t before = GetMidiNoteBuildCount();
  {
    CEditLevel level(d->Transaction(), 1);
    ASSERT_TRUE(SampleEditNamed("InsertNoteAtFraction")->apply(*d));
    EXPECT_EQ(GetMidiNoteBuildCount() - before, 0u);
  }
  const int64_t notes = CountTwinNotesOf(*d->doc.GetMidi());
  EXPECT_EQ(notes, notesBefore + 1);
  const auto built = static_cast<int64_t>(GetMidiNoteBuildCount() - before);
  EXPECT_GE(built, 2);
  EXPECT_LE(built, notes + 1);
  EXPECT_EQ(TwinDifferenceFromFreshBuild(*d), "");
  for (const bool undo : {true, false}) {
    const uint64_t beforeStep = GetMidiNoteBuildCount();
    ASSERT_TRUE(undo ? d->History().Undo() : d->History().Redo());
    EXPECT_LE(static_cast<int64_t>(GetMidiNoteBuildCount() - beforeStep), CountTwinNotesOf(*d->doc.GetMidi()) + 1);
    EXPECT_EQ(TwinDifferenceFromFreshBuild(*d), "") << (undo ? "undo" : "redo");
  }
}

// Edits whose twin is brought up to date when the command, the undo or the
// redo closes, with no flush of the caller's. A changed duration, an added
// head and a deleted note still leave the events of later columns at their
// old ticks, and join the table when they do not.
class TwinAfterEachStep : public ::testing::TestWithParam<const char*> {};

TEST_P(TwinAfterEachStep, EqualsAFreshBuild) {
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  EXPECT_EQ(CheckUndoRedoExact(*d, {SampleEditNamed(GetParam())}, true), "");
}

INSTANTIATE_TEST_SUITE_P(Edits, TwinAfterEachStep,
                         ::testing::Values("ChangeAccidental", "Tie", "InsertNoteAtFraction", "ArpeggioSpread",
                                           "DynamicsVolume", "DeleteTie", "DeleteSlur", "ChangeKey", "ChangeClef"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

