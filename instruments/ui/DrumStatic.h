#pragma once
// The percussion map control: a 460 × 400 picture of a percussion staff
// whose positions are linked to drum names by dragging between them. A right
// click on a position unlinks it; Shift with the left button sounds the drum
// under the cursor. Every change is told to the parent with a notification
// (event kEventLinkChanged). The picture is drawn off screen and copied in
// one block.

#include <wx/window.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instruments/percussion/DrumMapEditor.h"
#include "platform/hooks/ProgramHook.h"

wxDECLARE_EVENT(EVT_DRUM_LINK_CHANGED, wxCommandEvent);

class CDeviceContext;

class CDrumStatic : public wxWindow {
 public:
  // Sounds the key (0 stops the sounding one); the program's default plays
  // it on the preview device.
  using Preview = std::function<void(int32_t key)>;
  static CProgramHook<Preview>& PreviewHook();

  CDrumStatic(wxWindow* parent, wxWindowID id);
  ~CDrumStatic() override;

  // Edits map `lines` of the set; the set stays the caller's.
  bool Init(const TPercussionMaps* maps, int32_t lines);
  void Rebuild();
  const CDrumMapEditor& GetEditor() const { return m_editor; }
  const TPercussionMap& GetCurrentMap() const { return m_editor.GetCurrentMap(); }
  int32_t GetSoundingKey() const { return m_sounding; }
  // The picture as it is painted.
  std::unique_ptr<CDeviceContext> RenderPicture() const;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void Sound(int32_t x, int32_t y);
  void StopSound();
  void Notify();
  void EndCapture();

  CDrumMapEditor m_editor;
  std::vector<std::string> m_names;
  int32_t m_sounding = 0;
};
