// Transposition of ranges of small scores made here: keys, pitches and clefs
// move the notes and spell them; ties, stems, beams and chord symbols follow;
// one undo step takes it all back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "instruments/transpose/TransposeCommand.h"
#include "instruments/transpose/TransposeJob.h"
#include "notation/BeamChunkData.h"
#include "notation/GuitarChordChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteAccidentals.h"
#include "notation/NoteTestSupport.h"
#include "notation/TieChunkData.h"
#include "score/file/ZidWriter.h"
#include "score/model/Score.h"

namespace {

constexpr int32_t kKind = TTransposeState::kKeyChange;
constexpr int32_t kPitch = TTransposeState::kPitchChange;
constexpr int32_t kClef = TTransposeState::kClefChange;
constexpr int32_t kSharp = kAccidentalCodeSharp;
constexpr int32_t kFlat = kAccidentalCodeFlat;
constexpr int32_t kNatural = kAccidentalCodeNatural;

// The position code of a position byte on the note's own staff.
int32_t Code(int32_t p) { return CNoteChunk::kOwnStaff | (0x7F80 + p); }
int32_t Byte(const CNoteChunk* note) { return (note->GetPosition() & 0xFFFF) - 0x7F80; }

// One staff of bars, treble clef from the first, the key given.
struct TransposeDocument : ChordDocument {
  explicit TransposeDocument(int32_t bars = 1, int32_t key = 0) : ChordDocument(bars) {
    AddClef(*Measure(0, 0), doc.NewObjectId(), 0, CClefChunk::kTreble);
    Staff()->RebuildStartClefs();
    if (key != 0) {
      CKeySignatureChunk* signature = StartKeySignature(Measure(0, 0), doc.NewObjectId());
      signature->SetKey(std::abs(key), key < 0 ? kKeyKindFlats : kKeyKindSharps, 1);
      Staff()->RelinkKeySignatures();
    }
  }
  CStaff* Staff() { return grid->GetStaff(0); }
  // A quarter note in its own column of the bar.
  CNoteChunk* Note(int32_t bar, int32_t p, int32_t accidental = 0, int32_t slot = 0) {
    position += 0x400;
    CNoteChunk* head = Chord(Column(bar, position), 4, {Code(p)}, slot)->GetFirstHead();
    if (accidental) head->SetAccidental(accidental);
    return head;
  }
  std::vector<CMeasure*> Bars(int32_t first, int32_t last) {
    std::vector<CMeasure*> range;
    for (int32_t bar = first; bar <= last; ++bar) range.push_back(Measure(0, bar));
    return range;
  }
  std::vector<uint8_t> Bytes() {
    CZidWriter writer;
    score->WriteZid(writer);
    return writer.GetBytes();
  }
  // The job over the bars in one step "Transpose"; false when it failed and
  // was taken back.
  bool Run(const std::vector<CMeasure*>& range, int32_t kind, int32_t amount, int32_t direction,
           int32_t strategy = CTransposeJob::kLinkAccidentalsToKey, bool adjustStems = true, int32_t voice = -1) {
    CTransposeJob job(nullptr, range, 0, 1, 1, 0, 0, -1, voice, adjustStems, true, kind, strategy, CClefChunk::kTreble,
                      false);
    CEditTransaction& transaction = Transaction();
    transaction.Begin(cmd::kStepTranspose);
    job.SetParameters(transaction, amount, direction, false);
    EXPECT_EQ(job.RunWithProgress(), 1);
    if (job.IsFailed()) {
      transaction.Abort();
      return false;
    }
    transaction.End();
    return true;
  }
  int32_t position = 0;
};

struct TNote {
  int32_t p;
  int32_t accidental;
};

struct TNoteCase {
  const char* name;
  int32_t key;
  int32_t kind;
  int32_t amount;
  int32_t direction;
  std::vector<TNote> before;
  std::vector<TNote> after;
  int32_t keyAfter;
};

}  // namespace

TEST(TransposeJob, NotesMoveAndAreSpelledByKeyAndPitch) {
  const TNoteCase cases[] = {
      {"C to D up", 0, kKind, 2, 1, {{126, 0}, {129, 0}}, {{127, 0}, {130, 0}}, 2},
      {"C to Bb closest", 0, kKind, -2, 2, {{126, 0}}, {{125, 0}}, -2},
      {"C to D, notes stay", 0, kKind, 2, 0, {{129, 0}}, {{129, kNatural}}, 2},
      {"6 sharps up 3 fifths", 6, kKind, 3, 0, {{126, 0}}, {{127, kFlat}}, -3},
      {"5 sharps up 4 fifths", 5, kKind, 4, 0, {}, {}, -3},
      {"pitch +1", 0, kPitch, 1, 0, {{126, 0}, {128, 0}, {132, 0}}, {{126, kSharp}, {129, 0}, {133, 0}}, 0},
      {"pitch +3", 0, kPitch, 3, 0, {{126, 0}}, {{128, kFlat}}, 0},
      {"pitch +2 over a natural", 0, kPitch, 2, 0, {{129, kSharp}, {129, kNatural}}, {{130, kSharp}, {130, kNatural}}, 0},
      {"pitch +2 in the sharp's bar", 0, kPitch, 2, 0, {{129, kSharp}, {129, 0}}, {{130, kSharp}, {130, 0}}, 0},
  };
  for (const TNoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    TransposeDocument d(1, c.key);
    std::vector<CNoteChunk*> notes;
    for (const TNote& note : c.before) notes.push_back(d.Note(0, note.p, note.accidental));
    std::vector<int32_t> pitches;
    for (const CNoteChunk* note : notes) pitches.push_back(note->GetMidiPitch(false));
    ASSERT_TRUE(d.Run(d.Bars(0, 0), c.kind, c.amount, c.direction));
    ASSERT_EQ(notes.size(), c.after.size());
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(Byte(notes[i]), c.after[i].p) << i;
      EXPECT_EQ(notes[i]->GetAccidental(), c.after[i].accidental) << i;
      // Without moving, notes keep their sound.
      if (c.kind == kKind && c.direction == 0) {
        EXPECT_EQ(notes[i]->GetMidiPitch(false), pitches[i]) << i;
      }
    }
    const CKeySignatureChunk* key = d.Measure(0, 0)->GetKeySignature();
    EXPECT_EQ(key ? key->GetSignedKey() : 0, c.keyAfter);
  }
}

TEST(TransposeJob, ClefChangeKeepsTheSoundAndClefsEveryMeasureOfTheRange) {
  TransposeDocument d(3);
  CNoteChunk* e4 = d.Note(0, 128);
  CNoteChunk* later = d.Note(1, 126);
  CNoteChunk* outside = d.Note(2, 128);
  ASSERT_TRUE(d.Run(d.Bars(0, 1), kClef, CClefChunk::kBass, 0));
  EXPECT_EQ(Byte(e4), 140);
  EXPECT_EQ(e4->GetMidiPitch(false), 64);
  EXPECT_EQ(later->GetMidiPitch(false), 60);
  EXPECT_EQ(d.Measure(0, 0)->GetStartClef()->GetKind(), CClefChunk::kBass);
  EXPECT_EQ(d.Measure(0, 1)->GetStartClef()->GetKind(), CClefChunk::kBass);
  EXPECT_EQ(d.Measure(0, 2)->GetStartClef()->GetKind(), CClefChunk::kTreble);
  EXPECT_EQ(outside->GetMidiPitch(false), 64);
}

TEST(TransposeJob, TiesAreAlignedOrDeleted) {
  TransposeDocument d(2);
  CNoteChunk* start = d.Note(0, 126);
  CNoteChunk* end = d.Note(1, 126, kNatural);
  ASSERT_NE(start->TieTo(d.Undoable(), end, false, true), nullptr);
  // A tie whose end note is gone cannot be aligned.
  CNoteChunk* loose = d.Note(0, 128);
  CNoteChunk* detached = d.Note(0, 128);
  CTieChunkData* broken = loose->TieTo(d.Undoable(), detached, false, true);
  ASSERT_NE(broken, nullptr);
  CStemChunk* chord = detached->GetStem();
  chord->RemoveHead(detached);
  detached->SetStem(nullptr);
  delete detached;
  ASSERT_EQ(broken->GetSecondNote(), nullptr);
  ASSERT_TRUE(d.Run(d.Bars(0, 0), kPitch, 2, 0));
  EXPECT_EQ(Byte(start), 127);
  EXPECT_EQ(start->GetAccidental(), 0);
  // The end lies past the range: it takes the new position without the
  // accidental, and sounds what the start sounds.
  EXPECT_EQ(end->GetPosition(), start->GetPosition());
  EXPECT_EQ(end->GetAccidental(), 0);
  EXPECT_EQ(end->GetMidiPitch(false), 62);
  EXPECT_EQ(loose->GetTie(CNoteChunk::kTieOut), nullptr);
}

// A note tied on over the barline sounds its start; the key, not the tie,
// is in force for the notes after it. Each note sounds the semitones higher
// or lower, whatever the spelling.
TEST(TransposeJob, NotesTiedOnKeepTheirStartsSoundAndTheKeyInForce) {
  const struct {
    int32_t strategy;
    int32_t semitones;
  } rows[] = {{CTransposeJob::kLinkAccidentalsToKey, 1},
              {CTransposeJob::kLinkAccidentalsToKey, 3},
              {CTransposeJob::kLinkAccidentalsToKey, -2},
              {CTransposeJob::kKeepLineSpace, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.semitones);
    // Three flats: A natural in the first bar, tied on; then A flat
    // written, and A as the key has it.
    TransposeDocument d(2, -3);
    CNoteChunk* natural = d.Note(0, 131, kNatural);
    d.position = 0;
    CNoteChunk* tied = d.Note(1, 131);
    ASSERT_NE(natural->TieTo(d.Undoable(), tied, false, true), nullptr);
    std::vector<CNoteChunk*> notes = {natural, tied, d.Note(1, 131, kFlat), d.Note(1, 131)};
    std::vector<int32_t> pitches;
    for (const CNoteChunk* note : notes) pitches.push_back(note->GetMidiPitch(false));
    ASSERT_EQ(pitches, (std::vector<int32_t>{69, 69, 68, 68}));
    ASSERT_TRUE(d.Run(d.Bars(0, 1), kPitch, row.semitones, 0, row.strategy));
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i]->GetMidiPitch(false), pitches[i] + row.semitones) << i;
    }
    EXPECT_EQ(tied->GetPosition(), natural->GetPosition());
    EXPECT_EQ(tied->GetAccidental(), 0);
  }
}

// A grand staff: treble above, bass below. The bass staff's chords write
// some heads on the staff above, which its clef reads.
struct GrandStaffDocument : MeasureDocument {
  GrandStaffDocument() : MeasureDocument(2, 1) {
    AddClef(*Measure(0, 0), doc.NewObjectId(), 0, CClefChunk::kTreble);
    AddClef(*Measure(1, 0), doc.NewObjectId(), 0, CClefChunk::kBass);
    for (int32_t s = 0; s < 2; ++s) grid->GetStaff(s)->RebuildStartClefs();
  }
  // A quarter chord of the bass staff in a column of its own.
  CNoteChunk* BassChord(std::initializer_list<int32_t> codes) {
    position += 0x1000;
    CVerticalEventChunk* column = AddColumn(*Measure(1, 0), doc.NewObjectId(), position);
    const uint32_t id = doc.NewObjectId();
    return AddChordOf(*column, id, 0, 4, codes, 100000 + id * 10)->GetLastHead();
  }
  int32_t position = 0;
};

TEST(TransposeJob, HeadsOnTheOtherStaffAreReadUnderItsClef) {
  for (int32_t semitones : {3, 2, -1}) {
    SCOPED_TRACE(semitones);
    GrandStaffDocument d;
    // E4 on the treble staff's bottom line, and B3 below it, written above.
    CNoteChunk* e4 = d.BassChord({CNoteChunk::kStaffAbove | (0x7F80 + 128)});
    CNoteChunk* b3Above = d.BassChord({CNoteChunk::kStaffAbove | (0x7F80 + 125)});
    // The same B3 on the bass staff, tied on from the one written above.
    CNoteChunk* b3 = d.BassChord({CNoteChunk::kOwnStaff | (0x7F80 + 137)});
    ASSERT_NE(b3Above->TieTo(d.Transaction(), b3, false, true), nullptr);
    const std::vector<CNoteChunk*> notes = {e4, b3Above, b3};
    std::vector<int32_t> pitches;
    for (const CNoteChunk* note : notes) pitches.push_back(note->GetMidiPitch(true));
    ASSERT_EQ(pitches, (std::vector<int32_t>{64, 59, 59}));
    CTransposeJob job(nullptr, {d.Measure(0, 0), d.Measure(1, 0)}, 0, 1, 1, 0, 0, -1, -1, true, true, kPitch,
                      CTransposeJob::kLinkAccidentalsToKey, CClefChunk::kTreble, false);
    d.Transaction().Begin(cmd::kStepTranspose);
    job.SetParameters(d.Transaction(), semitones, 0, false);
    ASSERT_EQ(job.RunWithProgress(), 1);
    ASSERT_FALSE(job.IsFailed());
    d.Transaction().End();
    // Each sounds the semitones away; the tied B3 sounds its start and
    // stands on the same note, twelve steps lower on the bass staff's lines.
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i]->GetMidiPitch(false), pitches[i] + semitones) << i;
    }
    EXPECT_EQ(Byte(b3), Byte(b3Above) + 12);
  }
}

// The Transpose command on a part of two treble staves and three bars, a
// quarter note in each measure, +2 semitones over what each selection
// names: with none the whole part, else the selected measures alone; a
// selected area with nothing in it changes nothing.
TEST(TransposeCommand, EachSelectionTransposesTheMeasuresItHolds) {
  enum ESelection { kNone, kOneNote, kBand, kAll, kAcrossStaves, kEmptyArea };
  const struct {
    ESelection selection;
    // Which measures move, staff by staff: bit (staff * 3 + bar).
    uint32_t moved;
  } rows[] = {{kNone, 0x3F}, {kOneNote, 0x02}, {kBand, 0x06}, {kAll, 0x3F}, {kAcrossStaves, 0x12}, {kEmptyArea, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.selection);
    MeasureDocument d(2, 3);
    std::vector<CNoteChunk*> notes;
    for (int32_t staff = 0; staff < 2; ++staff) {
      AddClef(*d.Measure(staff, 0), d.doc.NewObjectId(), 0, CClefChunk::kTreble);
      d.grid->GetStaff(staff)->RebuildStartClefs();
      for (int32_t bar = 0; bar < 3; ++bar) {
        CVerticalEventChunk* column = AddColumn(*d.Measure(staff, bar), d.doc.NewObjectId(), 0x2000);
        const uint32_t id = d.doc.NewObjectId();
        notes.push_back(AddChordOf(*column, id, 0, 4, {Code(126)}, 100000 + id * 10)->GetFirstHead());
      }
    }
    std::vector<CMeasure*> selected;
    TTransposeCommand command;
    command.kind = TTransposeCommand::kPitch;
    command.semitones = 2;
    command.range = TTransposeCommand::kSelectedArea;
    switch (row.selection) {
      case kNone: command.range = TTransposeCommand::kEntireScore; break;
      case kOneNote: selected = {notes[1]->GetStem()->GetMeasure()}; break;
      case kBand: selected = {d.Measure(0, 2), d.Measure(0, 1)}; break;
      case kAll:
        for (int32_t staff = 1; staff >= 0; --staff) {
          for (int32_t bar = 0; bar < 3; ++bar) selected.push_back(d.Measure(staff, bar));
        }
        break;
      case kAcrossStaves: selected = {d.Measure(1, 1), d.Measure(0, 1)}; break;
      case kEmptyArea: break;
    }
    const ETransposeOutcome outcome = TransposePart(*d.part, d.Transaction(), selected, command);
    EXPECT_EQ(outcome, row.moved ? ETransposeOutcome::kTransposed : ETransposeOutcome::kCancelled);
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i]->GetMidiPitch(false), (row.moved >> i) & 1 ? 62 : 60) << i;
    }
    EXPECT_EQ(d.History().GetUndoCount(), row.moved ? 1U : 0U);
  }
}

TEST(TransposeJob, StemsAndBeamsTurnOnlyWithOneVoice) {
  TransposeDocument d(2);
  CStemChunk* single = d.Note(0, 128)->GetStem();
  single->SetStemLength(CStemChunk::kDefaultStemLength);
  CStemChunk* upper = d.Note(1, 128, 0, 0)->GetStem();
  CStemChunk* lower = d.Note(1, 124, 0, 1)->GetStem();
  upper->SetStemLength(CStemChunk::kDefaultStemLength);
  lower->SetStemLength(CStemChunk::kDefaultStemLength);
  ASSERT_TRUE(d.Run(d.Bars(0, 1), kPitch, 12, 0));
  EXPECT_LT(single->GetStemLength(), 0);
  EXPECT_GT(upper->GetStemLength(), 0);
  EXPECT_GT(lower->GetStemLength(), 0);

  TransposeDocument beamed(1);
  std::vector<CStemChunk*> chords;
  for (int32_t p : {128, 129}) {
    chords.push_back(beamed.Chord(beamed.Column(0, 0x1000 * static_cast<int32_t>(chords.size() + 1)), 5, {Code(p)}));
    chords.back()->SetStemLength(CStemChunk::kDefaultStemLength);
  }
  CBeamChunkData* beam = CreateBeamSpan(DirectTransaction(), beamed.Staff());
  for (CStemChunk* chord : chords) beam->AddStem(chord);
  ASSERT_TRUE(beamed.Run(beamed.Bars(0, 0), kPitch, 12, 0));
  for (const CStemChunk* chord : chords) EXPECT_LT(chord->GetStemLength(), 0);
}

TEST(TransposeJob, ChordSymbolsAreSpelledInTheNewKey) {
  TransposeDocument d(1, -1);
  auto made = std::make_unique<CGuitarChordChunk>(d.doc.NewObjectId());
  TChordDiagram record = CGuitarChordChunk::NewRecord();
  record.root = 7 | TChordDiagram::kFlat;
  record.bass = 4;
  made->SetRecord(record, 0);
  CGuitarChordChunk* chord = d.Measure(0, 0)->AddChunk(std::move(made));
  ASSERT_NE(chord, nullptr);
  ASSERT_TRUE(d.Run(d.Bars(0, 0), kKind, 2, 1));
  EXPECT_EQ(chord->GetRecord().root, 1);
  EXPECT_EQ(chord->GetRecord().bass, 5);
  EXPECT_EQ(chord->GetName(false).substr(0, 1), "C");
}

TEST(TransposeJob, OneUndoTakesEverythingBack) {
  TransposeDocument d(3, 2);
  d.Note(0, 126, kSharp);
  CNoteChunk* tied = d.Note(0, 129);
  tied->TieTo(d.Undoable(), d.Note(1, 129, kNatural), false, true);
  d.Note(1, 132)->GetStem()->SetStemLength(CStemChunk::kDefaultStemLength);
  auto made = std::make_unique<CGuitarChordChunk>(d.doc.NewObjectId());
  TChordDiagram record = CGuitarChordChunk::NewRecord();
  record.root = 4;
  made->SetRecord(record, 0);
  d.Measure(0, 1)->AddChunk(std::move(made));
  d.History().DeleteAll();
  const std::vector<uint8_t> before = d.Bytes();
  const struct {
    int32_t kind;
    int32_t amount;
    int32_t direction;
  } runs[] = {{kKind, -5, 2}, {kPitch, 7, 0}, {kClef, kClefAlto, 1}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.kind);
    ASSERT_TRUE(d.Run(d.Bars(0, 1), run.kind, run.amount, run.direction));
    EXPECT_NE(d.Bytes(), before);
    EXPECT_EQ(d.History().GetUndoCount(), 1u);
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.Bytes(), before);
    d.History().DeleteAll();
  }
}

TEST(TransposeJob, NotesBeyondTheTablesFailTheRunAndLeaveNoChange) {
  TransposeDocument d(1);
  d.Note(0, 128);
  // Far above the staff: past the alteration table.
  d.Note(0, 200);
  const std::vector<uint8_t> before = d.Bytes();
  EXPECT_FALSE(d.Run(d.Bars(0, 0), kPitch, 2, 0));
  EXPECT_EQ(d.Bytes(), before);
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
}

TEST(TransposeJob, AJobNotReadyDoesNothing) {
  TransposeDocument d(1);
  CNoteChunk* note = d.Note(0, 128);
  CTransposeJob job(nullptr, d.Bars(0, 0), 0, 1, 1, 0, 0, -1, -1, true, true, kPitch, 1, 1, false);
  EXPECT_EQ(job.RunWithProgress(), 0);
  EXPECT_EQ(Byte(note), 128);
}

TEST(TransposeJob, AKeyChangeShowsItsSignatureOnlyWhereTheKeyChanges) {
  TransposeDocument d(4, 1);
  d.Note(1, 130);
  ASSERT_TRUE(d.Run(d.Bars(1, 2), kKind, 1, 1));
  const auto key = [&](int32_t bar) { return d.Measure(0, bar)->GetKeySignature()->GetSignedKey(); };
  EXPECT_EQ(key(0), 1);
  EXPECT_EQ(key(1), 2);
  EXPECT_EQ(key(2), 2);
  EXPECT_EQ(key(3), 1);
  EXPECT_TRUE(d.Measure(0, 1)->OwnsKeySignature());
  EXPECT_FALSE(d.Measure(0, 2)->OwnsKeySignature());
  EXPECT_TRUE(d.Measure(0, 3)->OwnsKeySignature());
}
