/*
 * Keeps a tool window's frame, flags, page image and client list, while the clients do the
 * drawing. Refresh stores the point and value and forces a paint, and OnPaint passes the device
 * context to the first live client as an erase event and a paint event. The frame calls back into
 * its owner for painting, closing and zoom choices. Place and flags are read from the profile in
 * Create and written in OnWindowGone, while the frame still exists.
 */
#include "app/ui/ZoomWnd.h"

#include <wx/bmpbndl.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <algorithm>
#include <filesystem>
#include <strings.h>

#include "editing/undo/CommandIds.h"
#include "platform/paths/Paths.h"
#include "platform/registry/ProfileValues.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/DesktopServices.h"

wxDEFINE_EVENT(EVT_ZOOM_WND_PAINT, CZoomWndEvent);
wxDEFINE_EVENT(EVT_ZOOM_WND_ERASE, CZoomWndEvent);

namespace {

constexpr long kStringTitle = 111;
// The default place: a square at the right edge of the work area, below its top.
constexpr int32_t kDefaultSide = 256;
constexpr int32_t kDefaultTop = 140;

// One row per zoom entry, and the row's index is the entry number used by the methods. A menuId of
// 0 stands for a separator.
struct TZoomEntry {
  uint32_t modeBit;
  int menuId;
  long menuText;
  int commandId;
};

// The zero row counts as entry 3: MakeZoomMenu turns it into a separator, and lookups by id pass
// over it.
constexpr TZoomEntry kZoomTable[] = {
    {1, 0x300, 291, 285},
    {2, 0x400, 292, 286},
    {4, 0x500, 293, 287},
    {0, 0, 0, 0},
};
constexpr int kZoomEntries = static_cast<int>(std::size(kZoomTable));

// The weak reference becomes null once the window is destroyed; the second test also rules out one
// whose destruction has begun.
bool IsLive(const wxWeakRef<wxWindow>& window) { return window.get() && !window->IsBeingDeleted(); }

TGfxRect ScreenRectOf(const wxWindow& window) {
  const wxRect rect = window.GetScreenRect();
  return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

}  // namespace

// The window itself; what it shows and keeps is the CZoomWnd's.
class CZoomWnd::CFrame : public wxFrame {
 public:
  CFrame(CZoomWnd& owner, wxWindow* parent, const TGfxRect& rect)
      : wxFrame(parent, wxID_ANY, wxString::FromUTF8(LoadString(kStringTitle)), wxPoint(rect.left, rect.top),
                wxSize(rect.Width(), rect.Height()),
                wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER | wxSYSTEM_MENU | wxFRAME_TOOL_WINDOW |
                    (parent ? wxFRAME_FLOAT_ON_PARENT : 0)),
        m_owner(owner) {
    // The toolkit then leaves the background alone, and OnPaint has to cover it itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The program's icon, when it was installed with the program.
    const std::string iconPath = GetProgramFilePath("resources/icons/varentolio.svg");
    // With an error code a missing or unreadable path gives false instead of an exception.
    std::error_code error;
    if (std::filesystem::is_regular_file(iconPath, error)) {
      const wxBitmapBundle icon = wxBitmapBundle::FromSVGFile(iconPath, wxSize(32, 32));
      if (icon.IsOk()) SetIcon(icon.GetIcon(wxSize(32, 32)));
    }
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      m_owner.OnPaint(dc);
    });
    // The whole window is drawn again when its size changes.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      m_owner.m_erasePending = true;
      wxFrame::Refresh();
      event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
      // A close that can be refused is vetoed and left to OnClose, so the frame survives to be
      // shown again. A forced one goes on to the default handling, which destroys it.
      if (event.CanVeto()) {
        event.Veto();
        m_owner.OnClose();
      } else {
        event.Skip();
      }
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
      const std::unique_ptr<wxMenu> menu = m_owner.MakeZoomMenu();
      PopupMenu(menu.get());
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
      for (int entry = 0; entry < kZoomEntries; ++entry) {
        if (kZoomTable[entry].menuId != 0 && kZoomTable[entry].menuId == event.GetId()) {
          (void)m_owner.SetZoomMode(entry);  // always a table entry
          return;
        }
      }
      event.Skip();
    });
  }
  ~CFrame() override { Gone(); }

  // Also what the main window calls for the windows it owns when it goes.
  bool Destroy() override {
    Gone();
    return wxFrame::Destroy();
  }

 private:
  // Reached from Destroy and again from the destructor, but tells the owner once. As the toolkit
  // deletes a destroyed frame later, the flag also keeps that deletion from calling an owner that
  // is gone by then.
  void Gone() {
    if (m_gone) return;
    m_gone = true;
    m_owner.OnWindowGone();
  }

  CZoomWnd& m_owner;
  bool m_gone = false;
};

CZoomWnd::CZoomWnd(CRegistryFile* profile) : m_profile(profile) {}

CZoomWnd::~CZoomWnd() { DestroyWindow(); }

// The right and bottom edges are fitted first, so for a window larger than the area the left and
// top edges win. In an area from 0 to 1000, a window from 100 to 1300 moves to -200 to 1000 and
// then to 0 to 1200. The size is kept, and the sums are made in 64 bits.
TGfxRect CZoomWnd::FitIntoWorkArea(TGfxRect rect, const TGfxRect& area) {
  const auto shift = [&rect](int64_t dx, int64_t dy) {
    rect = {ClampToInt(rect.left + dx), ClampToInt(rect.top + dy), ClampToInt(rect.right + dx),
            ClampToInt(rect.bottom + dy)};
  };
  if (rect.right > area.right) shift(static_cast<int64_t>(area.right) - rect.right, 0);
  if (rect.bottom > area.bottom) shift(0, static_cast<int64_t>(area.bottom) - rect.bottom);
  if (rect.left < area.left) shift(static_cast<int64_t>(area.left) - rect.left, 0);
  if (rect.top < area.top) shift(0, static_cast<int64_t>(area.top) - rect.top);
  return rect;
}

bool CZoomWnd::Create(wxWindow* mainWindow) {
  if (m_frame) return true;
  const TGfxRect area = GetDesktopWorkArea();
  // For a work area of 1920 by 1080 at the origin this gives left 1664, top 140, right 1920 and
  // bottom 396.
  TGfxRect rect{area.right - kDefaultSide, area.top + kDefaultTop, area.right, area.top + kDefaultTop + kDefaultSide};
  TGfxRect saved;
  // The default stays when there is no profile, no stored rectangle or an empty one. A stored
  // place is fitted as well, since the screen may have changed since.
  if (m_profile && GetProfileRectById(*m_profile, kProfileZoomWndRect, saved) && !saved.IsEmpty()) rect = saved;
  rect = FitIntoWorkArea(rect, area);
  if (m_profile) m_flags = static_cast<uint32_t>(GetProfileIntById(*m_profile, kProfileZoomWndFlags));
  // The toolkit owns and deletes the frame; this pointer is cleared by OnWindowGone.
  m_frame = new CFrame(*this, mainWindow, rect);
  return true;
}

void CZoomWnd::DestroyWindow() {
  if (m_frame) m_frame->Destroy();
}

// Needs a frame that still exists, because its rectangle and state are read here before the
// pointer is cleared.
void CZoomWnd::OnWindowGone() {
  if (m_profile) {
    const TWindowPlacement placement{ScreenRectOf(*m_frame), m_frame->IsMaximized(), m_frame->IsIconized()};
    (void)SaveWindowRectById(*m_profile, kProfileZoomWndRect, placement);  // a maximised window keeps the last place
    (void)WriteProfileIntById(*m_profile, kProfileZoomWndFlags, static_cast<int32_t>(m_flags));  // a read-only profile
  }
  m_frame = nullptr;
}

bool CZoomWnd::IsVisible() const { return m_frame && m_frame->IsShown(); }

// False has several meanings: the image was emptied, the page is held already, or it could not be
// loaded.
bool CZoomWnd::SetImage(const char* path, int page) {
  if (!path) {
    m_path.clear();
    m_page = 0;
    m_gear.FreeImages();
    return false;
  }
  // A name in other letter case is taken for the file held unless it names
  // another file that exists.
  if (page == m_page && ::strcasecmp(path, m_path.c_str()) == 0 && m_gear.GetImage() &&
      ImageGetBits(m_gear.GetImage())) {
    std::error_code error;
    const bool other = m_path != path && std::filesystem::exists(path, error) &&
                       !std::filesystem::equivalent(path, m_path, error);
    if (!other) return false;
  }
  m_path = path;
  m_page = page;
  m_gear.FreeImages();
  std::error_code error;
  if (m_path.empty() || !std::filesystem::is_regular_file(m_path, error)) return false;
  // LoadPage reports success as 0.
  return m_gear.LoadPage(m_path.c_str(), page, 0) == 0;
}

// With A, B, C held, adding D gives D, A, B, C, and with all slots taken the last one drops out.
// The count stops at the first slot that is not live, so live, dead, live counts as 1.
int CZoomWnd::AddClient(wxWindow* client) {
  if (m_clients[0].get() != client) {
    std::move_backward(m_clients.begin(), m_clients.end() - 1, m_clients.end());
    m_clients[0] = client;
  }
  return static_cast<int>(std::find_if_not(m_clients.begin(), m_clients.end(), IsLive) - m_clients.begin());
}

// Swaps the client with the front one: raising C in A, B, C gives C, B, A. A null or unknown
// client changes nothing.
int CZoomWnd::RaiseClient(wxWindow* client) {
  for (size_t i = 1; i < m_clients.size(); ++i) {
    if (client && m_clients[i].get() == client) {
      std::swap(m_clients[0], m_clients[i]);
      break;
    }
  }
  return static_cast<int>(std::find_if_not(m_clients.begin(), m_clients.end(), IsLive) - m_clients.begin());
}

int CZoomWnd::RemoveClient(wxWindow* client) {
  auto found = std::find_if(m_clients.begin(), m_clients.end(),
                            [client](const wxWeakRef<wxWindow>& entry) { return entry.get() == client; });
  if (found != m_clients.end()) std::move(found + 1, m_clients.end(), found);
  m_clients.back() = nullptr;
  return static_cast<int>(std::find_if_not(m_clients.begin(), m_clients.end(), IsLive) - m_clients.begin());
}

wxWindow* CZoomWnd::GetFirstClient() const {
  // Dead entries are passed over; an empty slot ends the list.
  for (const wxWeakRef<wxWindow>& entry : m_clients) {
    if (IsLive(entry)) return entry.get();
  }
  return nullptr;
}

bool CZoomWnd::Refresh(std::optional<TGfxPoint> point, intptr_t value, bool erase) {
  // The flag is used up by one call: that refresh is dropped and the next one paints again.
  if (m_flags & kSkipRefresh) {
    m_flags &= ~kSkipRefresh;
    return false;
  }
  if (!IsVisible()) return false;
  // Focus goes back to the parent, so that the tool window does not keep the keyboard.
  if (m_frame->HasFocus() && m_frame->GetParent()) m_frame->GetParent()->SetFocus();
  if (point) m_lastPoint = *point;
  m_lastValue = value;
  // An erase asked for earlier, for example by a size change, stays due until OnPaint has done it.
  m_erasePending = m_erasePending || erase;
  m_frame->wxWindow::Refresh(erase);
  // Paints before returning, so the client sees the point and value just stored.
  m_frame->Update();
  return true;
}

void CZoomWnd::OnPaint(wxDC& dc) {
  wxWindow* client = GetFirstClient();
  if (m_erasePending) {
    m_erasePending = false;
    CZoomWndEvent erase(EVT_ZOOM_WND_ERASE, dc, m_lastValue);
    if (client) client->GetEventHandler()->ProcessEvent(erase);
    // Without a client, or when the client did not mark the event as done, the window is cleared
    // to grey.
    if (!erase.IsDone()) {
      dc.SetBackground(*wxGREY_BRUSH);
      dc.Clear();
    }
  }
  if (client) {
    CZoomWndEvent paint(EVT_ZOOM_WND_PAINT, dc, m_lastValue);
    client->GetEventHandler()->ProcessEvent(paint);
  }
}

void CZoomWnd::OnClose() {
  wxWindow* client = GetFirstClient();
  if (client) {
    // With a client the frame is not hidden here; the command is queued to the client and handled
    // after the close event is over.
    wxCommandEvent command(wxEVT_MENU, cmd::kShowHideScanView);
    command.SetEventObject(m_frame);
    wxPostEvent(client, command);
  } else {
    m_frame->Hide();
  }
}

int CZoomWnd::SetZoomMode(int entry) {
  if (entry < 0 || entry >= kZoomEntries) return -1;
  // Replaces the low byte and keeps the other flags: entry 2 turns 0x10102 into 0x10104. The
  // separator has no bit and leaves the mode alone.
  if (kZoomTable[entry].modeBit) m_flags = (m_flags & ~kModeMask) | kZoomTable[entry].modeBit;
  if (IsVisible()) (void)Refresh(std::nullopt, m_lastValue, true);  // a skipped refresh is the caller's wish
  return entry;
}

// The initial flags 0x10102 have 2 in the low byte, hence 50 per cent. Mode 1 and unknown values
// give 100.
int CZoomWnd::GetZoomPercent() const {
  switch (m_flags & kModeMask) {
    case 2: return 50;
    case 4: return 25;
    default: return 100;
  }
}

// The answer is the mode bit itself, not 1: entry 1 gives 2 when it is on.
uint32_t CZoomWnd::IsZoomModeOn(int entry) const {
  if (entry < 0 || entry >= kZoomEntries) return 0;
  return kZoomTable[entry].modeBit & m_flags;
}

int CZoomWnd::IndexOfZoomCommand(int commandId) {
  for (int entry = 0; entry < kZoomEntries; ++entry) {
    if (kZoomTable[entry].commandId != 0 && kZoomTable[entry].commandId == commandId) return entry;
  }
  return -1;
}

int CZoomWnd::ZoomMenuId(int entry) { return entry >= 0 && entry < kZoomEntries ? kZoomTable[entry].menuId : 0; }

// The caller owns the menu. The check marks are those of the moment, so a new menu is made for
// each showing.
std::unique_ptr<wxMenu> CZoomWnd::MakeZoomMenu() const {
  auto menu = std::make_unique<wxMenu>();
  for (int entry = 0; entry < kZoomEntries; ++entry) {
    if (kZoomTable[entry].menuId == 0) {
      menu->AppendSeparator();
      continue;
    }
    wxMenuItem* item = menu->AppendCheckItem(kZoomTable[entry].menuId,
                                             wxString::FromUTF8(LoadString(kZoomTable[entry].menuText)));
    item->Check(IsZoomModeOn(entry) != 0);
  }
  return menu;
}
