/*
 * Serialises an in-memory score into the byte layout of a chosen old version, and builds a sample
 * score to feed it. OldZidBytes appends the score-wide blocks and then descends through parts,
 * pages, lines and staff lines to single element records, with one Out buffer passed down by
 * reference. The version goes down too, because fields appear, widen or vanish at fixed
 * thresholds. The old_zid builders make element bodies on their own, so a body must be built for
 * the same version that is later written. Text tables are filled first and their keys taken
 * afterwards, since a key counts back from the table's end.
 */
#include "support/OldZidFile.h"

#include <algorithm>

namespace {

using Bytes = std::vector<uint8_t>;

// Append-only buffer whose U16, I16 and U32 put the high byte first; only LittleI32 goes the other
// way, for the style records.
struct Out {
  Bytes bytes;
  // Keeps the low eight bits, which is why U16 can pass its value on without masking it.
  void U8(unsigned value) { bytes.push_back(static_cast<uint8_t>(value)); }
  void U16(unsigned value) {
    U8(value >> 8);
    U8(value);
  }
  // Negative numbers go out as two's complement: -30 becomes FF E2.
  void I16(int value) { U16(static_cast<uint16_t>(value)); }
  void U32(uint32_t value) {
    U16(value >> 16);
    U16(value & 0xFFFF);
  }
  void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
  void Raw(const Bytes& raw) { bytes.insert(bytes.end(), raw.begin(), raw.end()); }
  // A text field of these versions: u16 length and the bytes, no encoding.
  void Text(const std::string& text) {
    U16(static_cast<uint16_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
  }
  void LittleI32(int32_t value) {
    // The shift works on the unsigned value, so a negative number is split by its bits; 40 gives
    // 28 00 00 00.
    for (int i = 0; i < 4; ++i) U8(static_cast<uint32_t>(value) >> (8 * i));
  }
};

// A style record is 132 bytes whatever the name's length: 64 for the name and 68 after it.
void WriteStyle(Out& out, const std::string& name) {
  Bytes field(64);
  // At most 63 characters are copied into the zeroed field, so a longer name is cut and the last
  // byte stays a terminator.
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 63), field.begin());
  out.Raw(field);
  out.LittleI32(40);  // height
  out.LittleI32(12);  // width
  for (int i = 0; i < 3; ++i) out.LittleI32(0);
  out.Zeros(8);
  // A face name without a terminator, as some files hold it.
  out.Raw(Bytes(32, 'F'));
  out.LittleI32(0);
  out.LittleI32(0);
}

// Used once at score level and once in each part. It takes 21 bytes before version 273, 17 for 273
// to 275, and nothing from 276 on.
void WriteObsoleteTable(Out& out, uint16_t v) {
  if (v > 275) return;
  out.Zeros(4);
  out.U16(1);
  out.Zeros(7 + (v < 273 ? 4 : 0) + 4);
}

// The tag must not be empty, since its last character is read below. The length byte is written as
// the element gives it and is not worked out from the body, so a test can set the two
// independently.
void WriteElement(Out& out, uint16_t v, const OldZidElement& e) {
  // Short tags are padded with spaces to four bytes and longer ones cut.
  for (size_t i = 0; i < 4; ++i) out.U8(i < e.tag.size() ? static_cast<uint8_t>(e.tag[i]) : ' ');
  out.U8(e.length);
  if (v >= 285) {
    out.U8(e.flags);
    out.I16(e.shift);
  } else {
    // Before 285 there is no flags byte and the shift shrinks to its low byte, which makes the
    // header two bytes shorter.
    out.U8(static_cast<uint8_t>(e.shift));
  }
  // "not~" and "bea~" go straight from header to body, while "tie-" still has its eight rectangle
  // bytes.
  if (e.tag.back() != '~' && e.tag.back() != '^') {
    for (int16_t value : e.rectangle) out.I16(value);
  }
  out.Raw(e.body);
}

// Order matters here: edges, area size, text table size, the records, and last the table's own
// bytes.
void WriteStaffLine(Out& out, uint16_t v, const OldZidStaffLine& line) {
  out.Zeros(2);
  for (uint16_t x : {line.x0, uint16_t{0}, line.x2, uint16_t{0}}) out.U16(x);
  if (v > 278) out.Zeros(2);
  out.Zeros(4);
  out.Zeros(6);
  // The area counts the length bytes of every record, the trailing ones too.
  unsigned area = 0;
  // Before 285 only the low seven bits of a length byte count towards the area.
  for (const OldZidElement& e : line.elements) area += v < 285 ? (e.length & 0x7F) : e.length;
  unsigned trailing = area;
  for (const OldZidElement& e : line.trailing) trailing += v < 285 ? (e.length & 0x7F) : e.length;
  // The stored size is one less than the sum. Eleven records of length 20 give 220 and store 219;
  // one more trailing record of 20 would store 239. A line without records stores 0.
  out.U16(line.trailing.empty() ? (area > 0 ? area - 1 : 0) : trailing - 1);
  // The table's size stands before the records and its bytes after them, so both conditions must
  // keep the same threshold.
  if (v > 265) out.U16(static_cast<uint16_t>(line.textTable.size()));
  for (const OldZidElement& e : line.elements) WriteElement(out, v, e);
  for (const OldZidElement& e : line.trailing) WriteElement(out, v, e);
  if (v > 265) out.Raw(line.textTable);
}

void WritePage(Out& out, uint16_t v, const OldZidPage& page) {
  out.Zeros(2);
  // The page's dpi is the fourth of eleven words; the others stay the same for every page.
  for (uint16_t value : {uint16_t{0}, uint16_t{0}, uint16_t{0}, page.dpi, uint16_t{0}, uint16_t{2480},
                         uint16_t{3508}, uint16_t{100}, uint16_t{100}, uint16_t{100}, uint16_t{100}}) {
    out.U16(value);
  }
  out.Text(page.image);
  out.U16(page.imagePage);
  out.U16(static_cast<uint16_t>(page.lines.size()));
  for (const OldZidLine& line : page.lines) {
    out.Zeros(6);
    // This is the only count written for the line. The staff lines below have none of their own,
    // so there must be as many of them as entries.
    out.U16(static_cast<uint16_t>(line.entries.size()));
    for (const OldZidEntry& entry : line.entries) {
      out.U8(entry.staff);
      out.U8(0);
      out.U8(entry.size);
      out.Zeros(4);
      // An entry takes 15 bytes before version 273 and 11 from then on.
      if (v < 273) out.Zeros(4);
      out.U16(entry.gap);
      out.U16(0);
    }
    out.Zeros(10);
    for (const OldZidStaffLine& staffLine : line.staffLines) WriteStaffLine(out, v, staffLine);
  }
}

void WritePart(Out& out, uint16_t v, const OldZidPart& part) {
  out.Zeros(26);
  WriteObsoleteTable(out, v);
  out.Zeros(4);
  out.U16(static_cast<uint16_t>(part.staves.size()));
  // Staves are written in two passes: first the fixed-size fields of every staff, then the names.
  // Merging the loops would change the layout for parts with more than one staff.
  for (const OldZidStaff& staff : part.staves) {
    out.Zeros(3);
    for (uint8_t program : staff.programs) out.U8(program);
    if (v < 273) out.Zeros(4);
    out.U16(0);
    out.U16(staff.bracketFlags);
  }
  for (const OldZidStaff& staff : part.staves) {
    if (v >= 276) out.I16(staff.templateIndex);
    out.Text(staff.name);
    out.Text(staff.shortName);
  }
  // Forty blocks of 36 bytes from version 288 (1440 in all), of 32 bytes for 276 to 287 (1280),
  // and none earlier.
  if (v > 275) out.Zeros((v >= 288 ? 36 : 32) * 40);
  if (v > 281) out.Zeros(3);
  if (v > 282) out.Zeros(1);
  out.Text(part.name);
  out.Text("");
  out.U16(static_cast<uint16_t>(part.pages.size()));
  for (const OldZidPage& page : part.pages) WritePage(out, v, page);
}

}  // namespace

std::vector<uint8_t> OldZidElementBytes(uint16_t version, const OldZidElement& element) {
  Out out;
  WriteElement(out, version, element);
  return out.bytes;
}

// Writes the whole file in one forward pass. Counts are taken from the vectors' sizes, cut to 16
// bits, and no earlier byte is patched later.
std::vector<uint8_t> OldZidBytes(const OldZidFile& f) {
  const uint16_t v = f.version;
  Out out;
  out.U32(0x5A494420);
  out.U16(v);
  // Versions up to 266 have no style block, not even its count, so styleNames is ignored for them.
  if (v > 266) {
    out.U16(static_cast<uint16_t>(f.styleNames.size()));
    for (const std::string& name : f.styleNames) WriteStyle(out, name);
  }
  out.U16(static_cast<uint16_t>(f.staffSizes.size()));
  for (int16_t size : f.staffSizes) {
    out.U16(0);
    out.I16(size);
  }
  out.U16(1);  // instruments
  out.U16(0);
  out.U16(0);
  out.Text("Piano");
  out.Text("Pno.");
  out.U16(0);  // program
  if (v < 276) out.Zeros(4);
  out.U16(0);
  out.U32(0);
  // Three cases: nothing up to 291, the style's text for 292 to 295, and a plain zero word from
  // 296. At version 299 a drumStyle that was set is therefore not written.
  if (v > 295) {
    out.U16(0);
  } else if (v >= 292) {
    out.Text(f.drumStyle);
  }
  out.Zeros(22);
  WriteObsoleteTable(out, v);
  // The part count comes here, well ahead of the parts, which follow only after the remaining
  // score-wide blocks.
  out.U16(static_cast<uint16_t>(f.parts.size()));
  out.Text(f.title);
  out.Text(f.composer);
  if (v > 285) out.U16(0);
  out.U16(0);
  if (v > 264) out.U16(0);
  if (v > 270) {
    out.U16(3);
    out.Zeros(3);
  }
  // Together with the next line this adds 518 zero bytes for versions 276 to 286 and 551 from 287.
  if (v > 275) out.Zeros(518);
  if (v > 286) out.Zeros(33);
  for (const OldZidPart& part : f.parts) WritePart(out, v, part);
  return out.bytes;
}

namespace old_zid {

Bytes Barline(uint8_t type, uint8_t ending, uint8_t count) { return {0, 0, 0, 0, type, 0, ending, count}; }

Bytes Clef(uint8_t clefByte) { return {clefByte, 0}; }

Bytes Key(uint8_t code, uint8_t count) { return {0, 0, 0, 0, code, count, 0}; }

Bytes Time(uint8_t numerator, uint8_t denominator) { return {0, 0, numerator, denominator}; }

// Six bytes up to version 265 and eight from 266. The older form drops textKey, in step with the
// text table, which WriteStaffLine also leaves out up to 265.
Bytes TimeColumn(uint16_t v, uint16_t textKey) {
  Out out;
  out.Zeros(6);
  if (v >= 266) out.U16(textKey);
  return out.bytes;
}

// The body grows with the version: 9 bytes before 273, 12 up to 288, 15 up to 292, 16 up to 295
// and 20 from 296.
Bytes Stem(uint16_t v, uint8_t code, uint8_t dots, uint8_t flags, uint8_t voice, std::array<uint8_t, 6> marks) {
  Out out;
  for (uint8_t b : {code, dots, flags, voice, uint8_t{0}, marks[0]}) out.U8(b);
  // Only marks[0] survives before 273; the other five are replaced by two zero bytes.
  if (v < 273) {
    out.Zeros(2);
  } else {
    for (size_t i = 1; i < 6; ++i) out.U8(marks[i]);
    if (v > 288) out.Zeros(3);
  }
  out.Zeros(1);
  if (v > 292) out.Zeros(1);
  if (v >= 296) out.Zeros(4);
  return out.bytes;
}

// Six bytes up to version 273, eight for 274 to 289, and nine from 290.
Bytes Note(uint16_t v, uint8_t step, uint8_t accidental) {
  Out out;
  for (uint8_t b : {uint8_t{0}, step, uint8_t{0}, uint8_t{0}, accidental}) out.U8(b);
  out.Zeros(v < 290 ? 1 : 2);
  if (v > 273) out.Zeros(2);
  return out.bytes;
}

Bytes Beam(uint16_t v, uint16_t link) {
  Out out;
  out.U16(link);
  out.Zeros(2);
  if (v >= 280) out.Zeros(4);
  return out.bytes;
}

// Same byte order as Out::U16, so the link matches the one Beam wrote. The size does not depend on
// the version.
Bytes BeamEnd(uint16_t link) { return {static_cast<uint8_t>(link >> 8), static_cast<uint8_t>(link), 0, 0}; }

Bytes Arc(uint16_t v, const std::string& tag, uint16_t link, std::array<int16_t, 8> points, int16_t voice) {
  const bool slur = tag == "slur" || tag == "slu-";
  Out out;
  out.U16(link);
  out.U8(0);
  for (int16_t value : points) out.I16(value);
  out.Zeros(4);
  // Slurs gain the voice at 291 but ties only at 294, so versions 291 to 293 give 25 bytes for a
  // slur and 23 for a tie. Tags other than the two slur ones take the tie's path.
  if (slur ? v >= 291 : v >= 294) out.I16(voice);
  if (slur && v > 294) out.U8(0);
  return out.bytes;
}

Bytes Tuplet(uint16_t v, uint16_t link, uint8_t n, uint8_t m) {
  Out out;
  out.U16(link);
  out.Zeros(2);
  if (v > 279) out.Zeros(4);
  out.U8(n);
  out.U8(m);
  out.Zeros(4);
  return out.bytes;
}

Bytes TupletEnd(uint16_t link) {
  Out out;
  out.U16(link);
  out.Zeros(6);
  return out.bytes;
}

// Three bytes up to 289, four at 290, and six from 291, when the voice joins.
Bytes Hairpin(uint16_t v, uint16_t link, uint8_t kind, int16_t voice) {
  Out out;
  out.U16(link);
  out.U8(kind);
  if (v >= 290) out.U8(0);
  if (v >= 291) out.I16(voice);
  return out.bytes;
}

Bytes LineSpan(uint16_t v, const std::string& tag, uint16_t link, uint16_t kind, int16_t voice) {
  Out out;
  out.U16(link);
  out.U16(0);
  // The kind is a single byte before 278, so only its low eight bits are kept there.
  if (v < 278) {
    out.U8(kind);
  } else {
    out.U16(kind);
  }
  // The optional fields depend on the tag: at version 291 "cres" takes both this word and the
  // voice (10 bytes), "acct" only the word and "all8" only the voice (8 bytes each).
  if ((tag == "cres" || tag == "acct") && v > 289) out.U16(0);
  if (tag == "ritt" && v > 296) out.U16(0);
  if ((tag == "cres" || tag == "all8") && v >= 291) out.I16(voice);
  return out.bytes;
}

Bytes Trill(uint16_t v, uint16_t link, uint8_t kind, int16_t voice) {
  Out out;
  out.U16(link);
  out.U8(kind);
  // The filler byte comes one version later than the voice, so at 291 the voice follows the kind
  // directly.
  if (v >= 292) out.U8(0);
  if (v >= 291) out.I16(voice);
  return out.bytes;
}

Bytes Text(uint16_t textKey) {
  Out out;
  out.U16(textKey);
  out.U16(0);
  return out.bytes;
}

Bytes TempoMark(uint8_t noteValue, bool dotted, uint16_t beatsPerMinute) {
  Out out;
  // The dot is bit 8 of the word, above the note value: value 4 dotted is 0x0104.
  out.U16(static_cast<uint16_t>((dotted ? 0x100 : 0) | noteValue));
  out.U16(beatsPerMinute);
  return out.bytes;
}

Bytes Tempo(uint16_t v, uint8_t kind) {
  Out out;
  out.U8(kind);
  out.U8(0);
  if (v > 289) out.U32(0);
  return out.bytes;
}

Bytes Dynamic(uint8_t kind) { return {kind, 0}; }

Bytes KindByte(uint8_t kind) { return {kind}; }

Bytes Arpeggio(uint16_t v, uint16_t link, bool play, uint8_t mode) {
  Out out;
  out.U16(link);
  out.Zeros(2);
  out.U8(play ? 1 : 0);
  if (v > 298) out.U8(mode);
  return out.bytes;
}

Bytes PedalLine(uint16_t v, uint16_t link, uint16_t steps, uint8_t kind) {
  Out out;
  out.U16(link);
  if (v < 275) {
    out.U8(steps);
  } else {
    out.U16(steps);
  }
  out.U8(kind);
  return out.bytes;
}

// From version 275 the order changes as well as the width: x moves to the front and the step index
// takes two bytes, making 7 bytes instead of 6.
Bytes PedalStep(uint16_t v, uint16_t link, uint16_t stepIndex, uint8_t kind, int16_t x) {
  Out out;
  if (v < 275) {
    out.U16(link);
    out.U8(stepIndex);
    out.U8(kind);
    out.I16(x);
  } else {
    out.I16(x);
    out.U16(link);
    out.U16(stepIndex);
    out.U8(kind);
  }
  return out.bytes;
}

Bytes Jump(uint8_t kind) { return {kind, 0}; }

// Table entries are low byte first, unlike the element bodies. "dolce" in an empty table fills
// bytes 0 to 5 with its terminator, so the entry lies at 6 and its offset is 5 + 1 + 6 = 12.
size_t AddText(std::vector<uint8_t>& table, const std::string& text, uint16_t style) {
  table.insert(table.end(), text.begin(), text.end());
  table.push_back(0);
  // The back-offset counts from the entry to the text's start, plus 6.
  const auto offset = static_cast<uint16_t>(text.size() + 1 + 6);
  const size_t entry = table.size();
  table.insert(table.end(), {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
                             static_cast<uint8_t>(style), static_cast<uint8_t>(style >> 8)});
  return entry;
}

// Lays out the first syllable's end byte, its text, then a 4, an end byte and the text for each
// further syllable, and a closing zero.
size_t AddLyrics(std::vector<uint8_t>& table, const std::vector<std::pair<std::string, uint8_t>>& syllables) {
  size_t length = 0;
  for (size_t i = 0; i < syllables.size(); ++i) {
    const auto& [text, end] = syllables[i];
    if (i == 0) {
      // This byte lies before the text's start and is left out of length. For "Hal" and "lo"
      // length is 3 + 2 + 2 = 7 and the offset 14; the entry minus 8 is the "H".
      table.push_back(end);
    } else {
      table.push_back(4);
      table.push_back(end);
      length += 2;
    }
    table.insert(table.end(), text.begin(), text.end());
    length += text.size();
  }
  table.push_back(0);
  const auto offset = static_cast<uint16_t>(length + 1 + 6);
  const size_t entry = table.size();
  table.insert(table.end(), {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8), 1, 0});
  return entry;
}

}  // namespace old_zid

namespace {

using namespace old_zid;

// Flags, shift and length keep their defaults, so each sample record counts 20 towards its line's
// area.
OldZidElement E(std::string tag, std::vector<uint8_t> body, std::array<int16_t, 4> rectangle = {0, 0, 0, 0}) {
  OldZidElement e;
  e.tag = std::move(tag);
  e.body = std::move(body);
  e.rectangle = rectangle;
  return e;
}

// A chord of one or more heads at x, stem up, in voice 0.
void AddChord(std::vector<OldZidElement>& out, uint16_t v, int16_t x, uint8_t code, std::vector<uint8_t> steps,
              std::array<uint8_t, 6> marks = {}) {
  // The stem record comes first and its heads directly after it. The heads have no rectangle, so x
  // shows only in the stem's box.
  out.push_back(E("stem", Stem(v, code, 0, 0x08, 0, marks), {x, -30, static_cast<int16_t>(x + 14), 50}));
  for (uint8_t step : steps) out.push_back(E("not~", Note(v, step)));
}

OldZidStaffLine UpperFirstLine(uint16_t v) {
  OldZidStaffLine line;
  std::vector<uint8_t> table;
  // Both texts go in before a key is taken. "dolce" has its entry at 6, the lyrics at 19, and the
  // finished table is 23 bytes, so KeyOf gives 17 and 4; adding a text later would make both keys
  // stale.
  const size_t dolce = AddText(table, "dolce", 2);
  const size_t words = AddLyrics(table, {{"Hal", 0xC}, {"lo", 0xF}});
  auto& e = line.elements;
  e.push_back(E("sbeg", {}, {0, 0, 0, 80}));
  e.push_back(E("clef", Clef(1), {10, -10, 40, 90}));
  e.push_back(E("kysg", Key(16, 2), {45, 0, 70, 80}));
  e.push_back(E("tmsg", Time(4, 4), {75, 0, 95, 80}));
  e.push_back(E("temk", TempoMark(4, false, 100), {200, -70, 260, -50}));
  e.push_back(E("vrte", TimeColumn(v, v > 265 ? KeyOf(table, words) : 0), {200, 0, 215, 80}));
  AddChord(e, v, 200, 4, {128, 132}, {0x80, 0, 0, 0, 0x03, 0});
  e.push_back(E("vrte", TimeColumn(v), {400, 0, 415, 80}));
  AddChord(e, v, 400, 5, {133});
  // Link numbers pair opening and closing records: 1 for the beam, 2 for the tie, 3 for the
  // tuplet. The slur (4) and the "cres" line (5) are single records with no closing one.
  e.push_back(E("beam", Beam(v, 1), {400, -30, 560, -20}));
  e.push_back(E("tieb", Arc(v, "tieb", 2, {400, 50, 450, 60, 500, 60, 550, 50}), {400, 45, 550, 65}));
  e.push_back(E("vrte", TimeColumn(v), {550, 0, 565, 80}));
  AddChord(e, v, 550, 5, {133});
  e.push_back(E("bea~", BeamEnd(1)));
  e.push_back(E("tie-", Arc(v, "tie-", 2, {400, 50, 450, 60, 500, 60, 550, 50}), {400, 45, 550, 65}));
  e.push_back(E("vrte", TimeColumn(v), {750, 0, 765, 80}));
  // Flags 0 make this a rest, so no "not~" record follows.
  e.push_back(E("stem", Stem(v, 3, 0, 0, 0), {750, 30, 770, 40}));
  e.push_back(E("barl", Barline(134), {1100, 0, 1104, 80}));
  e.push_back(E("dyns", Dynamic(4), {1250, 100, 1280, 120}));
  e.push_back(E("text", Text(v > 265 ? KeyOf(table, dolce) : 0), {1300, -50, 1400, -30}));
  e.push_back(E("cres", LineSpan(v, "cres", 5, 1, 0), {1250, 100, 1700, 120}));
  e.push_back(E("slur", Arc(v, "slur", 4, {1250, -40, 1350, -60, 1550, -60, 1650, -40}, 0), {1250, -60, 1650, -40}));
  e.push_back(E("vrte", TimeColumn(v), {1250, 0, 1265, 80}));
  AddChord(e, v, 1250, 5, {130});
  e.push_back(E("tupl", Tuplet(v, 3, 3, 2), {1250, -50, 1460, -40}));
  e.push_back(E("vrte", TimeColumn(v), {1350, 0, 1365, 80}));
  AddChord(e, v, 1350, 5, {131});
  e.push_back(E("vrte", TimeColumn(v), {1450, 0, 1465, 80}));
  AddChord(e, v, 1450, 5, {132});
  e.push_back(E("tup~", TupletEnd(3)));
  e.push_back(E("vrte", TimeColumn(v), {1650, 0, 1665, 80}));
  AddChord(e, v, 1650, 3, {134});
  e.push_back(E("send", {}, {2300, 0, 2300, 80}));
  if (v > 265) line.textTable = table;
  return line;
}

// Shares the upper staff's column positions at 200 and 1250 and its barline at 1100, so the two
// staves line up.
OldZidStaffLine LowerFirstLine(uint16_t v) {
  OldZidStaffLine line;
  auto& e = line.elements;
  e.push_back(E("sbeg", {}, {0, 0, 0, 80}));
  e.push_back(E("clef", Clef(2), {10, 0, 40, 60}));
  e.push_back(E("kysg", Key(16, 2), {45, 0, 70, 80}));
  e.push_back(E("tmsg", Time(4, 4), {75, 0, 95, 80}));
  e.push_back(E("vrte", TimeColumn(v), {200, 0, 215, 80}));
  // Written out instead of through AddChord because the box differs from the one AddChord derives
  // from x.
  e.push_back(E("stem", Stem(v, 2, 0, 0x08, 0), {200, 20, 220, 40}));
  e.push_back(E("not~", Note(v, 126)));
  e.push_back(E("barl", Barline(134), {1100, 0, 1104, 80}));
  e.push_back(E("vrte", TimeColumn(v), {1250, 0, 1265, 80}));
  e.push_back(E("stem", Stem(v, 2, 0, 0, 0), {1250, 20, 1270, 30}));
  e.push_back(E("send", {}, {2300, 0, 2300, 80}));
  return line;
}

OldZidStaffLine UpperSecondLine(uint16_t v) {
  OldZidStaffLine line;
  auto& e = line.elements;
  e.push_back(E("sbeg", {}, {0, 0, 0, 80}));
  e.push_back(E("clef", Clef(1), {10, -10, 40, 90}));
  e.push_back(E("vrte", TimeColumn(v), {200, 0, 215, 80}));
  AddChord(e, v, 200, 2, {129, 131});
  e.push_back(E("barl", Barline(135, 0x01, 1), {1100, 0, 1104, 80}));
  e.push_back(E("vrte", TimeColumn(v), {1250, 0, 1265, 80}));
  e.push_back(E("stem", Stem(v, 12, 0, 0, 0), {1250, 20, 1400, 40}));
  e.push_back(E("barl", Barline(132, 0x10, 0), {2300, 0, 2304, 80}));
  e.push_back(E("send", {}, {2300, 0, 2300, 80}));
  return line;
}

}  // namespace

// The element bodies are laid out here for the given version. Changing the version field of the
// returned file afterwards would leave bodies that no longer fit the headers OldZidBytes writes.
OldZidFile OldSampleFile(uint16_t version) {
  OldZidFile file;
  file.version = version;
  file.title = "Old chorale";
  file.composer = "Anon.";
  OldZidPart part;
  part.name = "Piano";
  part.staves = {OldZidStaff{"Right", "R.", {0, 0, 0, 0}, 7, -1}, OldZidStaff{"Left", "L.", {0, 0, 0, 0}, 7, -1}};
  OldZidPage page;
  OldZidLine first;
  first.entries = {{0, 0, 150}, {1, 0, 150}};
  first.staffLines = {UpperFirstLine(version), LowerFirstLine(version)};
  OldZidLine second;
  // Only staff 0 has an entry, so this line holds a single staff line although the part has two
  // staves.
  second.entries = {{0, 0, 150}};
  second.staffLines = {UpperSecondLine(version)};
  page.lines = {first, second};
  part.pages = {page};
  file.parts = {part};
  return file;
}
