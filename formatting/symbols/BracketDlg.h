#pragma once
// Bracketing of the staves of a part: whether each staff's barlines join
// those of the staves below, and whether it belongs to a bracket group
// ("Brace" in the menus) or a grand-staff group. The logic works on the
// part's bracketing table, a working copy of every staff's flags that the
// caller writes back as one step; the score view's commands use it without
// a window, and the bracketing window shows the table and drives it.

#include <cstdint>
#include <string>
#include <vector>

class CStaff;
class CSystemManager;

// Flags of a staff, in three groups of member, start and end bits.
namespace bracket {
constexpr uint32_t kBarlineBits = 0x7;
constexpr uint32_t kBracketBits = 0x70;
constexpr uint32_t kGrandStaffBits = 0x700;
constexpr uint32_t kGroupBits = kBracketBits | kGrandStaffBits;
}  // namespace bracket

struct TBracketEntry {
  CStaff* staff = nullptr;
  uint32_t flags = 0;
};
using TBracketTable = std::vector<TBracketEntry>;

// The table of the grid's staves in order, with their flags.
TBracketTable BuildBracketTable(const CSystemManager& grid);

class CBracketDlg {
 public:
  // The kinds Apply works on.
  static constexpr int32_t kClearGroups = 0;
  static constexpr int32_t kBarlines = 1;
  static constexpr int32_t kBracket = 16;
  static constexpr int32_t kGrandStaff = 256;
  // The barline modes of the window.
  static constexpr int32_t kBarlinesAsMarked = 0;
  static constexpr int32_t kBarlinesByGroup = 1041;
  static constexpr int32_t kBarlinesAlone = 1042;
  // The window's selection holds at most this many staves.
  static constexpr size_t kMaxSelection = 100;

  explicit CBracketDlg(TBracketTable& table) : m_table(table) {}

  // Sets (add) or removes the kind over the selected staves or all of them;
  // answers how many staves it handled.
  int32_t Apply(int32_t kind, bool selectionOnly, bool add);
  // Checks the group marks (fix false, stopping at the first wrong staff) or
  // mends them; answers the last staff found wrong, -1 when all are right.
  int32_t Repair(bool fix);
  // 1041: every group change starts a barline run; 1042: every staff alone.
  void ApplyBarlineMode(int32_t mode);
  // Barline runs after marking some of them: every marked or unmarked staff
  // joins a run, starts and ends where the marks say.
  void NormaliseBarlineRuns();

  TBracketTable& GetTable() { return m_table; }
  // The window's state: its staves selected in list order, whether it is
  // open, its repair check box and barline mode.
  std::vector<int32_t> selection;
  bool windowOpen = false;
  bool repair = true;
  int32_t barlineMode = kBarlinesAsMarked;

 private:
  std::vector<size_t> Targets(bool selectionOnly) const;

  TBracketTable& m_table;
};
