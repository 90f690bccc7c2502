#pragma once
// The ledger lines of one stave above or below it between two columns: the
// first line one spacing beyond the outer staff line, the further lines
// followed outwards one spacing at a time, grouped into one stack a column
// of notes.

#include <vector>

#include "recognition/page/LocRect.h"
#include "recognition/page/WinRect.h"

class CLocPage;
class CStaveParams;
struct TStaffLines;

// A piece of ledger line: its rectangle, the mean of its slabs' centre rows,
// and the row of the line it was expected from.
struct LedgerSegment {
  TLocRect rect;
  int measuredRow = 0;
  int referenceRow = 0;
  // The rectangles united, the rows averaged.
  void Merge(const LedgerSegment& other);
};

// Each line as (x, measured row, width, 1), from the stave outwards.
using TLedgerStack = std::vector<TLocRect>;

class TLedgerLineFinder {
 public:
  explicit TLedgerLineFinder(const CLocPage& page) : m_page(page) {}

  // Appends the stacks of ledger lines between columns a and b, above the
  // stave or below it, to out.
  void FindLedgerLines(int a, int b, bool above, const CStaveParams& params, std::vector<TLedgerStack>& out) const;

  // The line in the window: the two-row slabs more than 700 per mille black.
  bool FindLinePiece(const TLocRect& window, LedgerSegment& piece) const;
  void FindFirstLines(int a, int b, bool above, const CStaveParams& params,
                      std::vector<LedgerSegment>& segments) const;
  void FindFurtherLines(const CStaveParams& params, std::vector<LedgerSegment>& segments) const;
  // Not one spacing from its reference, off the page, or reaching the
  // neighbouring stave's outer line: no ledger line of this stave.
  bool IsOwnLedgerLine(const LedgerSegment& piece, const CStaveParams& params) const;
  static void GroupIntoStacks(const std::vector<LedgerSegment>& segments, std::vector<TLedgerStack>& stacks);

 private:
  const CLocPage& m_page;
};

// The places beside a stem where heads sit, in a band of rows and columns
// (right and bottom inclusive) given the stave's lines at its centre column:
// the staff lines and, beyond the stave, every line one spacing on, at the
// row of the ledger line seen there or where one would be. Up to maximum
// positions from the top down, the step code of the highest, and the box of
// the ledger lines seen outside the exclusion rectangle, whose count is the
// answer. A band under four pixels wide or high holds nothing.
int FindLedgerLines(const CLocPage& page, const RECT& band, const TStaffLines& lines, int* positions, int& count,
                    int& topStep, RECT& found, int maximum, const RECT& exclusion, const CStaveParams& params);
