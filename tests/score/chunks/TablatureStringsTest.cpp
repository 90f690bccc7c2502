// The strings and frets a tablature column gives its notes together: the
// cheapest of every fingering in pitch order.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "../../notation/NoteTestSupport.h"
#include "../../notation/TabTestSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "notation/ClefChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/TablatureStrings.h"

namespace {

// Bar 0 of a tablature of the given line count (default tuning: 52, 57, 62,
// 67, 71, 76 on six lines, an octave lower otherwise), a column at 0x4000
// in each bar.
struct Tablature : ChordDocument {
  explicit Tablature(int32_t lines = 6, int32_t bars = 1) : ChordDocument(bars) {
    for (int32_t bar = 0; bar < bars; ++bar) {
      CMeasure* measure = Measure(0, bar);
      measure->SetLineCount(lines);
      measure->SetStartClefLink(AddClef(*measure, doc.NewObjectId(), 0, CClefChunk::kTablature));
      columns.push_back(Column(bar, 0x4000));
    }
  }
  CTabulatureStemChunk* TabChord(CVerticalEventChunk* column, int32_t slot = 0) {
    return InsertTabChord(Undoable(), column, slot);
  }
  CTabulatureNoteChunk* Note(CTabulatureStemChunk* chord, int32_t string, int32_t fret) {
    return InsertFretNumber(Undoable(), chord, string, fret);
  }
  // String and fret of every note of the column, in chord and note order.
  std::vector<std::pair<int32_t, int32_t>> Fingering(const CVerticalEventChunk* column) const {
    std::vector<std::pair<int32_t, int32_t>> placed;
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      if (const auto* chord = dynamic_cast<const CTabulatureStemChunk*>(column->GetVoiceChunk(slot))) {
        for (const CTabulatureNoteChunk* note : chord->GetNotes()) placed.emplace_back(note->GetString(), note->GetFret());
      }
    }
    return placed;
  }
  std::vector<int32_t> Pitches(const CVerticalEventChunk* column) const {
    std::vector<int32_t> pitches;
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      if (const auto* chord = dynamic_cast<const CTabulatureStemChunk*>(column->GetVoiceChunk(slot))) {
        for (const CTabulatureNoteChunk* note : chord->GetNotes()) pitches.push_back(note->GetMidiPitch(false));
      }
    }
    std::sort(pitches.begin(), pitches.end());
    return pitches;
  }
  std::vector<CVerticalEventChunk*> columns;
};

// A fingering with a note on each string whose fret is given (-1: none);
// the cost looks only at whether a string holds a note.
TFingering Frets(std::initializer_list<int32_t> frets, CTabulatureNoteChunk& note) {
  TFingering fingering;
  for (int32_t fret : frets) {
    fingering.frets.push_back(fret);
    fingering.notes.push_back(fret == -1 ? nullptr : &note);
  }
  return fingering;
}

}  // namespace

TEST(TablatureStrings, AFingeringCostsItsFretsTheirDistanceFromTheHandAndItsStretch) {
  CTabulatureNoteChunk note(1);
  struct Case {
    std::initializer_list<int32_t> frets;
    int32_t reference;
    int32_t cost;
  };
  const Case cases[] = {
      {{-1, -1, 0, -1, -1, -1}, 0, 0},       // an open string costs nothing
      {{3, 6, -1, -1, -1, -1}, 0, 6 + 12 + 3},  // a stretch of 3 is free
      {{2, 7, -1, -1, -1, -1}, 0, 4 + 14 + 500 + 2},  // a stretch of 5 pays 500
      {{0, 9, -1, -1, -1, -1}, 0, 18 + 9},     // open strings stretch nothing
      {{-1, -1, -1, 5, -1, -1}, 5, 5 + 5},     // at the hand's fret
      {{-1, -1, -1, 2, -1, -1}, 5, 3 + 2 + 2},
      {{13, -1, -1, -1, -1, -1}, 0, 1000 + 26 + 13},  // past the lowest strings' 12
      {{-1, -1, 14, -1, -1, -1}, 0, 28 + 14},         // the third string reaches 14
      {{-1, -1, 15, -1, -1, -1}, 0, 1000 + 30 + 15},
      {{-1, -1, -1, 24, -1, -1}, 24, 24 + 24},        // the others 24
      {{-1, -1, -1, -2, -1, -1}, 0, 10000 + 2 - 2 - 2},  // below the open string
  };
  for (const Case& c : cases) {
    const TFingering fingering = Frets(c.frets, note);
    EXPECT_EQ(FingeringCost(fingering, c.reference), c.cost) << fingering.frets[0] << " " << fingering.frets[3];
  }
}

TEST(TablatureStrings, CandidatesPutTheNotesOnRisingStringsTheFirstOnTheLowestFirst) {
  Tablature d(4);
  CTabulatureStemChunk* chord = d.TabChord(d.columns[0]);
  CTabulatureNoteChunk* high = d.Note(chord, 3, 0);  // 55
  CTabulatureNoteChunk* low = d.Note(chord, 0, 0);   // 40
  TFingeringWork work(*d.Measure(0, 0));
  work.CollectNotes(*d.columns[0]);
  EXPECT_EQ(work.GetNotes(), (std::vector<CTabulatureNoteChunk*>{high, low}));
  work.SortNotes();
  EXPECT_EQ(work.GetNotes(), (std::vector<CTabulatureNoteChunk*>{low, high}));
  ASSERT_TRUE(work.BuildCandidates(0));
  // Strings (0,1) (0,2) (0,3) (1,2) (1,3) (2,3): the low note's frets 0, 0,
  // 0, -5, -5, -10 and the high one's 10, 5, 0, 5, 0, 0.
  std::vector<std::vector<int32_t>> frets;
  for (const TFingering& candidate : work.GetCandidates()) frets.push_back(candidate.frets);
  const std::vector<std::vector<int32_t>> expected = {{0, 10, -1, -1}, {0, -1, 5, -1}, {0, -1, -1, 0},
                                                      {-1, -5, 5, -1}, {-1, -5, -1, 0}, {-1, -1, -10, 0}};
  EXPECT_EQ(frets, expected);
  ASSERT_NE(work.GetBest(), nullptr);
  EXPECT_EQ(work.GetBest()->frets, (std::vector<int32_t>{0, -1, -1, 0}));
  EXPECT_EQ(work.GetBest()->cost, 0);

  // A staff of very many lines (a damaged file) is not searched: 12 notes
  // on 40 strings would be millions of fingerings.
  d.Measure(0, 0)->SetLineCount(40);
  std::vector<std::unique_ptr<CTabulatureNoteChunk>> owned;
  std::vector<CTabulatureNoteChunk*> many;
  for (uint32_t id = 1; id <= 12; ++id) many.push_back(owned.emplace_back(std::make_unique<CTabulatureNoteChunk>(id)).get());
  work.SetNotes(many);
  EXPECT_FALSE(work.BuildCandidates(0));
  EXPECT_TRUE(work.GetCandidates().empty());
  EXPECT_EQ(work.GetBest(), nullptr);
}

TEST(TablatureStrings, AColumnTakesTheCheapestFingeringAsOneUndoStep) {
  struct Case {
    const char* what;
    int32_t lines;
    std::vector<std::pair<int32_t, int32_t>> before;  // string, fret of notes of voice 0
    std::vector<std::pair<int32_t, int32_t>> after;
  };
  const Case cases[] = {
      // The open pitch of a string: that string, fret 0.
      {"open string", 6, {{0, 10}}, {{2, 0}}},
      // Past every string's reach: the string where it is least far.
      {"out of reach", 6, {{3, 39}}, {{5, 30}}},
      // Two notes on one string spread over two.
      {"shared string", 6, {{1, 3}, {1, 7}}, {{1, 3}, {2, 2}}},
      // A stretch costs more than a higher hand.
      {"stretch", 6, {{0, 1}, {1, 9}}, {{0, 1}, {2, 4}}},
  };
  for (const Case& c : cases) {
    Tablature d(c.lines);
    CTabulatureStemChunk* chord = d.TabChord(d.columns[0]);
    for (const auto& [string, fret] : c.before) ASSERT_NE(d.Note(chord, string, fret), nullptr);
    const std::vector<int32_t> pitches = d.Pitches(d.columns[0]);
    d.columns[0]->AssignTablatureStrings(d.Undoable());
    EXPECT_EQ(d.Fingering(d.columns[0]), c.after) << c.what;
    EXPECT_EQ(d.Pitches(d.columns[0]), pitches) << c.what;
    ASSERT_TRUE(d.Undo()) << c.what;
    EXPECT_EQ(d.Fingering(d.columns[0]), c.before) << c.what;
  }
}

TEST(TablatureStrings, EqualPitchesPutTheLargerVoiceOnTheLowerString) {
  Tablature d;
  CTabulatureNoteChunk* upper = d.Note(d.TabChord(d.columns[0], 0), 1, 0);  // 57
  CTabulatureNoteChunk* lower = d.Note(d.TabChord(d.columns[0], 1), 1, 0);  // 57 too
  d.columns[0]->AssignTablatureStrings(d.Undoable());
  EXPECT_EQ(std::make_pair(lower->GetString(), lower->GetFret()), std::make_pair(0, 5));
  EXPECT_EQ(std::make_pair(upper->GetString(), upper->GetFret()), std::make_pair(1, 0));
}

TEST(TablatureStrings, NotesBeyondTheStringCountLoseTheHighestAndUndoBringsThemBack) {
  // Five lines: 40, 45, 50, 55, 59. The note below every string counts as
  // the highest, so it goes first, then the highest pitch.
  Tablature d(5);
  CTabulatureStemChunk* chord = d.TabChord(d.columns[0]);
  const std::pair<int32_t, int32_t> notes[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 5}, {4, 0}, {0, -8}};
  for (const auto& [string, fret] : notes) ASSERT_NE(d.Note(chord, string, fret), nullptr);
  d.columns[0]->AssignTablatureStrings(d.Undoable());
  EXPECT_EQ(d.Pitches(d.columns[0]), (std::vector<int32_t>{40, 45, 50, 55, 59}));
  EXPECT_FALSE(d.columns[0]->HasUnplayableFingering());
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(chord->GetNotes().size(), 7u);
  EXPECT_EQ(d.Pitches(d.columns[0]), (std::vector<int32_t>{32, 40, 45, 50, 55, 59, 64}));
}

TEST(TablatureStrings, TheHandStandsAtTheLowestFretOfThePreviousColumn) {
  Tablature d(6, 2);
  CVerticalEventChunk* first = d.columns[0];
  CVerticalEventChunk* next = d.columns[1];
  EXPECT_EQ(ReferenceFretBefore(*first), 0);  // no column before
  CTabulatureStemChunk* chord = d.TabChord(first);
  // Only the notes' strings and frets matter here.
  (void)d.Note(chord, 0, 0);
  EXPECT_EQ(ReferenceFretBefore(*next), 0);  // open strings only
  (void)d.Note(chord, 2, 9);  // likewise
  // Only the notes' strings and frets matter here.
  (void)d.Note(d.TabChord(first, 1), 4, 7);
  EXPECT_EQ(ReferenceFretBefore(*next), 7);  // over the bar line, both voices
  // A grace column counts; one past fret 24 leaves the hand at 0.
  CVerticalEventChunk* grace = AddColumn(*d.Measure(0, 1), d.doc.NewObjectId(), 0x1000, true);
  // Only the note's string and fret matter here.
  (void)d.Note(d.TabChord(grace), 5, 3);
  EXPECT_EQ(ReferenceFretBefore(*next), 3);
  // Only the note's string and fret matter here.
  (void)d.Note(d.TabChord(d.Column(1, 0x3000)), 1, 30);
  EXPECT_EQ(ReferenceFretBefore(*next), 0);
}

TEST(TablatureStrings, UnplayableColumnsAreThoseWithAFretOutOfReachOrAStringTakenTwice) {
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> notes;
    bool unplayable;
  };
  const Case cases[] = {
      {{{0, 0}, {5, 24}}, false}, {{{0, 25}}, true}, {{{2, -1}}, true}, {{{1, 3}, {1, 5}}, true}, {{{6, 0}}, true},
  };
  for (const Case& c : cases) {
    Tablature d;
    CTabulatureStemChunk* chord = d.TabChord(d.columns[0]);
    for (const auto& [string, fret] : c.notes) ASSERT_NE(d.Note(chord, string, fret), nullptr);
    EXPECT_EQ(d.columns[0]->HasUnplayableFingering(), c.unplayable) << c.notes.front().first;
  }
}

TEST(TablatureStrings, ANoteGivenAStringAnotherHoldsHasTheColumnFingerItsNotesAnew) {
  Tablature d;
  CTabulatureStemChunk* chord = d.TabChord(d.columns[0]);
  CTabulatureNoteChunk* held = d.Note(chord, 1, 7);   // 64
  CTabulatureNoteChunk* moved = d.Note(chord, 2, 5);  // 67
  // String 2 cannot reach 60; the search finds string 1, which the other
  // note holds: 60 and 64 go on strings 1 and 2.
  moved->SetMidiPitch(60, d.Undoable());
  EXPECT_EQ(std::make_pair(moved->GetString(), moved->GetFret()), std::make_pair(1, 3));
  EXPECT_EQ(std::make_pair(held->GetString(), held->GetFret()), std::make_pair(2, 2));
  // A note alone keeps the string the search gave it.
  Tablature single;
  CTabulatureNoteChunk* note = single.Note(single.TabChord(single.columns[0]), 0, 0);
  note->SetMidiPitch(80, single.Undoable());
  EXPECT_EQ(std::make_pair(note->GetString(), note->GetFret()), std::make_pair(1, 23));
}

TEST(TablatureStrings, AStaffChordCopiedOntoATablatureSoundsItsPitchesOnStringsOfTheirOwn) {
  MeasureDocument d(2, 1);
  d.Measure(0, 0)->SetStartClefLink(AddClef(*d.Measure(0, 0), d.doc.NewObjectId(), 0));
  CMeasure* tab = d.Measure(1, 0);
  tab->SetLineCount(6);
  tab->SetStartClefLink(AddClef(*tab, d.doc.NewObjectId(), 0, CClefChunk::kTablature));
  CEditTransaction& t = d.Transaction();
  CVerticalEventChunk* source = AddColumn(*d.Measure(0, 0), d.doc.NewObjectId(), 0x2000);
  auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::InsertChordInColumn(t, source, 0, 4));
  ASSERT_NE(chord, nullptr);
  for (int32_t position : {0x88000, 0x88002, 0x88004}) ASSERT_NE(CNoteChunk::InsertNote(t, chord, position), nullptr);
  std::vector<int32_t> pitches;
  for (const CNoteChunk* head : chord->GetHeads()) pitches.push_back(head->GetMidiPitch(false));
  std::sort(pitches.begin(), pitches.end());

  CPasteAssociationsMap map;
  CVerticalEventChunk* target = AddColumn(*tab, d.doc.NewObjectId(), 0x2000);
  auto* copy = dynamic_cast<CTabulatureStemChunk*>(chord->CopyToColumn(target, 0, t, map));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetNotes().size(), 3u);
  std::vector<int32_t> sounding;
  std::vector<int32_t> strings;
  for (const CTabulatureNoteChunk* note : copy->GetNotes()) {
    sounding.push_back(note->GetMidiPitch(false));
    strings.push_back(note->GetString());
  }
  std::sort(sounding.begin(), sounding.end());
  EXPECT_EQ(sounding, pitches);
  std::sort(strings.begin(), strings.end());
  EXPECT_EQ(std::adjacent_find(strings.begin(), strings.end()), strings.end());
  EXPECT_FALSE(target->HasUnplayableFingering());
}

TEST(TablatureStrings, AChordPastedOntoStringsAnotherVoiceHoldsHasTheColumnFingerItsNotesAnew) {
  Tablature d(6, 2);
  CTabulatureStemChunk* source = d.TabChord(d.columns[0]);
  (void)d.Note(source, 0, 3);  // 55
  (void)d.Note(source, 2, 7);  // 69
  (void)d.Note(d.TabChord(d.columns[1], 0), 2, 0);  // 62, on the string the copy wants
  CPasteAssociationsMap map;
  auto* copy = dynamic_cast<CTabulatureStemChunk*>(source->CopyToColumn(d.columns[1], 1, d.Undoable(), map));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(d.Pitches(d.columns[1]), (std::vector<int32_t>{55, 62, 69}));
  EXPECT_FALSE(d.columns[1]->HasUnplayableFingering());
  // Into a column of its own the copy keeps its strings and frets.
  auto* alone = dynamic_cast<CTabulatureStemChunk*>(
      source->CopyToColumn(d.Column(1, 0x6000), 0, d.Undoable(), map));
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->GetNotes()[1]->GetString(), 2);
  EXPECT_EQ(alone->GetNotes()[1]->GetFret(), 7);
}
