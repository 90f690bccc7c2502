#pragma once
// One line of bar columns across a page (an engraver's system): the bar
// columns placed on it, one staff row for every staff shown on the line, and
// the horizontal metrics of each column. Lines are rebuilt by pagination and
// never stored.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "score/layout/LayoutPools.h"

class CBarlineChunk;
class CEditTransaction;
class IUserNotices;
class CScoreEditController;
class IScorePainter;
class CMeasure;
class CPage;
class CStaff;
class CStaffRow;
class CSystem;
struct TGfxPoint;

// One bar column on a line. Every x is relative to the column's left edge.
struct TLineColumn {
  CSystem* column = nullptr;
  int32_t halfSpace = 0;     // half the line's largest staff space
  int32_t clefEnd = 0;       // right end of the clef area
  int32_t keyEnd = 0;        // right end of the key-signature area
  int32_t timeEnd = 0;       // right end of the time-signature area
  int32_t contentStart = 0;  // where the measure content starts
  int32_t courtesyTime = 0;  // room for a courtesy time signature (last column)
  int32_t courtesyKey = 0;   // right end of the courtesy key signatures
  int32_t courtesyEnd = 0;
  int32_t endReserve = 0;  // room kept free at the column's right end
};

class CPageLine {
 public:
  static constexpr int32_t kNoNameOffset = -100;

  // Without a pool the line builds no staff slots.
  explicit CPageLine(TStaffSlotPool* slotPool = nullptr);
  CPageLine(const CPageLine&) = delete;
  CPageLine& operator=(const CPageLine&) = delete;
  // The rows and slots follow the line to its new place.
  CPageLine(CPageLine&& other) noexcept;
  CPageLine& operator=(CPageLine&&) = delete;
  // Releases the staff slots and deletes the rows.
  ~CPageLine();

  CPage* GetPage() const { return m_page; }
  void SetPage(CPage* page) { m_page = page; }

  // Bar columns. The first column supplies the line's parameters; null is
  // ignored.
  void AddColumn(CSystem* column);
  int32_t GetColumnCount() const { return static_cast<int32_t>(m_columns.size()); }
  const std::vector<TLineColumn>& GetColumns() const { return m_columns; }
  CSystem* GetFirstSystem() const { return m_columns.empty() ? nullptr : m_columns.front().column; }
  CSystem* GetLastSystem() const { return m_columns.empty() ? nullptr : m_columns.back().column; }
  // Null for an index out of range.
  CSystem* GetSystem(int32_t i) const;
  // The column's entry index, or -1.
  int32_t FindColumn(const CSystem* column) const;
  // Whether the measure's bar column begins (ends) the line.
  bool IsFirstMeasure(const CMeasure* measure) const;
  bool IsLastMeasure(const CMeasure* measure) const;
  // Whether the line holds the measure's bar column; x then becomes the line
  // x relative to that column's left edge.
  bool FindMeasureAtX(const CMeasure* measure, int32_t lineX, int32_t& x) const;
  // True when the first column's left barline carries the page-break mark.
  bool StartsWithPageBreak() const;

  // Rows, top to bottom.
  int32_t GetRowCount() const { return static_cast<int32_t>(m_rows.size()); }
  CStaffRow* GetRow(int32_t i) const;
  CStaffRow* GetFirstRow() const { return GetRow(0); }
  CStaffRow* GetLastRow() const { return GetRow(GetRowCount() - 1); }
  int32_t GetRowIndex(const CStaffRow* row) const;
  CStaffRow* FindRowOfStaff(const CStaff* staff) const;
  CStaffRow* GetFirstRegularRow() const;
  // One row for every staff shown on the line, its measures marked as shown
  // on the line; the measures of hidden staves are marked as not shown.
  void BuildRows(TLayoutPools& pools);

  // Every column's layout width scaled so the columns fill the page's content
  // width less the line's indents.
  void SetWidth(int32_t pageContentWidth);
  // Cached; computed again after any change of rows or columns.
  int32_t GetHeight();
  int32_t ComputeHeight() const;
  // The spaces above and below the staves, summed.
  int64_t GetSpacesHeight() const;
  // Shrinks the spaces above and below the staves to take away the excess;
  // nothing when they are too small for it. The staves keep their size.
  void ShrinkToFit(int32_t excess);

  // Clef, key and time-signature areas of each column; the left insets.
  void ComputeColumnStarts();
  // Room for courtesy signatures at the end of the line; the right insets.
  void ComputeLineEnd();
  void RefreshMetrics();
  // The vertical place of every staff of the part on this line.
  void BuildStaffSlots();
  // Slot of a regular staff by its regular index; null when none was built.
  const TStaffSlot* GetStaffSlot(int32_t regularIndex) const;
  const std::vector<int32_t>& GetStaffSlots() const { return m_staffSlots; }

  // The columns after the first take the measure spacing and line
  // parameters of the column that follows the line (of the line's first
  // column at the end of the part), undoably.
  void UniformLineSpacing(CEditTransaction& transaction);

  // ---- drawing ----
  // Brackets, braces, staff names, the rows and their display lists.
  void Draw(IScorePainter& painter, const CScoreEditController* controller);
  void PublishLayout(IScorePainter& painter);
  // The painter marks the line and frames its rows.
  void DrawLineMarker(IScorePainter& painter) const;
  void DrawRowFrames(IScorePainter& painter) const;
  // Every staff slot takes its rectangle on the screen.
  void UpdateSlotRects(IScorePainter& painter);
  // Metrics, then every row's lists (only the time columns' with
  // timeColumnsOnly) and nudge handles again.
  void RefreshDisplayLists(bool timeColumnsOnly);

  int32_t GetColumnsWidth() const { return m_columnsWidth; }
  int32_t GetWidth() const { return m_width; }
  // A short last line keeps its bars near their own widths, not stretched to
  // its width.
  bool KeepsNaturalWidths() const { return m_naturalWidths; }
  int32_t GetLeftIndent() const { return m_leftIndent; }
  int32_t GetRightIndent() const { return m_rightIndent; }
  int32_t GetNameOffset() const { return m_nameOffset; }
  int32_t GetVerticalGap() const { return m_verticalGap; }
  int32_t GetExtraTop() const { return m_extraTop; }
  const std::vector<bool>& GetVisibleStaves() const { return m_visibleStaves; }

  // ---- line edits (undoable through the transaction) ----
  // The vertical gap of every column of the line; with toEnd of the line's
  // first column and every later column of the part instead.
  void SetVerticalGap(CEditTransaction& transaction, int32_t value, bool toEnd);
  // The space above the line (kept by its first column), or that of every
  // column of the line.
  void SetExtraTop(CEditTransaction& transaction, int32_t value);
  void SetExtraTopAll(CEditTransaction& transaction, int32_t value);
  void SetNameOffset(CEditTransaction& transaction, int32_t value);
  // The indents are the first column's; the other columns first take the
  // line parameters of the column after the line.
  void SetLeftIndent(CEditTransaction& transaction, int32_t value);
  void SetRightIndent(CEditTransaction& transaction, int32_t value);
  // The spacing of the measures of the row's staff on the line, or from the
  // line to the end of the staff.
  void SetStaffSpacing(CEditTransaction& transaction, int32_t rowIndex, int32_t above, int32_t below,
                       int32_t lineDistance, bool toEnd);
  void ShowStaff(CEditTransaction& transaction, int32_t staffIndex, bool toEnd);
  // Every chord and rest of a voice whose flag (staff index × 4 + voice) is
  // 0 (ShownVoicesOf) is hidden on this line, or from it to the end of each staff. Flags
  // past the end of the list count as 1.
  void HideVoices(CEditTransaction& transaction, const std::vector<uint8_t>& voiceFlags, bool toEnd);
  // Empties and hides the staff with the ossias directly above and below it.
  void ClearStaff(CEditTransaction& transaction, int32_t staffIndex, bool toEnd);
  // Four entries a staff (voices 1 to 4) for up to 100 staves, staff-major:
  // 1 where a row of the line uses the voice.
  void GetUsedVoices(std::array<int32_t, 400>& used) const;
  // The justified widths become the columns' nominal widths.
  void FreezeColumnWidths(CEditTransaction& transaction);
  // The columns together grow by about delta.
  void StretchColumns(CEditTransaction& transaction, int32_t delta);
  // Lines merge only when they have as many bar columns; otherwise the user is
  // told (message 61471) and the answer is false.
  bool CanMergeWithNext(IUserNotices& notices) const;
  bool CanMergeWithPrevious(IUserNotices& notices) const;
  // The measures of one line move into the other's columns; false at the
  // first column that cannot move (the moves made stay in the transaction).
  bool MergeWithPrevious(CEditTransaction& transaction);
  bool MergeWithNext(CEditTransaction& transaction);
  // "Relink parts": the line's rows, top to bottom, go to the regular
  // staves given in staff order (one a row, each once), bar column by bar
  // column; with scope CSystem::kReorderFollowing (8) the columns after the
  // line follow, with any other scope (128: the system) the line alone.
  // The caller brings the part's staff data up to date afterwards. False,
  // with nothing done, for staves that are not one regular staff a row.
  bool RelinkRows(const int32_t* staves, int32_t count, CEditTransaction& transaction, int32_t scope);
  // Splits the line at the barline x from its start into two lines side by
  // side; nothing unless the barline has a bar column on each side.
  void BreakLineAt(CEditTransaction& transaction, const CBarlineChunk* barline, int32_t x);
  // Inserts, or shows again, a staff next to the row's staff: kind 0 regular,
  // 1 ossia above, 2 ossia below; x is where an ossia is wanted. Null when
  // the row is not on this line.
  CStaff* AddStaff(CEditTransaction& transaction, const CStaffRow* row, bool below, int32_t kind, int32_t x);

  // ---- queries of the laid-out line ----
  bool IsFirstLineOfPage() const;
  bool IsLastLineOfPage() const;
  bool IsFirstLineOfScore() const;
  // The line's top on its page, and where its content starts below the
  // extra room at the top.
  int32_t GetY() const;
  int32_t GetContentY() const;
  // The y of the row's top staff line on the page.
  int32_t GetRowY(const CStaffRow* row) const;
  // Rows that are not ossia rows, and the n-th of them (null beyond).
  int32_t CountRegularRows() const;
  CStaffRow* GetRegularRow(int32_t n) const;
  bool HasStaff(const CStaff* staff) const;
  TStaffSlot* FindStaffSlot(const CStaff* staff) const;
  // The first slot whose screen rectangle holds the point.
  TStaffSlot* FindStaffSlotAt(const TGfxPoint& point) const;
  void UpdateScreenPositions(IScorePainter& painter);
  // The first row on whose staff lines (or between them) the point lies.
  bool HitTestRows(const TGfxPoint& point, IScorePainter& painter, CStaffRow*& row) const;
  // The squared screen distance from the point to the nearest row (vertical
  // distances at 100 per cent zoom); 2147483647 without rows. Ties keep the
  // earlier row.
  int32_t DistanceToRows(const TGfxPoint& point, IScorePainter& painter, CStaffRow*& row) const;

 private:
  void ReleaseStaffSlots();
  // The largest staff space of the rows; a tablature row counts with a third
  // of its own when asked.
  int32_t LargestStaffSpace(bool tablatureThird) const;

  std::vector<std::unique_ptr<CStaffRow>> m_rows;
  std::vector<TLineColumn> m_columns;
  CPage* m_page = nullptr;
  TStaffSlotPool* m_slotPool;
  std::vector<int32_t> m_staffSlots;
  int32_t m_height = 0;
  int32_t m_columnsWidth = 0;
  int32_t m_width = 0;
  // The line keeps its bars at their own widths (a short last line).
  bool m_naturalWidths = false;
  int32_t m_leftIndent = 0;
  int32_t m_rightIndent = 0;
  int32_t m_nameOffset = kNoNameOffset;
  int32_t m_verticalGap = 0;
  int32_t m_extraTop = 0;
  std::vector<bool> m_visibleStaves;

  // ---- layout records of the bar columns ----
 public:
  // Hands the painter the record of each bar column of the line, after the
  // line's rows were handed over.
  void PublishColumnLayouts(IScorePainter& painter) const;
};

// The voices of the staff that voice flags (staff index × 4 + voice) leave
// shown, a bit each (1 << voice); flags past the end of the list count as
// shown.
uint32_t ShownVoicesOf(const std::vector<uint8_t>& voiceFlags, int32_t staffIndex);
