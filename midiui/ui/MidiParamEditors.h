#pragma once
// The controls that edit a MIDI event's parameters in a grid cell or a
// dialog: a colour-swatch combo box and list box, a parameter combo box for
// values with a list, a colour combo box for channels and voices, and a
// parameter edit box for numbers and texts. An editor commits its value to
// its parameter and tells its owner with the commit event; Escape cancels.

#include <wx/choice.h>
#include <wx/odcombo.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include <cstdint>
#include <string>
#include <vector>

#include "midiui/MidiDialogRules.h"
#include "platform/gfx/GfxTypes.h"

class CMidiParam;

// The message an editor posts to its owner when it committed a value; the
// event's id is 1124 and its client data the parameter.
constexpr int kMidiParamCommitId = 1124;
wxDECLARE_EVENT(EVT_MIDI_PARAM_COMMIT, wxCommandEvent);

wxColour ToWxColour(COLORREF color);

struct TColorItem {
  COLORREF color = 0;
  std::string text;
};

class CColorCombo : public wxOwnerDrawnComboBox {
 public:
  CColorCombo(wxWindow* parent, int id, const wxPoint& position = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);
  // The new item's index.
  int AddItem(COLORREF color, const std::string& text);
  const TColorItem* GetItem(int index) const;
  // Whether the last drawing of the item was highlighted.
  bool WasDrawnHighlighted(int index) const;

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
  wxCoord OnMeasureItem(size_t item) const override;
  wxCoord OnMeasureItemWidth(size_t item) const override;

 private:
  std::vector<TColorItem> m_items;
  mutable std::vector<bool> m_drawnHighlighted;
};

class CColorListBox : public wxVListBox {
 public:
  CColorListBox(wxWindow* parent, int id, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);
  int AddItem(COLORREF color, const std::string& text);
  const TColorItem* GetItem(int index) const;
  int GetItemCount() const { return static_cast<int>(m_items.size()); }

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t item) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t item) const override;
  wxCoord OnMeasureItem(size_t item) const override;

 private:
  std::vector<TColorItem> m_items;
};

// What the parameter editors share: the parameter, the owner told of a
// commit, and the keys that commit or cancel.
class CMidiParamEditorLink {
 public:
  CMidiParamEditorLink(CMidiParam* param, wxWindow* self) : m_param(param), m_self(self) {}
  CMidiParam* GetParam() const { return m_param; }
  // Posts the commit event to the owner (the parent).
  void PostCommit() const;
  // Enter commits and tells the owner when the value was taken; Escape
  // cancels; true when the key was one of them.
  bool HandleCommitKeys(int key, bool postOnFailure);

 protected:
  CMidiParam* m_param;
  wxWindow* m_self;
};

class CMidiParamCombo : public wxChoice, public CMidiParamEditorLink {
 public:
  CMidiParamCombo(CMidiParam* param, wxWindow* parent, int id, const wxPoint& position, const wxSize& size);

 private:
  void OnChar(wxKeyEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnSelChange(wxCommandEvent& event);
};

class CMidiColorParamCombo : public CColorCombo, public CMidiParamEditorLink {
 public:
  CMidiColorParamCombo(CMidiParam* param, wxWindow* parent, int id, const wxPoint& position, const wxSize& size);

 private:
  void OnChar(wxKeyEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnSelChange(wxCommandEvent& event);
};

class CMidiParamEdit : public wxTextCtrl, public CMidiParamEditorLink {
 public:
  CMidiParamEdit(CMidiParam* param, wxWindow* parent, int id, const wxPoint& position, const wxSize& size);

 private:
  void OnChar(wxKeyEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKillFocus(wxFocusEvent& event);
};

// The editor a parameter brings: a colour combo box for channels and voices,
// a combo box for values with a list, else an edit box.
wxWindow* CreateEditor(CMidiParam& param, wxWindow* parent, int id, const wxRect& rect);
// Takes the editor's value into the parameter; false for input that gives
// no value.
bool CommitFromEditor(CMidiParam& param, wxWindow* editor);
// The editor goes back to the value the event holds.
void CancelEdit(CMidiParam& param, wxWindow* editor);
