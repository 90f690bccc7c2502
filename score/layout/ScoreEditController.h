#pragma once
// What the page drawing asks of the score view's edit controller: where the
// user is working and which tools and views are active. The view's
// controller implements it; drawing without one (printing, previews) shows
// no editing marks.

class CPage;
class CPageLine;
class CStaffRow;

class CScoreEditController {
 public:
  virtual ~CScoreEditController() = default;

  virtual const CPage* GetCurrentPage() const = 0;
  virtual const CPageLine* GetCurrentLine() const = 0;
  virtual const CStaffRow* GetCurrentRow() const = 0;
  virtual bool IsPageFormatMode() const = 0;
  virtual bool IsNudgeMode() const = 0;
  virtual bool IsHiddenSymbolsMode() const = 0;
  virtual bool IsPropertiesTool() const = 0;
  // The "Velocity in Graphical Controllers" and "Tempo in Graphical
  // Controllers" views.
  virtual bool ShowsVelocityLine() const = 0;
  virtual bool ShowsTempoLine() const = 0;
  // While the "Part Linking" dialog or the spacing dialog is open.
  virtual bool IsPartLinkingOpen() const = 0;
  virtual bool IsSpacingOpen() const = 0;
  virtual bool IsRowActive(const CStaffRow* row) const = 0;
};
