#pragma once
// The main window's status bar, drawn by us: the message pane, the texts of
// the page, the mouse position and the recognised page size, five icon
// panes that act as buttons (add a new page and the four paging modes of the
// score view) and the zoom pane. Clicks on the panes post commands that the
// active view handles.

#include <wx/bitmap.h>
#include <wx/statusbr.h>

#include <array>
#include <memory>
#include <string>

#include "editing/undo/CommandIds.h"
#include "platform/ui/MenuResource.h"

class wxMenu;
class wxMenuBar;

class CRVStatusBar : public wxStatusBar {
 public:
  static constexpr int kWindowId = 59393;
  static constexpr int kPaneCount = 10;
  static constexpr int kIconPanes = 5;
  static constexpr int kFirstIconPane = 4;
  static constexpr int kFirstIcon = 40900;
  static constexpr int kMinHeight = 22;
  // Icon states.
  enum : int { kIconNormal = 0, kIconHot = 1, kIconSelected = 2, kIconDisabled = 3 };
  // Paging modes of the score view.
  enum : int { kHorizontalPaging = 0, kVerticalPaging = 1, kFacingPages = 2, kLongView = 3, kNoPaging = 5 };
  // The indicator ids of the panes.
  static constexpr std::array<int, kPaneCount> kPaneIds = {0, 22, 40000, 18, 360, 361, 362, 363, 364, 16};
  // The command whose submenu the zoom pane opens.
  // The image window's menu bar, whose Zoom menu holds cmd::kZoom8Percent.
  static constexpr const char* kZoomMenuFile = "resources/menus/image.menu";

  // The bar's own id (kWindowId) is above the toolkit's window ids.
  explicit CRVStatusBar(wxWindow* parent);
  ~CRVStatusBar() override;

  // Enables the icon panes 360 to 364.
  void SetIconPanesEnabled(bool addPage, bool horizontal, bool vertical, bool facing, bool longView);
  void SetPagingMode(int mode);
  int GetPagingMode() const { return m_pagingMode; }
  // The state the icon pane p (0 to 4) shows.
  int GetIconState(int pane) const { return m_iconStates[static_cast<size_t>(pane)]; }
  void RefreshIcons();

  // The pane style the command updates set: a disabled pane shows no text
  // and takes no clicks.
  void SetPaneDisabledStyle(int index, bool disabled);
  bool HasPaneDisabledStyle(int index) const { return m_paneDisabled[static_cast<size_t>(index)]; }
  // The index of the pane of the id, or -1.
  static int IndexOfPane(int id);

  // The mouse, in client coordinates; a click answers whether a pane took it.
  void OnMouseMove(wxPoint point);
  bool OnLButtonDown(wxPoint point);

  // The file that holds the zoom menu; the program's kZoomMenuFile unless
  // set.
  void SetZoomMenuFile(const std::string& path) { m_zoomMenuFile = path; }
  // What the panes' texts and icons show, drawn off screen.
  wxBitmap RenderOffScreen();

  // Each text pane asks its command's update whether it is enabled.
  void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;

 protected:
  // Shows the zoom menu at the point; true when it was shown.
  virtual bool TrackZoomMenu(wxMenu& menu, wxPoint point);

 private:
  void Setup();
  void Draw(wxDC& dc);
  void OpenZoomMenu(wxPoint point);
  void SendToFrame(int command, bool post);
  void OnPaint(wxPaintEvent& event);
  void OnLeftDownEvent(wxMouseEvent& event);
  void OnMotionEvent(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMenuItem(wxCommandEvent& event);

  std::array<std::array<wxBitmap, 4>, kIconPanes> m_icons;
  std::array<int, kIconPanes> m_iconStates{};
  int m_pagingMode = kNoPaging;
  std::array<bool, kIconPanes> m_iconDisabled{};
  std::array<bool, kPaneCount> m_paneDisabled{};
  std::string m_zoomMenuFile;
  // While the zoom menu is shown: its items' ids and their commands.
  TMenuCommandMap m_menuCommands;
};

// The menu (or submenu, depth first) that holds the command; null when none.
// commands maps item ids that are not their command (see MenuResource.h).
wxMenu* FindMenuWithCommand(wxMenu* menu, int command, const TMenuCommandMap& commands = {});
