#pragma once
// The mini console: a small transport bar of four buttons (to beginning,
// stop, play/pause, record) over the spring-loaded tempo slider, 124 x 44.
// Its buttons post their commands to the main window, which hands them back
// here; they act on the active score document.

#include <wx/event.h>

#include <array>

#include "app/ui/bars/DocumentTransport.h"
#include "app/ui/bars/ToolBox.h"

class CRVToolBoxBtn;
class CRVTempoToolBoxSlider;

class CRVMiniConsole : public CRVToolBox {
 public:
  static constexpr int kWidth = 124;
  static constexpr int kHeight = 44;
  // The playback state changed (the document's view update code).
  static constexpr int kHintPlaybackState = 13;

  // activeTransport: the transport of the active score document.
  CRVMiniConsole(wxWindow* parent, int id, TActiveTransport activeTransport, wxWindow* commandTarget = nullptr);

  // Enables or disables the buttons and the slider; the bar itself stays
  // enabled, so that it can still be moved.
  bool Enable(bool flag = true) override;
  bool IsConsoleEnabled() const { return m_enabled; }
  // After a view update of the document: the play and record buttons show
  // whether it plays and records.
  void UpdateTransport(IDocumentTransport* transport, int hint);
  // The update of a transport command (1171 to 1174).
  void OnUpdateTransport(wxUpdateUIEvent& update);
  // A transport command, as the main window hands it on.
  void OnTransportCommand(int command);

  CRVToolBoxBtn* GetButton(int command) const;
  CRVTempoToolBoxSlider* GetSlider() const { return m_slider; }

  void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;

 protected:
  wxSize DoGetBestSize() const override { return wxSize(kWidth, kHeight); }

 private:
  void LayOut();
  void OnCommand(wxCommandEvent& event);

  TActiveTransport m_activeTransport;
  // In layout order: to beginning, stop, play/pause, record.
  std::array<CRVToolBoxBtn*, 4> m_buttons{};
  CRVTempoToolBoxSlider* m_slider = nullptr;
  bool m_enabled = false;
};
