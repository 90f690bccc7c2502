#pragma once
// One staff on one page line: the staff's measure in each bar column of the
// line, in column order, the staff's vertical extent on the line and the
// display lists of what is drawn on it. Rows are rebuilt by pagination and
// never stored.

#include <cstdint>
#include <utility>
#include <vector>

#include "score/layout/DisplayItem.h"

class CEditTransaction;
class CMeasure;
class CScoreEditController;
class CSelection;
class IScorePainter;
struct TLineColumn;

// A rectangle of layout x values and position codes.
struct TItemRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
class CMeasureChunk;
class CPageLine;
class CStaff;
class CSystem;
class CVerticalEventChunk;
struct TGfxPoint;

// A horizontal range covered by an ossia segment, with its ossia span's id.
struct TOssiaRange {
  int32_t from = 0;
  int32_t to = 0;
  uint32_t spanId = 0;
};

class CStaffRow {
 public:
  // Group marks of Flags, from the staff's own marks and recomputed for the
  // line: each group bit with its start and end bits.
  static constexpr int32_t kBarlineGroup = 1;
  static constexpr int32_t kBarlineGroupStart = 2;
  static constexpr int32_t kBarlineGroupEnd = 4;
  static constexpr int32_t kBracket = 16;
  static constexpr int32_t kBracketStart = 32;
  static constexpr int32_t kBracketEnd = 64;
  static constexpr int32_t kBrace = 256;
  static constexpr int32_t kBraceStart = 512;
  static constexpr int32_t kBraceEnd = 1024;
  // Staff-line positions of a row before its first measure.
  static constexpr int32_t kNoLinePosition = 0x8004;
  // Positions of a five-line staff whose bottom line is the reference line.
  static constexpr int32_t kFiveLineTop = 32776;
  static constexpr int32_t kFiveLineBottom = 32768;

  // A row outside any line, without pools.
  CStaffRow() = default;
  CStaffRow(CStaff* staff, CPageLine* line, TDisplayItemPool* displayPool, TNudgeHandlePool* handlePool,
            TVelocityHandlePool* velocityPool, TTempoPointPool* tempoPool);
  CStaffRow(const CStaffRow&) = delete;
  CStaffRow& operator=(const CStaffRow&) = delete;
  // Releases every item of its display lists.
  ~CStaffRow();

  std::vector<CMeasure*>& GetMeasures() { return m_measures; }
  const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }
  CMeasure* GetFirstMeasure() const { return m_measures.empty() ? nullptr : m_measures.front(); }
  CMeasure* GetMeasure(int32_t i) const;
  // Index in the row, or -1.
  int32_t GetMeasureIndex(const CMeasure* measure) const;
  // The first measure gives the row its spacing; every measure takes the
  // row's staff space and widens its staff-line range.
  void AddMeasure(CMeasure* measure);
  // A staff of three lines or fewer takes the room of a five-line staff.
  void EnsureStaffHeight();
  int32_t GetStaffHeight() const;

  CStaff* GetStaff() const { return m_staff; }
  CPageLine* GetLine() const { return m_line; }
  void SetLine(CPageLine* line) { m_line = line; }
  bool IsOssia() const;
  bool IsTablature() const;
  int32_t GetStaffIndex() const;
  int32_t GetRegularIndex() const;

  int32_t GetSpaceAbove() const { return m_spaceAbove; }
  int32_t GetSpaceBelow() const { return m_spaceBelow; }
  void SetSpaceAbove(int32_t space) { m_spaceAbove = space; }
  void SetSpaceBelow(int32_t space) { m_spaceBelow = space; }
  int32_t GetStaffSpace() const { return m_staffSpace; }
  int32_t GetTopLine() const { return m_topLine; }
  int32_t GetBottomLine() const { return m_bottomLine; }
  int32_t GetFlags() const { return m_flags; }

  // Room for measure i's clef area and key signature at the row's staff
  // space; the key is measured as at a line start for the first measure.
  int32_t GetStartWidth(int32_t i) const;
  int32_t GetKeyWidth(int32_t i) const;
  // The next chunk with the tag (any tag for 0) after the given one, or from
  // the start of the row, moving on through the row's measures; null at the
  // end of the row.
  CMeasureChunk* FindChunk(const CMeasureChunk* after, uint32_t tag) const;
  // Sets the start and end marks that the hidden staves of a group leave
  // missing, so the group is drawn over the rows shown. The neighbours are the
  // staves of the rows before and after this one, null at the line's ends.
  void UpdateGroupMarks(const CStaff* previous, const CStaff* next);

  // Texts and tempo marks of each measure move to the other row's measure of
  // the same column, undoably; nothing when the rows differ in length.
  void MoveTextsAndTempoTo(CEditTransaction& transaction, CStaffRow& other);
  // Empties the staff on this line, with its ossias, as one undoable step:
  // texts and tempo marks go to a neighbouring row, key and clef on to the
  // staff's next bars.
  void DeleteStaffOnLine(CEditTransaction& transaction);

  // Screen positions of the last drawing.
  int32_t GetStartX() const { return m_startX; }
  int32_t GetEndX() const { return m_endX; }
  int32_t GetBottomY() const { return m_bottomY; }
  int32_t GetMiddleY() const { return m_middleY; }
  void SetScreenPlace(int32_t startX, int32_t endX, int32_t bottomY, int32_t middleY);

  std::vector<TOssiaRange>& GetOssiaRanges() { return m_ossiaRanges; }
  std::vector<int32_t>& GetSymbolItems() { return m_symbolItems; }
  std::vector<int32_t>& GetBarlineItems() { return m_barlineItems; }
  std::vector<int32_t>& GetTimeColumnItems() { return m_timeColumnItems; }
  std::vector<int32_t>& GetVelocityHandles() { return m_velocityHandles; }
  std::vector<int32_t>& GetTempoPoints() { return m_tempoPoints; }
  std::vector<int32_t>& GetNudgeHandles() { return m_nudgeHandles; }
  TDisplayItemPool* GetDisplayPool() const { return m_displayPool; }
  TNudgeHandlePool* GetHandlePool() const { return m_handlePool; }
  TVelocityHandlePool* GetVelocityPool() const { return m_velocityPool; }
  TTempoPointPool* GetTempoPool() const { return m_tempoPool; }
  bool IsListsBuilt() const { return m_listsBuilt; }
  bool IsTempoBuilt() const { return m_tempoBuilt; }
  bool IsVelocityBuilt() const { return m_velocityBuilt; }
  bool IsHandlesBuilt() const { return m_handlesBuilt; }
  void SetListsBuilt(bool built) { m_listsBuilt = built; }
  void SetTempoBuilt(bool built) { m_tempoBuilt = built; }
  void SetVelocityBuilt(bool built) { m_velocityBuilt = built; }
  void SetHandlesBuilt(bool built) { m_handlesBuilt = built; }
  int32_t GetTempoFrom() const { return m_tempoFrom; }
  int32_t GetTempoTo() const { return m_tempoTo; }
  void SetTempoRange(int32_t from, int32_t to) {
    m_tempoFrom = from;
    m_tempoTo = to;
  }
  // Every item of the display lists goes back to its pool; the lists are to
  // be built again.
  void ClearDisplayLists();

  // ---- display lists ----
  // The time-column items go back to the pool; unless keepSymbols, the
  // symbol and barline items too and the lists are to be built again.
  void ClearDisplayLists(bool keepSymbols);
  void ClearVelocityHandles();
  void ClearTempoPoints();
  void ClearNudgeHandles();
  // The items of every measure, barline and time column of the row; with
  // timeColumnsOnly only the time-column items are made again.
  void BuildDisplayLists(const std::vector<TLineColumn>& columns, bool timeColumnsOnly);
  void BuildVelocityHandles();
  // The tempo graphical controller: the accelerando ramps and tempo marks of
  // every row of the line, as points sorted by x.
  void BuildTempoLine();
  void BuildNudgeHandles();
  void BuildOssiaRanges();
  void DropItemsOutsideOssia();
  // An item of a list is taken out of it (its Kind names the list).
  void RemoveItem(int32_t kind, int32_t index);
  void RemoveNudgeHandle(int32_t index);
  // The drawing flags of the row for the controller (none: printing).
  uint32_t GetDrawingFlags(const CScoreEditController* controller) const;
  void DrawSymbolItems(IScorePainter& painter, const CScoreEditController* controller, const TItemRect* clip);
  void DrawTimeColumnItems(IScorePainter& painter);
  void DrawBarlineItems(IScorePainter& painter, const TItemRect* clip);
  void DrawNudgeHandles(IScorePainter& painter);
  void DrawVelocityLine(IScorePainter& painter);
  void DrawTempoLine(IScorePainter& painter, const std::vector<TLineColumn>& columns, const CSystem* firstColumn);
  // Measures and symbol items that meet a rectangle in row coordinates.
  void CollectMeasuresInRect(CSelection& selection, const TItemRect& rect);
  void CollectItemsInRect(CSelection& selection, const TItemRect& rect, uint32_t hitFlags, uint32_t toolId,
                          uint32_t mode);
  // Draws the staff lines of every measure and the ledger lines of their
  // columns, building the display lists first when needed.
  void Draw(IScorePainter& painter, const CScoreEditController* controller, const std::vector<TLineColumn>& columns,
            const TItemRect* clip);
  // Hands the row's geometry to the painter's layout records.
  void PublishLayout(IScorePainter& painter) const;

  // ---- queries and pointer work on the laid-out row ----
  // The row becomes the painter's current object and takes its screen place.
  void UpdateScreenPositions(IScorePainter& painter);
  // The measure whose range along the row holds x (from the row's start),
  // with x's offset from the measure's start. With clamp, x outside the row
  // gives the first or the last measure; without, null.
  CMeasure* FindMeasureAt(int32_t x, int32_t& offset, bool clamp) const;
  // Offset of a screen x from the start of one of the row's measures; false
  // when the measure is not in the row.
  bool OffsetInMeasure(const CMeasure* measure, int32_t x, int32_t& offset) const;
  // The ossia span id whose range holds x, or 0.
  uint32_t FindOssiaRangeAt(int32_t x) const;
  CVerticalEventChunk* FindFirstTimeColumn() const;
  int32_t GetFirstPositionCode() const;
  bool AnyVerse() const;
  // Every measure of the row takes the line distance, keeping its spaces.
  void SetStaffSpace(CEditTransaction& transaction, int32_t value);
  // The first symbol item, then barline item, under (x, position) whose
  // symbol accepts the hit; position is already the row's staff position.
  bool HitTestItems(int32_t x, int32_t position, uint32_t hitFlags, uint32_t toolId, uint32_t mode,
                    TDisplayItem*& item) const;
  // The first handle drawn within 3 of the point on both axes, or null.
  TNudgeHandle* FindNudgeHandleAt(const TGfxPoint& point) const;
  TNudgeHandle* FindNudgeHandle(uint32_t chunkId, int32_t value, int32_t key) const;
  // Every handle of the key whose symbol is selected moves from its origin.
  void MoveSelectedHandles(CEditTransaction& transaction, int32_t dx, int32_t dy, int32_t key);
  void TransposeSelected(CEditTransaction& transaction, int32_t steps, int32_t direction);
  // The velocities along a line dragged across the velocity handles; whether
  // any changed.
  bool SetVelocityRamp(CEditTransaction& transaction, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // The tempo line drawn from x from (excluded) to x to at the fine step of
  // the tempo band: every tempo change of the line's points there takes the
  // step's tempo, and the first time column passed gets a hidden tempo mark
  // when the line does not already run at that tempo there. Whether anything
  // changed; a step outside the band changes nothing.
  bool ChangeTempoAlong(CEditTransaction& transaction, int32_t from, int32_t step, int32_t to);

 private:
  std::vector<CMeasure*> m_measures;
  std::vector<TOssiaRange> m_ossiaRanges;
  TDisplayItemPool* m_displayPool = nullptr;
  TNudgeHandlePool* m_handlePool = nullptr;
  TVelocityHandlePool* m_velocityPool = nullptr;
  TTempoPointPool* m_tempoPool = nullptr;
  CStaff* m_staff = nullptr;
  CPageLine* m_line = nullptr;
  int32_t m_spaceAbove = 0;
  int32_t m_spaceBelow = 0;
  int32_t m_staffSpace = 0;
  int32_t m_topLine = kNoLinePosition;
  int32_t m_bottomLine = kNoLinePosition;
  int32_t m_startX = 0;
  int32_t m_bottomY = 0;
  int32_t m_endX = 0;
  int32_t m_middleY = 0;
  int32_t m_flags = kBarlineGroup;
  std::vector<int32_t> m_symbolItems;
  std::vector<int32_t> m_barlineItems;
  std::vector<int32_t> m_timeColumnItems;
  std::vector<int32_t> m_velocityHandles;
  std::vector<int32_t> m_tempoPoints;
  std::vector<int32_t> m_nudgeHandles;
  bool m_listsBuilt = false;
  bool m_tempoBuilt = false;
  bool m_velocityBuilt = false;
  bool m_handlesBuilt = false;
  int32_t m_tempoFrom = -1;
  int32_t m_tempoTo = -1;

  // ---- ossia ranges as the painter takes them ----
 public:
  // The ossia ranges as (from x, to x) pairs along the line.
  std::vector<std::pair<int32_t, int32_t>> GetOssiaStretches() const;
};

// The row's measure under a screen x and the offset inside it; whether one
// was found.
bool HitTestRowAtX(const CStaffRow& row, int32_t x, CMeasure*& measure, int32_t& offset, bool clamp);
