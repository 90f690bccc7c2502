#pragma once
// The skinned drop-down list: a text field that opens, on a click, a pop-up
// list centred on it with the current entry under the pointer, nine rows at
// most with a skinned slider beside them. The owner hears wxEVT_MC_COMBO
// with the combo's id and the code in GetInt(): 1 an entry was clicked (the
// text already shows it), 9 right after, 10 the list was left with Escape or
// a right click.

#include <wx/control.h>
#include <wx/popupwin.h>
#include <wx/vlbox.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"

class wxChoice;
class CMCComboBox;
class CMCScrollBar;

wxDECLARE_EVENT(wxEVT_MC_COMBO, wxCommandEvent);

enum EMCComboNotice : int { kMCComboSelChange = 1, kMCComboSelEndOk = 9, kMCComboSelEndCancel = 10 };

// The list of the pop-up: the entry under the pointer is selected as it
// moves; a click on an entry tells the pop-up.
class CMCListBox : public wxVListBox {
 public:
  CMCListBox(wxWindow* parent, wxWindowID id, CMCComboBox& owner);
  int GetItemHeight() const { return m_itemHeight; }
  // The list opens with nothing typed.
  void ClearTyped() { m_typed.clear(); }

 private:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  void OnMotion(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  // Typed characters choose the entry they name; Enter takes it.
  void OnChar(wxKeyEvent& event);

  CMCComboBox& m_owner;
  int m_itemHeight = 14;
  // What was typed since the list opened.
  std::string m_typed;
};

class CMCPopUnrollWnd : public wxPopupTransientWindow {
 public:
  explicit CMCPopUnrollWnd(CMCComboBox& owner);
  CMCListBox* GetList() const { return m_list; }
  CMCScrollBar* GetSlider() const { return m_slider; }
  // Placed for the combo's screen rectangle inside the work area.
  void Place(const TGfxRect& combo, const TGfxRect& workArea);
  void ShowList();
  void HideList();
  int GetTopIndex() const;

 private:
  void OnDismiss() override;
  void OnSlider(wxCommandEvent& event);

  CMCComboBox& m_owner;
  CMCListBox* m_list = nullptr;
  CMCScrollBar* m_slider = nullptr;
  int m_remembered = -1;
};

class CMCComboBox : public wxControl {
 public:
  CMCComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
  ~CMCComboBox() override;

  // Takes the place of a standard combo: that one is renumbered to id / 2
  // and hidden, the new one answers to its id and has its entries and
  // selection. Null when the control is missing or its id is 0.
  static CMCComboBox* ReplaceControl(wxChoice* standard);
  void CopyFrom(const wxChoice& standard);

  int GetCount() const { return static_cast<int>(m_items.size()); }
  int GetCurSel() const { return m_selection; }
  // The list's answer: the index, or -1 when it is outside.
  int SetCurSel(int index);
  int AddString(const std::string& text);
  void SetItemData(int index, intptr_t data);
  intptr_t GetItemData(int index) const;
  std::string GetString(int index) const;
  int FindStringExact(int start, const std::string& text) const;
  void ResetContent();
  std::string GetText() const { return m_text; }
  void SetSkinBackground(COLORREF colour);

  CMCPopUnrollWnd* GetPopUp() const { return m_popUp; }
  // Opens the list under the pointer's entry.
  void DropDown();
  bool IsDroppedDown() const;
  // Called by the pop-up.
  void OnChosen(int index);
  void OnCancelled();
  // Set by the console: told around the pop-up's hiding.
  void SetHideHook(std::function<void(bool hiding)> hook) { m_hideHook = std::move(hook); }

  bool AcceptsFocus() const override { return false; }

 private:
  struct TItem {
    std::string text;
    intptr_t data = 0;
  };
  void Send(int code);
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);

  std::vector<TItem> m_items;
  int m_selection = -1;
  std::string m_text;
  COLORREF m_background = MakeRgb(212, 208, 200);
  CMCPopUnrollWnd* m_popUp = nullptr;
  std::function<void(bool)> m_hideHook;
  friend class CMCListBox;
};
