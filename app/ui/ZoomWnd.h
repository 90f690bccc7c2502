#pragma once
// The Scan View window: a floating tool window beside the score that shows
// the scanned page belonging to the page in view, at 100, 50 or 25 per cent.
// It holds the page image and the zoom; the score views that use it (its
// clients, the most recent first) paint it. The object lives for the whole
// run; its window is made on the first request and may be hidden and shown.

#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "images/gear/Gear.h"
#include "platform/gfx/GfxTypes.h"

class CRegistryFile;
class wxDC;
class wxFrame;
class wxMenu;

// Asks the first live client to paint the window (EVT_ZOOM_WND_PAINT) or
// its background (EVT_ZOOM_WND_ERASE, which the client marks as done when
// it painted it).
class CZoomWndEvent : public wxEvent {
 public:
  CZoomWndEvent(wxEventType type, wxDC& dc, intptr_t value) : wxEvent(0, type), m_dc(&dc), m_value(value) {}
  wxEvent* Clone() const override { return new CZoomWndEvent(*this); }
  wxDC& GetDC() const { return *m_dc; }
  intptr_t GetValue() const { return m_value; }
  void SetDone() { m_done = true; }
  bool IsDone() const { return m_done; }

 private:
  wxDC* m_dc;
  intptr_t m_value;
  bool m_done = false;
};
wxDECLARE_EVENT(EVT_ZOOM_WND_PAINT, CZoomWndEvent);
wxDECLARE_EVENT(EVT_ZOOM_WND_ERASE, CZoomWndEvent);

class CZoomWnd {
 public:
  static constexpr int kMaxClients = 8;
  // Flags: the low byte the zoom mode; the next refresh is skipped.
  static constexpr uint32_t kModeMask = 0xff;
  static constexpr uint32_t kSkipRefresh = 0x8000;
  static constexpr uint32_t kInitialFlags = 0x10102;
  // Any of these bits: the clients draw the page image into the window and
  // move it with the pointer over the score.
  static constexpr uint32_t kImageModeMask = 0xFF00;
  // A client that becomes active goes to the front of the list.
  static constexpr uint32_t kRaiseOnActivate = 0x10000;

  // The profile keeps the window's place and flags (none without one).
  explicit CZoomWnd(CRegistryFile* profile);
  ~CZoomWnd();
  CZoomWnd(const CZoomWnd&) = delete;
  CZoomWnd& operator=(const CZoomWnd&) = delete;

  // Makes the window, hidden, owned by the main window; true when it exists.
  bool Create(wxWindow* mainWindow);
  // Saves the window's place and flags, and destroys it.
  void DestroyWindow();
  wxFrame* GetWindow() const { return m_frame; }
  bool IsVisible() const;

  // Loads page `page` of the file unless it is held already; true when it
  // loaded. A null path empties the window.
  bool SetImage(const char* path, int page);
  const CGear& GetGear() const { return m_gear; }
  CGear& GetGear() { return m_gear; }
  const std::string& GetImagePath() const { return m_path; }
  int GetImagePage() const { return m_page; }

  // Each answers the number of live clients at the head of the list.
  int AddClient(wxWindow* client);
  int RaiseClient(wxWindow* client);
  int RemoveClient(wxWindow* client);
  // The first live client, or null.
  wxWindow* GetFirstClient() const;

  // Repaints at once with the point and value handed to the painting
  // client; false when skipped or the window is not shown.
  bool Refresh(std::optional<TGfxPoint> point, intptr_t value, bool erase);
  TGfxPoint GetLastPoint() const { return m_lastPoint; }
  intptr_t GetLastValue() const { return m_lastValue; }

  // Zoom entries: 0 normal, 1 50 %, 2 25 %, 3 the separator.
  int SetZoomMode(int entry);
  int GetZoomPercent() const;
  uint32_t IsZoomModeOn(int entry) const;
  static int IndexOfZoomCommand(int commandId);
  // The menu id of an entry (0 for the separator), and the entry of one.
  static int ZoomMenuId(int entry);
  uint32_t GetFlags() const { return m_flags; }
  bool IsImageMode() const { return (m_flags & kImageModeMask) != 0; }
  void SetFlags(uint32_t flags) { m_flags = flags; }

  // The window's context menu: the zoom entries, the current one checked,
  // and a separator.
  std::unique_ptr<wxMenu> MakeZoomMenu() const;

  // Where a window of the rectangle goes: moved left and up until it ends
  // inside the area, then right and down until it starts inside it.
  static TGfxRect FitIntoWorkArea(TGfxRect rect, const TGfxRect& area);

 private:
  class CFrame;
  friend class CFrame;

  void OnPaint(wxDC& dc);
  void OnClose();
  void OnWindowGone();

  CRegistryFile* m_profile;
  wxFrame* m_frame = nullptr;
  std::array<wxWeakRef<wxWindow>, kMaxClients> m_clients{};
  uint32_t m_flags = kInitialFlags;
  std::string m_path;
  int m_page = 0;
  CGear m_gear;
  TGfxPoint m_lastPoint;
  intptr_t m_lastValue = 0;
  bool m_erasePending = true;
};
