#pragma once
// Whole NIFF files as a notation program writes them: a setup section with
// its parts, texts, fonts and the "INFO" list, and a data section of pages
// of systems of staves. Each staff holds its header (placement, size and
// score staff) and its bars: a measure-start time slice, events with chords
// and rests, and an event at the bar's end followed by the barline chunks,
// which reach down through the system's staves.

#include <string>
#include <utility>
#include <vector>

#include "import/niff/NiffBuilder.h"

namespace niff_test {

// Barline chunk types, and what stands at the end of a bar.
constexpr int kThinLine = 1;
constexpr int kThickLine = 2;
enum class EBarEnd { kThin, kDouble, kFinal, kRepeatEnd, kRepeatStart };

// A barline through `staves` staves from this one down.
inline Bytes SpanningBarline(int type, int staves) {
  return Chunk("barl", Cat({Bytes{static_cast<uint8_t>(type), 2}, Be16(staves)}));
}

inline std::vector<Bytes> BarEndChunks(EBarEnd end, int staves) {
  switch (end) {
    case EBarEnd::kDouble: return {SpanningBarline(kThinLine, staves), SpanningBarline(kThinLine, staves)};
    case EBarEnd::kFinal: return {SpanningBarline(kThinLine, staves), SpanningBarline(kThickLine, staves)};
    case EBarEnd::kRepeatEnd:
      return {RepeatDots(), SpanningBarline(kThinLine, staves), SpanningBarline(kThickLine, staves)};
    case EBarEnd::kRepeatStart:
      return {SpanningBarline(kThickLine, staves), SpanningBarline(kThinLine, staves), RepeatDots()};
    default: return {SpanningBarline(kThinLine, staves)};
  }
}

// A chord of one quarter note: its stem (height and direction given, as the
// time-slice layout needs) and the note at a staff step.
inline std::vector<Bytes> QuarterChord(int step) {
  return {Chunk("stem", Cat({Tag(17, Be16(35)), Tag(22, Bytes{0, 1})})),
          Chunk("note", Bytes{4, static_cast<uint8_t>(step), 0, 1, 0, 4})};
}

inline Bytes QuarterRest() { return Chunk("rest", Bytes{4, 4, 0, 1, 0, 4}); }

struct TBar {
  int width = 0;
  EBarEnd end = EBarEnd::kThin;
};

// The music of one staff: the bars after `lead` units of clef and key, a
// chord a quarter into each bar and a rest at three quarters, then a
// measure start at the staff's end.
inline std::vector<Bytes> StaffMusic(int lead, const std::vector<TBar>& bars, int staves, int step) {
  std::vector<Bytes> chunks;
  int start = lead;
  for (const TBar& bar : bars) {
    // The measure start's vertical placement is the staff's height.
    chunks.push_back(TimeSlice(1, start, 80));
    chunks.push_back(TimeSlice(2, bar.width / 4));
    for (Bytes& chunk : QuarterChord(step)) chunks.push_back(std::move(chunk));
    chunks.push_back(TimeSlice(2, bar.width * 3 / 4));
    chunks.push_back(QuarterRest());
    chunks.push_back(TimeSlice(2, bar.width));
    for (Bytes& chunk : BarEndChunks(bar.end, staves)) chunks.push_back(std::move(chunk));
    start = bar.width;
  }
  // The staff closes with a measure start at its end, which gives the
  // time-slice layout the staff's whole width.
  chunks.push_back(TimeSlice(1, start, 80));
  return chunks;
}

// A system of `staves` staves 300 units apart, feeding score staves 0 and up.
inline Bytes ScoreSystem(int x, int y, int width, int lead, const std::vector<TBar>& bars, int staves) {
  std::vector<Bytes> staffLists;
  for (int s = 0; s < staves; ++s) {
    std::vector<Bytes> chunks{StaffHeader(x, y + 300 * s, width, 80, s)};
    for (Bytes& chunk : StaffMusic(lead, bars, s == 0 ? staves : 0, 4 + s)) chunks.push_back(std::move(chunk));
    staffLists.push_back(Staff(chunks));
  }
  return System(staffLists);
}

inline std::vector<std::pair<std::string, uint32_t>> ScoreLengths() {
  std::vector<std::pair<std::string, uint32_t>> lengths = UsualLengths();
  lengths.emplace_back("fntd", 10);
  return lengths;
}

// A setup section: the parts "Piano" and "Violin", a title, a composer and
// two fonts.
inline Bytes ScoreSetup() {
  const Bytes texts = StringTable({"Piano", "Pno.", "Violin", "Vln.", "Times New Roman", "Arial"});
  // String offsets: 0 Piano, 6 Pno., 11 Violin, 18 Vln., 23 Times New Roman, 39 Arial.
  const auto Font = [](int name, int size, int style) {
    return Chunk("fntd", Cat({Be16(name), Be16(size), Be16(0), Be16(0), Bytes{static_cast<uint8_t>(style), 0}}));
  };
  return List("setp",
              {Info("6b", 1, 300), LengthTable(ScoreLengths()), texts,
               List("prts", {Part16(0, 6, 0), Part16(11, 18, 0)}), List("fnts", {Font(23, 240, 0), Font(39, 200, 1)}),
               List("INFO", {Chunk("INAM", Text(std::string("Little Suite") + '\0')),
                             Chunk("IART", Text(std::string("A. Composer") + '\0'))})});
}

// Two letter pages at 300 units per inch, three systems of two staves each;
// the first system of each page is indented and ends on a double barline.
// The last system of page 1 repeats a passage; page 2 ends with a final
// barline.
inline Bytes TwoPageScore() {
  const std::vector<TBar> first{{650, EBarEnd::kThin}, {650, EBarEnd::kThin}, {650, EBarEnd::kDouble}};
  const std::vector<TBar> middle{
      {538, EBarEnd::kThin}, {537, EBarEnd::kThin}, {537, EBarEnd::kThin}, {538, EBarEnd::kThin}};
  const std::vector<TBar> endRepeat{
      {538, EBarEnd::kThin}, {537, EBarEnd::kRepeatStart}, {537, EBarEnd::kThin}, {538, EBarEnd::kRepeatEnd}};
  const std::vector<TBar> last{
      {538, EBarEnd::kThin}, {537, EBarEnd::kThin}, {537, EBarEnd::kThin}, {538, EBarEnd::kFinal}};
  const Bytes page1 = Page(2550, 3300,
                           {ScoreSystem(300, 450, 2100, 150, first, 2), ScoreSystem(150, 1350, 2250, 100, middle, 2),
                            ScoreSystem(150, 2250, 2250, 100, endRepeat, 2)});
  const Bytes page2 = Page(2550, 3300,
                           {ScoreSystem(300, 450, 2100, 150, first, 2), ScoreSystem(150, 1350, 2250, 100, middle, 2),
                            ScoreSystem(150, 2250, 2250, 100, last, 2)});
  return Form({ScoreSetup(), Data({page1, page2})});
}

// One page whose staff headers give no size: the reader lays the staves out
// from their time slices (two systems of one staff, three bars each).
inline Bytes TimeSliceScore() {
  const std::vector<TBar> bars{{600, EBarEnd::kThin}, {600, EBarEnd::kThin}, {600, EBarEnd::kFinal}};
  const auto SlicedSystem = [&bars] {
    std::vector<Bytes> chunks{Chunk("sthd", Tag(1, Cat({Be16(0), Be16(0)})))};
    for (Bytes& chunk : StaffMusic(200, bars, 1, 4)) chunks.push_back(std::move(chunk));
    return System({Staff(chunks)});
  };
  return Form({ScoreSetup(), Data({Page(2550, 3300, {SlicedSystem(), SlicedSystem()})})});
}

// ---- notes, rests and what belongs to them ----

// The fixed lengths of a file whose staves carry notes and their symbols.
inline std::vector<std::pair<std::string, uint32_t>> MusicLengths() {
  std::vector<std::pair<std::string, uint32_t>> lengths = UsualLengths();
  for (const auto& entry : std::vector<std::pair<std::string, uint32_t>>{
           {"beam", 2}, {"acdl", 1}, {"augd", 0}, {"artc", 2}, {"tmlo", 1}, {"pren", 1},
           {"clef", 3}, {"keys", 1}, {"time", 2}}) {
    lengths.push_back(entry);
  }
  return lengths;
}

// The same with the chunks of slurs, ties, tuplets, ornaments and the other
// staff symbols (16-bit string offsets).
inline std::vector<std::pair<std::string, uint32_t>> SymbolLengths() {
  std::vector<std::pair<std::string, uint32_t>> lengths = MusicLengths();
  for (const auto& entry : std::vector<std::pair<std::string, uint32_t>>{
           {"ornm", 2}, {"slur", 0}, {"tie ", 0}, {"tupl", 0}, {"dynm", 1}, {"hrpn", 1}, {"fing", 1},
           {"tmpo", 8}, {"pdlp", 1}, {"octv", 2}}) {
    lengths.push_back(entry);
  }
  return lengths;
}

struct TStem {
  int direction = 0;  // tag 22's second byte: 1 up, 2 down, 0 no tag
  int flags = -1;     // tag 27, none when negative
  int voice = -1;     // tag 47, none when negative
  bool grace = false;
  bool hidden = false;
  int x = 0;  // placement
};

inline Bytes Stem(const TStem& stem = {}) {
  std::vector<Bytes> tags{Tag(1, Cat({Be16(stem.x), Be16(0)}))};
  if (stem.grace) tags.push_back(Tag(14, {}));
  if (stem.hidden) tags.push_back(Tag(19, {}));
  if (stem.direction != 0) tags.push_back(Tag(22, Bytes{0, static_cast<uint8_t>(stem.direction)}));
  if (stem.flags >= 0) tags.push_back(Tag(27, Bytes{static_cast<uint8_t>(stem.flags)}));
  if (stem.voice >= 0) tags.push_back(Tag(47, Be16(stem.voice)));
  return Chunk("stem", Cat(tags));
}

// A note head: shape 1 breve ... 4 filled; staff step in half spaces above
// the bottom line.
inline Bytes Note(int head, int step) {
  return Chunk("note", Bytes{static_cast<uint8_t>(head), static_cast<uint8_t>(step), 0, 1, 0, 4});
}

// A rest of a shape (1 to 9 as the note values, 12 whole measures), with the
// number of measures when given.
inline Bytes Rest(int shape, int measures = -1) {
  Bytes tags = Tag(1, Cat({Be16(0), Be16(0)}));
  if (measures >= 0) tags = Cat({tags, Tag(35, Be16(measures))});
  return Chunk("rest", Cat({Bytes{static_cast<uint8_t>(shape), 4, 0, 1, 0, 4}, tags}));
}

inline Bytes Hidden() { return Tag(19, {}); }
inline Bytes BeamChunk(int left, int right) {
  return Chunk("beam", Bytes{static_cast<uint8_t>(left), static_cast<uint8_t>(right)});
}
inline Bytes AccidentalChunk(int shape, const Bytes& tags = {}) {
  return Chunk("acdl", Cat({Bytes{static_cast<uint8_t>(shape)}, tags}));
}
inline Bytes Dot(const Bytes& tags = {}) { return Chunk("augd", tags); }
// An articulation; side 1 above, 2 below, 0 without tag 22.
inline Bytes Articulation(int shape, int side = 0) {
  return Chunk("artc", Cat({Be16(shape), side ? Tag(22, Bytes{0, static_cast<uint8_t>(side)}) : Bytes{}}));
}
inline Bytes Tremolo(int strokes) { return Chunk("tmlo", Bytes{static_cast<uint8_t>(strokes)}); }
// A clef: shape 1 G, 2 F, 3 C, 4 percussion; its staff step and octave byte.
inline Bytes Clef(int shape, int step, int octave, int x) {
  return Chunk("clef", Cat({Bytes{static_cast<uint8_t>(shape), static_cast<uint8_t>(step), static_cast<uint8_t>(octave)},
                            Tag(1, Cat({Be16(x), Be16(0)}))}));
}
inline Bytes KeySignature(int code) { return Chunk("keys", Bytes{static_cast<uint8_t>(code)}); }
inline Bytes TimeSignature(int top, int bottom) {
  return Chunk("time", Bytes{static_cast<uint8_t>(top), static_cast<uint8_t>(bottom)});
}
inline Bytes Parenthesis(int shape) { return Chunk("pren", Bytes{static_cast<uint8_t>(shape)}); }

// ---- slurs, ties, tuplets, ornaments and the other staff symbols ----

inline Bytes Placement(int x, int y = 0) { return Tag(1, Cat({Be16(x), Be16(y)})); }
// Tag 3: the kind of chunk a symbol hangs on.
inline Bytes Reference(const std::string& id) { return Tag(3, Text(id)); }
inline Bytes Identifier(int id) { return Tag(18, Be16(id)); }
// Tag 28 starts a slur, tie, tuplet or line; a tuplet's holds its number of notes.
inline Bytes Start(int notes = 0) { return Tag(28, Be16(notes)); }
inline Bytes Width(int width) { return Tag(48, Be16(width)); }
inline Bytes Height(int height) { return Tag(17, Be16(height)); }
// Tag 44: 1 the first side (above), 2 the other.
inline Bytes Side(int side) { return Tag(44, Bytes{static_cast<uint8_t>(side)}); }
// Tag 22, as for stems: 1 up, 2 down.
inline Bytes Direction(int direction) { return Tag(22, Bytes{0, static_cast<uint8_t>(direction)}); }

inline Bytes Slur(const Bytes& tags) { return Chunk("slur", tags); }
inline Bytes Tie(const Bytes& tags) { return Chunk("tie ", tags); }
// Tag 45's actual number at byte 1 and normal number at byte 5.
inline Bytes TupletNumbers(int actual, int normal) {
  return Tag(45, Bytes{0, static_cast<uint8_t>(actual), 0, 0, 0, static_cast<uint8_t>(normal)});
}
inline Bytes Tuplet(const Bytes& tags) { return Chunk("tupl", tags); }
// An ornament: 1 trill sign, 2 mordent, 5 turn, 7 and 10 trill lines.
inline Bytes Ornament(int shape, const Bytes& tags = {}) { return Chunk("ornm", Cat({Be16(shape), tags})); }
inline Bytes Dynamic(int code, const Bytes& tags = {}) {
  return Chunk("dynm", Cat({Bytes{static_cast<uint8_t>(code)}, tags}));
}
inline Bytes Hairpin(int type, const Bytes& tags) { return Chunk("hrpn", Cat({Bytes{static_cast<uint8_t>(type)}, tags})); }
inline Bytes RepeatSign(int code, const Bytes& tags = {}) { return Chunk("rept", Cat({Be16(code), tags})); }
inline Bytes Fingering(int shape, const Bytes& tags) {
  return Chunk("fing", Cat({Bytes{static_cast<uint8_t>(shape)}, tags}));
}
// A tempo marking: a text (string offset, -1 for none), the beat as a
// fraction and the beats per minute.
inline Bytes Tempo(int text, int numerator, int denominator, int beats, const Bytes& tags = {}) {
  return Chunk("tmpo", Cat({Be16(text), Be16(numerator), Be16(denominator), Be16(beats), tags}));
}
inline Bytes Pedal(int type, const Bytes& tags = {}) {
  return Chunk("pdlp", Cat({Bytes{static_cast<uint8_t>(type)}, tags}));
}
inline Bytes Octave(int octaves, int direction, const Bytes& tags) {
  return Chunk("octv", Cat({Bytes{static_cast<uint8_t>(octaves), static_cast<uint8_t>(direction)}, tags}));
}
// A rest chunk of shape 14 is a breath mark.
inline Bytes Breath(const Bytes& tags) { return Chunk("rest", Cat({Bytes{14, 4, 0, 1, 0, 4}, tags})); }

// The part's name and abbreviation (offsets 0 and 7), then the texts from
// offset 12 on.
inline std::vector<std::string> WithTexts(const std::vector<std::string>& texts) {
  std::vector<std::string> all{"Violin", "Vln."};
  all.insert(all.end(), texts.begin(), texts.end());
  return all;
}

// One page of one system of one staff 2000 units wide at (250, 300): a bar
// opening at 100 and closing with a final barline at 1900; the music is
// given as the chunks after the opening measure start.
inline Bytes OneBarFile(const std::vector<Bytes>& music, const std::vector<std::string>& texts = {},
                        const std::vector<std::pair<std::string, uint32_t>>& lengths = MusicLengths()) {
  std::vector<Bytes> staff{StaffHeader(250, 300, 2000, 80), TimeSlice(1, 100, 80)};
  staff.insert(staff.end(), music.begin(), music.end());
  for (Bytes chunk : {TimeSlice(2, 1800), Barline(kThinLine), Barline(kThickLine), TimeSlice(1, 1800, 80)}) {
    staff.push_back(std::move(chunk));
  }
  const Bytes setup =
      List("setp", {Info(), LengthTable(lengths), StringTable(WithTexts(texts)), List("prts", {Part16(0, 7, 0)})});
  return Form({setup, Data({Page(2550, 3300, {System({Staff(staff)})})})});
}

// A bar of 4/4 in G major with a grace note, a staccato quarter, two beamed eighths
// (the first sharp), a dotted quarter chord and an eighth rest.
inline Bytes NotesScore() {
  return OneBarFile({Clef(1, 2, 0, 20), KeySignature(1), TimeSignature(4, 4), TimeSlice(2, 150),
                     Stem({.flags = 1, .grace = true, .x = -40}), Note(4, 7), TimeSlice(2, 200),
                     Stem(), Note(4, 5), Articulation(4), TimeSlice(2, 550), Stem(), BeamChunk(0, 1), Note(4, 3),
                     AccidentalChunk(4), TimeSlice(2, 750), Stem(), BeamChunk(1, 0), Note(4, 4), TimeSlice(2, 950),
                     Stem(), Note(4, 0), Dot(), Note(4, 4), TimeSlice(2, 1500), Rest(5)});
}

// A bar of 4/4 marked Allegro: a slurred triplet of eighths under a
// diminuendo, a tie into the next chord, a trill line with a sharp over two
// chords, pedal, an octave line, a fingering, a breath mark, a dynamic and
// Fine.
inline Bytes SymbolsScore() {
  return OneBarFile(
      {Clef(1, 2, 0, 20), TimeSignature(4, 4), Tempo(12, 0, 0, 0, Placement(0, -60)), TimeSlice(2, 200),
       Dynamic(4, Placement(0, 120)), Hairpin(1, Cat({Placement(0, 120), Width(500), Height(20)})),
       Stem({.flags = 1}), Slur(Cat({Identifier(1), Start()})),
       Tuplet(Cat({Identifier(2), Start(3), TupletNumbers(3, 2)})), Note(4, 4), Tie(Start()), TimeSlice(2, 400),
       Stem({.flags = 1}), Tuplet(Identifier(2)), Note(4, 4), Ornament(1), TimeSlice(2, 600), Stem({.flags = 1}),
       Tuplet(Identifier(2)), Note(4, 6), Slur(Identifier(1)), Ornament(7, Cat({Identifier(5), Start()})),
       TimeSlice(2, 900), Stem(), Note(4, 5), Ornament(7, Identifier(5)), AccidentalChunk(2, Reference("ornm")),
       Pedal(1, Placement(0, 150)), Octave(1, 1, Cat({Placement(0, -80), Width(400)})), TimeSlice(2, 1200), Stem(),
       Note(4, 3), Fingering(3, Cat({Placement(0, -40), Reference("tmsl")})), Breath(Placement(100, -20)),
       TimeSlice(2, 1500), Stem(), Note(4, 2), RepeatSign(17, Placement(200, -90))},
      {"Allegro"}, SymbolLengths());
}

}  // namespace niff_test
