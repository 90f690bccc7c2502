#include "app/ui/bars/StatusBar.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>
#include <memory>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/bars/ToolBitmaps.h"
#include "editing/undo/CommandIds.h"
#include "images/document/ImageViewRules.h"
#include "platform/paths/Paths.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramMessages.h"

namespace {

// Pane indices.
constexpr int kPanePage = 1;
constexpr int kPanePosition = 2;
constexpr int kPaneRecognised = 3;
constexpr int kPaneZoom = 9;
// The Go To dialog opens on the page (0x200) or on the measure (0x300).
constexpr uint32_t kGoToPage = 0x200;
constexpr uint32_t kGoToMeasure = 0x300;
constexpr long kStringNoMenu = 114;
// "Page %d / %d", as the views fill the page pane.
constexpr long kStringPageNumber = 24695;
// Tooltips of the icon panes 0 to 4.
constexpr std::array<long, 5> kIconTips = {63519, 63521, 63522, 63520, 63523};
constexpr const char* kIconPaneSizing = "         ";
// The widest texts the windows write into the text panes, where the text of
// the pane's id is narrower: a page count of three digits, a mouse position
// of tens of inches (the pane's own text leaves out the decimals and the
// leading space) and a zoom of four digits.
constexpr std::array<const char*, CRVStatusBar::kPaneCount> kWidestTexts = {
    "", "Page 000 / 000", " 00.00,00.00 inches", "", "", "", "", "", "", "1600%"};
constexpr long kStringReady = 57345;

void SetDocRequestBits(uint32_t bits) {
  if (g_pApp) g_pApp->m_nDocRequestFlags |= bits;
}

// A menu of its own with the items of one that belongs to a menu bar: the
// toolkit cannot pop up a bar's submenu (it neither shows it nor returns).
std::unique_ptr<wxMenu> DetachedCopy(const wxMenu& menu) {
  auto copy = std::make_unique<wxMenu>();
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSeparator()) {
      copy->AppendSeparator();
    } else if (const wxMenu* sub = item->GetSubMenu()) {
      copy->AppendSubMenu(DetachedCopy(*sub).release(), item->GetItemLabel());
    } else {
      wxMenuItem* made = copy->Append(item->GetId(), item->GetItemLabel(), item->GetHelp(), item->GetKind());
      if (item->IsCheckable()) made->Check(item->IsChecked());
      made->Enable(item->IsEnabled());
    }
  }
  return copy;
}

}  // namespace

CRVStatusBar::CRVStatusBar(wxWindow* parent)
    : wxStatusBar(parent, wxID_ANY, wxFULL_REPAINT_ON_RESIZE) {
  m_iconStates.fill(kIconDisabled);
  m_iconDisabled.fill(true);
  m_zoomMenuFile = GetProgramFilePath(kZoomMenuFile);
  for (int pane = 0; pane < kIconPanes; ++pane) {
    for (int state = 0; state < 4; ++state) {
      m_icons[static_cast<size_t>(pane)][static_cast<size_t>(state)] = LoadToolBitmap(kFirstIcon + 4 * pane + state);
    }
  }
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CRVStatusBar::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CRVStatusBar::OnLeftDownEvent, this);
  Bind(wxEVT_MOTION, &CRVStatusBar::OnMotionEvent, this);
  Bind(wxEVT_LEAVE_WINDOW, &CRVStatusBar::OnLeave, this);
  Bind(wxEVT_SIZE, &CRVStatusBar::OnSize, this);
  Bind(wxEVT_MENU, &CRVStatusBar::OnMenuItem, this);
  Setup();
}

CRVStatusBar::~CRVStatusBar() = default;

void CRVStatusBar::Setup() {
  // Each pane is as wide as the text of its id (the icons need their width).
  std::array<int, kPaneCount> widths{};
  std::array<int, kPaneCount> styles{};
  widths[0] = -1;
  styles.fill(wxSB_SUNKEN);
  for (int index = 1; index < kPaneCount; ++index) {
    const bool icon = index >= kFirstIconPane && index < kFirstIconPane + kIconPanes;
    const std::string text = icon ? std::string(kIconPaneSizing) : LoadString(kPaneIds[static_cast<size_t>(index)]);
    int width = std::max(GetTextExtent(wxString::FromUTF8(text)).x,
                         GetTextExtent(wxString::FromUTF8(kWidestTexts[static_cast<size_t>(index)])).x) + 8;
    // An image file may hold up to 10000 pages: the page pane takes the
    // widest number its format can show.
    if (index == kPanePage) {
      const std::string widest = " " + PageNumberText(LoadString(kStringPageNumber), 9999, 10000);
      width = std::max(width, GetTextExtent(wxString::FromUTF8(widest)).x + 8);
    }
    if (icon) {
      width = std::max(width, 30 + 4);
      styles[static_cast<size_t>(index)] = wxSB_FLAT;
    }
    widths[static_cast<size_t>(index)] = width;
  }
  SetFieldsCount(kPaneCount, widths.data());
  SetStatusStyles(kPaneCount, styles.data());
  SetMinHeight(kMinHeight);
  SetMinSize(wxSize(-1, kMinHeight));
  SetStatusText(wxString::FromUTF8(LoadString(kStringReady)), 0);
  RefreshIcons();
}

int CRVStatusBar::IndexOfPane(int id) {
  const auto found = std::find(kPaneIds.begin(), kPaneIds.end(), id);
  return found == kPaneIds.end() ? -1 : static_cast<int>(found - kPaneIds.begin());
}

void CRVStatusBar::SetIconPanesEnabled(bool addPage, bool horizontal, bool vertical, bool facing, bool longView) {
  const std::array<bool, kIconPanes> enabled = {addPage, horizontal, vertical, facing, longView};
  for (size_t pane = 0; pane < enabled.size(); ++pane) m_iconDisabled[pane] = !enabled[pane];
  RefreshIcons();
}

void CRVStatusBar::SetPagingMode(int mode) {
  m_pagingMode = mode;
  RefreshIcons();
}

void CRVStatusBar::RefreshIcons() {
  for (size_t pane = 0; pane < m_iconStates.size(); ++pane) {
    if (m_iconStates[pane] == kIconDisabled && !m_iconDisabled[pane]) m_iconStates[pane] = kIconNormal;
  }
  // The paging mode m selects the icon pane m + 1; the add-page pane is
  // never selected.
  const int selected = (m_pagingMode >= kHorizontalPaging && m_pagingMode <= kLongView) ? m_pagingMode + 1 : -1;
  for (int pane = 1; pane < kIconPanes; ++pane) {
    int& state = m_iconStates[static_cast<size_t>(pane)];
    if (pane == selected) state = kIconSelected;
    else if (state == kIconSelected) state = kIconNormal;
  }
  for (size_t pane = 0; pane < m_iconStates.size(); ++pane) {
    if (m_iconDisabled[pane]) m_iconStates[pane] = kIconDisabled;
  }
  Refresh(false);
}

void CRVStatusBar::SetPaneDisabledStyle(int index, bool disabled) {
  if (index < 0 || index >= kPaneCount || m_paneDisabled[static_cast<size_t>(index)] == disabled) return;
  m_paneDisabled[static_cast<size_t>(index)] = disabled;
  Refresh(false);
}

void CRVStatusBar::UpdateWindowUI(long flags) {
  wxWindow* frame = GetParent();
  if (frame) {
    for (int index : {kPanePage, kPanePosition, kPaneRecognised, kPaneZoom}) {
      wxUpdateUIEvent update(kPaneIds[static_cast<size_t>(index)]);
      update.SetEventObject(this);
      if (frame->GetEventHandler()->ProcessEvent(update) && update.GetSetEnabled()) {
        SetPaneDisabledStyle(index, !update.GetEnabled());
      }
    }
  }
  wxWindow::UpdateWindowUI(flags);
}

void CRVStatusBar::OnMouseMove(wxPoint point) {
  // The icon panes in the order long view, horizontal, vertical, facing,
  // add page.
  int tip = -1;
  for (int pane : {4, 1, 2, 3, 0}) {
    const int index = kFirstIconPane + pane;
    if (HasPaneDisabledStyle(index)) continue;
    wxRect rect;
    const bool inside = GetFieldRect(index, rect) && rect.Contains(point);
    m_iconStates[static_cast<size_t>(pane)] = inside ? kIconHot : kIconNormal;
    if (inside) tip = pane;
  }
  RefreshIcons();
  const wxString text = tip >= 0 ? wxString::FromUTF8(LoadString(kIconTips[static_cast<size_t>(tip)])) : wxString();
  if (GetToolTipText() != text) {
    if (text.empty()) UnsetToolTip();
    else SetToolTip(text);
  }
}

bool CRVStatusBar::OnLButtonDown(wxPoint point) {
  const auto hit = [&](int id) {
    const int index = IndexOfPane(id);
    if (index < 0 || HasPaneDisabledStyle(index)) return false;
    wxRect rect;
    return GetFieldRect(index, rect) && rect.Contains(point);
  };
  const auto iconHit = [&](int id) { return !m_iconDisabled[static_cast<size_t>(id - 360)] && hit(id); };
  if (hit(22)) {
    SetDocRequestBits(kGoToPage);
    SendToFrame(cmd::kGoTo, true);
  } else if (hit(40000)) {
    SetDocRequestBits(kGoToMeasure);
    SendToFrame(cmd::kGoTo, true);
  } else if (hit(18)) {
    // An image window has no page set-up: it shows the image information.
    wxCommandEvent setup(wxEVT_MENU, cmd::kPageSetup);
    setup.SetEventObject(this);
    if (!ProcessWindowEvent(setup)) SendToFrame(cmd::kImageInformation, true);
  } else if (iconHit(360)) {
    SendToFrame(cmd::kAddEmptyPages, true);
  } else if (iconHit(364)) {
    SendToFrame(cmd::kLongView, true);
  } else if (iconHit(362)) {
    SendToFrame(cmd::kVerticalPaging, true);
  } else if (iconHit(361)) {
    SendToFrame(cmd::kHorizontalPaging, true);
  } else if (iconHit(363)) {
    SendToFrame(cmd::kFacingPages, true);
  } else if (hit(16)) {
    OpenZoomMenu(point);
  } else {
    return false;
  }
  return true;
}

void CRVStatusBar::SendToFrame(int command, bool post) {
  // Commands pass from the bar to its frame, and on to the active view.
  if (post) {
    PostCommand(this, command);
    return;
  }
  wxCommandEvent event(wxEVT_MENU, command);
  event.SetEventObject(this);
  ProcessWindowEvent(event);
}

void CRVStatusBar::OpenZoomMenu(wxPoint point) {
  std::string error;
  TMenuCommandMap commands;
  std::unique_ptr<wxMenuBar> bar(LoadMenuBar(m_zoomMenuFile, error, commands));
  wxMenu* zoom = nullptr;
  for (size_t i = 0; bar && !zoom && i < bar->GetMenuCount(); ++i) {
    zoom = FindMenuWithCommand(bar->GetMenu(i), cmd::kZoom8Percent, commands);
  }
  // Kept until the next menu: the chosen item may arrive after the menu
  // has closed.
  m_menuCommands = commands;
  const std::unique_ptr<wxMenu> shownMenu = zoom ? DetachedCopy(*zoom) : nullptr;
  const bool shown = shownMenu && TrackZoomMenu(*shownMenu, point);
  if (!shown) ShowMessageId(kStringNoMenu, EMessageIcon::kExclamation);
}

bool CRVStatusBar::TrackZoomMenu(wxMenu& menu, wxPoint point) { return PopupMenu(&menu, point); }

void CRVStatusBar::OnMenuItem(wxCommandEvent& event) {
  // An item of the zoom menu whose id is not its command.
  const auto found = m_menuCommands.find(event.GetId());
  if (found == m_menuCommands.end() || event.GetEventObject() == this) {
    event.Skip();
    return;
  }
  SendToFrame(found->second, true);
}

wxBitmap CRVStatusBar::RenderOffScreen() {
  const wxSize size = GetClientSize();
  wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
  wxMemoryDC dc(bitmap);
  Draw(dc);
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

void CRVStatusBar::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  dc.SetBrush(wxBrush(face));
  dc.SetPen(wxPen(face));
  dc.DrawRectangle(0, 0, size.x, size.y);
  dc.SetFont(GetFont());
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
  const wxPen dark(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
  const wxPen light(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
  for (int index = 0; index < GetFieldsCount(); ++index) {
    wxRect rect;
    if (!GetFieldRect(index, rect)) continue;
    const int pane = index - kFirstIconPane;
    if (pane >= 0 && pane < kIconPanes) {
      const wxBitmap& icon = m_icons[static_cast<size_t>(pane)][static_cast<size_t>(m_iconStates[static_cast<size_t>(pane)])];
      const int x = rect.x + (rect.width - 30) / 2;
      const int y = rect.y + (rect.height - 20) / 2;
      DrawToolBitmap(dc, icon, x, y);
      continue;
    }
    dc.SetPen(dark);
    dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetTop());
    dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetLeft(), rect.GetBottom());
    dc.SetPen(light);
    dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetRight() + 1, rect.GetBottom());
    dc.DrawLine(rect.GetRight(), rect.GetTop(), rect.GetRight(), rect.GetBottom());
    // A disabled pane shows no text.
    if (HasPaneDisabledStyle(index)) continue;
    dc.SetClippingRegion(rect.Deflate(2, 1));
    const wxString text = GetStatusText(index);
    const int height = dc.GetTextExtent(text).y;
    dc.DrawText(text, rect.x + 3, rect.y + (rect.height - height) / 2);
    dc.DestroyClippingRegion();
  }
}

void CRVStatusBar::OnPaint(wxPaintEvent& /*event*/) {
  wxBufferedPaintDC dc(this);
  Draw(dc);
}

void CRVStatusBar::OnLeftDownEvent(wxMouseEvent& event) {
  if (!OnLButtonDown(event.GetPosition())) event.Skip();
}

void CRVStatusBar::OnMotionEvent(wxMouseEvent& event) {
  OnMouseMove(event.GetPosition());
  event.Skip();
}

void CRVStatusBar::OnLeave(wxMouseEvent& event) {
  OnMouseMove(wxPoint(-1, -1));
  event.Skip();
}

void CRVStatusBar::OnSize(wxSizeEvent& event) {
  Refresh(false);
  event.Skip();
}

wxMenu* FindMenuWithCommand(wxMenu* menu, int command, const TMenuCommandMap& commands) {
  if (!menu || menu->GetMenuItemCount() == 0) return nullptr;
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (wxMenu* sub = item->GetSubMenu()) {
      if (wxMenu* found = FindMenuWithCommand(sub, command, commands)) return found;
      continue;
    }
    if (item->IsSeparator()) continue;
    const auto mapped = commands.find(item->GetId());
    const int id = mapped == commands.end() ? item->GetId() : mapped->second;
    if (id == command) return menu;
  }
  return nullptr;
}
