/*
 * Supplies the controls in which a CMidiParam is edited, together with a combo box and a list box
 * that draw colour swatches. CreateEditor picks the control for a parameter; the control refuses
 * unwanted characters, and CommitFromEditor and CancelEdit carry the value to the parameter or
 * back from it. A commit by Enter or by a new selection is announced to the control's parent
 * through a queued EVT_MIDI_PARAM_COMMIT. The editors keep a plain pointer to their parameter,
 * which must therefore outlive them.
 */
#include "midiui/ui/MidiParamEditors.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

#include "midi/MidiParam.h"
#include "platform/ui/MessageBeep.h"

wxDEFINE_EVENT(EVT_MIDI_PARAM_COMMIT, wxCommandEvent);

namespace {

constexpr unsigned kEditorBeep = 0xFFFFFFFFu;

// Swatch, then text, on the background the highlight rule gives.
void DrawColorItem(wxDC& dc, const wxRect& rect, const TColorItem& item, bool highlighted, const wxFont& font) {
  const wxColour background =
      wxSystemSettings::GetColour(highlighted ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW);
  const wxColour text = wxSystemSettings::GetColour(highlighted ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(background));
  dc.DrawRectangle(rect);
  // The swatch is a square inset by 2. In a row 100 wide and 16 high at the origin it covers 2 to
  // 13 in both directions.
  wxRect swatch = wxRect(rect).Deflate(2);
  swatch.width = swatch.height;
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(wxBrush(ToWxColour(item.color)));
  dc.DrawRectangle(swatch);
  dc.SetFont(font);
  dc.SetTextForeground(text);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // In that same row the text starts at 15 and is 99 - 13 - 1 = 85 wide, which ends it on the
  // row's last pixel, 99. A row too narrow for text gets width 0 and not a negative one.
  const wxRect textRect(swatch.GetRight() + 2, rect.y, std::max(rect.GetRight() - swatch.GetRight() - 1, 0),
                        rect.height);
  dc.DrawLabel(wxString::FromUTF8(item.text), textRect, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

// At least 3 even if the font reports no height; a character height of 16 gives 18.
wxCoord ItemHeight(const wxWindow& window) { return std::max(window.GetCharHeight(), 1) + 2; }

// A parameter's value in its editor, as the parameter formats it.
void ShowParamValue(CMidiParam& param, wxWindow* editor) {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(editor)) {
    // ChangeValue sends no text event, unlike SetValue, so showing a value is not mistaken for
    // typing.
    edit->ChangeValue(wxString::FromUTF8(param.Format()));
  } else if (auto* choice = dynamic_cast<wxChoice*>(editor)) {
    choice->SetSelection(param.GetSelectedEntry());
  } else if (auto* combo = dynamic_cast<wxOwnerDrawnComboBox*>(editor)) {
    combo->SetSelection(param.GetSelectedEntry());
  }
}

}  // namespace

// Red is in the lowest byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
wxColour ToWxColour(COLORREF color) { return wxColour(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// The colour combo box.

CColorCombo::CColorCombo(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, position, size, 0, nullptr, wxCB_READONLY) {}

// The items, the highlight flags and the control's own strings grow together, so one index serves
// all three. Adding to the control by Append alone would leave an entry that is not drawn.
int CColorCombo::AddItem(COLORREF color, const std::string& text) {
  m_items.push_back({color, text});
  m_drawnHighlighted.push_back(false);
  return Append(wxString::FromUTF8(text));
}

// Null for wxNOT_FOUND and for an index past the end. The pointer leads into the vector, so it
// must not be kept across AddItem.
const TColorItem* CColorCombo::GetItem(int index) const {
  return index >= 0 && index < static_cast<int>(m_items.size()) ? &m_items[static_cast<size_t>(index)] : nullptr;
}

bool CColorCombo::WasDrawnHighlighted(int index) const {
  return index >= 0 && index < static_cast<int>(m_drawnHighlighted.size()) &&
         m_drawnHighlighted[static_cast<size_t>(index)];
}

void CColorCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
  const TColorItem* entry = GetItem(item);
  if (!entry) return;
  const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
  const bool highlighted = IsColorItemHighlighted(selected, IsPopupShown(), true);
  // GetItem has already checked the index, and the flags are as many as the items. The flag
  // records how the item was last drawn, for WasDrawnHighlighted.
  m_drawnHighlighted[static_cast<size_t>(item)] = highlighted;
  DrawColorItem(dc, rect, *entry, highlighted, GetFont());
}

wxCoord CColorCombo::OnMeasureItem(size_t item) const {
  (void)item;
  return ItemHeight(*this);
}

wxCoord CColorCombo::OnMeasureItemWidth(size_t item) const {
  const TColorItem* entry = GetItem(static_cast<int>(item));
  // With -1 wxWidgets works out the width by itself.
  if (!entry) return -1;
  // The row height leaves room for the square swatch and 3 more for the gaps: text 40 wide in a
  // row of 18 needs 61.
  return GetTextExtent(wxString::FromUTF8(entry->text)).x + ItemHeight(*this) + 3;
}

// The colour list box.

CColorListBox::CColorListBox(wxWindow* parent, int id, const wxPoint& position, const wxSize& size, long style)
    : wxVListBox(parent, id, position, size, style) {}

int CColorListBox::AddItem(COLORREF color, const std::string& text) {
  m_items.push_back({color, text});
  // The list is virtual and asks for rows by number, so the item is stored before the count is
  // raised.
  SetItemCount(m_items.size());
  return static_cast<int>(m_items.size()) - 1;
}

const TColorItem* CColorListBox::GetItem(int index) const {
  return index >= 0 && index < static_cast<int>(m_items.size()) ? &m_items[static_cast<size_t>(index)] : nullptr;
}

void CColorListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t item) const {
  // The item draws its own background.
  (void)dc;
  (void)rect;
  (void)item;
}

void CColorListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t item) const {
  const TColorItem* entry = GetItem(static_cast<int>(item));
  if (!entry) return;
  // With the focus, the current row is drawn as selected too. This shows in a multiple selection,
  // where the current row need not be a selected one.
  const bool selected = IsSelected(item) || (HasFocus() && IsCurrent(item));
  DrawColorItem(dc, rect, *entry, IsColorItemHighlighted(selected, false, false), GetFont());
}

wxCoord CColorListBox::OnMeasureItem(size_t item) const {
  (void)item;
  return ItemHeight(*this);
}

// What every parameter editor shares.

void CMidiParamEditorLink::PostCommit() const {
  // The event is queued, so the parent handles it after the editor's own key or selection handler
  // has returned. The queue takes ownership of the event, but the parameter and the editor travel
  // as plain pointers and must still exist when it is handled.
  wxWindow* owner = m_self ? m_self->GetParent() : nullptr;
  if (!owner) return;
  auto* event = new wxCommandEvent(EVT_MIDI_PARAM_COMMIT, kMidiParamCommitId);
  event->SetClientData(m_param);
  event->SetEventObject(m_self);
  wxQueueEvent(owner, event);
}

// True means the key is used up and the caller must not skip it. Enter is used up even if the
// value is refused; postOnFailure then decides whether the owner still hears of it. Escape puts
// the parameter's value back and posts nothing.
bool CMidiParamEditorLink::HandleCommitKeys(int key, bool postOnFailure) {
  if (!m_param) return false;
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    const bool taken = CommitFromEditor(*m_param, m_self);
    if (taken || postOnFailure) PostCommit();
    return true;
  }
  if (key == WXK_ESCAPE) {
    CancelEdit(*m_param, m_self);
    return true;
  }
  return false;
}

CMidiParamCombo::CMidiParamCombo(CMidiParam* param, wxWindow* parent, int id, const wxPoint& position,
                                 const wxSize& size)
    : wxChoice(parent, id, position, size), CMidiParamEditorLink(param, this) {
  if (param) {
    // Entries are appended in the parameter's order, because CommitFromEditor hands the selected
    // index straight to SelectEntry.
    for (const std::string& entry : param->GetEntries()) Append(wxString::FromUTF8(entry));
    SetSelection(param->GetSelectedEntry());
  }
  Bind(wxEVT_CHAR, &CMidiParamCombo::OnChar, this);
  Bind(wxEVT_KEY_DOWN, &CMidiParamCombo::OnKeyDown, this);
  Bind(wxEVT_CHOICE, &CMidiParamCombo::OnSelChange, this);
}

void CMidiParamCombo::OnChar(wxKeyEvent& event) {
  // Returning without Skip keeps the refused character from the control.
  if (m_param && IsCharRefused(event.GetKeyCode(), m_param->GetAllowedChars())) {
    MessageBeep(kEditorBeep);
    return;
  }
  event.Skip();
}

void CMidiParamCombo::OnKeyDown(wxKeyEvent& event) {
  // Here Enter is announced only if the selection was taken, unlike in the edit box.
  if (!HandleCommitKeys(event.GetKeyCode(), false)) event.Skip();
}

void CMidiParamCombo::OnSelChange(wxCommandEvent& event) {
  event.Skip();
  if (m_param && CommitFromEditor(*m_param, this)) PostCommit();
}

CMidiColorParamCombo::CMidiColorParamCombo(CMidiParam* param, wxWindow* parent, int id, const wxPoint& position,
                                           const wxSize& size)
    : CColorCombo(parent, id, position, size), CMidiParamEditorLink(param, this) {
  const auto* channel = dynamic_cast<const CMidiChannelParam*>(param);
  if (param) {
    const std::vector<std::string> entries = param->GetEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
      // Parameters other than a channel have no entry colours and get 0, which is black.
      AddItem(channel ? channel->GetEntryColour(static_cast<int32_t>(i)) : 0, entries[i]);
    }
    SetSelection(param->GetSelectedEntry());
  }
  Bind(wxEVT_CHAR, &CMidiColorParamCombo::OnChar, this);
  Bind(wxEVT_KEY_DOWN, &CMidiColorParamCombo::OnKeyDown, this);
  // The owner-drawn combo box reports a selection as wxEVT_COMBOBOX, where wxChoice sends
  // wxEVT_CHOICE.
  Bind(wxEVT_COMBOBOX, &CMidiColorParamCombo::OnSelChange, this);
}

void CMidiColorParamCombo::OnChar(wxKeyEvent& event) {
  if (m_param && IsCharRefused(event.GetKeyCode(), m_param->GetAllowedChars())) {
    MessageBeep(kEditorBeep);
    return;
  }
  event.Skip();
}

void CMidiColorParamCombo::OnKeyDown(wxKeyEvent& event) {
  if (!HandleCommitKeys(event.GetKeyCode(), false)) event.Skip();
}

void CMidiColorParamCombo::OnSelChange(wxCommandEvent& event) {
  event.Skip();
  if (m_param && CommitFromEditor(*m_param, this)) PostCommit();
}

// The parameter edit box.

CMidiParamEdit::CMidiParamEdit(CMidiParam* param, wxWindow* parent, int id, const wxPoint& position,
                               const wxSize& size)
    : wxTextCtrl(parent, id, param ? wxString::FromUTF8(param->Format()) : wxString(), position, size,
                 wxTE_PROCESS_ENTER),
      CMidiParamEditorLink(param, this) {
  Bind(wxEVT_CHAR, &CMidiParamEdit::OnChar, this);
  Bind(wxEVT_KEY_DOWN, &CMidiParamEdit::OnKeyDown, this);
  Bind(wxEVT_KILL_FOCUS, &CMidiParamEdit::OnKillFocus, this);
  // Enter is a key of the edit box, never the dialog's default button.
  Bind(wxEVT_TEXT_ENTER, [](wxCommandEvent&) {});
}

void CMidiParamEdit::OnChar(wxKeyEvent& event) {
  if (m_param && IsCharRefused(event.GetKeyCode(), m_param->GetAllowedChars())) {
    MessageBeep(kEditorBeep);
    return;
  }
  event.Skip();
}

void CMidiParamEdit::OnKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Enter commits and tells the owner even when the text gave no value.
  if (HandleCommitKeys(key, true)) return;
  // Up, Down and the page keys do not reach the text box, even if there is no parent to send them
  // to.
  if (m_param && (key == WXK_PAGEUP || key == WXK_PAGEDOWN || key == WXK_UP || key == WXK_DOWN)) {
    // The surrounding grid or dialog moves.
    if (wxWindow* parent = GetParent()) {
      // A copy is posted under the parent's id and object, so the parent handles it as a key of
      // its own once this handler is done.
      wxKeyEvent moved(event);
      moved.SetEventObject(parent);
      moved.SetId(parent->GetId());
      wxPostEvent(parent, moved);
    }
    return;
  }
  event.Skip();
}

void CMidiParamEdit::OnKillFocus(wxFocusEvent& event) {
  // The native control needs the focus event too, whatever becomes of the value.
  event.Skip();
  // A value taken on leaving the box is stored without PostCommit, so the owner gets no event for
  // it.
  if (!m_param || CommitFromEditor(*m_param, this)) return;
  MessageBeep(kEditorBeep);
  // The focus is still changing during this event, so it is taken back afterwards. The user thus
  // returns to the box until its text is accepted or Escape restores the old value.
  CallAfter([this] { SetFocus(); });
}

// The parameters' editors.

wxWindow* CreateEditor(CMidiParam& param, wxWindow* parent, int id, const wxRect& rect) {
  // The channel test comes first, since a channel parameter with entries would otherwise get the
  // plain choice without colours. The parent window owns the new control in each case.
  if (dynamic_cast<CMidiChannelParam*>(&param)) {
    return new CMidiColorParamCombo(&param, parent, id, rect.GetPosition(), rect.GetSize());
  }
  if (!param.GetEntries().empty()) return new CMidiParamCombo(&param, parent, id, rect.GetPosition(), rect.GetSize());
  return new CMidiParamEdit(&param, parent, id, rect.GetPosition(), rect.GetSize());
}

bool CommitFromEditor(CMidiParam& param, wxWindow* editor) {
  if (auto* edit = dynamic_cast<wxTextCtrl*>(editor)) {
    const std::string text = edit->GetValue().utf8_string();
    // Parse is not reached for text that Validate refuses.
    return param.Validate(text) && param.Parse(text);
  }
  // Stays wxNOT_FOUND for a null editor, for another kind of control and for an empty selection,
  // and the commit then fails.
  int selection = wxNOT_FOUND;
  if (auto* choice = dynamic_cast<wxChoice*>(editor)) selection = choice->GetSelection();
  if (auto* combo = dynamic_cast<wxOwnerDrawnComboBox*>(editor)) selection = combo->GetSelection();
  return selection != wxNOT_FOUND && param.SelectEntry(selection);
}

void CancelEdit(CMidiParam& param, wxWindow* editor) {
  // Refresh comes before the display, because ShowParamValue reads what the parameter holds at
  // that moment.
  param.Refresh();
  ShowParamValue(param, editor);
}
