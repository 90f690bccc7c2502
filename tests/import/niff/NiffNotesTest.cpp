// Chords, note heads and rests of NIFF staves: their codes, dots,
// accidentals, columns, stems and beams, and the way a score made of them
// saves, opens and sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "import/niff/NiffImport.h"
#include "import/niff/NiffNoteCodes.h"
#include "import/niff/NiffScoreFiles.h"
#include "notation/Articulations.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "support/ScratchUserFolders.h"

using namespace niff_test;

namespace {

// Builds one-bar NIFF files in memory, imports them and checks the chords, rests, clefs, keys and
// metre that reach the score. A test passes chunks to OneBarFile, NiffNotesDocument imports the
// bytes inside an edit transaction, and DurationsOf walks the first staff and pairs each chord or
// rest with its column, so a test can address them by index in score order. Durations reads the
// importer's part and therefore has to follow an import. Further tests send a file through disk
// and a saved document, damage the music byte by byte, and compare a stored file with the
// builder's bytes.
struct Placed {
  CVerticalEventChunk* column = nullptr;
  CDurationChunk* chunk = nullptr;
};

// The chords and rests of a part's first staff in score order.
std::vector<Placed> DurationsOf(const CPart& part) {
  std::vector<Placed> found;
  const CSystemManager* grid = part.GetGrid();
  for (int32_t c = 0; c < grid->GetSystemCount(); ++c) {
    // Each grid system is one bar across the staves, so measure 0 is the first staff's part of it.
    // A system without that measure is skipped instead of being dereferenced.
    const CMeasure* measure = grid->GetSystem(c)->GetMeasure(0);
    if (!measure) continue;
    std::vector<CVerticalEventChunk*> columns;
    measure->CollectColumns(columns);
    for (CVerticalEventChunk* column : columns) {
      // A column has one chunk per voice slot, and an empty slot gives null. Two chords in one
      // column therefore come out in slot order, which the tests on shared columns depend on.
      for (int32_t slot = 0; slot < 4; ++slot) {
        if (CDurationChunk* chunk = column->GetVoiceChunk(slot)) found.push_back({column, chunk});
      }
    }
  }
  return found;
}

// The score has to exist before an import, since the importer is built on doc.GetScore(). Each
// test or table row makes its own document, so nothing imported earlier can be counted by mistake.
struct NiffNotesDocument {
  NiffNotesDocument() { doc.SetScore(std::make_unique<CScore>()); }
  bool Import(const Bytes& file) {
    // Kept as a member because Durations asks it for the part after the import has ended. A second
    // call replaces the importer but goes on with the same score.
    importer = std::make_unique<CNiffImport>(doc.GetScore());
    CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
    return importer->ImportBytes(transaction, file, "in.nif");
  }
  // Dereferences the importer, so one must have been set before, either by Import or directly as
  // the save test does.
  std::vector<Placed> Durations() const { return DurationsOf(*importer->GetPart()); }

  // Members are built in this order and destroyed in reverse: the importer goes before the
  // document whose score it was given, and the scratch folders outlast both.
  ScratchUserFolders folders;
  CVarentolio4Doc doc;
  std::unique_ptr<CNiffImport> importer;
};

// Puts an event time slice at 400 in front, so that the chunks given have a place in the bar.
// Tests that need several places or none list their time slices themselves.
std::vector<Bytes> Music(std::initializer_list<Bytes> chunks) {
  std::vector<Bytes> music{TimeSlice(2, 400)};
  music.insert(music.end(), chunks.begin(), chunks.end());
  return music;
}

// A filled head starts at code 4, and each flag or beam part adds one. Beam parts 2 and 1 count by
// the larger side, 4 + 2 = 6; nine flags would give 13 and stop at 9. An accidental with a
// reference belongs to another symbol, so the head stays at 0. Parenthesis 7 adds 0x10 to the
// accidental before it, 0x08 to 0x18, but not when a dot stands between them.
TEST(NiffNotes, ChordCodesDotsAndAccidentals) {
  const struct {
    const char* what;
    std::vector<Bytes> music;
    // Expected duration code, number of dots, and accidental bits of the chord's first head.
    int32_t code, dots, accidental;
  } cases[] = {
      {"beam of parts 2 and 1", Music({Stem(), BeamChunk(2, 1), Note(4, 4)}), 6, 0, 0},
      {"one flag, no beam", Music({Stem({.flags = 1}), Note(4, 4)}), 5, 0, 0},
      {"a beam without parts counts the flags", Music({Stem({.flags = 2}), BeamChunk(0x10, 0), Note(4, 4)}), 6, 0, 0},
      {"head 7 counts as 4", Music({Stem(), Note(7, 4)}), 4, 0, 0},
      {"half head", Music({Stem(), Note(3, 4)}), 3, 0, 0},
      {"never shorter than code 9", Music({Stem({.flags = 9}), Note(4, 4)}), 9, 0, 0},
      {"two dots on one head", Music({Stem(), Note(4, 4), Dot(), Dot()}), 4, 2, 0},
      {"a dot after the second head is ignored", Music({Stem(), Note(4, 4), Dot(), Note(4, 6), Dot()}), 4, 1, 0},
      {"a hidden dot is ignored", Music({Stem(), Note(4, 4), Dot(Hidden())}), 4, 0, 0},
      {"accidental 1", Music({Stem(), Note(4, 4), AccidentalChunk(1)}), 4, 0, 0x30},
      {"accidental 2", Music({Stem(), Note(4, 4), AccidentalChunk(2)}), 4, 0, 0x20},
      {"accidental 3", Music({Stem(), Note(4, 4), AccidentalChunk(3)}), 4, 0, 0x08},
      {"accidental 4", Music({Stem(), Note(4, 4), AccidentalChunk(4)}), 4, 0, 0x80},
      {"accidental 5", Music({Stem(), Note(4, 4), AccidentalChunk(5)}), 4, 0, 0xC0},
      {"accidental 6", Music({Stem(), Note(4, 4), AccidentalChunk(6)}), 4, 0, 0},
      {"accidental with a reference", Music({Stem(), Note(4, 4), AccidentalChunk(3, Tag(3, Be16(1)))}), 4, 0, 0},
      {"hidden accidental", Music({Stem(), Note(4, 4), AccidentalChunk(3, Hidden())}), 4, 0, 0},
      {"parenthesis 7 after the accidental",
       Music({Stem(), Note(4, 4), AccidentalChunk(3), Parenthesis(7)}), 4, 0, 0x18},
      {"parenthesis of another shape", Music({Stem(), Note(4, 4), AccidentalChunk(3), Parenthesis(6)}), 4, 0, 0x08},
      {"parenthesis not right after the accidental",
       Music({Stem(), Note(4, 4), AccidentalChunk(3), Dot(), Parenthesis(7)}), 4, 1, 0x08},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NiffNotesDocument d;
    ASSERT_TRUE(d.Import(OneBarFile(c.music)));
    const std::vector<Placed> durations = d.Durations();
    // Every row makes a single chord, even the one with two heads, because heads that follow one
    // stem join it.
    ASSERT_EQ(durations.size(), 1u);
    auto* chord = DynCast<CStemChunk>(durations[0].chunk);
    ASSERT_TRUE(chord);
    EXPECT_EQ(chord->GetDurationCode(), c.code);
    EXPECT_EQ(chord->GetDots(), c.dots);
    ASSERT_FALSE(chord->GetHeads().empty());
    EXPECT_EQ(chord->GetHeads().front()->GetAccidental(), c.accidental);
  }
}

// Calls the conversion functions directly. A whole-measure rest gives 0x80 plus its count, 3
// giving 0x83, and a missing count is taken as 1. Shapes 0 and 10 give 0, which stands for no
// rest. Step -3 counts down from 0x8000 to 0x7FFD before the staff flag is added. The voices fit a
// signed 16-bit remainder by four: 6 gives 2, while 0xFFFF is -1 and stays -1; no voice at all
// gives 255.
TEST(NiffNotes, CodesOfRestsAndPositionsOfHeads) {
  EXPECT_EQ(NiffRestCode(12, 3), 0x83);
  EXPECT_EQ(NiffRestCode(12, std::nullopt), 0x81);
  EXPECT_EQ(NiffRestCode(5, std::nullopt), 5);
  EXPECT_EQ(NiffRestCode(0, std::nullopt), 0);
  EXPECT_EQ(NiffRestCode(10, std::nullopt), 0);
  EXPECT_EQ(NiffNotePosition(4), CNoteChunk::kMiddleLine | CNoteChunk::kOwnStaff);
  EXPECT_EQ(NiffNotePosition(-3), (0x8000 - 3) | CNoteChunk::kOwnStaff);
  EXPECT_EQ(NiffVoice(std::nullopt), 255);
  EXPECT_EQ(NiffVoice(6), 2);
  EXPECT_EQ(NiffVoice(0xFFFF), -1);
}

TEST(NiffNotes, RestsTakeTheirShapes) {
  NiffNotesDocument d;
  ASSERT_TRUE(d.Import(OneBarFile({TimeSlice(2, 200), Rest(5), TimeSlice(2, 500), Rest(0), TimeSlice(2, 800),
                                   Rest(4), Dot(), TimeSlice(2, 1100),
                                   Chunk("rest", Cat({Bytes{3, 4, 0, 1, 0, 4}, Hidden()})), TimeSlice(2, 1400),
                                   Chunk("rest", Bytes{6})})));
  const std::vector<Placed> durations = d.Durations();
  // Five rest chunks go in and four rests come out, because shape 0 makes none. Index 1 is
  // therefore the dotted rest at 800, not the chunk at 500.
  ASSERT_EQ(durations.size(), 4u);
  EXPECT_EQ(durations[0].chunk->GetDurationCode(), 5);
  EXPECT_EQ(durations[1].chunk->GetDurationCode(), 4);
  EXPECT_EQ(durations[1].chunk->GetDots(), 1);
  EXPECT_EQ(durations[2].chunk->GetDurationCode(), 3);
  EXPECT_TRUE(durations[2].chunk->IsHidden());
  // A rest chunk of its shape alone still makes its rest.
  EXPECT_EQ(durations[3].chunk->GetDurationCode(), 6);
  EXPECT_FALSE(durations[3].chunk->IsHidden());
  for (const Placed& placed : durations) EXPECT_TRUE(DynCast<CRestChunk>(placed.chunk));
}

// The file has one bar with one rest chunk that counts three measures. The staff gets a single
// whole rest, and the count goes to the system that holds the bar.
TEST(NiffNotes, ARestOfWholeMeasuresMakesAMultiMeasureRest) {
  NiffNotesDocument d;
  ASSERT_TRUE(d.Import(OneBarFile({TimeSlice(2, 400), Rest(12, 3)})));
  const std::vector<Placed> durations = d.Durations();
  ASSERT_EQ(durations.size(), 1u);
  EXPECT_EQ(durations[0].chunk->GetDurationCode(), kDurationWhole);
  EXPECT_EQ(durations[0].column->GetMeasure()->GetSystem()->GetMultiRestCount(), 3);
}

// Neither stem names a voice, so the importer has to part them itself. The first points up; the
// second points down unless its tag says 1, as the row with direction 0 shows.
TEST(NiffNotes, StemsAfterOneTimeSliceShareItsColumn) {
  const struct {
    int secondDirection;
    bool secondDown;
  } cases[] = {{0, true}, {1, false}, {2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondDirection);
    NiffNotesDocument d;
    ASSERT_TRUE(d.Import(OneBarFile(Music({Stem(), Note(4, 6), Stem({.direction = c.secondDirection}), Note(4, 1)}))));
    const std::vector<Placed> durations = d.Durations();
    ASSERT_EQ(durations.size(), 2u);
    EXPECT_EQ(durations[0].column, durations[1].column);
    EXPECT_FALSE(DynCast<CStemChunk>(durations[0].chunk)->IsStemDown());
    EXPECT_EQ(DynCast<CStemChunk>(durations[1].chunk)->IsStemDown(), c.secondDown);
    // The voices must differ, as a column has one place per voice and both chords have to fit into
    // it.
    EXPECT_NE(durations[0].chunk->GetVoice(), durations[1].chunk->GetVoice());
  }
}

// The second time slice repeats position 400, so it must find the column already there instead of
// making another. Here the stems name their voices, 0 and 1, and these are kept as given.
TEST(NiffNotes, TimeSlicesAtOnePlaceShareItsColumn) {
  NiffNotesDocument d;
  ASSERT_TRUE(d.Import(OneBarFile(Music({Stem({.voice = 0}), Note(4, 6), TimeSlice(2, 400), Stem({.voice = 1}),
                                         Note(4, 1)}))));
  const std::vector<Placed> durations = d.Durations();
  ASSERT_EQ(durations.size(), 2u);
  EXPECT_EQ(durations[0].column, durations[1].column);
  EXPECT_EQ(durations[0].chunk->GetVoice(), 0);
  EXPECT_EQ(durations[1].chunk->GetVoice(), 1);
}

// The grace chord has its own time slice at 300, ahead of the main chord at 400, and comes first
// in score order in a column marked as grace.
TEST(NiffNotes, GraceChordsComeInTheSecondPassInColumnsOfTheirOwn) {
  NiffNotesDocument d;
  ASSERT_TRUE(d.Import(OneBarFile({TimeSlice(2, 300), Stem({.grace = true, .x = -40}), Note(4, 5), TimeSlice(2, 400),
                                   Stem(), Note(4, 4), Dot()})));
  const std::vector<Placed> durations = d.Durations();
  ASSERT_EQ(durations.size(), 2u);
  auto* grace = DynCast<CStemChunk>(durations[0].chunk);
  auto* main = DynCast<CStemChunk>(durations[1].chunk);
  ASSERT_TRUE(grace && main);
  EXPECT_TRUE(durations[0].column->IsGrace());
  EXPECT_FALSE(durations[1].column->IsGrace());
  // Lengths are compared without their sign. The division is between integers, so an odd main
  // length is halved downwards.
  EXPECT_EQ(std::abs(grace->GetStemLength()), std::abs(main->GetStemLength()) / 2);
  // The grace chord's dots and heads are its own; the main chord keeps its dot.
  EXPECT_EQ(grace->GetHeads().size(), 1u);
  EXPECT_EQ(main->GetDots(), 1);
  EXPECT_EQ(grace->GetDots(), 0);
}

// The first chord has a beam part to its right, the second on both sides and the third to its
// left. The fourth again has a part on its left, so it joins the same beam and the stem count is
// 4, not 3.
TEST(NiffNotes, BeamedChordsShareABeam) {
  NiffNotesDocument d;
  ASSERT_TRUE(d.Import(OneBarFile({TimeSlice(2, 300), Stem(), BeamChunk(0, 1), Note(4, 4), TimeSlice(2, 450), Stem(),
                                   BeamChunk(1, 1), Note(4, 5), TimeSlice(2, 600), Stem(), BeamChunk(1, 0), Note(4, 6),
                                   TimeSlice(2, 900), Stem({.flags = 1}), BeamChunk(1, 0), Note(4, 4)})));
  const std::vector<Placed> durations = d.Durations();
  ASSERT_EQ(durations.size(), 4u);
  CBeamChunkData* beam = durations[0].chunk->GetBeam();
  ASSERT_TRUE(beam);
  EXPECT_EQ(beam->GetStemCount(), 4);
  // The last chord has a flag as well as a beam part, and the two are not added up: one part gives
  // 4 + 1 = 5, an eighth like the others.
  for (const Placed& placed : durations) EXPECT_EQ(placed.chunk->GetDurationCode(), kDurationEighth);
}

// Two of the marks come between the stem and its first note and three after the note. All must end
// up on the one chord, whichever side of the note they stand on.
TEST(NiffNotes, ArticulationsAndTremolosWaitForTheirChord) {
  NiffNotesDocument d;
  ASSERT_TRUE(d.Import(OneBarFile(Music({Stem({.direction = 1}), Articulation(4, 2), Tremolo(3), Note(4, 4),
                                         Articulation(8), Articulation(2, 1), Articulation(6)}))));
  const std::vector<Placed> durations = d.Durations();
  ASSERT_EQ(durations.size(), 1u);
  auto* chord = DynCast<CStemChunk>(durations[0].chunk);
  // The sign of a mark's byte tells its side: side 2 in the file, below, becomes 1, and side 1,
  // above, becomes -1.
  const TArticulations& marks = chord->GetArticulations();
  EXPECT_EQ(marks.bytes[0], 1);   // staccato below, as its tag says
  EXPECT_EQ(marks.bytes[1], -1);  // accent above
  // This byte holds the number of strokes, not a side.
  EXPECT_EQ(marks.bytes[TArticulations::kTremoloStrokes], 3);
  EXPECT_EQ(chord->GetFermata(), -1);
}

// The bar opens at 100 on a staff 2000 units wide, so slices at 2500 and 3000 lie past its end
// while 600 lies inside. The chord and the rest out there are dropped, and the walk still takes up
// the later slice although its position is smaller.
TEST(NiffNotes, AChordBeyondTheSystemIsDroppedAndTheWalkGoesOn) {
  NiffNotesDocument d;
  ASSERT_TRUE(d.Import(OneBarFile({TimeSlice(2, 2500), Stem(), Articulation(4), Note(4, 4), Note(4, 6), Dot(),
                                   TimeSlice(2, 3000), Rest(4), TimeSlice(2, 600), Stem(), Note(4, 2)})));
  const std::vector<Placed> durations = d.Durations();
  ASSERT_EQ(durations.size(), 1u);
  auto* chord = DynCast<CStemChunk>(durations[0].chunk);
  ASSERT_TRUE(chord);
  // The dropped chord had two heads, a dot and an articulation. One head, no dot and an empty mark
  // show that none of them slipped onto the next chord.
  EXPECT_EQ(chord->GetHeads().size(), 1u);
  EXPECT_EQ(chord->GetDots(), 0);
  EXPECT_EQ(chord->GetArticulations().bytes[0], 0);
}

TEST(NiffNotes, ShortChunksAndTagsCountAsAbsent) {
  // A note without its step, a stem whose voice tag has one byte, an
  // articulation without its shape and a beam of one byte.
  NiffNotesDocument d;
  ASSERT_TRUE(d.Import(OneBarFile(
      Music({Chunk("stem", Tag(47, Bytes{2})), Chunk("beam", Bytes{3}), Chunk("note", Bytes{4}), Note(4, 4),
             Chunk("artc", Bytes{4}), Chunk("tmlo", {}), Chunk("acdl", {})}))));
  const std::vector<Placed> durations = d.Durations();
  ASSERT_EQ(durations.size(), 1u);
  auto* chord = DynCast<CStemChunk>(durations[0].chunk);
  // The beam's single byte still counts as its left side, with the missing right side adding
  // nothing: 4 + 3 = 7.
  EXPECT_EQ(chord->GetDurationCode(), 7);
  // The note chunk with only its head shape is left out, so the complete one after it gives the
  // only head.
  EXPECT_EQ(chord->GetHeads().size(), 1u);
  EXPECT_EQ(chord->GetArticulations(), TArticulations());
}

// Goes the whole way: bytes to a file on disk, import by path, save, and open in a second
// document, so the values checked come from the saved file and not from the importer's score.
TEST(NiffNotes, AFileOfNotesSavesAndOpensWithItsPitchesAndValues) {
  NiffNotesDocument d;
  const std::filesystem::path nif = d.folders.Root() / "notes.nif";
  {
    // Steps 0, 3 and 5 count half spaces up from the bottom line, E, A and C in the treble clef;
    // accidental 4 raises the A by a semitone.
    const Bytes file = OneBarFile({TimeSlice(2, 300), Stem(), Note(4, 0), TimeSlice(2, 700), Stem({.flags = 1}),
                                   Note(4, 3), AccidentalChunk(4), Dot(), TimeSlice(2, 1000), Stem({.flags = 2}),
                                   Note(4, 5), TimeSlice(2, 1200), Rest(3)});
    // The stream lives in this inner block, so it is flushed and closed before the importer opens
    // the file.
    std::ofstream out(nif, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  d.importer = std::make_unique<CNiffImport>(d.doc.GetScore());
  {
    // The block ends the transaction before the document is saved.
    CEditTransaction transaction(&d.doc, nullptr, d.doc.GetIdCounter());
    ASSERT_TRUE(d.importer->Import(transaction, nif.string()));
  }
  const std::filesystem::path zid = d.folders.Root() / "notes.zid";
  ASSERT_TRUE(d.doc.OnSaveDocument(zid.string()));
  CVarentolio4Doc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(zid.string()));
  ASSERT_EQ(reopened.GetScore()->GetPartCount(), 1);
  // The reopened document has no importer, so its part is taken from the score.
  const std::vector<Placed> durations = DurationsOf(*reopened.GetScore()->GetPartAt(0));
  ASSERT_EQ(durations.size(), 4u);
  // E4, a dotted A sharp 4, C5 under the treble clef a staff without clef reads in.
  const int32_t pitches[] = {64, 70, 72};
  // One flag makes an eighth, half a quarter, and its dot adds half of that again: 3/4. Two flags
  // make a quarter of a quarter, and rest shape 3 is a half rest.
  const int32_t lengths[] = {kScoreQuarter, kScoreQuarter * 3 / 4, kScoreQuarter / 4, kScoreQuarter * 2};
  for (size_t i = 0; i < durations.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(durations[i].chunk->GetDuration(true), lengths[i]);
    // The rest has no pitch, and pitches holds three entries, so the loop must leave before it
    // reads a fourth.
    if (i == 3) {
      EXPECT_TRUE(DynCast<CRestChunk>(durations[i].chunk));
      continue;
    }
    auto* chord = DynCast<CStemChunk>(durations[i].chunk);
    ASSERT_TRUE(chord);
    ASSERT_EQ(chord->GetHeads().size(), 1u);
    EXPECT_EQ(chord->GetHeads().front()->GetMidiPitch(false), pitches[i]);
  }
  // The columns stand in the order of their time slices.
  for (size_t i = 1; i < durations.size(); ++i) {
    EXPECT_LT(durations[i - 1].column->GetPosition(), durations[i].column->GetPosition());
  }
}

TEST(NiffSigns, ClefsKeysAndTimeSignaturesComeBeforeTheNotes) {
  NiffNotesDocument d;
  // Both notes stand at step 0, so their different pitches come from the clef and key in force at
  // each place.
  ASSERT_TRUE(d.Import(OneBarFile({Clef(1, 2, 0, 20), KeySignature(10), TimeSignature(255, 0), TimeSlice(2, 400),
                                   Stem(), Note(4, 0), TimeSlice(2, 900), Clef(2, 6, 0, -30), TimeSignature(3, 4),
                                   TimeSlice(2, 1000), Stem(), Note(4, 0)})));
  const std::vector<Placed> durations = d.Durations();
  ASSERT_EQ(durations.size(), 2u);
  CMeasure* measure = durations[0].column->GetMeasure();
  // The treble clef near the bar's start stands at its start; the bass clef keeps its place.
  std::vector<std::pair<int32_t, int32_t>> clefs;
  for (const CMeasureChunk* chunk : measure->GetChunks()) {
    if (const auto* clef = DynCast<CClefChunk>(chunk)) clefs.emplace_back(clef->GetPosition(), clef->GetKind());
  }
  ASSERT_EQ(clefs.size(), 2u);
  // The clef is given at 20 but must land on position 0. The pair also shows that the measure
  // lists its clefs from left to right.
  EXPECT_EQ(clefs[0], std::make_pair(0, static_cast<int32_t>(kClefTreble)));
  EXPECT_EQ(clefs[1].second, kClefBass);
  EXPECT_GT(clefs[1].first, 6553);
  // The second clef is placed 30 units before the slice at 900, so it has to stay ahead of the
  // note at 1000 that it governs.
  EXPECT_LT(clefs[1].first, durations[1].column->GetPosition());
  ASSERT_TRUE(measure->GetKeySignature());
  EXPECT_EQ(measure->GetKeySignature()->GetKind(), 0x20);
  EXPECT_EQ(measure->GetKeySignature()->GetCount(), 3);
  // Common time; the second signature in the column changes nothing.
  const CTimeSignatureChunk* metre = measure->GetSystem()->GetTimeSignature();
  ASSERT_TRUE(metre);
  EXPECT_EQ(metre->GetNumerator(), 4);
  EXPECT_EQ(metre->GetStoredDenominator(), 0);
  // E flat 4 in the treble clef with three flats, G2 after the bass clef.
  EXPECT_EQ(DynCast<CStemChunk>(durations[0].chunk)->GetHeads().front()->GetMidiPitch(false), 63);
  EXPECT_EQ(DynCast<CStemChunk>(durations[1].chunk)->GetHeads().front()->GetMidiPitch(false), 43);
}

// Codes 1 to 7 are that many sharps, kind 0x80. From 8 on they are flats, kind 0x20, counted as
// the code less 7: 8 gives 1 and 10 gives 3. Code 255 makes no key.
TEST(NiffSigns, KeyCodes) {
  const struct {
    int code;
    bool made;
    int32_t kind, count;
  } cases[] = {{10, true, 0x20, 3}, {3, true, 0x80, 3}, {7, true, 0x80, 7}, {8, true, 0x20, 1}, {0, true, 0x80, 0},
               {255, false, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    NiffNotesDocument d;
    ASSERT_TRUE(d.Import(OneBarFile({KeySignature(c.code), TimeSlice(2, 400), Stem(), Note(4, 0)})));
    const std::vector<Placed> durations = d.Durations();
    ASSERT_EQ(durations.size(), 1u);
    const CKeySignatureChunk* key = durations[0].column->GetMeasure()->GetKeySignature();
    if (!c.made) {
      // Either no key chunk or one without accidentals will do here.
      EXPECT_TRUE(!key || key->GetCount() == 0);
      continue;
    }
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetCount(), c.count);
    // A key without accidentals may be of either kind, so the kind listed for code 0 is not
    // compared.
    if (c.count > 0) {
      EXPECT_EQ(key->GetKind(), c.kind);
    }
  }
}

TEST(NiffNotes, DamagedBytesOfTheMusicNeverBreakTheImport) {
  // Each byte of the data section in turn set to 0xFF: lengths that overrun
  // their chunk, negative steps, unknown shapes and huge counts.
  const Bytes file = NotesScore();
  const std::string data = "LIST";
  std::size_t from = 0;
  // Starts after the form's 12-byte header and looks for the list whose type begins with d. The
  // type stands 8 bytes after the list's id, and the loop's bound keeps that byte inside the file.
  // The setup list is passed over because its type begins with s.
  for (std::size_t at = 12; at + 12 <= file.size(); ++at) {
    if (std::equal(data.begin(), data.end(), file.begin() + static_cast<std::ptrdiff_t>(at)) && file[at + 8] == 'd') {
      from = at;
      break;
    }
  }
  // If no such list were found, from would still be 0 and the loop below would damage the form
  // header and the setup too.
  ASSERT_GT(from, 0u);
  for (std::size_t at = from; at < file.size(); ++at) {
    Bytes damaged = file;
    damaged[at] = 0xFF;
    NiffNotesDocument d;
    // Refusing a damaged file is a valid result. When the import succeeds, each chord and rest
    // must have a code from 1 to 9.
    if (!d.Import(damaged)) continue;
    for (const Placed& placed : d.Durations()) {
      EXPECT_GE(placed.chunk->GetDurationCode(), 1) << at;
      EXPECT_LE(placed.chunk->GetDurationCode(), 9) << at;
    }
  }
}

TEST(NiffNotes, TheKeptNotesFileIsTheBuildersAndFillsItsBar) {
  const std::filesystem::path path = std::filesystem::path(TEST_DATA_DIR) / "import" / "niff" / "notes.nif";
  std::ifstream in(path, std::ios::binary);
  // Ties the stored file to NotesScore, so neither can change without the other. A file that
  // cannot be opened reads as empty and fails here.
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), NotesScore());
  NiffNotesDocument d;
  ASSERT_TRUE(d.Import(NotesScore()));
  const std::vector<Placed> durations = d.Durations();
  ASSERT_EQ(durations.size(), 6u);
  EXPECT_TRUE(durations[0].column->IsGrace());
  int64_t total = 0;
  // Starts at 1 because the grace chord takes no time from the bar. The rest adds up in quarters
  // to 1 + 1/2 + 1/2 + 3/2 + 1/2 = 4.
  for (size_t i = 1; i < durations.size(); ++i) total += durations[i].chunk->GetDuration(true);
  EXPECT_EQ(total, 4 * kScoreQuarter);
  // Index 4 is the dotted chord, after the grace chord, the quarter and the two eighths. Its dot
  // stands between its two heads and counts once.
  EXPECT_EQ(DynCast<CStemChunk>(durations[4].chunk)->GetHeads().size(), 2u);
  EXPECT_EQ(durations[4].chunk->GetDots(), 1);
}

}  // namespace
