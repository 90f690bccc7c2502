#pragma once
// The shape test of the measure-repeat sign: a thick slash rising to the
// right with a dot on each side, filling the middle two spaces of a
// five-line stave. Row by row the slash must move left going down and each
// dot must widen and narrow again, framed by the stave's lines.

#include "recognition/page/StaffLines.h"
#include "recognition/page/WinRect.h"

class CRleImage;
struct TPageBitmap;
struct TStaveTable;

class TMeasureRepeatTester {
 public:
  static constexpr int kMaxStave = 36;
  static constexpr double kAccept = 0.62;
  static constexpr double kStrong = 0.81;

  // The four flags of a pass over a space of the stave.
  struct TRowState {
    bool openingLine = true;
    bool dot = false;
    bool slash = false;
    bool closingLine = false;
  };
  // A row's black runs between the sign's ends: their number, the first's
  // and the last's start and end (end inclusive).
  struct TRowRuns {
    int count = 0;
    int firstStart = 0;
    int firstEnd = 0;
    int lastStart = 0;
    int lastEnd = 0;
  };

  TMeasureRepeatTester() = default;
  void Bind(const TPageBitmap* bitmap, const CRleImage* page, const TStaveTable* staves);

  // True when the rectangle (right and bottom exclusive) on the stave holds
  // the sign; weak when its score is below the strong level.
  bool Check(int stave, const RECT& rect);
  bool IsWeak() const { return m_weak; }
  double GetScore() const { return m_score; }
  // The sign's extent as the tests narrowed it, right and bottom inclusive.
  const RECT& GetRect() const { return m_rect; }

  // The stave has five lines and the rectangle lies in its middle two
  // spaces, give or take 0.15 of their height; the tester keeps both.
  bool CheckPosition(int stave, const RECT& rect);
  // A score the signs pass takes, weak below the strong level.
  static bool Accept(double score, bool& weak);
  bool CheckExtent();
  void SetRunLimits();
  // The second, middle and fourth lines moved onto the row of their line
  // that is blackest across the sign, at most a row away: on a page turned
  // by less than a degree the lines interpolated between the stave's
  // samples may lie a row off the ink, and a line may step a row within
  // the sign's width, while the passes must close on a full row.
  void SeatLines();
  double StrokeScore();

  // The run from start on, runs shorter than the gap limit absorbed:
  // 0 black, 1 white, -1 none.
  int NextRun(int& start, int& end, int row) const;
  TRowRuns RowRuns(int x0, int x1, int row) const;
  static double RunContinuity(int o, int previousLeft, int previousRight, int left, int right);
  double DotContinuity(int o, int previousLeft, int previousRight, int left, int right, int& c) const;
  static void UpdateRowState(TRowState& state, bool dotSeen, const TRowRuns& runs, int x0, int x1);

  int GetGapLimit() const { return m_gap; }
  int GetDotRowLimit() const { return m_dotRows; }
  int GetMinDotRows() const { return m_minDotRows; }
  void SetLimits(int gap, int dotRows, int minDotRows) { m_gap = gap, m_dotRows = dotRows, m_minDotRows = minDotRows; }

 private:
  // The black pixels of column x between the rows, both inclusive.
  int ColumnCount(int x, int top, int bottom) const;
  double PassScore(int first, int last, bool dotLeft, int& rows) const;

  int m_stave = 0;
  RECT m_rect{};
  const TPageBitmap* m_bitmap = nullptr;
  const CRleImage* m_page = nullptr;
  const TStaveTable* m_staves = nullptr;
  TStaffLines m_lines;
  int m_gap = 2;
  int m_dotRows = 2;
  int m_minDotRows = 3;
  bool m_weak = false;
  double m_score = 0;
};
