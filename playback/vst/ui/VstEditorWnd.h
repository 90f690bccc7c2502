#pragma once
// The window a plug-in's own editor shows in: an empty dialog whose client
// area is an X11 window handed to the plug-in, sized to the editor's
// rectangle. Its close box only hides it and tells the listener; the
// plug-in's editor stays open inside until the chain closes.

#include <wx/dialog.h>

#include <cstdint>

class CVstEditor;
class CVstWndListener;

class CVstEditorWnd : public wxDialog {
 public:
  CVstEditorWnd(wxWindow* parent, CVstWndListener& listener);
  ~CVstEditorWnd() override;

  // The X11 window the editor opens in; null under a display that is not
  // X11 (Wayland without X11).
  void* GetEditorWindow();
  void SetEditor(CVstEditor* editor) { m_editor = editor; }
  CVstEditor* GetEditor() const { return m_editor; }
  // Gives the client area this size, keeping the top-left corner.
  void ResizeClient(int32_t width, int32_t height);
  // At the right edge of the desktop's work area, at this top.
  void PlaceAtRight(int32_t top);

 private:
  void OnClose(wxCloseEvent& event);
  void OnSize(wxSizeEvent& event);

  CVstWndListener& m_listener;
  CVstEditor* m_editor = nullptr;
  wxWindow* m_pHost = nullptr;
};
