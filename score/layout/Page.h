#pragma once
// One laid-out page of a part: its paper and margins and the page lines on
// it, top to bottom. Pages are rebuilt by pagination and never stored.

#include <cstdint>
#include <memory>
#include <vector>

#include "score/layout/PageSetup.h"

class CEditTransaction;
class CScoreEditController;
class IScorePainter;
class CPageLine;
class CPart;
class CStaff;
class CStaffRow;
struct TGfxPoint;
class CSystem;
struct TLayoutPools;

class CPage {
 public:
  // Room reserved on a part's first page for the title and the composer.
  static constexpr int32_t kTitleHeight = 4572;
  static constexpr int32_t kComposerHeight = 3048;

  CPage(const TPageSetup& setup, int32_t number, CPart* part);
  CPage(const CPage&) = delete;
  CPage& operator=(const CPage&) = delete;
  ~CPage();

  const TPageSetup& GetSetup() const { return m_setup; }
  void GetSize(int32_t& width, int32_t& height) const;
  int32_t GetContentWidth() const;
  int32_t GetContentHeight() const;
  int32_t GetNumber() const { return m_number; }
  CPart* GetPart() const { return m_part; }
  int32_t GetScoreIndex() const { return m_scoreIndex; }
  void SetScoreIndex(int32_t index) { m_scoreIndex = index; }
  int32_t GetUsedHeight() const { return m_usedHeight; }
  int32_t GetTitleHeight() const { return m_titleHeight; }
  int32_t GetComposerHeight() const { return m_composerHeight; }
  void SetTitleHeight(int32_t height) { m_titleHeight = height; }
  void SetComposerHeight(int32_t height) { m_composerHeight = height; }

  int32_t GetLineCount() const { return static_cast<int32_t>(m_lines.size()); }
  // Null for an index out of range.
  CPageLine* GetLine(int32_t i) const;
  bool IsFirstLine(const CPageLine* line) const;
  bool IsFirstPage() const { return m_number == 0; }
  // The first line whose first and last bar columns hold the column index,
  // or the bar number, between them; null when none.
  CPageLine* FindLineByColumnIndex(int32_t index) const;
  CPageLine* FindLineByBarNumber(int32_t number) const;
  CPageLine* FindLineOfColumn(const CSystem* column) const;

  // Lays the line out for the page and places it below the others. False,
  // with the line left with the caller, when it does not fit in height or
  // starts with a page break; an empty page takes any line, shrinking one
  // that is too high where it can. A line that closes its page (a page break
  // follows it) gives up to half of its spaces to fit rather than stand
  // alone on a page of its own.
  [[nodiscard]] bool AddLine(std::unique_ptr<CPageLine>& line, TLayoutPools& pools, bool closesPage = false);
  // Every line's columns take the spacing of the column after the line.
  void UniformLineSpacing(CEditTransaction& transaction);
  // Empties the staff on every line from the bar column of that index on.
  void DeleteStaffFrom(CEditTransaction& transaction, const CStaff* staff, int32_t firstColumn);
  // Every line recomputes its metrics and drops its display lists.
  void RefreshLines();
  // The paper just high enough for the first line (the scroll view's page).
  void FitHeightToFirstLine();

  // ---- drawing ----
  // Paper, margins, page number, title and composer, then every line.
  void Draw(IScorePainter& painter, const CScoreEditController* controller);
  // The page and its lines into the painter's layout records.
  void PublishLayout(IScorePainter& painter);

  // ---- queries of the laid-out page ----
  // Top margin, title and composer, then the heights of the lines above; a
  // line not on the page stands below all of them.
  int32_t GetLineY(const CPageLine* line) const;
  // -1 for a line not on the page.
  int32_t GetLineIndex(const CPageLine* line) const;
  bool IsLastLine(const CPageLine* line) const;
  // Without a line, the page's last (first) line. With crossPages the first
  // (last) line continues on the part's page before (after) this one.
  CPageLine* GetPrevLine(const CPageLine* line, bool crossPages) const;
  CPageLine* GetNextLine(const CPageLine* line, bool crossPages) const;
  // Every row takes its screen place from the painter.
  void UpdateScreenPositions(IScorePainter& painter);
  // The first line with a row on whose staff lines the point lies.
  bool HitTestLines(const TGfxPoint& point, IScorePainter& painter, CStaffRow*& row, CPageLine*& line) const;
  // The row nearest the point over all lines; an earlier line wins a tie.
  // The outputs stay as they are on a page without lines.
  bool FindNearestRow(const TGfxPoint& point, IScorePainter& painter, CStaffRow*& row, CPageLine*& line) const;

 private:
  TPageSetup m_setup;
  std::vector<std::unique_ptr<CPageLine>> m_lines;
  int32_t m_usedHeight = 0;
  int32_t m_number;
  int32_t m_scoreIndex = -1;
  CPart* m_part;
  int32_t m_titleHeight = 0;
  int32_t m_composerHeight = 0;
};
