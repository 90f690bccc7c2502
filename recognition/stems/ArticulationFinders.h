#pragma once
// The articulation marks of a chord: one region above it and one below for
// each kind of mark, each handed to the shape detector of that kind, which
// traces the mark in the runs of the run-length page.

#include "recognition/page/RleRect.h"

class CStaveParams;
struct TPageState;

class CArticulationFinder {
 public:
  // Reads the page's run-length page and its size.
  explicit CArticulationFinder(const TPageState& page) : m_page(&page) {}

  // Articulation marks above and below a chord (rectangle r; W the stave's
  // line weight, size a size value of the chord, the stave's top and bottom
  // line at the chord): each pair answers its flag bits and writes what it
  // found of each region into that region's output.
  int FindFermatas(const TRleRect& r, int W, int size, int topLine, int bottomLine, const CStaveParams& params,
                   TRleRect& above, TRleRect& below) const;
  int FindBowMarks(const TRleRect& r, int W, int size, int topLine, int bottomLine, const CStaveParams& params,
                   TRleRect& above, TRleRect& below) const;
  int FindAccents(const TRleRect& r, int W, int size, int topLine, int bottomLine, const CStaveParams& params,
                  TRleRect& above, TRleRect& below) const;
  int FindMarcatos(const TRleRect& r, int W, int size, int topLine, int bottomLine, const CStaveParams& params,
                   TRleRect& above, TRleRect& below) const;
  int FindTenutos(const TRleRect& r, int W, const CStaveParams& params, TRleRect& above, TRleRect& below) const;
  int FindStaccatos(const TRleRect& r, int W, const CStaveParams& params, TRleRect& above, TRleRect& below) const;
  // The shapes in a region: an accent open to the left; a wedge open
  // downwards (direction 0) or upwards (1); a bracket open downwards; an arc
  // with a dot open downwards (0) or upwards (1); a short line searched from
  // the chord outwards (direction 0 upwards, 1 downwards). The stroke
  // measures are -1 when the arms could not be told apart.
  bool DetectAccent(const TRleRect& region, int W, int size, const CStaveParams& params, TRleRect& out) const;
  bool DetectWedge(const TRleRect& region, int W, int size, const CStaveParams& params, int direction,
                   TRleRect& out, int& stroke) const;
  bool DetectBracket(const TRleRect& region, int W, int size, const CStaveParams& params, TRleRect& out) const;
  bool DetectFermata(const TRleRect& region, int W, int size, const CStaveParams& params, int direction,
                     TRleRect& out, int& stroke) const;
  bool DetectTenuto(const TRleRect& region, int W, int size, const CStaveParams& params, TRleRect& out,
                    int direction) const;
  // The row (column) whose black run through column x (row y), cut off at
  // the given side, is longest while shorter than the limit: mode 0 the
  // first such, 1 the last (for columns: below 0 the first, above 0 the
  // last, 0 the first found from the middle outwards). -1 when none.
  int FindLongestRowRunLeft(int x, int rowFrom, int rowTo, int mode, int limit) const;
  int FindLongestRowRunRight(int x, int rowFrom, int rowTo, int mode, int limit) const;
  int FindLongestColumnRunDown(int columnFrom, int columnTo, int y, int mode, int limit) const;
  int FindLongestColumnRunUp(int columnFrom, int columnTo, int y, int mode, int limit) const;

 private:
  const TPageState* m_page;
};
