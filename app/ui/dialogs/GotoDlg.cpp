/*
 * Asks for a page or measure number and returns it through TGotoValues. RunGotoDlg fills the
 * limits and values, three arrays indexed by kind, before ShowModal loads the controls from them.
 * The last kind is shared by all dialogs of the process: it names the kind whose number is in the
 * field and gives the next dialog its starting choice. A change of kind stores the field under the
 * old kind before showing the new one.
 */
#include "app/ui/dialogs/GotoDlg.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "editing/controller/ScoreCommandHost.h"
#include "platform/ui/NumberField.h"

namespace {

int32_t g_gotoLastKind = CGotoDlg::kPage;

// Room between the kinds and the number's label, for the line joining them.
constexpr int kGotoLineGap = 40;

}  // namespace

int32_t CGotoDlg::GetLastKind() { return g_gotoLastKind; }
void CGotoDlg::SetLastKind(int32_t kind) { g_gotoLastKind = kind; }

CGotoDlg::CGotoDlg(wxWindow* parent) : wxDialog(parent, kTemplateId, "Go To ...") {
  if (g_pApp && (g_pApp->m_nDocRequestFlags & kRequestKindMask) != 0) {
    // Bits 8 and 9 hold the kind plus one: 0x200 gives 2 - 1 = 1, the second button. The bits are
    // cleared once read, so a request sets the kind for one dialog only.
    SetLastKind(static_cast<int32_t>((g_pApp->m_nDocRequestFlags >> 8) & 3) - 1);
    g_pApp->m_nDocRequestFlags &= ~kRequestKindMask;
  }
  auto* kinds = new wxBoxSizer(wxVERTICAL);
  const char* const labels[] = {"&Score Part", "&Page", "&Measure"};
  for (int kind = 0; kind < 3; ++kind) {
    // Only the first button starts a group, which makes the three exclude one another. Their ids
    // run on from kIdScorePart in the order of the labels.
    m_kinds[static_cast<size_t>(kind)] = new wxRadioButton(this, kIdScorePart + kind, labels[kind], wxDefaultPosition,
                                                           wxDefaultSize, kind == 0 ? wxRB_GROUP : 0);
    kinds->Add(m_kinds[static_cast<size_t>(kind)], 0, wxBOTTOM, 6);
    Bind(wxEVT_RADIOBUTTON, &CGotoDlg::OnKind, this, kIdScorePart + kind);
  }
  auto* number = new wxBoxSizer(wxVERTICAL);
  m_label = new wxStaticText(this, kIdNumberLabel, "&number:");
  number->Add(m_label, 0, wxBOTTOM, 4);
  auto* field = new wxBoxSizer(wxHORIZONTAL);
  // The range 0 to 0 is a placeholder until ShowKind sets the limits of the chosen kind.
  m_number =
      MakeNumberField(new wxTextCtrl(this, kIdNumber, wxString(), wxDefaultPosition, wxSize(80, -1)), "Number", 0, 0);
  m_spin = new wxSpinButton(this, kIdSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
  field->Add(m_number, 0, wxALIGN_CENTER_VERTICAL);
  field->Add(m_spin, 0, wxEXPAND);
  number->Add(field, 0, wxBOTTOM, 4);
  m_range = new wxStaticText(this, kIdRange, wxString(), wxDefaultPosition, wxSize(120, -1), wxST_NO_AUTORESIZE);
  number->Add(m_range);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(kinds, 0, wxALL, 10);
  top->AddSpacer(kGotoLineGap);
  top->Add(number, 0, wxALL, 10);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(top);
  m_newView = new wxCheckBox(this, kIdNewView, "Open &target in new view");
  column->Add(m_newView, 0, wxLEFT | wxRIGHT, 10);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
  Bind(wxEVT_SPIN, &CGotoDlg::OnSpin, this, kIdSpin);
  Bind(wxEVT_BUTTON, &CGotoDlg::OnOK, this, wxID_OK);
  Bind(wxEVT_PAINT, &CGotoDlg::OnPaint, this);
}

int CGotoDlg::ShowModal() {
  OnInitDialog();
  return wxDialog::ShowModal();
}

void CGotoDlg::OnInitDialog() {
  // With m_bNewView at 0 the box is cleared and disabled, so ReadValue gives 0 again.
  m_newView->Enable(m_bNewView != 0);
  m_newView->SetValue(m_bNewView != 0);
  // Parts are not chosen here: the button stays for its place only.
  m_kinds[kScorePart]->Hide();
  if (GetLastKind() == kScorePart) SetLastKind(kPage);
  // ShowKind uses the kind as an array index, so it is limited first.
  SetLastKind(std::clamp(GetLastKind(), kScorePart, kMeasure));
  ShowKind();
}

void CGotoDlg::ShowKind() {
  const auto kind = static_cast<size_t>(GetLastKind());
  m_kinds[kind]->SetValue(true);
  m_range->SetLabel(wxString::Format("%d ... %d", m_nMin[kind], m_nMax[kind]));
  m_spin->SetRange(m_nMin[kind], m_nMax[kind]);
  // A maximum below the minimum is raised to it: limits 1 and 0 become 1 to 1.
  GetNumberValidator(m_number)->SetRange(m_nMin[kind], std::max(m_nMin[kind], m_nMax[kind]));
  m_number->ChangeValue(wxString::Format("%d", m_nValue[kind]));
  m_spin->SetValue(m_nValue[kind]);
}

int CGotoDlg::SelectedKind() const {
  for (int kind = 0; kind < 3; ++kind) {
    if (m_kinds[static_cast<size_t>(kind)]->GetValue()) return kind;
  }
  return GetLastKind();
}

// Stores the field under the last kind, not under the pressed button, so callers must set that
// kind before or after this call as they need.
void CGotoDlg::ReadValue() {
  const auto kind = static_cast<size_t>(std::clamp(GetLastKind(), kScorePart, kMeasure));
  // OK checks the number first; a kind changed before that keeps a number
  // out of range at its nearest end.
  const std::optional<double> typed = CNumberValidator::Parse(CNumberValidator::TextOf(*m_number), 0);
  // Text that is not a number keeps the kind's earlier value. With limits 1 to 12, a typed 40 is
  // stored as 12.
  const long number = typed ? static_cast<long>(*typed) : m_nValue[kind];
  const long limited = std::clamp<long>(number, m_nMin[kind], std::max(m_nMin[kind], m_nMax[kind]));
  m_nValue[kind] = static_cast<int32_t>(limited);
  m_bNewView = m_newView->GetValue() ? 1 : 0;
}

void CGotoDlg::OnKind(wxCommandEvent& /*event*/) {
  // Invalidates the whole strip between buttons and label, so the old line disappears and OnPaint
  // draws one from the new button.
  RefreshRect(LineArea());
  // The last kind is still the old one here, so the typed number is kept for it and shown again if
  // the user switches back.
  ReadValue();
  SetLastKind(SelectedKind());
  ShowKind();
  m_spin->Refresh();
}

void CGotoDlg::OnSpin(wxSpinEvent& event) { m_number->ChangeValue(wxString::Format("%d", event.GetPosition())); }

void CGotoDlg::OnOK(wxCommandEvent& /*event*/) {
  // A number that fails the check keeps the dialog open with nothing stored.
  if (!CheckNumberFields(*this)) return;
  SetLastKind(SelectedKind());
  ReadValue();
  EndModal(wxID_OK);
}

// Spans from the leftmost right edge of the buttons to the label, over the height of them all, so
// it covers the line from whichever button is selected.
wxRect CGotoDlg::LineArea() const {
  int left = m_label->GetPosition().x;
  int top = m_label->GetRect().GetTop();
  int bottom = m_label->GetRect().GetBottom();
  for (const wxRadioButton* kind : m_kinds) {
    left = std::min(left, kind->GetRect().GetRight());
    top = std::min(top, kind->GetRect().GetTop());
    bottom = std::max(bottom, kind->GetRect().GetBottom());
  }
  return wxRect(wxPoint(left, top), wxPoint(m_label->GetPosition().x, bottom));
}

void CGotoDlg::OnPaint(wxPaintEvent& /*event*/) {
  wxPaintDC dc(this);
  const wxRect kind = m_kinds[static_cast<size_t>(SelectedKind())]->GetRect();
  const wxRect label = m_label->GetRect();
  dc.SetPen(*wxBLACK_PEN);
  dc.DrawLine(kind.GetRight(), kind.GetTop() + kind.GetHeight() / 2, label.GetLeft(),
              label.GetTop() + label.GetHeight() / 2);
}

bool RunGotoDlg(wxWindow* parent, TGotoValues& values) {
  CGotoDlg dialog(parent);
  // The order in these arrays must match the kinds: part, page, measure.
  dialog.m_nMin = {1, 1, values.firstBarNumber};
  dialog.m_nMax = {values.partCount, values.pageCount, values.lastBarNumber};
  dialog.m_nValue = {values.partNumber, values.pageNumber, values.firstColumnNumber};
  // Cancel leaves values unchanged, but a kind picked before it is still remembered for the next
  // dialog.
  if (dialog.ShowModal() != wxID_OK) return false;
  values.kind = CGotoDlg::GetLastKind();
  values.number = dialog.m_nValue[static_cast<size_t>(values.kind)];
  values.newWindow = dialog.m_bNewView != 0;
  return true;
}
