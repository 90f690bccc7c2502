#pragma once
// The spacing edits of the Line/Staff Spacing window: the spacings of a
// line's staves and of its system, and the same for every system of the
// part, in one step "Change spacing" that stays open while the window shows
// its values, so that each change the window previews replaces the one
// before it; the step is kept when the user confirms and taken back when
// not.

#include <cstdint>
#include <vector>

class CEditTransaction;
class CPageLine;
class CPart;

// One staff row's spacing: the space above and below it and the distance
// of its lines.
struct TRowSpacing {
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t line = 0;
};

// The "Change spacing" step a window holds open while it previews.
class CSpacingStep {
 public:
  // Opens the step unless it is open.
  void Open(CEditTransaction& transaction);
  // Takes back what the open step holds and closes it.
  void Drop(CEditTransaction& transaction);
  // Closes the open step into the history.
  void Keep(CEditTransaction& transaction);
  bool IsOpen() const { return m_open; }

 private:
  bool m_open = false;
};

// The line's rows take their spacings (one entry a row; rows beyond the
// entries keep theirs), the line its gap to the system above and the extra
// space at its top; with fromLineOn the gap and the staves' spacings hold
// from this line to the part's end.
void ApplyLineSpacing(CEditTransaction& transaction, CPageLine& line, const std::vector<TRowSpacing>& rows,
                      int32_t verticalGap, int32_t extraTop, bool fromLineOn);

// Every system of the part takes the line's spacing: the part's first line
// the gap (from it to the end), every staff of the line its row's spaces and
// line distance throughout.
void CopySpacingToAllSystems(CEditTransaction& transaction, CPart& part, const CPageLine& line, int32_t verticalGap);
