#pragma once
// Writes score files older than version 512 field by field, as the program of
// those versions wrote them: score-wide blocks, parts with their staves and
// scanned pages, lines of music and, for each staff on a line, its element
// records in page pixels. Every body is laid out for the file's version.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One element record: header fields and its body's bytes.
struct OldZidElement {
  std::string tag;
  std::vector<uint8_t> body;
  uint8_t flags = 0;
  int16_t shift = 0;
  // x1, y1, x2, y2 in pixels; not written for tags ending in '~' or '^'.
  std::array<int16_t, 4> rectangle{0, 0, 0, 0};
  uint8_t length = 20;
};

struct OldZidStaffLine {
  // Left and right edges of the line in pixels.
  uint16_t x0 = 100;
  uint16_t x2 = 2400;
  std::vector<OldZidElement> elements;
  // Records written after the end mark, which the area size still counts.
  std::vector<OldZidElement> trailing;
  std::vector<uint8_t> textTable;
};

struct OldZidEntry {
  uint8_t staff = 0;
  uint8_t size = 0;
  uint16_t gap = 150;
};

struct OldZidLine {
  std::vector<OldZidEntry> entries;
  // One for each entry.
  std::vector<OldZidStaffLine> staffLines;
};

struct OldZidPage {
  uint16_t dpi = 300;
  std::string image = "C:\\scans\\page1.tif";
  uint16_t imagePage = 0;
  std::vector<OldZidLine> lines;
};

struct OldZidStaff {
  std::string name = "Violin";
  std::string shortName = "Vl.";
  std::array<uint8_t, 4> programs{40, 40, 40, 40};
  uint16_t bracketFlags = 7;
  int16_t templateIndex = -1;
};

struct OldZidPart {
  std::string name = "Strings";
  std::vector<OldZidStaff> staves{OldZidStaff{}};
  std::vector<OldZidPage> pages;
};

struct OldZidFile {
  uint16_t version = 299;
  std::vector<std::string> styleNames{"Body", "Words"};
  std::vector<int16_t> staffSizes{80};
  // The automatic drum track's style, which versions 292 to 295 hold.
  std::string drumStyle;
  std::string title = "Old piece";
  std::string composer = "Someone";
  std::vector<OldZidPart> parts;
};

std::vector<uint8_t> OldZidBytes(const OldZidFile& file);
// One element record, header and body, as a file of the version holds it.
std::vector<uint8_t> OldZidElementBytes(uint16_t version, const OldZidElement& element);

// Element bodies by tag, laid out for the version.
namespace old_zid {
using Bytes = std::vector<uint8_t>;
Bytes Barline(uint8_t type, uint8_t ending = 0, uint8_t count = 0);
Bytes Clef(uint8_t clefByte);
Bytes Key(uint8_t code, uint8_t count);
Bytes Time(uint8_t numerator, uint8_t denominator);
Bytes TimeColumn(uint16_t v, uint16_t textKey = 0);
// Flags 0 a rest, bit 3 stem up; articulation bytes A to F.
Bytes Stem(uint16_t v, uint8_t code, uint8_t dots, uint8_t flags, uint8_t voice, std::array<uint8_t, 6> marks = {});
Bytes Note(uint16_t v, uint8_t step, uint8_t accidental = 0);
Bytes Beam(uint16_t v, uint16_t link);
Bytes BeamEnd(uint16_t link);
// 'slur', 'slu-', 'tieb' or 'tie-' with its four points in pixels.
Bytes Arc(uint16_t v, const std::string& tag, uint16_t link, std::array<int16_t, 8> points, int16_t voice = -1);
Bytes Tuplet(uint16_t v, uint16_t link, uint8_t n, uint8_t m);
Bytes TupletEnd(uint16_t link);
// 'dyna'.
Bytes Hairpin(uint16_t v, uint16_t link, uint8_t kind, int16_t voice = -1);
// 'cres', 'all8', 'acct' or 'ritt'.
Bytes LineSpan(uint16_t v, const std::string& tag, uint16_t link, uint16_t kind, int16_t voice = -1);
Bytes Trill(uint16_t v, uint16_t link, uint8_t kind, int16_t voice = -1);
Bytes Text(uint16_t textKey);
Bytes TempoMark(uint8_t noteValue, bool dotted, uint16_t beatsPerMinute);
Bytes Tempo(uint16_t v, uint8_t kind);
Bytes Dynamic(uint8_t kind);
// 'bowg', 'brth', 'fing' or 'pedl'.
Bytes KindByte(uint8_t kind);
Bytes Arpeggio(uint16_t v, uint16_t link, bool play, uint8_t mode = 0);
Bytes PedalLine(uint16_t v, uint16_t link, uint16_t steps, uint8_t kind);
Bytes PedalStep(uint16_t v, uint16_t link, uint16_t stepIndex, uint8_t kind, int16_t x);
Bytes Jump(uint8_t kind);

// A text-table entry for a text of a style: the table grows by the text and
// the entry; answers where the entry lies, whose key KeyOf gives once the
// table is complete (keys count back from the table's end).
size_t AddText(std::vector<uint8_t>& table, const std::string& text, uint16_t style);
// Lyrics: syllables each with the low nibble of its end byte (0xC a hyphen,
// 0xF an extender, 0 a space).
size_t AddLyrics(std::vector<uint8_t>& table, const std::vector<std::pair<std::string, uint8_t>>& syllables);
inline uint16_t KeyOf(const std::vector<uint8_t>& table, size_t entry) {
  return static_cast<uint16_t>(table.size() - entry);
}
}  // namespace old_zid

// A two-staff piano part on one page of two lines, two bar columns a line,
// with clefs, signatures, chords, rests, a beam, a tie, a slur, a tuplet,
// lyrics, a text, dynamics and a tempo mark, as a file of the version wrote
// it; the second line leaves the lower staff out.
OldZidFile OldSampleFile(uint16_t version);
