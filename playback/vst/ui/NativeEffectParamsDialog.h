#pragma once
// "Effect parameters": a modeless dialog that lists every parameter of one
// plug-in with a slider, under the plug-in's product and vendor texts, with
// a scroll bar over the parameters when they do not all fit. Its close box,
// OK and Cancel only hide it and tell the listener.

#include <wx/dialog.h>

#include <cstdint>

class CNativeEffectParamsPanel;
class CVstPlugin;
class CVstWndListener;
class wxButton;
class wxScrollBar;
class wxScrollEvent;
class wxStaticText;

class CNativeEffectParamsDialog : public wxDialog {
 public:
  enum : int {
    IDC_PLUGIN = 2110,
    IDC_MANUFACTURER = 2111,
    IDC_PANEL = 2108,
    IDC_SCROLL = 2107,
  };

  // plugin: may be null (an empty dialog).
  CNativeEffectParamsDialog(wxWindow* parent, CVstPlugin* plugin, CVstWndListener& listener);

  CVstPlugin* GetPlugin() const { return m_plugin; }
  CNativeEffectParamsPanel* GetPanel() const { return m_pPanel; }
  wxScrollBar* GetScrollBar() const { return m_pScroll; }
  // The plug-in changed a parameter: its row, when shown, follows.
  void OnParameterAutomated(int32_t index, float value);

 private:
  void CreateControls();
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollEvent& event);
  void OnHide();
  void Place();

  CVstPlugin* m_plugin;
  CVstWndListener& m_listener;
  wxStaticText* m_pPlugin = nullptr;
  wxStaticText* m_pManufacturer = nullptr;
  CNativeEffectParamsPanel* m_pPanel = nullptr;
  wxScrollBar* m_pScroll = nullptr;
  wxButton* m_pOk = nullptr;
  wxButton* m_pCancel = nullptr;
};
