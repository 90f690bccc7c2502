// The staff symbols of NIFF files besides notes and signatures: dynamics,
// hairpins, tempo marks, words and lines, jumps, pedal marks, octave lines,
// fingerings and breath marks; and the slurs, ties, tuplets and ornaments
// met among the notes.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "import/niff/NiffImport.h"
#include "import/niff/NiffScoreFiles.h"
#include "notation/All8ChunkData.h"
#include "notation/Articulations.h"
#include "notation/BarlineChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/DynamicsChunkData.h"
#include "notation/JumpChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/MeasureSymbols.h"
#include "notation/NoteChunk.h"
#include "notation/PedalChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TempoChunkData.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TempoSymbolChunk.h"
#include "notation/TieChunkData.h"
#include "notation/TrillChunkData.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "support/ScratchUserFolders.h"

using namespace niff_test;

namespace {

// What the first staff of a part holds.
struct TStaffContents {
  // The measure chunks of the staff, column by column in grid order. This and the other three
  // vectors hold borrowed pointers into the imported score, so the document must outlive them.
  std::vector<CMeasureChunk*> chunks;
  // Spans such as slurs, hairpins and octave lines come from the staff itself, not from a measure,
  // and are therefore kept apart from the chunks.
  std::vector<CLongChunkData*> spans;
  // Jumps hang on barlines, which is why they too need a list of their own. Each one is listed
  // once.
  std::vector<CJumpChunk*> jumps;
  // The chords found in the voice slots of the time events, in reading order, so chords[0] is the
  // first chord of the bar.
  std::vector<CStemChunk*> chords;

  // Searches all three places a symbol can live in, so a test can name a tag without knowing
  // whether it belongs to a chunk, a span or a jump. Chords are not looked at, as they sit inside
  // a time event.
  int Count(uint32_t tag) const {
    int n = 0;
    for (const CMeasureChunk* chunk : chunks) n += chunk->GetTag() == tag ? 1 : 0;
    for (const CLongChunkData* span : spans) n += span->GetTag() == tag ? 1 : 0;
    for (const CJumpChunk* jump : jumps) n += jump->GetTag() == tag ? 1 : 0;
    return n;
  }
  // Returns the earliest chunk of the type, or null when the staff has none; the checks
  // dereference the result directly, so they belong to cases that expect the symbol.
  template <typename T>
  T* First() const {
    for (CMeasureChunk* chunk : chunks) {
      if (auto* found = DynCast<T>(chunk)) return found;
    }
    return nullptr;
  }
  // The same search among the spans, by dynamic_cast instead of the DynCast used for chunks.
  template <typename T>
  T* FirstSpan() const {
    for (CLongChunkData* span : spans) {
      if (auto* found = dynamic_cast<T*>(span)) return found;
    }
    return nullptr;
  }
};

// Walks the columns of the part's grid from left to right and gathers what belongs to staff 0:
// first the chunks and chords of each measure, then the jumps on its barlines, and last the spans
// of the whole staff.
TStaffContents ContentsOf(const CPart& part) {
  TStaffContents contents;
  const CSystemManager* grid = part.GetGrid();
  for (int32_t c = 0; c < grid->GetSystemCount(); ++c) {
    const CSystem* column = grid->GetSystem(c);
    const CMeasure* measure = column->GetMeasure(0);
    // A column without a measure on this staff is left out entirely, its barlines included.
    if (!measure) continue;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      contents.chunks.push_back(chunk);
      const auto* time = DynCast<CVerticalEventChunk>(chunk);
      // For a chunk that is no time event the cast gives null and the loop body never runs.
      // Otherwise the four voice slots are tried, and a slot that holds no chord, such as one with
      // a rest, adds nothing.
      for (int32_t slot = 0; time && slot < 4; ++slot) {
        if (auto* chord = DynCast<CStemChunk>(time->GetVoiceChunk(slot))) contents.chords.push_back(chord);
      }
    }
    // Both sides are visited because a jump may hang on either one; a side without a barline is
    // null and ends the inner loop at once.
    for (CBarlineChunk* barline : {column->GetLeftBarline(), column->GetRightBarline()}) {
      for (int i = 0; barline && i < barline->GetJumpCount(); ++i) {
        // The same jump can be met more than once, for instance when neighbouring columns give the
        // same barline as right and left side. Without this test Count would report such a jump
        // twice.
        if (std::find(contents.jumps.begin(), contents.jumps.end(), barline->GetJump(i)) == contents.jumps.end()) {
          contents.jumps.push_back(barline->GetJump(i));
        }
      }
    }
  }
  const CStaff* staff = grid->GetStaff(0);
  if (staff) contents.spans = staff->GetSpans();
  return contents;
}

// A document with an empty score and the importer that fills it. Call Import first and go on to
// Contents after it has returned true. Members are destroyed in reverse order, so the importer
// goes before the document whose score it was given, and the scratch folders go last.
struct NiffSymbolsDocument {
  NiffSymbolsDocument() { doc.SetScore(std::make_unique<CScore>()); }
  bool Import(const Bytes& file) {
    // The importer is a member and not a local because Contents asks it for the imported part
    // after Import has returned.
    importer = std::make_unique<CNiffImport>(doc.GetScore());
    // The transaction lasts for this one call and ends when the function returns, before a test
    // looks at the score.
    CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
    return importer->ImportBytes(transaction, file, "in.nif");
  }
  // Dereferences the importer and its part without a check, so it relies on an import that
  // succeeded.
  TStaffContents Contents() const { return ContentsOf(*importer->GetPart()); }

  ScratchUserFolders folders;
  CVarentolio4Doc doc;
  std::unique_ptr<CNiffImport> importer;
};

// One bar holding the music after an event at 400, with the symbol chunks.
Bytes SymbolFile(std::initializer_list<Bytes> chunks, const std::vector<std::string>& texts = {}) {
  // The fixed opening gives every case exactly one chord, chords[0], which the checks use as their
  // landmark.
  std::vector<Bytes> music{TimeSlice(2, 400), Stem(), Note(4, 4)};
  // The symbol chunks follow the note, so they are read while the time slice at 400 is the latest
  // one.
  music.insert(music.end(), chunks.begin(), chunks.end());
  return OneBarFile(music, texts, SymbolLengths());
}

// Unlike SymbolFile it adds no music of its own: the caller supplies the time slices, stems and
// notes, since spans depend on the order of chunks among them.
Bytes SpanFile(const std::vector<Bytes>& music) { return OneBarFile(music, {}, SymbolLengths()); }

// Positions within a measure run from 0 to this value, 32768, whatever the width of the measure;
// the clef test at the end of the file scales by the same number.
constexpr int32_t kMeasureEnd = 0x8000;

}  // namespace

// Feeds one symbol chunk, or one chunk with a text, to a new document per case and counts what
// came out. Rows that expect nothing are as important as the others: they fix which codes, values
// and missing tags the importer passes over while the import as a whole still succeeds.
TEST(NiffSymbols, EachChunkMakesItsSymbolOrNothing) {
  using Check = std::function<void(const TStaffContents&)>;
  // Words for the tempo are matched as a whole, without regard to case or outer spaces: " allegro
  // " is found, "poco Rit." is not. "Rit." and "Accelerando" become spans and not symbols.
  // Metronome marks of 120 and 60 are taken, while a rate of 250 or a beat of 1/16 gives no mark.
  // A fingering needs both a placement and a reference to the time slice.
  const struct {
    const char* what;
    Bytes file;
    // Selects what is counted. It need not be the tag of what the check looks at: the row for
    // "poco Rit." counts accelerando spans here and tempo symbols in its check.
    uint32_t tag;
    // Zero means that the chunk was read and dropped, not that the file was refused.
    int count;
    // Looks at the details of the result; null where the count says enough.
    Check check;
  } cases[] = {
      {"dynamic code 3", SymbolFile({Dynamic(3)}), tags::kDynamics, 1,
       [](const TStaffContents& c) { EXPECT_EQ(c.First<CDynaSymbolChunk>()->GetKind(), 4); }},
      {"dynamic code 1", SymbolFile({Dynamic(1)}), tags::kDynamics, 1,
       [](const TStaffContents& c) { EXPECT_EQ(c.First<CDynaSymbolChunk>()->GetKind(), 13); }},
      {"dynamic code 10", SymbolFile({Dynamic(10)}), tags::kDynamics, 1,
       [](const TStaffContents& c) { EXPECT_EQ(c.First<CDynaSymbolChunk>()->GetKind(), 14); }},
      {"dynamic code 11", SymbolFile({Dynamic(11)}), tags::kDynamics, 0, nullptr},
      {"dynamic code 20", SymbolFile({Dynamic(20)}), tags::kDynamics, 0, nullptr},
      {"hidden dynamic", SymbolFile({Dynamic(5, Hidden())}), tags::kDynamics, 1,
       [](const TStaffContents& c) { EXPECT_TRUE(c.First<CDynaSymbolChunk>()->IsHidden()); }},
      {"dynamic code 16", SymbolFile({Dynamic(16, Placement(100))}), CCrescendoChunkData::kTag, 1,
       [](const TStaffContents& c) {
         // Codes 16 and 19 are dynamics in the file but turn into a line with two ends, so they
         // are looked up among the spans.
         const auto* line = c.FirstSpan<CCrescendoChunkData>();
         // The kinds are numbered differently from the codes: 16 gives kind 1 and 19 gives kind 2.
         EXPECT_EQ(line->GetKind(), 1);
         // To the end of its own measure.
         EXPECT_EQ(line->GetEndMarker()->GetPosition(), kMeasureEnd);
         // The position alone would not do, as each measure has an end at the same number; the
         // markers must also share the measure.
         EXPECT_EQ(line->GetEndMarker()->GetMeasure(), line->GetStartMarker()->GetMeasure());
         EXPECT_LT(line->GetStartMarker()->GetPosition(), kMeasureEnd);
       }},
      {"dynamic code 19", SymbolFile({Dynamic(19)}), CCrescendoChunkData::kTag, 1,
       [](const TStaffContents& c) { EXPECT_EQ(c.FirstSpan<CCrescendoChunkData>()->GetKind(), 2); }},
      {"tempo word with spaces", SymbolFile({Tempo(12, 0, 0, 0)}, {" allegro "}), CTempoSymbolChunk::kTag, 1,
       [](const TStaffContents& c) { EXPECT_EQ(c.First<CTempoSymbolChunk>()->GetWord(), 5); }},
      {"a tempo", SymbolFile({Tempo(12, 0, 0, 0)}, {"A TEMPO"}), CTempoSymbolChunk::kTag, 1,
       [](const TStaffContents& c) { EXPECT_EQ(c.First<CTempoSymbolChunk>()->GetWord(), 9); }},
      {"a word before Rit.", SymbolFile({Tempo(12, 0, 0, 0)}, {"poco Rit."}), CAccelerandoChunkData::kTag, 0,
       [](const TStaffContents& c) { EXPECT_EQ(c.Count(CTempoSymbolChunk::kTag), 0); }},
      {"Rit.", SymbolFile({Tempo(12, 0, 0, 0)}, {"Rit."}), CAccelerandoChunkData::kTag, 1,
       [](const TStaffContents& c) { EXPECT_EQ(c.FirstSpan<CAccelerandoChunkData>()->GetKind(), 9); }},
      {"Accelerando", SymbolFile({Tempo(12, 0, 0, 0)}, {"Accelerando"}), CAccelerandoChunkData::kTag, 1,
       [](const TStaffContents& c) { EXPECT_EQ(c.FirstSpan<CAccelerandoChunkData>()->GetKind(), 3); }},
      {"an empty text", SymbolFile({Tempo(12, 1, 4, 120)}, {""}), tags::kTempoMark, 0, nullptr},
      {"a quarter at 120", SymbolFile({Tempo(-1, 1, 4, 120)}), tags::kTempoMark, 1,
       [](const TStaffContents& c) {
         // The three values are filled in by reference. The file gives the beat as a fraction,
         // here 1/4, which comes back as unit 4 without dots.
         int32_t unit = 0, dots = 0, beats = 0;
         c.First<CTempoMarkChunk>()->GetTempoValues(unit, dots, beats);
         EXPECT_EQ(unit, 4);
         EXPECT_EQ(dots, 0);
         EXPECT_EQ(beats, 120);
       }},
      {"a dotted quarter at 60", SymbolFile({Tempo(-1, 3, 8, 60)}), tags::kTempoMark, 1,
       [](const TStaffContents& c) {
         // The beat 3/8 is no plain note value: it equals 1/4 + 1/8, a quarter with one dot, hence
         // unit 4 and one dot.
         int32_t unit = 0, dots = 0, beats = 0;
         c.First<CTempoMarkChunk>()->GetTempoValues(unit, dots, beats);
         EXPECT_EQ(unit, 4);
         EXPECT_EQ(dots, 1);
       }},
      {"a quarter at 250", SymbolFile({Tempo(-1, 1, 4, 250)}), tags::kTempoMark, 0, nullptr},
      {"a beat of 1/16", SymbolFile({Tempo(-1, 1, 16, 100)}), tags::kTempoMark, 0, nullptr},
      {"fingering on a time slice", SymbolFile({Fingering(3, Cat({Placement(0, -40), Reference("tmsl")}))}),
       CRehearsalChunk::kTag, 1, [](const TStaffContents& c) { EXPECT_EQ(c.First<CRehearsalChunk>()->GetNumber(), 2); }},
      {"fingering on a note", SymbolFile({Fingering(3, Cat({Placement(0, -40), Reference("note")}))}),
       CRehearsalChunk::kTag, 0, nullptr},
      {"fingering without placement", SymbolFile({Fingering(3, Reference("tmsl"))}), CRehearsalChunk::kTag, 0, nullptr},
      {"fingering shape 11", SymbolFile({Fingering(11, Cat({Placement(0), Reference("tmsl")}))}),
       CRehearsalChunk::kTag, 0, nullptr},
      {"pedal down", SymbolFile({Pedal(1)}), CPedalChunk::kTag, 1,
       [](const TStaffContents& c) { EXPECT_TRUE(c.First<CPedalChunk>()->IsDown()); }},
      {"pedal up", SymbolFile({Pedal(2)}), CPedalChunk::kTag, 1,
       [](const TStaffContents& c) { EXPECT_FALSE(c.First<CPedalChunk>()->IsDown()); }},
      {"pedal type 3", SymbolFile({Pedal(3)}), CPedalChunk::kTag, 0, nullptr},
      {"octave line up", SymbolFile({Octave(1, 1, Cat({Placement(0, -80), Width(400)}))}), CAll8ChunkData::kTag, 1,
       [](const TStaffContents& c) { EXPECT_EQ(c.FirstSpan<CAll8ChunkData>()->GetKind(), 5); }},
      {"hidden octave line down", SymbolFile({Octave(1, 2, Cat({Placement(0), Width(400), Hidden()}))}),
       CAll8ChunkData::kTag, 1,
       [](const TStaffContents& c) {
         // The direction decides the kind, 5 for up and 6 for down. Being hidden changes neither
         // that nor the making of the line; it is carried over as a flag.
         EXPECT_EQ(c.FirstSpan<CAll8ChunkData>()->GetKind(), 6);
         EXPECT_TRUE(c.FirstSpan<CAll8ChunkData>()->IsHidden());
       }},
      {"octave line of no octaves", SymbolFile({Octave(0, 1, Cat({Placement(0), Width(400)}))}), CAll8ChunkData::kTag,
       0, nullptr},
      {"octave line without width", SymbolFile({Octave(1, 1, Placement(0))}), CAll8ChunkData::kTag, 0, nullptr},
      {"octave line past the system", SymbolFile({Octave(1, 1, Cat({Placement(0), Width(3000)}))}),
       CAll8ChunkData::kTag, 1,
       [](const TStaffContents& c) { EXPECT_EQ(c.FirstSpan<CAll8ChunkData>()->GetEndMarker()->GetPosition(), kMeasureEnd); }},
      {"octave line of negative width", SymbolFile({Octave(1, 1, Cat({Placement(0), Width(-300)}))}),
       CAll8ChunkData::kTag, 0, nullptr},
      {"crescendo hairpin", SymbolFile({Hairpin(2, Cat({Placement(0, 100), Width(400), Height(20)}))}),
       CHairpinChunkData::kTag, 1,
       [](const TStaffContents& c) {
         // The numbering is crossed: shape 2 in the file is kind 1 in the score, and shape 1 in
         // the next case is kind 2.
         const auto* hairpin = c.FirstSpan<CHairpinChunkData>();
         EXPECT_EQ(hairpin->GetKind(), 1);
         // The chunk has no end event, just a width of 400, so the end marker must have been
         // worked out to the right of the start.
         EXPECT_LT(hairpin->GetStartMarker()->GetPosition(), hairpin->GetEndMarker()->GetPosition());
       }},
      {"diminuendo hairpin", SymbolFile({Hairpin(1, Cat({Placement(0, 100), Width(400), Height(20)}))}),
       CHairpinChunkData::kTag, 1, [](const TStaffContents& c) { EXPECT_EQ(c.FirstSpan<CHairpinChunkData>()->GetKind(), 2); }},
      {"hairpin without height", SymbolFile({Hairpin(1, Cat({Placement(0, 100), Width(400)}))}),
       CHairpinChunkData::kTag, 0, nullptr},
      {"breath mark", SymbolFile({Breath(Placement(100, -20))}), CBreathChunk::kTag, 1, nullptr},
      {"breath mark without placement", SymbolFile({Breath({})}), CBreathChunk::kTag, 0, nullptr},
      {"jump early in the bar", SymbolFile({RepeatSign(17)}), tags::kJump, 1,
       [](const TStaffContents& c) {
         EXPECT_EQ(c.jumps[0]->GetKind(), kJumpFine);
         // The jump is tied to a barline and not to a time position. This one has no placement and
         // goes to the barline returned for true; the later case, placed at 1200, goes to the one
         // returned for false.
         EXPECT_EQ(c.jumps[0]->GetBarline(), c.chords[0]->GetColumn()->GetMeasure()->GetBarline(true));
       }},
      {"jump late in the bar", SymbolFile({RepeatSign(20, Placement(1200))}), tags::kJump, 1,
       [](const TStaffContents& c) {
         EXPECT_EQ(c.jumps[0]->GetKind(), kJumpDaCapoAlCoda);
         EXPECT_EQ(c.jumps[0]->GetBarline(), c.chords[0]->GetColumn()->GetMeasure()->GetBarline(false));
       }},
      {"jump code 22", SymbolFile({RepeatSign(22)}), tags::kJump, 0, nullptr},
      {"repeat the last measure", SymbolFile({RepeatSign(7)}), tags::kJump, 0,
       [](const TStaffContents& c) { EXPECT_TRUE(c.chords[0]->GetColumn()->GetMeasure()->IsRepeatLast()); }},
  };
  // Each case gets its own document, so no symbol or identifier is carried from one row to the
  // next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NiffSymbolsDocument d;
    ASSERT_TRUE(d.Import(c.file));
    const TStaffContents contents = d.Contents();
    // An assertion that stops the test, because several checks index chords[0].
    ASSERT_EQ(contents.chords.size(), 1u);
    EXPECT_EQ(contents.Count(c.tag), c.count);
    if (c.count > 0 || c.check) {
      // Runs for rows with a count of zero as well: "repeat the last measure" makes no jump but
      // must set the flag of its measure.
      if (c.check) c.check(contents);
    }
  }
}

// Complements the table above with chunks whose data is too short. Each has the other parts it
// needs, so the short one is what keeps the symbol away: the hairpin has its shape, placement and
// height, and the tempo has the -1, 1 and 4 of a valid quarter beat but ends before the rate.
TEST(NiffSymbols, ShortFieldsAndTagsCountAsAbsent) {
  const struct {
    const char* what;
    Bytes chunk;
    uint32_t tag;
  } cases[] = {
      {"dynamic without code", Chunk("dynm", {}), tags::kDynamics},
      {"hairpin with a one-byte width", Chunk("hrpn", Cat({Bytes{1}, Placement(0), Tag(48, Bytes{4}), Height(20)})),
       CHairpinChunkData::kTag},
      {"tempo without its rate", Chunk("tmpo", Cat({Be16(-1), Be16(1), Be16(4)})), tags::kTempoMark},
      {"fingering with a short reference", Chunk("fing", Cat({Bytes{2}, Placement(0), Tag(3, Text("tm"))})),
       CRehearsalChunk::kTag},
      {"jump with one byte", Chunk("rept", Bytes{0}), tags::kJump},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NiffSymbolsDocument d;
    // The import must still succeed: a field that cannot be read costs its own symbol and not the
    // file.
    ASSERT_TRUE(d.Import(SymbolFile({c.chunk})));
    EXPECT_EQ(d.Contents().Count(c.tag), 0);
  }
}

// Spans are described by separate chunks scattered among the notes. The cases fix how the two ends
// are paired (by identifier, by width, by the next chord or by a count) and that a span with a
// missing end is left out instead of being kept half open.
TEST(NiffSpans, SlursTrillLinesTiesAndTupletsFindTheirEnds) {
  using Check = std::function<void(const TStaffContents&)>;
  // A start tag opens the slur and the bare identifier closes it. After that the identifier is
  // free again, so two slurs in turn may both use 1.
  const Bytes slurStart = Slur(Cat({Identifier(1), Start()}));
  const Bytes slurEnd = Slur(Identifier(1));
  // An end that cannot be reached is treated by type: the slur whose end chord stands at 2500 is
  // dropped, whereas the octave line in the table further up, with a width of 3000, is cut at the
  // end of the measure. A slur or trill line after a rest has no chord to start from and gives
  // nothing.
  const struct {
    const char* what;
    std::vector<Bytes> music;
    uint32_t tag;
    int count;
    Check check;
  } cases[] = {
      {"a slur start without an end",
       {TimeSlice(2, 300), Stem(), slurStart, Note(4, 4), TimeSlice(2, 700), Stem(), Note(4, 5)},
       CSlurChunkData::kTag, 0, nullptr},
      {"a slur over two chords, below",
       {TimeSlice(2, 300), Stem(), Slur(Cat({Identifier(1), Start(), Side(2)})), Note(4, 4), TimeSlice(2, 700), Stem(),
        Note(4, 5), slurEnd},
       CSlurChunkData::kTag, 1,
       [](const TStaffContents& c) {
         const auto* slur = c.FirstSpan<CSlurChunkData>();
         // The markers stand one position outside the chords, at -1 and +1, so that both end
         // chords lie strictly inside the slur.
         EXPECT_EQ(slur->GetStartMarker()->GetPosition(), c.chords[0]->GetColumnPosition() - 1);
         EXPECT_EQ(slur->GetEndMarker()->GetPosition(), c.chords[1]->GetColumnPosition() + 1);
         EXPECT_TRUE(slur->IsCurvedDown());
       }},
      {"a slur over two chords, above",
       {TimeSlice(2, 300), Stem(), Slur(Cat({Identifier(1), Start(), Side(1)})), Note(4, 4), TimeSlice(2, 700), Stem(),
        Note(4, 5), slurEnd},
       CSlurChunkData::kTag, 1, [](const TStaffContents& c) { EXPECT_FALSE(c.FirstSpan<CSlurChunkData>()->IsCurvedDown()); }},
      {"one identifier for two slurs in turn",
       {TimeSlice(2, 300), Stem(), slurStart, Note(4, 4), TimeSlice(2, 500), Stem(), Note(4, 5), slurEnd,
        TimeSlice(2, 800), Stem(), slurStart, Note(4, 4), TimeSlice(2, 1000), Stem(), Note(4, 5), slurEnd},
       CSlurChunkData::kTag, 2, nullptr},
      {"a slur whose end chord lies beyond the system",
       {TimeSlice(2, 300), Stem(), slurStart, Note(4, 4), TimeSlice(2, 2500), Stem(), slurEnd, Note(4, 5)},
       CSlurChunkData::kTag, 0, nullptr},
      {"a slur after a rest",
       {TimeSlice(2, 300), Rest(4), slurStart, TimeSlice(2, 700), Stem(), Note(4, 5), slurEnd},
       CSlurChunkData::kTag, 0, nullptr},
      {"a trill line of identifier 5",
       {TimeSlice(2, 300), Stem(), Note(4, 4), Ornament(7, Cat({Identifier(5), Start()})), TimeSlice(2, 900), Stem(),
        Note(4, 5), Ornament(7, Identifier(5)), AccidentalChunk(2, Reference("ornm"))},
       CTrillChunkData::kTag, 1,
       [](const TStaffContents& c) {
         // The accidental chunk follows the closing ornament and names "ornm", and still reaches
         // the trill line, which was opened a chord earlier.
         const auto* trill = c.FirstSpan<CTrillChunkData>();
         EXPECT_EQ(trill->GetAccidental(), 0x20);
         // Unlike a slur, a trill line begins and ends exactly at the positions of its chords.
         EXPECT_EQ(trill->GetStartMarker()->GetPosition(), c.chords[0]->GetColumnPosition());
         EXPECT_EQ(trill->GetEndMarker()->GetPosition(), c.chords[1]->GetColumnPosition());
       }},
      {"a trill line that never ends",
       {TimeSlice(2, 300), Stem(), Note(4, 4), Ornament(7, Cat({Identifier(5), Start()})), TimeSlice(2, 900), Stem(),
        Note(4, 5), Ornament(7, Identifier(6))},
       CTrillChunkData::kTag, 0, nullptr},
      {"a trill line of a width",
       {TimeSlice(2, 300), Stem(), Note(4, 4), Ornament(10, Cat({Start(), Width(600)}))}, CTrillChunkData::kTag, 1,
       [](const TStaffContents& c) {
         // With no identifier and no second chunk, the end comes from the width of 600 alone, so
         // the check asks for the order of the ends and not for an exact position.
         const auto* trill = c.FirstSpan<CTrillChunkData>();
         EXPECT_GT(trill->GetEndMarker()->GetPosition(), trill->GetStartMarker()->GetPosition());
       }},
      {"a trill line after a rest", {TimeSlice(2, 300), Rest(4), Ornament(10, Cat({Start(), Width(600)}))},
       CTrillChunkData::kTag, 0, nullptr},
      {"a tie to the same note",
       {TimeSlice(2, 300), Stem(), Note(4, 4), Tie(Start()), TimeSlice(2, 700), Stem(), Note(4, 4)}, CTieChunkData::kTag,
       1,
       [](const TStaffContents& c) {
         // A tie chunk does not name its partner: it is the note at the same place in the next
         // chord. With a note at 6 after one at 4 there is no partner and so no tie.
         EXPECT_EQ(c.chords[0]->GetHeads().front()->GetTiedNext(), c.chords[1]->GetHeads().front());
         // Without a side the tie goes below.
         EXPECT_TRUE(c.FirstSpan<CTieChunkData>()->IsBelow());
       }},
      {"a tie above",
       {TimeSlice(2, 300), Stem(), Note(4, 4), Tie(Cat({Start(), Side(1)})), TimeSlice(2, 700), Stem(), Note(4, 4)},
       CTieChunkData::kTag, 1, [](const TStaffContents& c) { EXPECT_FALSE(c.FirstSpan<CTieChunkData>()->IsBelow()); }},
      {"a tie with no note at its place next",
       {TimeSlice(2, 300), Stem(), Note(4, 4), Tie(Start()), TimeSlice(2, 700), Stem(), Note(4, 6)}, CTieChunkData::kTag,
       0, nullptr},
      {"a tie at the end of the file", {TimeSlice(2, 300), Stem(), Note(4, 4), Tie(Start())}, CTieChunkData::kTag, 0,
       nullptr},
      {"a tie chunk without start",
       {TimeSlice(2, 300), Stem(), Note(4, 4), Tie({}), TimeSlice(2, 700), Stem(), Note(4, 4)}, CTieChunkData::kTag, 0,
       nullptr},
      {"a tuplet of three",
       {TimeSlice(2, 300), Stem({.flags = 1}), Tuplet(Cat({Identifier(2), Start(3), TupletNumbers(3, 2)})), Note(4, 4),
        TimeSlice(2, 450), Stem({.flags = 1}), Tuplet(Identifier(2)), Note(4, 5), TimeSlice(2, 600),
        Stem({.flags = 1}), Tuplet(Identifier(2)), Note(4, 6), TimeSlice(2, 900), Stem(), Tuplet(Identifier(2)),
        Note(4, 4)},
       CTupletChunkData::kTag, 1,
       [](const TStaffContents& c) {
         // Four chords carry identifier 2, but the tuplet is full after three. The fourth must
         // stay outside it.
         const auto* tuplet = c.FirstSpan<CTupletChunkData>();
         EXPECT_EQ(tuplet->GetActual(), 3);
         EXPECT_EQ(tuplet->GetNormal(), 2);
         EXPECT_EQ(tuplet->GetStartMarker()->GetPosition(), c.chords[0]->GetColumnPosition() - 1);
         // The tuplet closes one position past the third chord, chords[2], using the same margins
         // as a slur.
         EXPECT_EQ(tuplet->GetEndMarker()->GetPosition(), c.chords[2]->GetColumnPosition() + 1);
         EXPECT_EQ(tuplet->GetChunks().size(), 3u);
         // Three eighths in the time of two: each lasts 1/8 * 2/3 = 1/12, and three of them make
         // the 1/4 of the plain chord that follows.
         EXPECT_EQ(c.chords[0]->GetDuration(true) * 3, c.chords[3]->GetDuration(true));
       }},
      {"a tuplet of one without identifier",
       {TimeSlice(2, 300), Stem(), Tuplet(TupletNumbers(3, 2)), Note(4, 4)}, CTupletChunkData::kTag, 1, nullptr},
      {"a tuplet chunk without numbers", {TimeSlice(2, 300), Stem(), Tuplet(Cat({Identifier(2), Start(3)})), Note(4, 4)},
       CTupletChunkData::kTag, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NiffSymbolsDocument d;
    ASSERT_TRUE(d.Import(SpanFile(c.music)));
    const TStaffContents contents = d.Contents();
    EXPECT_EQ(contents.Count(c.tag), c.count);
    if (c.check) c.check(contents);
  }
}

// Trill signs, mordents and turns among the notes are no chunks or spans of their own but bytes in
// the articulation record of the chord. In these rows -1 stands for above and 1 for below, and the
// accidental of a sign is kept eight bytes further on: byte 5 with 13, byte 6 with 14.
TEST(NiffSpans, OrnamentsSetTheBytesOfTheirChord) {
  const struct {
    const char* what;
    std::vector<Bytes> music;
    // Pairs of an index into the record and the value expected there. Zeros are listed on purpose,
    // to show that a hidden turn or an unhandled shape leaves its bytes untouched.
    std::vector<std::pair<size_t, int8_t>> bytes;
  } cases[] = {
      {"trill sign above", {Ornament(1, Direction(1))}, {{5, -1}}},
      {"trill sign below, sharp", {Ornament(1, Direction(2)), AccidentalChunk(2, Reference("ornm"))}, {{5, 1}, {13, 0x20}}},
      {"mordent by the stem, flat", {Ornament(2), AccidentalChunk(3, Reference("ornm"))}, {{6, -1}, {14, 0x08}}},
      {"an accidental that names a note", {Ornament(2), AccidentalChunk(3, Reference("note"))}, {{6, -1}, {14, 0}}},
      {"turn", {Ornament(5, Direction(2))}, {{3, 1}}},
      {"hidden turn", {Ornament(5, Hidden())}, {{3, 0}}},
      {"shape 3", {Ornament(3)}, {{3, 0}, {5, 0}, {6, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Queued before the head, and once more after it.
    for (bool queued : {true, false}) {
      // The stem direction is given because the mordents name none of their own: with direction 1
      // they must land above, as -1.
      std::vector<Bytes> music{TimeSlice(2, 300), Stem({.direction = 1})};
      if (!queued) music.push_back(Note(4, 4));
      music.insert(music.end(), c.music.begin(), c.music.end());
      if (queued) music.push_back(Note(4, 4));
      NiffSymbolsDocument d;
      ASSERT_TRUE(d.Import(SpanFile(music)));
      const TStaffContents contents = d.Contents();
      ASSERT_EQ(contents.chords.size(), 1u);
      const TArticulations& record = contents.chords[0]->GetArticulations();
      // The message adds the index and the order of chunks, since the trace names just the row.
      for (const auto& [index, value] : c.bytes) EXPECT_EQ(record.bytes[index], value) << index << " " << queued;
    }
  }
}

// Imports the full symbols file once per damaged byte. Refusing the file is a valid outcome; if it
// is accepted, no span may have a start without an end.
TEST(NiffSpans, DamagedBytesOfSymbolsAndSpansNeverBreakTheImport) {
  // Each byte of the data section in turn set to 0xFF: lengths that overrun
  // their chunk, identifiers never closed, huge widths and counts.
  const Bytes file = SymbolsScore();
  const std::string data = "LIST";
  // Zero serves as "not found". The search begins at 12, so a real hit can never be zero.
  std::size_t from = 0;
  // Skips the 12 bytes of the outer RIFF header: id, length and form type. The bound leaves room
  // for a whole list header, so reading the byte at offset 8 stays inside the file.
  for (std::size_t at = 12; at + 12 <= file.size(); ++at) {
    // A list header is four bytes of "LIST", four of length and four of type, so offset 8 is the
    // first letter of the type. It tells the data list from other lists before it.
    if (std::equal(data.begin(), data.end(), file.begin() + static_cast<std::ptrdiff_t>(at)) && file[at + 8] == 'd') {
      from = at;
      break;
    }
  }
  ASSERT_GT(from, 0u);
  // Starts at the list header itself, so the list's own id and length are damaged too.
  for (std::size_t at = from; at < file.size(); ++at) {
    // A new copy each time keeps the damage to a single byte.
    Bytes damaged = file;
    damaged[at] = 0xFF;
    NiffSymbolsDocument d;
    if (!d.Import(damaged)) continue;
    for (const CLongChunkData* span : d.Contents().spans) {
      // A span with neither marker passes; one with a start marker must have an end marker as
      // well.
      EXPECT_TRUE(span->GetStartMarker() == nullptr || span->GetEndMarker() != nullptr) << at;
    }
  }
}

// Ties the file on disk to the builder that the other tests use, then checks that an undamaged
// import yields all its symbols.
TEST(NiffSpans, TheKeptSymbolsFileIsTheBuildersAndHoldsEachSymbol) {
  const std::filesystem::path path = std::filesystem::path(TEST_DATA_DIR) / "import" / "niff" / "symbols.nif";
  // Binary mode keeps line-end bytes from being translated, which would spoil the comparison on
  // some platforms.
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as no bytes and so fails here. The rest still runs, as it
  // imports the bytes of the builder.
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), SymbolsScore());
  NiffSymbolsDocument d;
  ASSERT_TRUE(d.Import(SymbolsScore()));
  const TStaffContents contents = d.Contents();
  EXPECT_EQ(contents.chords.size(), 6u);
  // Twelve tags from all three lists of the contents. Exactly one of each is expected, so a symbol
  // made twice fails like a missing one.
  for (uint32_t tag : {CTempoSymbolChunk::kTag, tags::kDynamics, CHairpinChunkData::kTag, CSlurChunkData::kTag,
                       CTupletChunkData::kTag, CTieChunkData::kTag, CTrillChunkData::kTag, CPedalChunk::kTag,
                       CAll8ChunkData::kTag, CRehearsalChunk::kTag, CBreathChunk::kTag, tags::kJump}) {
    EXPECT_EQ(contents.Count(tag), 1) << std::hex << tag;
  }
}

// Checks that a clef at the start of the bar takes its room out of the measure's scale, while a
// clef at 600, after the chord, leaves the positions alone.
TEST(NiffSigns, AClefAtTheBarStartMakesRoomBeforeTheMusic) {
  // A staff 80 units high (79 between its outer lines) at 30 layout units
  // a unit: line spacing 592, so the music after a clef at the bar's start
  // begins 1776 units in. The chord stands at 300 of the bar of 1900 that
  // fills the column.
  const int64_t width = 1900 * 30;
  const int64_t chord = 300 * 30;
  const struct {
    const char* what;
    std::vector<Bytes> music;
    // The layout units that the clef takes from the start of the bar. The division is a
    // whole-number one, 2370 / 4 = 592, and must happen before the factor of 3 to give 1776 and
    // not 1777.
    int64_t room;
  } cases[] = {
      {"no clef", {TimeSlice(2, 200), Stem(), Note(4, 4)}, 0},
      {"a clef at the start", {Clef(1, 2, 0, 20), TimeSlice(2, 200), Stem(), Note(4, 4)}, 3 * (79 * 30 / 4)},
      {"a clef further right", {TimeSlice(2, 200), Stem(), Note(4, 4), Clef(2, 6, 0, 600)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NiffSymbolsDocument d;
    ASSERT_TRUE(d.Import(OneBarFile(c.music)));
    const TStaffContents contents = d.Contents();
    ASSERT_EQ(contents.chords.size(), 1u);
    // The room is taken from both the chord's offset and the width, so the music after the clef
    // fills the whole scale. Without a clef the position is 9000 * 32768 / 57000 = 5173; with one
    // it is 7224 * 32768 / 55224 = 4286, both rounded down.
    EXPECT_EQ(contents.chords[0]->GetColumnPosition(), (chord - c.room) * 32768 / (width - c.room));
  }
}
