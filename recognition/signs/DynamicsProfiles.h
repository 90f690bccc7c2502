#pragma once
// Page reads of the dynamics tests: profiles that read the part of a
// rectangle beyond the page as empty, and run look-ups as half-open runs.

#include <vector>

class CRleImage;

struct TDynamicsRun {
  int start = 0;
  int end = 0;  // exclusive
  bool black = false;
  // Outside the page the look-ups answer an empty run.
  bool IsEmpty() const { return end <= start; }
  bool IsWhite() const { return !black && !IsEmpty(); }
};

// Entry i: black pixels of row top + i within columns [left, right).
std::vector<int> DynamicsRowProfile(const CRleImage& rle, int left, int top, int right, int bottom);
// Entry i: black pixels of column left + i within rows [top, bottom).
std::vector<int> DynamicsColumnProfile(const CRleImage& rle, int left, int top, int right, int bottom);
TDynamicsRun DynamicsRowRun(const CRleImage& rle, int x, int y);
TDynamicsRun DynamicsColumnRun(const CRleImage& rle, int x, int y);
// The first black row at or below y in column x; -1 when there is none.
int FirstInkBelow(const CRleImage& rle, int x, int y);
