/*
 * Runs the dialog that marks staves as bracketed, joined in a grand staff or connected by
 * barlines. The buttons hand the list's selection to m_logic, which changes the flags in its
 * table. The list draws straight from that table, so each change must be followed by Changed(),
 * which repaints it and sets the buttons again. OK first asks m_logic for a wrong staff and closes
 * the window only if there is none.
 */
#include "formatting/ui/BracketDlgWindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/vlbox.h>

#include <string>

#include "platform/strings/StringTable.h"
#include "score/model/Staff.h"

namespace {

constexpr int kBracketRowHeight = 24;
constexpr int kNumberRight = 32;
constexpr int kNameLeft = 40;

// One group's three-bit code (member, start, end) drawn in the rectangle:
// two sides for a member, the top edge for a start, the bottom for an end.
void DrawGroupCode(wxDC& dc, const wxRect& r, uint32_t code) {
  // Without the member bit nothing is drawn, even if start or end is set. Code 3 draws both sides
  // and the top, code 7 a closed box for a group of one staff.
  if (!(code & 1)) return;
  // DrawLine leaves out its end point, hence the + 1 here and below.
  dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetLeft(), r.GetBottom() + 1);
  dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom() + 1);
  if (code & 2) dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetTop());
  if (code & 4) dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetRight() + 1, r.GetBottom());
}

}  // namespace

// The staves as drawn rows; several may be selected.
class CBracketList : public wxVListBox {
 public:
  CBracketList(wxWindow* parent, const TBracketTable& table)
      : wxVListBox(parent, CBracketDlgWindow::kIdList, wxDefaultPosition, wxSize(320, 8 * kBracketRowHeight), wxLB_MULTIPLE),
        m_table(table) {
    // The count is taken once, and the table is held by reference: it must outlive the list and
    // keep its size.
    SetItemCount(table.size());
  }

 protected:
  wxCoord OnMeasureItem(size_t) const override { return kBracketRowHeight; }
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override {
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_LISTBOX)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
  }
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
    if (n >= m_table.size()) return;
    // Three codes of three bits share the flags: barlines from bit 0, bracket from bit 4, grand
    // staff from bit 8. With 0x310 the staff is a bracket member and the first staff of a grand
    // staff, without a connected barline.
    const uint32_t flags = m_table[n].flags;
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The three shapes are inset differently so that all stay visible: in a row 320 wide the
    // bracket spans x 8 to 305, the grand staff 12 to 307 and the barline strip 310 to 312.
    wxRect bracket = rect;
    bracket.Deflate(8, 2);
    bracket.width -= 6;
    dc.SetPen(wxPen(wxColour(255, 255, 0)));
    DrawGroupCode(dc, bracket, (flags >> 4) & 7);
    wxRect grand = rect;
    grand.Deflate(12, 5);
    dc.SetPen(wxPen(wxColour(0, 255, 0)));
    DrawGroupCode(dc, grand, (flags >> 8) & 7);
    wxRect barline = rect;
    barline.Deflate(6, 2);
    // The left edge is set before the width, because GetRight() depends on the width.
    barline.x = barline.GetRight() - 3;
    barline.width = 3;
    dc.SetPen(wxPen(*wxWHITE));
    DrawGroupCode(dc, barline, flags & 7);
    dc.SetTextForeground(wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_LISTBOXTEXT));
    const wxString number = wxString::Format("%d", static_cast<int>(n) + 1);
    const wxSize size = dc.GetTextExtent(number);
    const int y = rect.y + (rect.height - size.y) / 2;
    // The text width is subtracted so that numbers of one and two digits end at the same x.
    dc.DrawText(number, rect.x + kNumberRight - size.x, y);
    const CStaff* staff = m_table[n].staff;
    if (staff) dc.DrawText(wxString::FromUTF8(staff->GetName()), rect.x + kNameLeft, y);
  }

 private:
  const TBracketTable& m_table;
};

CBracketDlgWindow::CBracketDlgWindow(wxWindow* parent, TBracketTable& table)
    : wxDialog(parent, wxID_ANY, "Bracketing"), m_logic(table) {
  m_logic.windowOpen = true;
  Build();
}

void CBracketDlgWindow::Build() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  m_list = new CBracketList(this, m_logic.GetTable());
  columns->Add(m_list, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  const struct {
    int id;
    const char* label;
    int32_t kind;
    bool add;
  } actions[] = {
      {kIdAddBracket, "Add bracket", CBracketDlg::kBracket, true},
      {kIdRemoveBracket, "Remove bracket", CBracketDlg::kBracket, false},
      {kIdAddGrandStaff, "Add grand staff", CBracketDlg::kGrandStaff, true},
      {kIdRemoveGrandStaff, "Remove grand staff", CBracketDlg::kGrandStaff, false},
      {kIdClearGroups, "Clear groups", CBracketDlg::kClearGroups, true},
      {kIdConnectBarlines, "Connect barlines", CBracketDlg::kBarlines, true},
  };
  for (const auto& action : actions) {
    auto* button = new wxButton(this, action.id, action.label);
    // Copied out of the action because the handler runs after Build has returned, when the local
    // array is gone.
    const int32_t kind = action.kind;
    const bool add = action.add;
    button->Bind(wxEVT_BUTTON, [this, kind, add](wxCommandEvent&) {
      // Apply works on m_logic.selection, so the list's current selection has to be stored first.
      TakeSelection();
      (void)m_logic.Apply(kind, true, add);
      Changed();
    });
    buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
  }
  auto* clearBarlines = new wxButton(this, kIdClearBarlines, "Clear barlines");
  clearBarlines->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Clears the barline bits of every staff, selected or not, and leaves the bracket and grand
    // staff bits.
    for (TBracketEntry& entry : m_logic.GetTable()) entry.flags &= ~bracket::kBarlineBits;
    Changed();
  });
  buttons->Add(clearBarlines, 0, wxEXPAND | wxBOTTOM, 4);
  columns->Add(buttons, 0, wxALL, 8);
  top->Add(columns, 1, wxEXPAND);
  m_repair = new wxCheckBox(this, kIdRepair, "Repair groups");
  m_byGroup = new wxCheckBox(this, kIdBarlinesByGroup, "Barlines through each group");
  m_alone = new wxCheckBox(this, kIdBarlinesAlone, "Barlines on each staff alone");
  // SetValue sends no checkbox event, so this tick doesn't start a repair.
  m_repair->SetValue(true);
  m_repair->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_logic.repair = m_repair->GetValue();
    // Ticking the box repairs at once; clearing it only switches the setting off and undoes
    // nothing.
    if (m_logic.repair) (void)m_logic.Repair(true);
    Changed();
  });
  for (wxCheckBox* mode : {m_byGroup, m_alone}) {
    mode->Bind(wxEVT_CHECKBOX, [this, mode](wxCommandEvent&) {
      // The two boxes exclude each other, but both may be off, which means the barlines as marked.
      // Clearing the other box sends no event, so this handler doesn't run a second time.
      wxCheckBox* other = mode == m_byGroup ? m_alone : m_byGroup;
      if (mode->GetValue()) other->SetValue(false);
      m_logic.barlineMode = m_byGroup->GetValue() ? CBracketDlg::kBarlinesByGroup
                            : m_alone->GetValue() ? CBracketDlg::kBarlinesAlone
                                                  : CBracketDlg::kBarlinesAsMarked;
      m_logic.ApplyBarlineMode(m_logic.barlineMode);
      Changed();
    });
  }
  top->Add(m_repair, 0, wxLEFT | wxRIGHT, 8);
  top->Add(m_byGroup, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  top->Add(m_alone, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { EnableButtons(); });
  // The handler doesn't skip the event, so the dialog's own OK handling doesn't close the window
  // before the check in OnOk.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  SetSizerAndFit(top);
  CentreOnParent();
  // Has to come after all controls exist, as it finds the buttons by id and reads the two mode
  // boxes.
  EnableButtons();
}

void CBracketDlgWindow::SelectStaves(const std::vector<int32_t>& staves) {
  m_list->DeselectAll();
  for (const int32_t i : staves) {
    // Indices outside the list are passed over.
    if (i >= 0 && static_cast<size_t>(i) < m_list->GetItemCount()) (void)m_list->Select(static_cast<size_t>(i));
  }
  // Selecting from code sends no list event, so the buttons are updated here.
  EnableButtons();
}

std::vector<int32_t> CBracketDlgWindow::GetSelectedStaves() const {
  std::vector<int32_t> staves;
  // The cookie holds the place in the walk between the two calls; the indices come out in
  // ascending order.
  unsigned long cookie = 0;
  for (int i = m_list->GetFirstSelected(cookie); i != wxNOT_FOUND; i = m_list->GetNextSelected(cookie)) {
    staves.push_back(i);
  }
  return staves;
}

void CBracketDlgWindow::TakeSelection() { m_logic.selection = GetSelectedStaves(); }

void CBracketDlgWindow::EnableButtons() {
  const bool selected = m_list->GetSelectedCount() > 0;
  const bool mode = m_byGroup->GetValue() || m_alone->GetValue();
  for (int id : {kIdAddBracket, kIdAddGrandStaff, kIdClearGroups, kIdRemoveBracket, kIdRemoveGrandStaff}) {
    FindWindow(id)->Enable(selected);
  }
  // While a barline mode is ticked it decides the barlines, so both manual barline buttons are
  // off. Clearing needs no selection.
  FindWindow(kIdConnectBarlines)->Enable(selected && !mode);
  FindWindow(kIdClearBarlines)->Enable(!mode);
}

void CBracketDlgWindow::Changed() {
  m_list->RefreshAll();
  EnableButtons();
}

void CBracketDlgWindow::OnOk() {
  // A negative result means no wrong staff; otherwise it is the index of the row to show.
  const int32_t wrong = m_logic.Repair(false);
  if (wrong < 0) {
    EndModal(wxID_OK);
    return;
  }
  // The row is selected and scrolled into view before the message appears, so the user can see
  // which staff is meant.
  SelectStaves({wrong});
  m_list->ScrollToRow(static_cast<size_t>(wrong));
  const CStaff* staff = m_logic.GetTable()[static_cast<size_t>(wrong)].staff;
  std::string text = LoadString(kStringWrongStaff);
  const auto replace = [&text](const std::string& key, const std::string& value) {
    const size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at, key.size(), value);
  };
  // Counted from 1, like the numbers drawn in the list. The name goes in last, so a "%1" inside it
  // isn't replaced.
  replace("%1", std::to_string(wrong + 1));
  replace("%2", staff ? staff->GetName() : std::string());
  wxMessageDialog ask(this, wxString::FromUTF8(text), GetTitle(), wxOK | wxCANCEL | wxICON_STOP);
  (void)ask.SetOKCancelLabels("Retry", "Cancel");
  // Retry keeps the window open for mending.
  if (ask.ShowModal() != wxID_OK) EndModal(wxID_CANCEL);
}
