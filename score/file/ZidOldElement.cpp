/*
 * Reads one element record of the old format and turns its pixel distances into layout units. Read
 * takes the header first, because the tag found there decides whether a rectangle follows and
 * which fields ReadBody expects. The reader's version then settles which fields are present and
 * how wide they are, so the order of reads and skips is the format itself. Arcs older than version
 * 266 get their points rebuilt from the stored ends and the rectangle. Two small functions at the
 * end translate the barline bytes that ReadBody stores.
 */
#include "score/file/ZidOldElement.h"

#include <cmath>

#include "score/file/ZidReader.h"
#include "score/model/Tags.h"

namespace {

// Stands in when the resolution passed in is zero or negative.
constexpr int32_t kDefaultDpi = 300;
// Layout units (1/360 mm) in an inch.
constexpr int64_t kUnitsPerInch = 9144;

bool IsOneOf(uint32_t tag, std::initializer_list<uint32_t> tags) {
  for (uint32_t t : tags) {
    if (t == tag) return true;
  }
  return false;
}

int32_t ScaledI16(CZidReader& reader, int32_t dpi) { return ScaleOldPixels(reader.ReadI16(), dpi); }

// Nearest integer with halves going up for a positive value; a negative one
// is truncated toward zero.
int32_t RoundArc(double v) { return static_cast<int32_t>(v > 0 ? std::floor(v + 0.5) : std::trunc(v)); }

}  // namespace

// The product is formed in 64 bits and the quotient cut off toward zero: at 300 dpi, 300 pixels
// give 9144 and 1 pixel gives 30, not 30.48.
int32_t ScaleOldPixels(int32_t value, int32_t dpi) {
  const int64_t d = dpi > 0 ? dpi : kDefaultDpi;
  return static_cast<int32_t>(int64_t{value} * kUnitsPerInch / d);
}

// The low byte of the tag is its last letter. Tags ending in '~' or '^', such as "not~" and
// "ped^", belong to another element and store no rectangle.
bool TOldElement::HasRectangle() const {
  const char last = static_cast<char>(tag & 0xFF);
  return last != '~' && last != '^';
}

// Returns the length the record states, not the number of bytes read here.
int TOldElement::Read(CZidReader& reader, int32_t dpi) {
  ReadHeader(reader, dpi);
  ReadBody(reader, dpi);
  return length;
}

// Before version 285 the header has no flags byte, its shift is a single unscaled byte, and the
// top bit of the length byte is not part of the length, so 0x85 means 5.
void TOldElement::ReadHeader(CZidReader& reader, int32_t dpi) {
  const bool tagged = reader.GetVersion() >= 285;
  tag = reader.ReadU32();
  length = tagged ? reader.ReadU8() : static_cast<uint8_t>(reader.ReadU8() & 0x7F);
  flags = tagged ? reader.ReadU8() : 0;
  shift = tagged ? ScaledI16(reader, dpi) : reader.ReadU8();
  if (!HasRectangle()) return;
  x1 = ScaledI16(reader, dpi);
  y1 = ScaledI16(reader, dpi);
  x2 = ScaledI16(reader, dpi);
  y2 = ScaledI16(reader, dpi);
}

// Reads the fields in file order and skips the bytes nothing here uses. A field that is absent in
// a version keeps the value it had, and an unlisted tag reads nothing. A changed width or skip
// shifts every later field of the record.
void TOldElement::ReadBody(CZidReader& reader, int32_t dpi) {
  const uint16_t v = reader.GetVersion();
  auto voiceWhen = [&](bool present) {
    if (present) voice = reader.ReadI16();
  };
  if (IsOneOf(tag, {MakeTag("acct"), MakeTag("all8"), MakeTag("cres"),
                    MakeTag("ritt")})) {
    link = reader.ReadU16();
    reader.Skip(2);
    kind = v < 278 ? reader.ReadU8() : reader.ReadU16();
    if (tag == MakeTag("cres") || tag == MakeTag("acct")) {
      if (v > 289) reader.Skip(2);
    }
    if (tag == MakeTag("ritt") && v > 296) reader.Skip(2);
    voiceWhen((tag == MakeTag("cres") || tag == MakeTag("all8")) && v >= 291);
  } else if (IsOneOf(tag, {MakeTag("acc^"), MakeTag("all^"), MakeTag("cre^"),
                           MakeTag("rit^")})) {
    reader.Skip(6);
    if (v < 278) reader.Skip(1);
    if (v > 283) reader.Skip(2);
    if ((tag == MakeTag("cre^") || tag == MakeTag("acc^")) && v > 289) reader.Skip(2);
    if (tag == MakeTag("rit^") && v > 296) reader.Skip(2);
    voiceWhen((tag == MakeTag("cre^") || tag == MakeTag("all^")) && v >= 291);
  } else if (IsOneOf(tag, {MakeTag("bowg"), MakeTag("brth"), MakeTag("fing"),
                           MakeTag("pedl")})) {
    kind = reader.ReadU8();
  } else if (IsOneOf(tag, {MakeTag("slur"), MakeTag("slu-"), MakeTag("tieb"),
                           MakeTag("tie-")})) {
    ReadArc(reader, dpi);
  } else if (tag == MakeTag("tmsg")) {
    reader.Skip(2);
    numerator = reader.ReadU8();
    denominator = reader.ReadU8();
  } else if (tag == MakeTag("tri-")) {
    reader.Skip(3);
    voiceWhen(v >= 291);
  } else if (tag == MakeTag("tril")) {
    link = reader.ReadU16();
    kind = reader.ReadU8();
    if (v >= 292) reader.Skip(1);
    voiceWhen(v >= 291);
  } else if (tag == MakeTag("tupl")) {
    link = reader.ReadU16();
    reader.Skip(2);
    if (v > 279) reader.Skip(4);
    tupletN = reader.ReadU8();
    tupletM = reader.ReadU8();
    reader.Skip(4);
  } else if (tag == MakeTag("tup~")) {
    link = reader.ReadU16();
    reader.Skip(6);
  } else if (tag == MakeTag("vrte") || tag == MakeTag("grcn")) {
    reader.Skip(6);
    // Older columns have no key; 0 tells ConvertTimeColumn that there are no lyrics.
    textKey = v >= 266 ? reader.ReadU16() : 0;
  } else if (tag == MakeTag("temk")) {
    tempoNote = reader.ReadU16();
    beatsPerMinute = reader.ReadU16();
  } else if (tag == MakeTag("temp")) {
    kind = reader.ReadU8();
    reader.Skip(1);
    if (v > 289) reader.Skip(4);
  } else if (tag == MakeTag("text")) {
    textKey = reader.ReadU16();
    reader.Skip(2);
  } else if (IsOneOf(tag, {MakeTag("rept"), MakeTag("rep-"), MakeTag("dyn-")})) {
    reader.Skip(3);
    if (tag == MakeTag("dyn-")) {
      if (v >= 290) reader.Skip(1);
      voiceWhen(v >= 291);
    }
  } else if (tag == MakeTag("stem")) {
    code = reader.ReadU8();
    dots = reader.ReadU8();
    stemFlags = reader.ReadU8();
    stemVoice = reader.ReadU8();
    reader.Skip(1);
    articulation[0] = reader.ReadU8();
    // Before version 273 only the first articulation byte is taken, and the other five keep their
    // values.
    if (v < 273) {
      reader.Skip(2);
    } else {
      for (size_t i = 1; i < articulation.size(); ++i) articulation[i] = reader.ReadU8();
      if (v > 288) reader.Skip(3);
    }
    reader.Skip(1);
    if (v > 292) reader.Skip(1);
    if (v >= 296) reader.Skip(4);
  } else if (tag == MakeTag("arpg")) {
    link = reader.ReadU16();
    reader.Skip(2);
    playFlag = reader.ReadU8();
    if (v > 298) playMode = reader.ReadU8();
  } else if (tag == MakeTag("barl")) {
    reader.Skip(4);
    barlineType = reader.ReadU8();
    reader.Skip(1);
    endingByte = reader.ReadU8();
    endingCount = reader.ReadU8();
  } else if (tag == MakeTag("beam")) {
    link = reader.ReadU16();
    reader.Skip(2);
    if (v >= 280) reader.Skip(4);
  } else if (tag == MakeTag("bea~")) {
    link = reader.ReadU16();
    reader.Skip(2);
  } else if (tag == MakeTag("clef")) {
    clefByte = reader.ReadU8();
    reader.Skip(1);
  } else if (tag == MakeTag("dyna")) {
    link = reader.ReadU16();
    kind = reader.ReadU8();
    if (v >= 290) reader.Skip(1);
    voiceWhen(v >= 291);
  } else if (tag == MakeTag("dyns")) {
    kind = reader.ReadU8();
    reader.Skip(1);
  } else if (tag == MakeTag("guch")) {
    diagram.Read(reader);
  } else if (tag == MakeTag("kysg")) {
    reader.Skip(4);
    accidentalCode = reader.ReadU8();
    accidentalCount = reader.ReadU8();
    reader.Skip(1);
  } else if (tag == MakeTag("not~")) {
    reader.Skip(1);
    step = reader.ReadU8();
    reader.Skip(2);
    accidental = reader.ReadU8();
    reader.Skip(v < 290 ? 1 : 2);
    if (v > 273) reader.Skip(2);
  } else if (tag == MakeTag("ped^") || tag == MakeTag("ped~")) {
    // Before version 275 the offset comes last and the index is one byte; later it comes first and
    // the index has two. The old records are also retagged, since the converter acts only on
    // "ped^".
    if (v < 275) {
      link = reader.ReadU16();
      stepIndex = reader.ReadU8();
      kind = reader.ReadU8();
      pedalX = ScaledI16(reader, dpi);
      tag = MakeTag("ped^");
    } else {
      pedalX = ScaledI16(reader, dpi);
      link = reader.ReadU16();
      stepIndex = reader.ReadU16();
      kind = reader.ReadU8();
    }
  } else if (tag == MakeTag("pedd")) {
    link = reader.ReadU16();
    stepCount = v < 275 ? reader.ReadU8() : reader.ReadU16();
    kind = reader.ReadU8();
  } else if (tag == MakeTag("repe")) {
    kind = reader.ReadU8();
    reader.Skip(1);
  }
}

// Slurs and ties share this layout but gained their voice at different versions, slurs at 291 and
// ties at 294.
void TOldElement::ReadArc(CZidReader& reader, int32_t dpi) {
  const uint16_t v = reader.GetVersion();
  const bool slur = tag == MakeTag("slur") || tag == MakeTag("slu-");
  link = reader.ReadU16();
  reader.Skip(1);
  for (TOldPoint& point : points) {
    point.x = ScaledI16(reader, dpi);
    point.y = ScaledI16(reader, dpi);
  }
  reader.Skip(4);
  if (slur ? v >= 291 : v >= 294) voice = reader.ReadI16();
  if (slur && v > 294) reader.Skip(1);
  if (v < 266) RebuildArcPoints();
}

// Uses points[2] and points[3] as the two ends and replaces all four points by start, two controls
// and end. It compares with y1, so the header must have been read.
void TOldElement::RebuildArcPoints() {
  const bool tie = tag == MakeTag("tieb") || tag == MakeTag("tie-");
  const TOldPoint p3 = points[2];
  const TOldPoint p4 = points[3];
  const bool f = p4.y == y1 || p3.y == y1;
  // If an end lies on the top edge of the rectangle, q0 becomes the right end, otherwise the left.
  // That direction gives dx its sign, and so makes the arc bend down in the first case and up in
  // the second.
  const bool fourFirst = (f && p3.x < p4.x) || (!f && p4.x < p3.x);
  const TOldPoint q0 = fourFirst ? p4 : p3;
  const TOldPoint q3 = fourFirst ? p3 : p4;
  TOldPoint c0;
  TOldPoint c3;
  // Ends that coincide have length 0, which would be divided by below; the control points then
  // keep their default values.
  if (!(q0 == q3)) {
    const double dx = static_cast<double>(q3.x) - q0.x;
    const double dy = static_cast<double>(q3.y) - q0.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // The helper point lies off the middle of the line by 0.4 of its length, and each control
    // point goes the fraction r of the way to it. A level slur from (0,0) to (520,0) has the
    // helper (260,-208) and r 0.25, giving controls (65,-52) and (455,-52).
    const double hx = static_cast<double>((int64_t{q0.x} + q3.x) / 2 + RoundArc(0.4 * dy));
    const double hy = static_cast<double>((int64_t{q0.y} + q3.y) / 2 - RoundArc(0.4 * dx));
    double r = (tie ? 140.0 : 130.0) / len;
    const double limit = tie ? 0.6 : 0.5;
    // Squeezes the range 0.1 to 1 into 0.1 to 0.5 for ties, so r 0.5 becomes about 0.28. The limit
    // of 0.6 is thus reached only by ties of length 140 or less.
    if (tie && r > 0.1 && r < 1) r = (r - 0.1) * 0.4 / 0.9 + 0.1;
    if (r >= limit) r = limit;
    c0 = {static_cast<int32_t>(q0.x + r * (hx - q0.x)), static_cast<int32_t>(q0.y + r * (hy - q0.y))};
    c3 = {static_cast<int32_t>(q3.x + r * (hx - q3.x)), static_cast<int32_t>(q3.y + r * (hy - q3.y))};
  }
  // Each end point keeps the control point computed beside it.
  const TOldPoint control3 = fourFirst ? c3 : c0;
  const TOldPoint control4 = fourFirst ? c0 : c3;
  if (f) {
    points = {p3, control3, control4, p4};
  } else {
    points = {p4, control4, control3, p3};
  }
}

// Several stored types share one kind, for example 132, 133 and 142 give 3. A type not listed
// falls back to 1.
int MapBarlineKind(uint8_t type) {
  switch (type) {
    case 131: case 146: return 2;
    case 132: case 133: case 142: return 3;
    case 134: case 136: case 143: return 4;
    case 135: case 137: case 144: return 5;
    case 138: case 139: case 140: case 145: return 6;
    default: return 1;
  }
}

// The low four bits name the first pass and count says how many follow on from it; pass n sets bit
// n - 1. First pass 2 with count 2 gives binary 110. The limit of 32 keeps the shift inside the
// mask, and a first pass or count of 0 gives an empty mask.
uint32_t OldEndingMask(uint8_t endingByte, uint8_t count) {
  const int first = endingByte & 0x0F;
  if (first == 0) return 0;
  uint32_t mask = 0;
  for (int pass = first; pass < first + count && pass <= 32; ++pass) mask |= uint32_t{1} << (pass - 1);
  return mask;
}
