#pragma once
// The sustain-pedal line below a stave: a thin horizontal line ending in
// hooks, broken by notches where the pedal is released and pressed again.
// The tracker measures a candidate, follows it through its notches and
// gives the whole line with its break columns.

#include <list>

#include "recognition/page/WinRect.h"

class CRleImage;
struct TStaveRecord;

class TPedalLineTracker {
 public:
  // End states.
  static constexpr int kPlainEnd = 0;
  static constexpr int kNoExtension = 1;
  static constexpr int kHook = 2;
  static constexpr double kAccept = 0.875;

  void Init(const CRleImage* page, const TStaveRecord* stave);
  // True when the candidate (right and bottom exclusive) is a pedal line
  // with an extended end or a break.
  bool Track(const RECT& candidate);

  const RECT& GetExtended() const { return m_extended; }
  const std::list<int>& GetBreaks() const { return m_breaks; }
  int GetLeftState() const { return m_leftState; }
  int GetRightState() const { return m_rightState; }

  // The stave's lines at the candidate's centre column end above it.
  bool IsBelowStave(const RECT& r) const;
  // How much of the candidate is a thin line, 1 for four spacings; the
  // measured line becomes the core and the extended rectangle.
  double CoreScore();
  // The core score, or with both ends extended a quarter each of it.
  double Score(bool coreOnly);

 private:
  // Follows a one-pixel line from its edge (left, or right exclusive) in
  // direction a over steps of a row, at most a row off the given row;
  // moves the edge, widens high and low by the rows stepped to and gives
  // the thin columns passed.
  int FollowSteps(int& edge, int a, int row, int& high, int& low) const;
  // Extends the end column e in direction a (-1 left, +1 right); 1 when the
  // end is a hook or a plain end, 0 when the line ends without either.
  int ExtendEnd(int& e, int& state, int a);
  // The row the walk from end column e starts on (the core's top row, or
  // the line's row there when that is white) and the lowest row the line
  // reaches there, at most k below the given one.
  void LineAtEnd(int e, int& r, int& lowest) const;
  // The core's row nearest its middle that is black at column x.
  int LineRowAt(int x) const;
  // The black run of column x in the row beside r, the one towards row
  // 'towards' tried first; false when both are white.
  bool StrokeBeside(int x, int r, int towards, int& runTop, int& runEnd) const;
  // The line continued beyond a hook in direction a.
  void FollowContinuation(int a, int depth);
  // The next black run of row y from column start on in direction a.
  bool PieceOnRow(int start, int a, int y, RECT& piece) const;
  bool TrackPiece(const RECT& piece, int a, int depth);
  bool IsLinePiece(const RECT& piece);
  // Ink between the hooks over the middle of a line without breaks that
  // stands clear of the line.
  bool HasMarkOverMiddle() const;
  int& StateOf(int a) { return a < 0 ? m_leftState : m_rightState; }

  const CRleImage* m_page = nullptr;
  const TStaveRecord* m_stave = nullptr;
  RECT m_candidate{};
  RECT m_core{};
  RECT m_extended{};
  std::list<int> m_breaks;
  int m_leftState = kNoExtension;
  int m_rightState = kNoExtension;
  int m_k = 0;
};
