/*
 * Draws a combo field and runs its pop-up list. The entries live in the combo alone; the list asks
 * it for their text while drawing. A press on the field opens the pop-up, which takes the entry
 * count and selection from the combo, places itself and gets the keyboard. Clicks and keys in the
 * list are queued as calls to the combo's OnChosen or OnCancelled, which hide the pop-up and send
 * wxEVT_MC_COMBO. Hovering moves the list's selection only; the combo's own waits for a choice.
 */
#include "midiui/ui/MCComboBox.h"

#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/display.h>

#include <algorithm>

#include "midiui/ComboPopUpPlacement.h"
#include "midiui/ui/MCResourceCache.h"
#include "midiui/ui/MCScrollBar.h"
#include "midiui/ui/SkinPaint.h"

wxDEFINE_EVENT(wxEVT_MC_COMBO, wxCommandEvent);

namespace {

constexpr unsigned kHandCursor = 219;
constexpr unsigned kPopUpTrack = 20817;
constexpr unsigned kPopUpThumb = 20819;

wxColour ComboColour(COLORREF c) { return wxColour(RedOf(c), GreenOf(c), BlueOf(c)); }

}  // namespace

CMCListBox::CMCListBox(wxWindow* parent, wxWindowID id, CMCComboBox& owner)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(100, 100), wxBORDER_NONE), m_owner(owner) {
  SetBackgroundColour(*wxWHITE);
  Bind(wxEVT_MOTION, &CMCListBox::OnMotion, this);
  Bind(wxEVT_LEFT_DOWN, &CMCListBox::OnLeftDown, this);
  Bind(wxEVT_RIGHT_DOWN, &CMCListBox::OnRightDown, this);
  Bind(wxEVT_KEY_DOWN, &CMCListBox::OnKey, this);
  Bind(wxEVT_CHAR_HOOK, &CMCListBox::OnKey, this);
  Bind(wxEVT_CHAR, &CMCListBox::OnChar, this);
}

// wxVListBox paints the selected row's background itself, so only the text colour changes here.
// Characters 12 pixels high in a 14 pixel row start 1 pixel down.
void CMCListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  dc.SetTextForeground(IsSelected(n) ? *wxWHITE : *wxBLACK);
  dc.DrawText(wxString::FromUTF8(m_owner.GetString(static_cast<int>(n))), rect.x + 2,
              rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

wxCoord CMCListBox::OnMeasureItem(size_t n) const {
  (void)n;
  return m_itemHeight;
}

void CMCListBox::OnMotion(wxMouseEvent& event) {
  const int item = VirtualHitTest(event.GetPosition().y);
  if (item != wxNOT_FOUND && item != GetSelection()) SetSelection(item);
}

void CMCListBox::OnLeftDown(wxMouseEvent& event) {
  const int item = VirtualHitTest(event.GetPosition().y);
  if (item == wxNOT_FOUND) return;
  // The owner may close the pop-up: nothing of this window is used after.
  CallAfter([owner = &m_owner, item] { owner->OnChosen(item); });
}

void CMCListBox::OnRightDown(wxMouseEvent& event) {
  (void)event;
  CallAfter([owner = &m_owner] { owner->OnCancelled(); });
}

// Bound to both the hook and the key-down event. An Escape taken at the hook is not skipped, so
// wxWidgets sends no key-down after it and the combo is cancelled once. Other keys must be skipped
// or they would never reach OnChar.
void CMCListBox::OnKey(wxKeyEvent& event) {
  if (event.GetKeyCode() != WXK_ESCAPE) {
    event.Skip();
    return;
  }
  CallAfter([owner = &m_owner] { owner->OnCancelled(); });
}

void CMCListBox::OnChar(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
    const int item = GetSelection();
    if (item != wxNOT_FOUND) CallAfter([owner = &m_owner, item] { owner->OnChosen(item); });
    return;
  }
  if (code == WXK_BACK) {
    if (!m_typed.empty()) m_typed.pop_back();
    return;
  }
  const wxChar typed = event.GetUnicodeKey();
  // Only printable ASCII is taken, so the cast to char loses nothing and Backspace removes one
  // whole character.
  if (typed < 32 || typed > 126) {
    event.Skip();
    return;
  }
  std::vector<std::string> entries;
  for (int k = 0; k < m_owner.GetCount(); ++k) entries.push_back(m_owner.GetString(k));
  m_typed += static_cast<char>(typed);
  int32_t found = FindTypedComboEntry(entries, m_typed);
  // Text that names nothing starts again with the key just typed.
  if (found < 0) {
    m_typed = std::string(1, static_cast<char>(typed));
    found = FindTypedComboEntry(entries, m_typed);
  }
  if (found < 0) return;
  SetSelection(found);
  if (!IsVisible(static_cast<size_t>(found))) ScrollToRow(static_cast<size_t>(found));
}

// The pop-up is a child of the combo, the list and slider are children of the pop-up: wxWidgets
// deletes them with their parents.
CMCPopUnrollWnd::CMCPopUnrollWnd(CMCComboBox& owner)
    : wxPopupTransientWindow(&owner, wxBORDER_SIMPLE), m_owner(owner) {
  SetName("MCComboBox-PopUnroll");
  // The toolkit takes no ids above 32766, so the pop-up's children go without.
  m_list = new CMCListBox(this, wxID_ANY, owner);
  m_slider = new CMCScrollBar(this, wxID_ANY, wxPoint(0, 0), wxSize(kComboPopUpSliderWidth, 100), true);
  m_slider->SetBitmaps(kPopUpTrack, kPopUpThumb, {0, 0, kComboPopUpSliderWidth, 100});
  m_slider->Bind(wxEVT_MC_SCROLL, &CMCPopUnrollWnd::OnSlider, this);
  m_slider->Hide();
  // Escape goes to whichever of the pop-up's windows holds the keyboard.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_ESCAPE) {
      event.Skip();
      return;
    }
    CallAfter([owner = &m_owner] { owner->OnCancelled(); });
  });
}

int CMCPopUnrollWnd::GetTopIndex() const { return static_cast<int>(m_list->GetVisibleRowsBegin()); }

// Sizes the window first, because the list and slider are fitted to the client area inside its
// border. Without scrolling the list takes the full width and the hidden slider lies just past its
// right edge.
void CMCPopUnrollWnd::Place(const TGfxRect& combo, const TGfxRect& workArea) {
  const int count = m_owner.GetCount();
  const TComboPopUpPlace place = PlaceComboPopUp(combo, combo.Width(), count, m_owner.GetCurSel(),
                                                 m_list->GetItemHeight(), workArea);
  SetSize(place.rect.left, place.rect.top, place.rect.Width(), place.rect.Height());
  const wxSize client = GetClientSize();
  const int listWidth = client.x - (place.scrolling ? kComboPopUpSliderWidth : 0);
  m_list->SetSize(0, 0, std::max(listWidth, 1), client.y);
  m_list->ScrollToRow(static_cast<size_t>(place.topIndex));
  m_slider->SetSize(listWidth, 0, kComboPopUpSliderWidth, client.y);
  m_slider->SetBitmaps(kPopUpTrack, kPopUpThumb, {0, 0, kComboPopUpSliderWidth, client.y});
  m_slider->SetRange(0, place.sliderMax, false);
  m_slider->SetPos(place.topIndex, false);
  m_slider->Show(place.scrolling);
}

void CMCPopUnrollWnd::ShowList() {
  m_list->ClearTyped();
  // The count goes in before the selection, which must lie within it or be -1 for none.
  m_list->SetItemCount(static_cast<size_t>(m_owner.GetCount()));
  m_list->SetSelection(m_owner.GetCurSel());
  m_remembered = m_owner.GetCurSel();
  const wxRect screen = m_owner.GetScreenRect();
  const int display = wxDisplay::GetFromWindow(&m_owner);
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0U : static_cast<unsigned>(display)).GetClientArea();
  // wxRect's right and bottom are the last pixels inside: x 10 with width 50 gives 59, and the
  // added 1 makes it 60, the edge just past the rectangle.
  Place({screen.x, screen.y, screen.GetRight() + 1, screen.GetBottom() + 1},
        {area.x, area.y, area.GetRight() + 1, area.GetBottom() + 1});
  Popup(m_list);
  m_list->SetFocus();
}

// Dismiss does not call OnDismiss, so the selection from before the opening is put back here too.
void CMCPopUnrollWnd::HideList() {
  if (IsShown()) Dismiss();
  // Entries only hovered over are not chosen.
  m_list->SetSelection(m_remembered);
}

// Runs when the toolkit closes the pop-up itself, as on a click elsewhere; no notice is sent then.
void CMCPopUnrollWnd::OnDismiss() { m_list->SetSelection(m_remembered); }

// Turns the slider's code into a new top row. A page is one row less than the visible count, so
// one row stays in sight: with nine rows, code 3 takes row 10 to 10 + 9 - 1 = 18, or to 15 if that
// is the maximum.
void CMCPopUnrollWnd::OnSlider(wxCommandEvent& event) {
  int32_t min = 0;
  int32_t max = 0;
  m_slider->GetRange(min, max);
  const int32_t p = m_slider->GetPos();
  int32_t q = p;
  switch (event.GetInt()) {
    case 0: q = p - 1; break;
    case 1: q = p + 1; break;
    case 2: q = p - kComboPopUpRows + 1; break;
    case 3: q = p + kComboPopUpRows - 1; break;
    case 4:
    case 5: q = static_cast<int32_t>(event.GetExtraLong()); break;
    case 6: q = min; break;
    case 7: q = max; break;
    default: break;
  }
  // std::clamp needs an upper bound no smaller than the lower one, hence the inner max.
  q = std::clamp(q, min, std::max(min, max));
  const bool dragged = event.GetInt() == 4 || event.GetInt() == 5;
  if (q != p && !dragged) m_slider->SetPos(q, true);
  m_list->ScrollToRow(static_cast<size_t>(q));
}

CMCComboBox::CMCComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE) {
  SetName("MCComboBox");
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetCursor(CMCResourceCache::Get().GetCursor(kHandCursor));
  m_popUp = new CMCPopUnrollWnd(*this);
  Bind(wxEVT_PAINT, &CMCComboBox::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CMCComboBox::OnLeftDown, this);
}

CMCComboBox::~CMCComboBox() = default;

CMCComboBox* CMCComboBox::ReplaceControl(wxChoice* standard) {
  if (!standard || !standard->GetParent() || standard->GetId() == 0) return nullptr;
  const int id = standard->GetId();
  // Renumbered before the new control is created, so the two siblings do not share an id: 1200
  // becomes 600. The old control is hidden, not destroyed, and stays with its parent.
  standard->SetId(id >> 1);
  auto* combo = new CMCComboBox(standard->GetParent(), id, standard->GetPosition(), standard->GetSize());
  combo->SetFont(standard->GetFont());
  combo->CopyFrom(*standard);
  if (standard->IsShown()) standard->Hide();
  return combo;
}

void CMCComboBox::CopyFrom(const wxChoice& standard) {
  ResetContent();
  for (unsigned i = 0; i < standard.GetCount(); ++i) {
    const int at = AddString(standard.GetString(i).utf8_string());
    SetItemData(at, reinterpret_cast<intptr_t>(standard.GetClientData(i)));
  }
  SetCurSel(standard.GetSelection());
}

// Sends no notice; that is left to OnChosen. An index outside the list drops the selection but
// leaves the shown text as it was.
int CMCComboBox::SetCurSel(int index) {
  if (index < 0 || index >= GetCount()) {
    m_selection = -1;
    return -1;
  }
  m_selection = index;
  m_text = m_items[static_cast<size_t>(index)].text;
  SetLabel(wxString::FromUTF8(m_text));
  Refresh(false);
  return index;
}

int CMCComboBox::AddString(const std::string& text) {
  m_items.push_back({text, 0});
  return GetCount() - 1;
}

void CMCComboBox::SetItemData(int index, intptr_t data) {
  if (index >= 0 && index < GetCount()) m_items[static_cast<size_t>(index)].data = data;
}

intptr_t CMCComboBox::GetItemData(int index) const {
  return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].data : 0;
}

std::string CMCComboBox::GetString(int index) const {
  return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].text : std::string();
}

// Searches from the entry after start to the end, then from the top through start itself. With
// five entries and start 2 the order is 3, 4, 0, 1, 2; start -1 is one pass from the top.
int CMCComboBox::FindStringExact(int start, const std::string& text) const {
  for (int i = std::max(start + 1, 0); i < GetCount(); ++i)
    if (m_items[static_cast<size_t>(i)].text == text) return i;
  for (int i = 0; i <= std::min(start, GetCount() - 1); ++i)
    if (m_items[static_cast<size_t>(i)].text == text) return i;
  return -1;
}

void CMCComboBox::ResetContent() {
  m_items.clear();
  m_selection = -1;
  Refresh(false);
}

void CMCComboBox::SetSkinBackground(COLORREF colour) {
  m_background = colour;
  Refresh(false);
}

void CMCComboBox::DropDown() {
  if (m_popUp && !m_popUp->IsShown()) m_popUp->ShowList();
}

bool CMCComboBox::IsDroppedDown() const { return m_popUp && m_popUp->IsShown(); }

// Handlers run before this returns, so on kMCComboSelChange the pop-up is still open.
void CMCComboBox::Send(int code) {
  wxCommandEvent event(wxEVT_MC_COMBO, GetId());
  event.SetEventObject(this);
  event.SetInt(code);
  ProcessWindowEvent(event);
}

void CMCComboBox::OnChosen(int index) {
  SetCurSel(index);
  Send(kMCComboSelChange);
  // Closing the list changes the active window: the console must not take
  // that for another document becoming active.
  if (m_hideHook) m_hideHook(true);
  m_popUp->HideList();
  if (m_hideHook) m_hideHook(false);
  // A handler of the first notice may have moved the selection, so the clicked entry is set again
  // before the last notice. If it emptied the list, the index is outside and the selection becomes
  // -1.
  SetCurSel(index);
  Send(kMCComboSelEndOk);
}

void CMCComboBox::OnCancelled() {
  m_popUp->HideList();
  Send(kMCComboSelEndCancel);
}

void CMCComboBox::OnPaint(wxPaintEvent& event) {
  (void)event;
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetBrush(wxBrush(ComboColour(m_background)));
  dc.SetPen(wxPen(wxColour(128, 128, 128)));
  dc.DrawRectangle(0, 0, size.x, size.y);
  dc.SetFont(GetFont());
  dc.SetTextForeground(IsThisEnabled() ? *wxBLACK : wxColour(128, 128, 128));
  const wxString text = wxString::FromUTF8(m_text);
  const wxSize extent = dc.GetTextExtent(text);
  // Text wider than the field starts left of it and loses both ends: 140 pixels in 100 start at
  // -20.
  dc.DrawText(text, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
}

void CMCComboBox::OnLeftDown(wxMouseEvent& event) {
  (void)event;
  // Opened once the press is over, so that the pop-up takes the pointer
  // from no one.
  if (IsThisEnabled()) CallAfter([this] { DropDown(); });
}
