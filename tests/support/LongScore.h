#pragma once
// A long score for the tests and benchmarks of what an edit costs: one part
// of treble staves over many bar columns, each bar filled with chords of one
// head (four quarters in 4/4, or eighths in a metre of eighths), so that an
// edit that reaches too many bars shows in the count of notes the MIDI twin
// builds.
//
//   CVarentolio4Doc doc;                    // holding an empty score
//   CPart* part = BuildLongScore(doc, {.staves = 4, .bars = 32});
//
// Every staff starts with a treble clef, G major and a mezzo-forte; from
// keyAt on it is in F major and from dynamicAt on it plays piano. On the
// first staff the last chord of bar 2 is tied to the first of bar 3. The
// document's MIDI twin is attached; the document's history is left as it
// was.

#include <cstdint>

class CMeasure;
class CPart;
class CVarentolio4Doc;

struct TLongScoreShape {
  int32_t staves = 4;
  int32_t bars = 32;
  int32_t keyAt = 16;
  int32_t dynamicAt = 12;
  // Quarters when 4, else eighths, in a metre that they fill.
  int32_t chordsPerBar = 4;
};

// The bar whose last chord is tied on to the next bar, on the first staff.
constexpr int32_t kLongScoreTiedBar = 2;

CPart* BuildLongScore(CVarentolio4Doc& doc, const TLongScoreShape& shape);

// The measure of the part's staff in the bar column; null outside the grid.
CMeasure* LongScoreMeasure(const CPart& part, int32_t staff, int32_t bar);
