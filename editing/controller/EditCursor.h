#pragma once
// Where the user works in a score view: a page of the score's page list, a
// line of that page and a staff row of that line, kept as indexes. The
// objects are looked up from the indexes again whenever the score's layout
// counter moved, so no pointer outlives a change of the pages.

#include <cstdint>

class CPage;
class CPageLine;
class CPart;
class CScore;
class CStaffRow;

class CEditCursor {
 public:
  // Clamps the indexes to what the score now holds and takes the objects at
  // them. False without a page or when the page has no lines; the page index
  // is -1 when the score has no pages.
  bool Resync(CScore* score);
  // True when the objects were taken at the score's present layout.
  bool IsFresh(const CScore* score) const;
  // The next look resyncs.
  void Invalidate() { m_stamp = 0; }
  uint32_t GetStamp() const { return m_stamp; }

  void SetIndexes(int32_t page, int32_t line, int32_t row);
  int32_t GetPageIndex() const { return m_pageIndex; }
  int32_t GetLineIndex() const { return m_lineIndex; }
  int32_t GetRowIndex() const { return m_rowIndex; }

  CPart* GetPart() const { return m_part; }
  CPage* GetPage() const { return m_page; }
  CPageLine* GetLine() const { return m_line; }
  // Null when the line has no rows.
  CStaffRow* GetRow() const { return m_row; }
  int32_t GetPartNumber() const { return m_partNumber; }

 private:
  void Drop();

  CPart* m_part = nullptr;
  CPage* m_page = nullptr;
  CPageLine* m_line = nullptr;
  CStaffRow* m_row = nullptr;
  int32_t m_partNumber = 0;
  int32_t m_pageIndex = 0;
  int32_t m_lineIndex = 0;
  int32_t m_rowIndex = 0;
  // The layout counter never takes 0, so 0 forces the first resync.
  uint32_t m_stamp = 0;
};
