#pragma once
// The edits of a score's structure that the windows make (the page set-up,
// the program's options, Part Linking, the System Manager), each one undo
// step under its command id. Their inputs are the score, where the window's
// selection stands (the part, the page line) and the values the window
// gathered; the windows gather the values and call these, and the tests
// call them alike.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "formatting/symbols/StaffRowTable.h"

class CEditTransaction;
class CPageLine;
class CPart;
class CScore;
class CStaff;
struct TPageLayout;

// "Document Page Setup": the layout into the current part, or into every
// part when allParts; a part whose layout is the same is left alone. True
// when a part changed (the step is then in the history).
bool ApplyPageSetup(CEditTransaction& transaction, CScore& score, const CPart& current, const TPageLayout& layout,
                    bool allParts);

// The score after the program's options changed: its bars numbered again,
// its bar columns and grids brought up to date, and, as one step without a
// name, every staff's clefs and forms as the options now ask.
void ApplyScoreOptions(CEditTransaction& transaction, CScore& score);

// "Relink parts": the rows of the line of the part go to the regular
// staves given in staff order (one a row) over the scope (a system scope
// code), and the part's staff data and span links follow, so that each
// staff's signatures, clefs and spans follow its measures also after undo
// and redo. False, with nothing done, for staves that are not one regular
// staff a row of the line.
bool RelinkParts(CEditTransaction& transaction, CPart& part, CPageLine& line, const std::vector<int32_t>& staves,
                 int32_t scope);

// "Merge systems": the line merged with the next line (next) or the
// previous one; a merge with the next line that fails takes back what it
// did. True when the lines were merged.
bool MergeSystems(CEditTransaction& transaction, CPageLine& line, bool next);

// "System manager changes": the rows' names and voices (with partNames,
// voices) into their staves and, with visibility, each row's voices
// (voicesShown, four flags a row) and staff (shown, one flag a row) shown or
// hidden over the scope from the current line. Hiding voices lays the part
// out again, so the current line is asked for before each step.
void ApplySystemManagerRows(CEditTransaction& transaction, const CStaffRowTable& rows, bool partNames, bool voices,
                            bool visibility, const std::vector<uint8_t>& shown,
                            const std::vector<std::array<uint8_t, 4>>& voicesShown,
                            const std::function<CPageLine*()>& currentLine, int32_t scope);

// "Create staff": a staff inserted into the part at the index, made like
// the model; the new staff, or null.
CStaff* CreateStaff(CEditTransaction& transaction, CPart& part, int32_t index, CStaff* model);

// "Delete staff": the staff deleted with the ossias that belong to it;
// false, with the staff kept, when the staff cannot go.
bool DeleteStaff(CEditTransaction& transaction, CStaff& staff);

// What the System Manager's "Apply to New" writes into the copy of the
// score: one entry a staff, by its place in the part.
struct TCollectedStaff {
  int32_t staffIndex = -1;
  TStaffRow row;
  uint8_t shown = 1;
  std::array<uint8_t, 4> voices{1, 1, 1, 1};
};

// "System manager changes" in the new copy of a score: each collected
// staff's row (names and voices) into the part's staff at its place and,
// with visibility, the staves shown as collected (the hidden ones deleted)
// with the distances of a new document.
void ApplyCollectedStaves(CEditTransaction& transaction, CScore& score, int32_t partIndex,
                          const std::vector<TCollectedStaff>& staves, bool visibility);
