#pragma once
// The window of a MIDI grid: it hands its paints, sizes, scroll bars and
// wheel to the grid, which draws the whole client area into an off-screen
// picture that one paint copies to the window, so that the grid never
// flickers. The grid moves the window's bars and asks for repaints through
// its hooks.

#include <wx/timer.h>
#include <wx/window.h>

#include <memory>
#include <string>

#include "midiui/MidiOverGrid.h"

class CMidiTrack;

class CDeviceContext;
class wxView;

class CMidiGridWindow;

// The overview's grid as the window shows it.
class CMidiWindowGrid : public CMidiOverGrid {
 public:
  // The view whose frame carries the part's title.
  explicit CMidiWindowGrid(wxView* view) : m_view(view) {}
  void SetWindow(CMidiGridWindow* window) { m_window = window; }
  CMidiGridWindow* GetWindow() const { return m_window; }
  bool IsZoomToolOn() const override;

 protected:
  void ShowTitleSuffix(const std::string& suffix) override;
  void Invalidate() override;
  void ScrollWindow(int32_t dx, int32_t dy, const TGfxRect& area) override;
  void EnableScrollBarCtrl(int bar, bool enable) override;
  bool SetScrollInfo(int bar, int32_t minimum, int32_t maximum, int32_t page) override;
  void SetScrollRange(int bar, int32_t minimum, int32_t maximum) override;
  void SetScrollPos(int bar, int32_t position) override;
  void InvalidateRect(const TGfxRect& rect) override;
  void UpdateWindow() override;
  void CaptureMouse() override;
  void ReleaseMouse() override;
  void StartAutoScrollTimer() override;
  void StopAutoScrollTimer() override;
  void ShowPositionText(const std::string& text) override;
  void SetTip(const std::string& text) override;
  bool IsSyncScrollOn() const override;
  void SendSynchronize(int partIndex, int32_t tick) override;
  void CloseFrame() override;
  bool RunBarDialog(CMidiSystem* bar, TMidiSettingsValues& values) override;
  bool RunFileDialog(CMidiPart* part, TMidiSettingsValues& values) override;
  void UpdateAllViews(int hint) override;
  bool RunPasteDialog(TMidiPasteChoice& choice) override;
  bool RunVelocityDurationDialog(int32_t& first, int32_t& second) override;
  void RunTrackDialog(CMidiTrack* track) override;
  void OpenPianoRoll(CMidiTrack* track) override;

 private:
  wxView* m_view;
  CMidiGridWindow* m_window = nullptr;
};

class CMidiGridWindow : public wxWindow {
 public:
  CMidiGridWindow(wxWindow* parent, CMidiWindowGrid& grid);
  ~CMidiGridWindow() override;
  // Null once the view has gone before its window.
  CMidiWindowGrid* GetGrid() const { return m_grid; }
  void DetachGrid() { m_grid = nullptr; }
  // The last picture painted; null before the first paint.
  const CDeviceContext* GetPicture() const { return m_picture.get(); }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnLeftDouble(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnSetCursor(wxSetCursorEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

 public:
  // Timer 2 scrolls while a band or the shuttle is dragged out of the grid.
  wxTimer& GetAutoScrollTimer() { return m_timer; }
  const std::string& GetTipText() const { return m_tip; }
  void SetTipText(const std::string& text);

 private:
  CMidiWindowGrid* m_grid;
  std::unique_ptr<CDeviceContext> m_picture;
  wxTimer m_timer;
  std::string m_tip;
};
