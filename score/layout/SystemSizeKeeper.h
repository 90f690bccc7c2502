#pragma once
// Keeps a part's bar-column proportions line by line across a change that
// moves bar columns between page lines: the snapshot records every page
// line's width and the widths of its bar columns, in page and line order.

#include <cstdint>
#include <vector>

class CEditTransaction;
class CPart;
class CProgressTask;

// One page line as the snapshot saw it. The columns of a record follow those
// of the record before it in the grid.
struct TColumnWidthRecord {
  int32_t LineWidth = 0;
  std::vector<int32_t> ColumnWidths;  // layout widths, left to right
  // A short last line's bars at their own widths: kept as they are.
  bool Natural = false;
};

class CSystemSizeKeeper {
 public:
  CSystemSizeKeeper(CProgressTask* progress, CPart* part);

  // Appends one record per page line of the part; with relayout the part is
  // first paginated again in page view.
  void Snapshot(bool relayout);
  // Each recorded line's columns take their recorded share of the width of
  // the line that now holds the first of them, as undoable resizes; the part
  // is paginated again before each record, so later lines see the widths
  // already restored. A record whose columns the part no longer has is left
  // alone from that column on. The task's result with a task, else the
  // number of records.
  int Restore(CEditTransaction& transaction);
  const std::vector<TColumnWidthRecord>& GetRecords() const { return m_lines; }
  CProgressTask* GetProgress() const { return m_progress; }

 private:
  CProgressTask* m_progress;
  CPart* m_part;
  std::vector<TColumnWidthRecord> m_lines;
};
