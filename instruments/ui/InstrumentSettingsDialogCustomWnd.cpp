/*
 * Lets the user edit two lists of names in a modal dialog: the rows of the current tab are drawn
 * straight from m_names, and one text box is laid over the selected row to change it. Opening the
 * box sets m_bEditing, which disables the commands for the whole list and turns list clicks over
 * to the window; committing or closing undoes that. A click on the list, an arrow key, Enter or OK
 * commits the open line, while Cancel drops it. With no line open, OK calls Apply on the edited
 * names and Cancel just ends the dialog.
 */
#include "instruments/ui/InstrumentSettingsDialogCustomWnd.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include <string>

#include "platform/strings/StringTable.h"

namespace {

constexpr long kStringInstrumentsTab = 57359;
constexpr long kStringDrumsTab = 57375;
// The drawn name, its heading and the editor's left edge are all placed from this one stop, so
// they stay in one column.
constexpr int kNumberStop = 19;  // dialog units
constexpr int kNameStop = 200;

}  // namespace

// The numbered lines of the tab shown: the number, then the name at the tab
// stop. While the editor is open the list takes no clicks of its own and
// passes them to the window.
class CCustomNamesList : public wxVListBox {
 public:
  // The names are held by reference, so a change in the owner's object shows at the next repaint
  // with no copying into the list.
  CCustomNamesList(CInstrumentSettingsDialogCustomWnd* owner, const CInstrumentSettingsDialogCustom& names)
      : wxVListBox(owner, CInstrumentSettingsDialogCustomWnd::IDC_LIST, wxDefaultPosition,
                   owner->ConvertDialogToPixels(wxSize(230, 140)), wxBORDER_SUNKEN),
        m_owner(owner),
        m_names(names) {
    // While the editor is open the click is not skipped, so the list cannot move its selection
    // before the window has committed the line to the old row.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
      if (!m_bPassClicks) {
        event.Skip();
        return;
      }
      m_owner->OnListClick(event.GetPosition());
    });
  }
  void PassClicks(bool pass) { m_bPassClicks = pass; }

 protected:
  // Splits the line at its first tab: "5\tViolin" draws "5" at the left and "Violin" kNumberStop
  // further right. A line without a tab is drawn whole.
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
    const std::string text = m_names.GetRowText(static_cast<int>(n));
    const size_t tab = text.find('\t');
    const int x = rect.x + 2;
    dc.SetTextForeground(IsSelected(n) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                       : (IsEnabled() ? *wxBLACK : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)));
    dc.DrawText(wxString::FromUTF8(text.substr(0, tab)), x, rect.y + 1);
    if (tab != std::string::npos) {
      dc.DrawText(wxString::FromUTF8(text.substr(tab + 1)), x + m_owner->ConvertDialogToPixels(wxSize(kNumberStop, 0)).x,
                  rect.y + 1);
    }
  }
  wxCoord OnMeasureItem(size_t) const override { return GetCharHeight() + 4; }

 private:
  CInstrumentSettingsDialogCustomWnd* m_owner;
  const CInstrumentSettingsDialogCustom& m_names;
  bool m_bPassClicks = false;
};

// The controls are made first because Fill, UpdateButtons and the bindings on m_pList and
// m_pEditor use their pointers.
CInstrumentSettingsDialogCustomWnd::CInstrumentSettingsDialogCustomWnd(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Custom Instrument Names") {
  CreateControls();
  Fill();
  UpdateButtons();
  Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) { OnTabChange(event.GetSelection()); }, IDC_TABS);
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); }, IDC_LIST);
  Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OpenEditor(); }, IDC_LIST);
  // Enter opens the selected line; other keys are skipped so that the list keeps its own handling
  // of them.
  m_pList->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) OpenEditor();
    else event.Skip();
  });
  m_pEditor->Bind(wxEVT_KEY_DOWN, &CInstrumentSettingsDialogCustomWnd::OnEditorKey, this);
  // Enter takes the OK path, which only commits while a line is open, so the dialog stays.
  m_pEditor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnOK(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenEditor(); }, IDC_EDIT);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const int i = GetSelectedEntry();
    if (i < 0) return;
    m_names.SetName(i, std::string());
    RefreshEntry(i);
  }, IDC_CLEAR);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_names.ClearAll();
    Fill();
  }, IDC_CLEAR_ALL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_nSourcePosition = m_pSource->GetSelection();
    m_names.TakeNamesFrom(m_nSourcePosition);
    Fill();
  }, IDC_TAKE_NAMES);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
}

void CInstrumentSettingsDialogCustomWnd::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // The pages are empty and one pixel in size: only the tab strip is wanted, as both tabs share
  // the single list below it.
  m_pTabs = new wxNotebook(this, IDC_TABS);
  m_pTabs->AddPage(new wxPanel(m_pTabs, wxID_ANY, wxDefaultPosition, wxSize(1, 1)),
                   wxString::FromUTF8(LoadString(kStringInstrumentsTab)));
  m_pTabs->AddPage(new wxPanel(m_pTabs, wxID_ANY, wxDefaultPosition, wxSize(1, 1)),
                   wxString::FromUTF8(LoadString(kStringDrumsTab)));
  top->Add(m_pTabs, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  auto* headings = new wxBoxSizer(wxHORIZONTAL);
  headings->Add(new wxStaticText(this, wxID_ANY, "No"), 0, wxLEFT, 4);
  // The spacer is shortened by about the width of "No", so that "Name" begins near the stop where
  // the rows draw their names.
  headings->AddSpacer(ConvertDialogToPixels(wxSize(kNumberStop, 0)).x - GetCharWidth() * 2);
  headings->Add(new wxStaticText(this, wxID_ANY, "Name"));
  top->Add(headings, 0, wxLEFT | wxRIGHT | wxTOP, 8);

  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  m_pList = new CCustomNamesList(this, m_names);
  middle->Add(m_pList, 1, wxEXPAND);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(new wxButton(this, IDC_EDIT, "&Edit"), 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(new wxButton(this, IDC_CLEAR, "&Clear"), 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(new wxButton(this, IDC_CLEAR_ALL, "Clear &All"), 0, wxEXPAND | wxBOTTOM, 12);
  buttons->Add(new wxButton(this, IDC_TAKE_NAMES, "&Take names from:"), 0, wxEXPAND | wxBOTTOM, 4);
  m_pSource = new wxChoice(this, IDC_SOURCE);
  buttons->Add(m_pSource, 0, wxEXPAND);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "&OK"), 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxEXPAND);
  middle->Add(buttons, 0, wxEXPAND | wxLEFT, 8);
  top->Add(middle, 1, wxEXPAND | wxALL, 8);
  // The editor is left out of the sizer, since OpenEditor places it over a row by hand.
  SetSizerAndFit(top);
  // Created last, so that it lies over the list.
  m_pEditor = new wxTextCtrl(this, IDC_EDITOR, wxString(), wxDefaultPosition,
                             wxSize(ConvertDialogToPixels(wxSize(kNameStop - kNumberStop, 0)).x, -1), wxTE_PROCESS_ENTER);
  m_pEditor->Hide();
}

int CInstrumentSettingsDialogCustomWnd::GetSelectedEntry() const { return m_pList->GetSelection(); }

// Shows the names after a change to the whole list, keeping the selection and the scroll position,
// which are read before the count is set. The source captions are fetched again as well, because a
// tab change also ends here.
void CInstrumentSettingsDialogCustomWnd::Fill() {
  const int selection = m_pList->GetSelection();
  const size_t top = m_pList->GetVisibleRowsBegin();
  m_pList->SetItemCount(kNamesPerBank);
  if (top < kNamesPerBank) m_pList->ScrollToRow(top);
  if (selection >= 0 && selection < kNamesPerBank) m_pList->SetSelection(selection);
  m_pList->RefreshAll();
  // The position is -1 until names have been taken once; the choice then shows its first entry.
  const int position = m_nSourcePosition < 0 ? 0 : m_nSourcePosition;
  m_pSource->Clear();
  for (const std::string& caption : m_names.GetSourceCaptions()) m_pSource->Append(wxString::FromUTF8(caption));
  m_pSource->SetSelection(position);
}

void CInstrumentSettingsDialogCustomWnd::RefreshEntry(int i) {
  m_pList->SetSelection(i);
  m_pList->RefreshRow(static_cast<size_t>(i));
}

// Tabs and whole-list commands are off while a line is edited: after a switch or refill,
// CommitEditor would write the open text into the other list or over fresh names. OK and Cancel
// stay on, as they end the edit.
void CInstrumentSettingsDialogCustomWnd::UpdateButtons() {
  const bool browsing = m_bEditing == 0;
  const bool selected = m_pList->GetSelection() != wxNOT_FOUND;
  FindWindow(IDC_EDIT)->Enable(browsing && selected);
  FindWindow(IDC_CLEAR)->Enable(browsing && selected);
  FindWindow(IDC_CLEAR_ALL)->Enable(browsing);
  FindWindow(IDC_TAKE_NAMES)->Enable(browsing);
  m_pSource->Enable(browsing);
  m_pTabs->Enable(browsing);
}

void CInstrumentSettingsDialogCustomWnd::OnTabChange(int tab) {
  // The tab is set before Fill, which reads the captions and redraws the rows from m_names.
  m_names.SetCurrentTab(tab);
  Fill();
}

void CInstrumentSettingsDialogCustomWnd::OpenEditor() {
  const int i = m_pList->GetSelection();
  if (i == wxNOT_FOUND) return;
  // A row out of view has an empty rectangle, so the list is scrolled before the row is measured.
  if (!m_pList->IsRowVisible(static_cast<size_t>(i))) m_pList->ScrollToRow(static_cast<size_t>(i));
  const wxRect row = m_pList->GetItemRect(static_cast<size_t>(i));
  // The row is measured in the list's client area but the editor is a child of the dialog, hence
  // the way through screen coordinates.
  const wxPoint rowTop = ScreenToClient(m_pList->ClientToScreen(row.GetTopLeft()));
  const wxSize size = m_pEditor->GetSize();
  const int x = ScreenToClient(m_pList->ClientToScreen(wxPoint(ConvertDialogToPixels(wxSize(kNumberStop, 0)).x, 0))).x;
  // Centres the editor on the row: a row top of 40, a row height of 20 and an editor height of 24
  // give 40 + 10 - 12 = 38.
  m_pEditor->Move(x, rowTop.y + row.height / 2 - size.y / 2);
  m_pList->PassClicks(true);
  m_pEditor->ChangeValue(wxString::FromUTF8(m_names.GetName(i)));
  m_pEditor->SelectAll();
  m_pEditor->Show();
  m_pEditor->Raise();
  m_pEditor->SetFocus();
  m_bEditing = 1;
  UpdateButtons();
}

// Writes the text to the entry selected in the list, so the selection must still be the row the
// editor was opened on; callers move it only afterwards.
void CInstrumentSettingsDialogCustomWnd::CommitEditor() {
  m_bEditing = 0;
  UpdateButtons();
  const int i = m_pList->GetSelection();
  if (i != wxNOT_FOUND) {
    m_names.SetName(i, m_pEditor->GetValue().utf8_string());
    RefreshEntry(i);
  }
  CloseEditor();
}

// Ends the edit without storing the text. CommitEditor runs it as its last step, and OnCancel uses
// it alone to drop the line.
void CInstrumentSettingsDialogCustomWnd::CloseEditor() {
  m_bEditing = 0;
  m_pEditor->Hide();
  m_pList->PassClicks(false);
  m_pList->SetFocus();
  UpdateButtons();
}

void CInstrumentSettingsDialogCustomWnd::OnListClick(wxPoint point) {
  if (m_bEditing) CommitEditor();
  const int row = m_pList->VirtualHitTest(point.y);
  // A click below the last row commits the open line and opens no other.
  if (row == wxNOT_FOUND) return;
  m_pList->SetSelection(row);
  OpenEditor();
}

void CInstrumentSettingsDialogCustomWnd::OnEditorKey(wxKeyEvent& event) {
  const int i = m_pList->GetSelection();
  const int key = event.GetKeyCode();
  // Down on row 5 commits row 5 and reopens the editor on row 6. Up on row 0 gives -1 and Down on
  // the last row gives kNamesPerBank; both fail the range test and the key is left to the text
  // box.
  const int next = key == WXK_UP ? i - 1 : (key == WXK_DOWN ? i + 1 : -1);
  if ((key != WXK_UP && key != WXK_DOWN) || i == wxNOT_FOUND || next < 0 || next >= kNamesPerBank) {
    event.Skip();
    return;
  }
  CommitEditor();
  m_pList->SetSelection(next);
  OpenEditor();
}

// With a line open, OK only commits it. The dialog ends at the next OK, when Apply hands the names
// over.
void CInstrumentSettingsDialogCustomWnd::OnOK() {
  if (m_bEditing) {
    CommitEditor();
    return;
  }
  m_names.Apply();
  EndModal(wxID_OK);
}

// Works in the same two steps: Cancel first drops an open line, then ends the dialog without
// calling Apply.
void CInstrumentSettingsDialogCustomWnd::OnCancel() {
  if (m_bEditing) {
    CloseEditor();
    return;
  }
  EndModal(wxID_CANCEL);
}
