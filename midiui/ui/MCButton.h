#pragma once
// Skinned push buttons: up to three looks (modes) for a button whose meaning
// follows an outside state, each with a normal, pressed, disabled and hover
// picture from the program's bitmaps. A click sends wxEVT_BUTTON with the
// button's id on release over it; a double click is a second click.

#include <wx/control.h>

#include <array>
#include <memory>

#include "midiui/SkinnedButtonRules.h"

class CDeviceContext;

class CMCButton : public wxControl {
 public:
  CMCButton() = default;
  CMCButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize);
  ~CMCButton() override;
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  // normal0 and pressed0 always, the others when not 0; true when every one
  // asked for was loaded.
  bool SetBitmaps(unsigned normal0, unsigned pressed0, unsigned normal1 = 0, unsigned pressed1 = 0,
                  unsigned normal2 = 0, unsigned pressed2 = 0);
  bool SetDisabledBitmaps(unsigned disabled0, unsigned disabled1 = 0, unsigned disabled2 = 0);
  // A 0 id clears the mode's hover picture.
  bool SetHoverBitmaps(unsigned hover0, unsigned hover1, unsigned hover2);
  bool SetMaskBitmap(unsigned id);
  // 0..2; others, and the mode it has, change nothing.
  void SetMode(int mode);
  int GetMode() const { return m_mode; }
  // true: through the mask picture, or opaque without one; false: magenta
  // leaves the background visible.
  void SetUseMask(bool useMask) { m_useMask = useMask; }
  bool IsHovering() const { return m_hovering; }
  bool IsPressed() const { return m_pressed; }
  // The largest picture but the mask; 0 by 0 without pictures.
  TGfxSize GetBitmapSize() const;
  // The picture the button shows now; -1 for none.
  virtual int GetShownSlot() const;
  unsigned GetSlotId(int slot) const { return m_ids[static_cast<size_t>(slot)]; }

  bool AcceptsFocus() const override { return false; }

 protected:
  wxSize DoGetBestSize() const override;
  virtual void OnPress() {}

 private:
  bool LoadSlot(int slot, unsigned id);
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnEnter(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void BindEvents();

  std::array<const TGfxImage*, kMCSlots> m_bitmaps{};
  std::array<TGfxSize, kMCSlots> m_sizes{};
  std::array<unsigned, kMCSlots> m_ids{};
  int m_mode = 0;
  bool m_hovering = false;
  bool m_useMask = true;
  bool m_pressed = false;
  std::unique_ptr<CDeviceContext> m_picture;
};

// A tick box: the pressed picture of its mode when ticked, the normal one
// when not. The tick changes on press; owners read and set it directly.
class CMCCheckBox : public CMCButton {
 public:
  using CMCButton::CMCButton;
  bool IsTicked() const { return m_ticked; }
  void SetTicked(bool ticked);
  int GetShownSlot() const override;

 protected:
  void OnPress() override;

 private:
  bool m_ticked = false;
};

// The drop button of a skinned combo box.
class CMCComboButton : public CMCButton {
 public:
  using CMCButton::CMCButton;
};
