#include "playback/vst/ui/VstEditorWnd.h"

#include <dlfcn.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdint>

#include "platform/gfx/GfxTypes.h"
#include "platform/ui/DesktopServices.h"
#include "playback/vst/VstEditor.h"
#include "playback/vst/VstPluginWindow.h"

namespace {

// The toolkit's own functions for a widget's X11 window, found in the
// toolkit the program runs on (its headers are no part of the build).
struct TToolkitX11 {
  void (*realize)(void* widget) = nullptr;
  int (*ensureNative)(void* window) = nullptr;
  unsigned long (*xid)(void* window) = nullptr;
  int (*sync)(void* display, int discard) = nullptr;

  TToolkitX11() {
    realize = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_realize"));
    ensureNative = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gdk_window_ensure_native"));
    xid = reinterpret_cast<unsigned long (*)(void*)>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    sync = reinterpret_cast<int (*)(void*, int)>(dlsym(RTLD_DEFAULT, "XSync"));
  }
  bool IsComplete() const { return realize && ensureNative && xid && sync; }
};

const TToolkitX11& ToolkitX11() {
  static const TToolkitX11 functions;
  return functions;
}

}  // namespace

CVstEditorWnd::CVstEditorWnd(wxWindow* parent, CVstWndListener& listener)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX),
      m_listener(listener) {
  m_pHost = new wxWindow(this, wxID_ANY);
  Bind(wxEVT_CLOSE_WINDOW, &CVstEditorWnd::OnClose, this);
  Bind(wxEVT_SIZE, &CVstEditorWnd::OnSize, this);
}

CVstEditorWnd::~CVstEditorWnd() {
  // The plug-in's own window lives inside this one: it closes first.
  if (m_editor) m_editor->Close();
}

void* CVstEditorWnd::GetEditorWindow() {
  const TToolkitX11& toolkit = ToolkitX11();
  if (wxGetDisplayInfo().type != wxDisplayX11 || !toolkit.IsComplete()) return nullptr;
  toolkit.realize(m_pHost->GetHandle());
  void* window = m_pHost->GTKGetDrawingWindow();
  if (!window || !toolkit.ensureNative(window)) return nullptr;
  const unsigned long id = toolkit.xid(window);
  // The plug-in reaches the window over a connection of its own: the
  // server must have made it before the plug-in names it.
  toolkit.sync(wxGetDisplayInfo().dpy, 0);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}

void CVstEditorWnd::ResizeClient(int32_t width, int32_t height) {
  SetSize(width, height);
  const wxSize client = GetClientSize();
  SetSize(2 * width - client.x, 2 * height - client.y);
  m_pHost->SetSize(GetClientSize());
}

void CVstEditorWnd::PlaceAtRight(int32_t top) {
  const TGfxRect area = GetDesktopWorkArea();
  // A toolkit that does not know the frame width answers -1.
  const int frame = std::max(0, wxSystemSettings::GetMetric(wxSYS_FRAMESIZE_X, this));
  const int x = area.right - GetSize().x - frame;
  Move(x, top);
}

void CVstEditorWnd::OnClose(wxCloseEvent& event) {
  if (!event.CanVeto()) {
    event.Skip();
    return;
  }
  event.Veto();
  Hide();
  m_listener.OnVstWndHidden();
}

void CVstEditorWnd::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (m_pHost) m_pHost->SetSize(GetClientSize());
}
