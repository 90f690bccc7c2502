#pragma once
// The zigzag ornament beyond the end of a stem: a short wavy band whose
// upper and lower edges swing in step, with or without a stroke through its
// middle. The finder walks the stem's centre column away from the note from
// black run to black run, grows each piece of ink it meets into a blob, and
// scores how well the blob's edges zigzag. One finder a stem.

#include <cstdint>
#include <utility>
#include <vector>

#include "recognition/page/WinRect.h"

class CRleImage;
struct TPageBitmap;
struct TStaveRecord;

class CWavyMarkFinder {
 public:
  static constexpr int kNothing = 3;
  static constexpr int kPlain = 0;
  static constexpr int kStroked = 2;
  // The least score of a zigzag.
  static constexpr double kAccept = 0.89;

  // A plateau of one edge: columns [left, right) at row y.
  struct TFeature {
    int left = 0;
    int right = 0;
    int y = 0;
  };
  struct TFeatures {
    std::vector<TFeature> upperCrests;
    std::vector<TFeature> upperTroughs;
    std::vector<TFeature> lowerCrests;
    std::vector<TFeature> lowerTroughs;
  };

  CWavyMarkFinder(const CRleImage& image, const TStaveRecord& stave, const TPageBitmap& pageSize);

  // d < 1: up from the stem's top at its centre column; then, when nothing
  // was found there and d >= 0, down from its bottom. The blobs scored stay
  // remembered only with keep.
  bool FindAtStem(const RECT& stem, int d, int keep);
  // Up and down from the stem; failing both, from the chord's edge towards
  // d (-1 or 1) when that edge moved.
  bool FindAtStemOrChord(const RECT& stem, const RECT& chord, int d);
  // The chord's middle row becomes its edge towards d, which then moves out
  // to the furthest end of the black runs crossing that row.
  RECT ExtendChordEdge(const RECT& chord, int d) const;

  // After a successful search: kPlain or kStroked, the mark's bounds (right
  // exclusive) and whether it lay above the stem.
  int GetStatus() const { return m_status; }
  const RECT& GetRect() const { return m_rect; }
  int FoundUpwards() const { return m_foundUp; }

  // The walk along column x from row y0, a = -1 up or +1 down.
  bool SearchAlongColumn(int x, int y0, int a);
  // The first row of the next black run from y in direction a within
  // [low, high]; false when there is none.
  bool NextRunAlongColumn(int x, int& y, int a, int low, int high) const;
  // The blob of the black run of column x through y, into the column list.
  bool GrowBlob(int x, int y);
  bool ExtendBlob(int side);
  bool IsStaffLineRun(int x, int start, int end) const;
  // The y of the staff's top and bottom lines at column x; false without
  // lines there.
  bool OuterLinesAt(int x, int& top, int& bottom) const;
  // A stroke across the blob's middle found, and flattened out of the edges.
  bool FindMiddleStroke();
  double ScoreShape() const;
  // The plateaus of the column list's edges, and their cleaning.
  TFeatures BuildFeatures() const;
  void CleanFeatures(TFeatures& features) const;

  // For tests: the blob's columns, each (top, end) of its run, end exclusive.
  std::vector<std::pair<int16_t, int16_t>>& Columns() { return m_columns; }
  void SetBlobRect(const RECT& r) { m_rect = r; }

 private:
  int Spacing() const;

  int m_status = kNothing;
  RECT m_rect{};
  int m_foundUp = 0;
  const CRleImage& m_image;
  const TStaveRecord& m_stave;
  const TPageBitmap& m_pageSize;
  std::vector<std::pair<int16_t, int16_t>> m_columns;
  std::vector<RECT> m_visited;
};
