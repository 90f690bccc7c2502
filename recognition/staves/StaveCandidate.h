#pragma once
// The working records of stave detection: the line seeds found where staff
// lines cross the page's horizontal centre (or, for a stave that does not
// reach it, around the stave's own middle), and the stave candidates grouped
// from them, whose lines are followed outwards to their true ends.

#include <cstdint>

// One staff line as seen near the page centre, its ends grown along the runs.
// Right x is exclusive.
struct TLineSeed {
  int16_t leftX = 0;
  int16_t leftY = 0;
  int16_t rightX = 0;
  int16_t rightY = 0;
  int16_t centreStart = 0;  // the stretch found in the centre window
  int16_t centreEnd = 0;
  int16_t y = 0;
  int16_t firstY = 0;  // the first row of the band the seed came from
  int16_t slope = 0;   // in 1/1024, set when a candidate is built
  int16_t offCentre = 0;  // 1: seeded in its stave's own window, off the centre

  int Length() const { return rightX - leftX; }
};

constexpr int kSeedListEntries = 200;
// A list this full has run into something that is no music page.
constexpr int kSeedOverflow = 199;

// Seeds are entries 1 onwards in page order; count is the number of seeds
// plus 1 once seeds were collected (0 for none).
struct TLineSeedList {
  int16_t count = 0;
  int16_t meanLength = 0;
  int16_t countCopy = 0;
  int16_t spacing1 = 0;     // the most voted line spacing
  int16_t spacing2 = 0;     // the smaller of the two voted spacings, 0 with one
  int16_t minDistance = 0;  // below it two seeds are one line
  TLineSeed entries[kSeedListEntries] = {};

  int Seeds() const { return count > 1 ? count - 1 : 0; }
};

// A line of a candidate: points (x, y) stored as word pairs from word 4 to
// word 39. A trace starts with four points at words 18 to 25 (the seed's left
// end, its centre piece, its right end); following a left end prepends points
// below word 18, following a right end appends them up to word 39.
constexpr int kTraceWords = 40;
constexpr int kTraceFirstWord = 18;
// The seed word of a line put where a line vanished: it has no ink to find.
constexpr int16_t kVanishedLineSeed = -1;
constexpr int kTraceEndWord = 26;
constexpr int kTraceLowestWord = 4;
constexpr int kTraceCentreStart = 20;
constexpr int kTraceCentreEnd = 22;

struct TLineTrace {
  int16_t words[kTraceWords] = {};

  int16_t& First() { return words[0]; }
  int16_t& End() { return words[1]; }
  int First() const { return words[0]; }
  int End() const { return words[1]; }
  int16_t& Seed() { return words[2]; }
  int16_t& Slope() { return words[3]; }
  int X(int word) const { return words[word]; }
  int Y(int word) const { return words[word + 1]; }
  void SetPoint(int word, int x, int y) {
    words[word] = static_cast<int16_t>(x);
    words[word + 1] = static_cast<int16_t>(y);
  }
  int FirstX() const { return X(First()); }
  int FirstY() const { return Y(First()); }
  int LastX() const { return X(End() - 2); }
  int LastY() const { return Y(End() - 2); }
  // Twice the number of points.
  int PointWords() const { return End() - First(); }
  int Length() const { return LastX() - FirstX(); }
  // The seed's centre piece, as the trace started.
  int CentreY() const { return Y(kTraceCentreStart); }
  int CentreSum() const { return X(kTraceCentreStart) + X(kTraceCentreEnd); }
};

// The end of a line being followed, with the point next to it on the line.
struct TLineEnd {
  int x = 0;
  int y = 0;
  int neighbourX = 0;
  int neighbourY = 0;
};

// Where several lines of a candidate begin (or end) at one x.
struct TEndCluster {
  int16_t x = 0;
  int16_t lines = 0;
  int16_t slot = 0;  // a line of the cluster
};

constexpr int kCandidateSlots = 15;  // slot 0 is no line
constexpr int kCandidateStore = 37;

struct TStaveCandidate {
  int16_t firstSlot = 0;
  int16_t endSlot = 0;  // exclusive
  int16_t spacing = 0;
  TEndCluster starts[2];  // the leftmost cluster of line starts, then the next
  TEndCluster ends[2];    // the rightmost cluster of line ends, then the next
  TLineTrace lines[kCandidateSlots];

  int LineCount() const { return endSlot - firstSlot; }
};

// A trace of the seed with four points; the ends reach L further out when
// the centre piece lies within L/2 of them.
void BuildLineTrace(TLineTrace& trace, const TLineSeed& seed, int longLength);
// Keeps the seeds longer than the minimum, and the off-centre seeds longer
// than the smaller of it and offCentreMinimum; returns the new count.
int DropShortSeeds(TLineSeedList& list, int minimum, int offCentreMinimum = 0);
// The origin of the window in which a line is looked for near the line
// given: the page centre, or for a line seeded off the centre its own
// centre piece.
int LineBandOrigin(const TLineTrace& near, int width, int longLength);
// Slope in 1/1024 of the step (dx, dy), as all of stave detection measures it.
int SlopeOf(int dx, int dy);
