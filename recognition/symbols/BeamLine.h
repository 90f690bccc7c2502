#pragma once
// A beam line: the straight band of black that one beam draws between stems,
// described by its two end points, the thickness of one line, the number of
// lines stacked in the band and a line model y = (x - x0) * slope + y0 fitted
// to the traced edge of the band. Page pixels, y downwards. Where a product
// with the slope becomes an integer, 0.5 is added and the result truncated
// toward zero.

#include <cstdint>

#include "recognition/page/WinRect.h"

class CBeamChunkData;
class CLocPage;
class CStaveParams;
struct TLocSegment;

struct TLocBeamLine {
  TLocBeamLine() = default;
  explicit TLocBeamLine(CLocPage* aPage) : page(aPage) {}
  TLocBeamLine(const TLocSegment& seg, CLocPage* aPage);

  // Valid, one line through the two points; slope from them when x0 < x1,
  // else 0.
  void SetEnds(int ax0, int ay0, int ax1, int ay1, int aThickness);
  // The model's y at column x; y1 is not read.
  int GetYAt(int x) const;
  // Both ends moved along the line to the columns xa and xb.
  void MoveEnds(int xa, int xb);
  void UpdateSlopeFromEnds();
  // Slope and intercept become the mean of both lines, each weighted by its
  // length in x.
  void BlendSlope(const TLocBeamLine& other);
  // The left end first, and a band traced along its bottom edge turned into
  // one below its top edge (rows not above 0). Returns the thickness.
  int Normalize();
  // This stem end's line from the line traced to the left of the stem and the
  // one traced to its right; l takes r's slope into its own. Returns valid.
  int CombineSides(TLocBeamLine& l, TLocBeamLine& r);
  // 1, other merged into this line, when the two lie on one beam: close in x
  // and in y, of like thickness and slope, and joined by black when apart.
  int Join(const TLocBeamLine& other, int tolerance, CStaveParams* params);
  // At least five eighths black; a rectangle less than 3 wide or high always
  // is. One not wholly inside the page counts as white. The buffer receives
  // the row profile (one entry a row).
  bool IsMostlyBlack(const RECT& r, uint16_t* buffer) const;
  // Whether the rectangle (a head candidate) is joined to the line by solid
  // black, within two line spacings of it.
  bool IsFilledTowards(const RECT& r, CStaveParams* params) const;
  // The number of stacked lines set again from the band's total thickness and
  // the stave's beam thickness.
  void ReestimateLineCount(CStaveParams* params);
  // Slope and intercept from the mean of short windows along the traced edge
  // ys (sample k at x = start + k * dx) that agree with each other; n is cut
  // to where the edge leaves the line. Returns 1.
  int RefineSlope(int start, int dx, int& n, const int16_t* ys, CStaveParams* params);

  // The edge of the band that leaves (x, y) column by column in direction
  // dx: its top edge when the band lies below, else its bottom edge. One row
  // a column is appended to ys; the trace ends where the edge jumps.
  void TraceEdge(int x, int y, int dx, bool bandBelow, int& n, int16_t ys[], CStaveParams* params) const;
  // The number of lines stacked in the traced band and the thickness of one,
  // from the band's height in each column; n is cut where the band ends.
  bool CountBeamLines(int x, int dx, int& n, const int16_t ys[], CStaveParams* params);
  // The line traced from a stem end at (x, y) away from the stem toward
  // xLimit, the band lying toward yLimit. False, the line not valid, when
  // the band is shorter than a third of the stave height or unlike a beam.
  bool TraceFromStem(int x, int y, int xLimit, int yLimit, CStaveParams* params);

  int valid = 0;
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  // Of one line; negative while a band traced along its bottom edge (lying
  // above the traced edge) is handled.
  int thickness = 0;
  int lineCount = 0;
  double slope = 0;
  // The y at x = 0 of the least-squares fit; carried through fits and blends.
  double intercept = 0;
  // The score beam made for the line's candidate.
  CBeamChunkData* scoreSpan = nullptr;
  CLocPage* page = nullptr;
};

// Empty for reuse; the page and the score beam stay.
void ResetLineRecord(TLocBeamLine& line);
// The y at column x of the line through p with the slope.
int LineYAt(int x, const POINT& p, double slope);
// The vertical distance of a from the line through b with the slope.
int PointLineDistance(const POINT& a, const POINT& b, double slope);
bool AreSlopesSimilar(double s1, double s2);
// The least-squares line through (start + k * dx, ys[k]), k < n: out[0] the
// slope, out[1] the intercept; both 0 when fewer than one sample or the
// system is singular.
void FitLineLeastSquares(int start, int dx, int n, const int16_t* ys, double out[2]);
