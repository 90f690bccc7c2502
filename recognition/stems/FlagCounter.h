#pragma once
// The flags at the free end of a stem without beam: found along the ink
// right of the stem or by the short runs beside its end, counted where each
// meets the stem or by the flag net; and the purely geometric count of flag
// bands.

#include <cstdint>
#include <span>

#include "recognition/page/WinRect.h"

class CStaveParams;
struct TLocRect;
struct TPageState;

class CFlagCounter {
 public:
  // Reads the page's run-length page, its size and the localiser page's engine.
  explicit CFlagCounter(const TPageState& page) : m_page(&page) {}

  // The flags of a stem without beam (direction 1 when its free end is at its
  // top): how many, 0 when none, and their rectangle.
  int CountStemFlags(const RECT& stem, int direction, RECT& flag, const CStaveParams& params) const;
  int CountFlagsWhereTheyMeetTheStem(const RECT& stem, int direction, int S, std::span<const int16_t> widths,
                                     RECT& flag) const;
  int CountFlagsByNet(const RECT& stem, const RECT& found, int side) const;
  int CountRowsInkedAt(int x, int top, int bottom) const;
  int CountFlagBands(const RECT& stem, int direction, RECT& flag, const CStaveParams& params) const;
  // Entry i: the ink that continues right of column x in row first + i.
  void MeasureRightExtents(int x, int first, int last, int bound, std::span<int16_t> out) const;
  bool TraceFlag(RECT& flag, int peakRow, int peakWidth, int stemWidth, const CStaveParams& params, int direction,
                 const RECT& stem) const;
  bool FindNextFlag(int& position, int count, RECT& flag, std::span<const int16_t> values, const CStaveParams& params,
                    int stemWidth, int direction, const RECT& stem) const;
  int FindFlagsByProfile(const RECT& stem, int direction, RECT& flag, const CStaveParams& params,
                         std::span<const int16_t> values) const;
  // The first black run of each row of the area right of the stem, into
  // starts and ends (0 and 0 for none): true when a row has one.
  bool MeasureRunsBesideStem(const TLocRect& area, const RECT& stem, const CStaveParams& params,
                             std::span<int> starts, std::span<int> ends) const;
  bool FindFlagByRuns(const RECT& stem, int direction, RECT& flag, const CStaveParams& params) const;
  // Whether a shape the profile found lies wholly beside the last space of
  // the stem at its heads' end (direction 1: the free end at the top): a
  // head right of a stem down, which the count leaves out.
  static bool LiesBesideHeadEnd(const RECT& found, const RECT& stem, int direction, int S);

 private:
  const TPageState* m_page;
};
