#pragma once
// The grid on which a MIDI view shows one part: time runs to the right in
// ticks, the rows (tracks, in the overview) are stacked downward, a ruler
// along the top numbers the bars and a header column along the left names the
// rows. Every bar occurrence of every row is a cell holding the rectangles of
// that row's notes in that bar. The ruler is the scroll view's top margin and
// the header column its left margin.
//
// Three coordinate systems: model units (ticks from the part's start across,
// row units from the first shown row down), grid pixels (model units times
// the scales, from the grid's top-left corner) and client pixels (grid pixels
// moved by the margins and the scroll position). What a row holds comes from
// the derived view through the row operations.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "midiui/MidiRect.h"
#include "midiui/MidiSettingsValues.h"
#include "midiui/MidiScrView.h"
#include "platform/gfx/GfxFont.h"
#include "platform/gfx/GfxTypes.h"

class CDeviceContext;
class CGfxFont;
class CMidiMeasure;
class CMidiSystem;
class CMidiTrackEvent;

// The pixel height of a font asked at asked pixels that may be at most
// maxPoints points tall at dpi pixels an inch (points rounded as the system's
// MulDiv rounds).
int32_t LimitFontHeight(int32_t asked, int32_t maxPoints, int32_t dpi);

// The part a per-part view shows.
class CMidiPerPartView {
 public:
  virtual ~CMidiPerPartView() = default;
  virtual CMidiPart* GetPart() const = 0;
  virtual void SetPart(CMidiPart* part) = 0;
};

class CMidiViewBase : public CMidiScrView, public CMidiPerPartView {
 public:
  using TRow = std::vector<std::unique_ptr<CMidiMeasureRect>>;

  static constexpr COLORREF kGridBackground = MakeRgb(224, 224, 208);
  static constexpr COLORREF kBarLineColor = MakeRgb(160, 0, 0);
  static constexpr COLORREF kBeatLineColor = MakeRgb(128, 128, 224);
  static constexpr COLORREF kMarkedRangeColor = MakeRgb(180, 180, 180);
  static constexpr COLORREF kPlayCursorColor = MakeRgb(0, 160, 128);
  static constexpr COLORREF kResumeColor = MakeRgb(255, 0, 0);
  static constexpr int32_t kInitialRulerHeight = 20;
  static constexpr int32_t kInitialHeaderWidth = 50;

  CMidiViewBase();
  ~CMidiViewBase() override;

  EKind GetMidiViewKind() const override { return kOverview; }
  CMidiPart* GetPart() const override { return m_part; }
  // Another part: the layout follows.
  void SetPart(CMidiPart* part) override;
  void SetTimeBase(int base) override;
  // Hint 0 lays the part out again; the other hints repaint.
  void OnUpdate(const void* sender, int hint, const CMidiUpdateHint* data) override;

  // The rows' shape, given by the derived view.
  virtual int GetFirstRow() const { return 0; }
  virtual int GetEndRow() const { return 0; }
  virtual int32_t GetRowFontBasis() const { return 0; }
  virtual int32_t GetRowHeight(int row) const {
    (void)row;
    return 0;
  }
  virtual CMidiMeasure* GetRowMeasure(CMidiSystem* bar, int row) const {
    (void)bar;
    (void)row;
    return nullptr;
  }
  virtual std::string GetTipText(const CMidiRect* rect) const {
    (void)rect;
    return {};
  }
  // Puts the note rectangles of the measure into a new cell.
  virtual void FillMeasureRect(CMidiMeasureRect& cell, CMidiMeasure* measure, int row) {
    (void)cell;
    (void)measure;
    (void)row;
  }
  virtual void RebuildLayout();

  // Drawing, each on a context whose origin the caller has set as DrawAll
  // does.
  virtual void DrawRulerCell(CDeviceContext& dc, CMidiSystem* bar, int32_t x0, int32_t x1, int number);
  virtual void DrawRowHeader(CDeviceContext& dc, int32_t top, int32_t bottom, int row) {
    (void)dc;
    (void)top;
    (void)bottom;
    (void)row;
  }
  virtual void DrawRuler(CDeviceContext& dc);
  virtual void DrawRowHeaders(CDeviceContext& dc);
  virtual void DrawGrid(CDeviceContext& dc);
  virtual void DrawSelection(CDeviceContext& dc);
  virtual void DrawAll(CDeviceContext& dc);
  virtual void DrawNotes(CDeviceContext& dc);
  // One paint of the whole client area on the context, fonts first; dpi is
  // the context's vertical pixels per inch.
  void Paint(CDeviceContext& dc, int32_t dpi);

  virtual void UpdateTitle();
  // Each kept within its limits. SetHScale updates the scroll sizes;
  // SetVScale leaves them to the caller and answers whether the vertical
  // scale changed since the last paint.
  virtual void SetHScale(double hscale);
  virtual bool SetVScale(double vscale);
  virtual void SetScales(double hscale, double vscale);
  // At least 5 pixels each.
  virtual void SetRulerHeight(int32_t height);
  virtual void SetHeaderWidth(int32_t width);
  // A row-border drag: the scale that puts the dragged border at the new
  // height while every row keeps its height in row units; the first row.
  virtual int SetRowHeight(int row, int32_t height);
  virtual void UpdateScrollSizes();

  // Zooming. The model point under client (x, y) comes to the middle of
  // the grid area.
  void ZoomAbout(double hscale, double vscale, int32_t x, int32_t y);
  void ZoomIn() override;
  void ZoomOut() override;
  // A band of the client area fills the grid area; an empty band zooms in
  // as far as the scales go.
  void ZoomToClientRect(const TGfxRect& band);
  // How far the view scrolls for a mouse outside the grid area while a band
  // or a border is dragged: half the distance, no further than the ends.
  TGfxPoint AutoScrollStep(int32_t x, int32_t y) const;

  // The play cursor: mode 0 never scrolls, 1 plays (the tick at the left
  // edge when following, else at the right), 2 scrubs (a margin inside).
  void SetPlayCursor(int32_t tick, bool follow, int mode);
  void ScrollToTick(int32_t tick, bool follow, int mode, int32_t margin);
  // The model resumes playing at the tick, snapped.
  void SetResumeTickAt(int32_t tick);
  // Marks the notes the client band touches and resumes at the first.
  virtual void SelectInRect(const TGfxRect& band);

  // The mouse, in client pixels. What the cursor shows over a point.
  enum class ECursor { kUnchanged, kDefault, kArrow, kZoom, kSizeNS, kSizeWE };
  ECursor OnSetCursor(int32_t x, int32_t y);
  void OnLButtonDown(int32_t x, int32_t y);
  void HandleMouseMove(uint32_t flags, TGfxPoint point) override;
  void OnLButtonUp(int32_t x, int32_t y);
  void OnRButtonUp(int32_t x, int32_t y);
  void OnLButtonDblClk(int32_t x, int32_t y);
  // The auto-scroll timer, with the mouse where it now is.
  void OnAutoScrollTimer(TGfxPoint mouse);
  void OnHScroll(uint32_t code, int32_t position);
  bool IsBusy() const { return m_borderDragging || m_rubberBand || m_shuttleDragging; }
  bool IsRubberBand() const { return m_rubberBand; }
  bool IsBorderDragging() const { return m_borderDragging; }
  // The band or border line being dragged, in client pixels; an empty
  // rectangle when none.
  TGfxRect GetDragFeedback() const;
  CMidiRect* GetHotRect() const { return m_hot; }
  // Where the players are scrubbed; the stand-in until the player has a
  // shuttle of its own.

  // Application-wide switches: the shuttle (a drag scrubs the player).
  static bool IsShuttleOn();
  static void SetShuttleOn(bool on);
  void OnShuttleCommand();

  // The undoable commands and the settings dialogs of the view.
  void OnUndo();
  void OnRedo();
  void OnFileSettingsCommand();
  // The file settings of the part, the key on the track's measures when a
  // track index is given, else on the whole first bar.
  void RunFileSettingsDialog(CMidiPart* part, int32_t trackIndex);

  // Fonts follow the scales before every paint.
  void UpdateFonts(int32_t dpi);
  const std::shared_ptr<const CGfxFont>& GetRowFont() const { return m_rowFont; }
  const std::shared_ptr<const CGfxFont>& GetRulerFont() const { return m_rulerFont; }
  int32_t GetRowFontHeight() const { return m_rowFontSpec.height; }
  int32_t GetRulerFontHeight() const { return m_rulerFontSpec.height; }
  void SetMaxRowFontSize(int32_t points) { m_maxRowFontPoints = points; }
  COLORREF GetGridBackground() const { return m_gridBackground; }
  void SetGridBackground(COLORREF color) { m_gridBackground = color; }
  void SetMaxRulerFontSize(int32_t points) { m_maxRulerFontPoints = points; }

  // Conversions.
  TGfxPoint ModelToClient(int32_t x, int32_t y) const;
  TGfxRect ModelToClientRect(const TGfxRect& rect) const;
  TGfxPoint ClientToModel(int32_t x, int32_t y) const;
  TGfxRect ClientToModelRect(const TGfxRect& rect) const;
  // The first shown row whose span holds the client y; -1 for none.
  int RowAtY(int32_t clientY) const;
  // The bar of the first row's cell under the grid x; null for none.
  CMidiSystem* BarAtX(int32_t gridX) const;

  double GetHScale() const { return m_hscale; }
  double GetVScale() const { return m_vscale; }
  int32_t GetRulerHeight() const { return GetTopMargin(); }
  int32_t GetHeaderWidth() const { return GetLeftMargin(); }
  int32_t GetEndTick() const { return m_endTick; }
  int32_t GetPlayCursorTick() const { return m_playCursorTick; }
  // Draws the play cursor, the band or the border line over a paint.
  void DrawOverlays(CDeviceContext& dc) const;
  void DrawPlayCursor(CDeviceContext& dc, int32_t tick) const;
  // The cells of a row; empty outside the rows laid out.
  const TRow& GetRowCells(int row) const;
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  const std::string& GetTitleSuffix() const { return m_titleSuffix; }

  // Which rectangle shows an event in this view.
  void SetViewRect(const CMidiTrackEvent* event, CMidiRect* rect);
  CMidiRect* GetViewRect(const CMidiTrackEvent* event) const;
  void RemoveViewRect(const CMidiTrackEvent* event);

 protected:
  // Hooks of the window: the frame's title suffix, a repaint.
  virtual void ShowTitleSuffix(const std::string& suffix) { (void)suffix; }
  virtual void Invalidate() {}
  // A repaint of a part of the client area.
  virtual void InvalidateRect(const TGfxRect& rect) {
    (void)rect;
    Invalidate();
  }
  // Paints what is invalid now.
  virtual void UpdateWindow() {}
  virtual void CaptureMouse() {}
  virtual void ReleaseMouse() {}
  virtual void StartAutoScrollTimer() {}
  virtual void StopAutoScrollTimer() {}
  virtual void ShowPositionText(const std::string& text) { (void)text; }
  virtual void SetTip(const std::string& text) { (void)text; }
  virtual bool IsZoomToolOn() const { return false; }
  // Setting 1444 of the application.
  virtual bool IsSyncScrollOn() const { return false; }
  // Every other view of the document scrolls the part of the index to the
  // tick.
  virtual void SendSynchronize(int partIndex, int32_t tick) {
    (void)partIndex;
    (void)tick;
  }
  // The window of the view goes (no part is left to show).
  virtual void CloseFrame() {}
  // The settings dialogs; false when cancelled. The values come back in v.
  virtual bool RunBarDialog(CMidiSystem* bar, TMidiSettingsValues& v) {
    (void)bar;
    (void)v;
    return false;
  }
  virtual bool RunFileDialog(CMidiPart* part, TMidiSettingsValues& v) {
    (void)part;
    (void)v;
    return false;
  }
  // All views of the document after a change of the model.
  virtual void UpdateAllViews(int hint);

 private:
  struct TVisible {
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
  };
  TVisible VisibleGrid() const;
  // The index of the first cell of the row whose right edge reaches x.
  size_t FirstCellReaching(const TRow& cells, int32_t x) const;
  int32_t TotalRowUnits() const;
  void RecreateFont(TGfxFontSpec& spec, std::shared_ptr<const CGfxFont>& font, int32_t height);
  void DrawBeatAndBarLines(CDeviceContext& dc, int32_t x0, int32_t x1, int32_t beat, int32_t bottom);

  double m_hscale = 0.175;
  double m_vscale = 0.25;
  double m_minHScale = 0.01;
  double m_maxHScale = 400.0;
  double m_minVScale = 0.1;
  double m_maxVScale = 100.0;
  int32_t m_endTick = 0;
  CMidiPart* m_part = nullptr;
  std::vector<TRow> m_rows;
  std::unordered_map<const CMidiTrackEvent*, CMidiRect*> m_viewRects;
  CMidiRect* m_hot = nullptr;
  CMidiRect* m_previousHot = nullptr;
  bool m_headerWidthChanged = true;
  bool m_rulerHeightChanged = true;
  bool m_hscaleChanged = true;
  bool m_vscaleChanged = true;
  int32_t m_maxRowFontPoints = 20;
  COLORREF m_gridBackground = kGridBackground;
  int32_t m_maxRulerFontPoints = 20;
  TGfxFontSpec m_rowFontSpec;
  TGfxFontSpec m_rulerFontSpec;
  std::shared_ptr<const CGfxFont> m_rowFont;
  std::shared_ptr<const CGfxFont> m_rulerFont;
  int32_t m_playCursorTick = -1;
  std::string m_titleSuffix;
  // The mouse.
  static bool& ShuttleSwitch();
  // The client rectangle the play cursor's line at the tick covers; empty
  // when the tick lies outside the grid area.
  TGfxRect PlayCursorRect(int32_t tick) const;
  void ApplyBorderDrag(int32_t x, int32_t y);
  void ZoomByAbout(double factor, int32_t x, int32_t y);
  void ApplyBarDialog(CMidiSystem* bar, const TMidiSettingsValues& v);
  void OnPlayTimeHint(const CMidiUpdateHint* data);
  void OnPlayHighlightHint(const CMidiUpdateHint* data);
  bool OnPartRemoveHint(const CMidiUpdateHint* data);
  void RebuildKeepingHot();
  TGfxPoint m_anchor;
  TGfxPoint m_current;
  int m_rowBorder = -1;
  int m_columnBorder = -1;
  bool m_borderDragging = false;
  bool m_rubberBand = false;
  bool m_firstFrame = false;
  bool m_shuttleDragging = false;
};
