/*
 * Edits one page set-up through paper and orientation lists, six lengths with spins, a name, and
 * margins dragged in a preview. m_setup is the state behind them: the handlers store into it and
 * bring the other controls and the preview into line. The lengths share one index, which links an
 * edit, its spin, its remembered position and its field in m_setup. The caller has to fill m_setup
 * before ShowModal, which loads the controls from it. The update flags mark the dialog's own
 * writes, so that the handlers do not take them for the user's.
 */
#include "formatting/ui/PageTemplateSettings.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/settings/AppSettings.h"
#include "formatting/pages/PagePreview.h"
#include "formatting/ui/PagePreviewWnd.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"

namespace {

// Stored lengths count 3600 to the centimetre and so 2.54 * 3600 = 9144 to the inch. The paper
// sizes below are in these units: A4 is 21.0 * 3600 = 75600 wide, Letter 8.5 * 9144 = 77724.
constexpr double kUnitsPerCm = 3600.0;
constexpr double kUnitsPerInch = 9144.0;
constexpr int kMetricUnitsOption = 48;
constexpr long kStringInches = 52000;
constexpr long kStringCm = 52001;
constexpr int kUnitLabelIds[6] = {1088, 1089, 1090, 1092, 1093, 1094};
constexpr const char* kLengthLabels[6] = {"Width:", "Height:", "Left:", "Right:", "Top:", "Bottom:"};
constexpr int32_t kA4Width = 75600, kA4Height = 106920, kLetterWidth = 77724, kLetterHeight = 100584,
                  kLegalHeight = 128016;

constexpr const char* kLengthNames[6] = {"Width",        "Height",     "Left margin",
                                         "Right margin", "Top margin", "Bottom margin"};
// The paper a Custom set-up may have: 10 to 40 cm a side, in inches the
// same sheet (the size spin's own range stops short of the Letter height).
constexpr double kPaperSideMinCm = 10.0, kPaperSideMaxCm = 40.0, kPaperSideMinIn = 4.0, kPaperSideMaxIn = 16.0;

// Strips spaces and tabs only. An all-blank text is caught first, as it has no last character to
// measure to; "  A4 " has its first at 2 and its last at 3, so two characters are kept.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

CPageTemplateSettings::CPageTemplateSettings(wxWindow* parent)
    : wxDialog(parent, kTemplateId, "Page Margins") {
  m_metric = GetAppPropInt(kMetricUnitsOption) > 0;
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* grid = new wxFlexGridSizer(4, 6, 6);
  grid->Add(new wxStaticText(this, wxID_ANY, "Paper:"), 0, wxALIGN_CENTER_VERTICAL);
  m_paper = new wxChoice(this, kIdPaper);
  // An entry's place in this list is stored as the paper kind and selects it again later, so the
  // order has to match the kPaper values.
  for (const char* entry : {"Letter (8.5 \u00d7 11 in.)", "A4 (210 \u00d7 297 mm)", "Legal (8.5 \u00d7 14 in.)", "Custom"}) {
    m_paper->Append(wxString::FromUTF8(entry));
  }
  grid->Add(m_paper, 0, wxEXPAND);
  grid->AddSpacer(0);
  grid->AddSpacer(0);
  grid->Add(new wxStaticText(this, wxID_ANY, "Orientation:"), 0, wxALIGN_CENTER_VERTICAL);
  m_orientation = new wxChoice(this, kIdOrientation);
  m_orientation->Append("Portrait");
  m_orientation->Append("Landscape");
  grid->Add(m_orientation, 0, wxEXPAND);
  grid->AddSpacer(0);
  grid->AddSpacer(0);
  const std::string unit = LoadString(m_metric ? kStringCm : kStringInches);
  // The loop index gives both the edit's and the spin's id, and the handlers subtract the base id
  // to get it back. The labels, the names and Field have to keep the same order.
  for (int i = 0; i < 6; ++i) {
    grid->Add(new wxStaticText(this, wxID_ANY, kLengthLabels[i]), 0, wxALIGN_CENTER_VERTICAL);
    m_edits[i] = MakeNumberField(new wxTextCtrl(this, kIdWidth + i, wxString(), wxDefaultPosition, wxSize(80, -1)),
                                 kLengthNames[i], 0, 0, 1);
    m_spins[i] = new wxSpinButton(this, kIdWidthSpin + i, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    grid->Add(m_edits[i], 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_spins[i], 0, wxEXPAND);
    grid->Add(new wxStaticText(this, kUnitLabelIds[i], wxString::FromUTF8(unit)), 0, wxALIGN_CENTER_VERTICAL);
    Bind(wxEVT_TEXT, &CPageTemplateSettings::OnEdit, this, kIdWidth + i);
    Bind(wxEVT_SPIN_UP, &CPageTemplateSettings::OnSpinStep, this, kIdWidthSpin + i);
    Bind(wxEVT_SPIN_DOWN, &CPageTemplateSettings::OnSpinStep, this, kIdWidthSpin + i);
  }
  grid->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL);
  m_nameEdit = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(160, -1));
  grid->Add(m_nameEdit, 0, wxEXPAND);
  top->Add(grid, 0, wxALL, 10);
  m_preview = new CPagePreviewWnd(this, kIdPreview, wxSize(220, 260));
  top->Add(m_preview, 1, wxALL | wxEXPAND, 10);
  column->Add(top, 1, wxEXPAND);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);

  Bind(wxEVT_CHOICE, &CPageTemplateSettings::OnPaper, this, kIdPaper);
  Bind(wxEVT_CHOICE, &CPageTemplateSettings::OnOrientation, this, kIdOrientation);
  Bind(wxEVT_BUTTON, &CPageTemplateSettings::OnOk, this, wxID_OK);
  m_preview->Bind(wxEVT_MOTION, &CPageTemplateSettings::OnPreviewMotion, this);
  m_preview->Bind(wxEVT_LEFT_DOWN, &CPageTemplateSettings::OnPreviewLeftDown, this);
  m_preview->Bind(wxEVT_LEFT_UP, &CPageTemplateSettings::OnPreviewLeftUp, this);
  m_preview->Bind(wxEVT_LEAVE_WINDOW, &CPageTemplateSettings::OnPreviewLeave, this);
  // wxWidgets expects a window that captures the mouse to handle losing the capture. Dropping the
  // edges ends the drag there.
  m_preview->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragEdges = 0; });
}

// The constructor runs before the caller has filled m_setup, so the preview, ranges and texts are
// loaded here instead.
int CPageTemplateSettings::ShowModal() {
  UpdatePreview();
  RefreshSettings();
  return wxDialog::ShowModal();
}

// Replaces the base version, which would go through the children's validators; only the name
// travels this way, while ShowLength and ReadLength move the lengths.
bool CPageTemplateSettings::TransferDataToWindow() {
  m_updateFlags |= kWritingEdit;
  m_nameEdit->ChangeValue(wxString::FromUTF8(m_name));
  m_updateFlags &= ~kWritingEdit;
  return true;
}

bool CPageTemplateSettings::TransferDataFromWindow() {
  m_name = m_nameEdit->GetValue().utf8_string();
  return true;
}

int32_t& CPageTemplateSettings::Field(int index) {
  int32_t* fields[6] = {&m_setup.Width,       &m_setup.Height,    &m_setup.LeftMargin,
                        &m_setup.RightMargin, &m_setup.TopMargin, &m_setup.BottomMargin};
  return *fields[index];
}

// The flag keeps OnEdit from reading the rounded text back. Letter's width of 77724 is 21.59 cm
// and shows as 21.6, which read back would become 77760.
void CPageTemplateSettings::ShowLength(int index) {
  const double shown = Field(index) / (m_metric ? kUnitsPerCm : kUnitsPerInch);
  m_updateFlags |= kWritingEdit;
  m_edits[index]->ChangeValue(wxString::Format("%.1f", shown));
  m_updateFlags &= ~kWritingEdit;
  SetSpin(index);
}

bool CPageTemplateSettings::ReadLength(int index) {
  // A text that holds no length yet (being typed, or out of range) leaves
  // the set-up as it was: OK names the field.
  const CNumberValidator* checker = GetNumberValidator(m_edits[index]);
  const std::optional<double> shown = checker ? checker->Read() : std::nullopt;
  if (!shown) return false;
  // The typed value is in the shown unit; the cast drops any fraction of a stored unit.
  Field(index) = static_cast<int32_t>(*shown * (m_metric ? kUnitsPerCm : kUnitsPerInch));
  return true;
}

void CPageTemplateSettings::SetSpin(int index) {
  const double shown = Field(index) / (m_metric ? kUnitsPerCm : kUnitsPerInch);
  m_spinPositions[index] = static_cast<int16_t>(static_cast<int>(shown * 10 + 0.5));
  m_spins[index]->SetValue(m_spinPositions[index]);
}

void CPageTemplateSettings::UpdatePreview() {
  // The margins go in as left, top, right, bottom, which is not the left, right, top, bottom order
  // of Field.
  m_preview->SetPage({m_setup.Width, m_setup.Height},
                     {m_setup.LeftMargin, m_setup.TopMargin, m_setup.RightMargin, m_setup.BottomMargin}, 1);
}

void CPageTemplateSettings::ApplyPaperSize() {
  switch (m_setup.PaperKind) {
    case kPaperA4:
      m_setup.Width = kA4Width;
      m_setup.Height = kA4Height;
      break;
    case kPaperLegal:
      m_setup.Width = kLetterWidth;
      m_setup.Height = kLegalHeight;
      break;
    case kPaperLetter:
      m_setup.Width = kLetterWidth;
      m_setup.Height = kLetterHeight;
      break;
    default: break;
  }
  // The sizes above are all upright, so a landscape set-up needs its sides exchanged: Legal
  // becomes 128016 wide and 77724 high.
  ApplyOrientation(false);
}

// Works from the larger and smaller side rather than swapping, so a second call changes nothing;
// OnPaper relies on this, as ApplyPaperSize has already oriented the page. An orientation of
// neither kind leaves the size alone.
void CPageTemplateSettings::ApplyOrientation(bool refresh) {
  const int32_t larger = std::max(m_setup.Width, m_setup.Height);
  const int32_t smaller = std::min(m_setup.Width, m_setup.Height);
  if (m_setup.Orientation == kLandscape) {
    m_setup.Width = larger;
    m_setup.Height = smaller;
  } else if (m_setup.Orientation == kPortrait) {
    m_setup.Width = smaller;
    m_setup.Height = larger;
  }
  if (!refresh) return;
  ShowLength(0);
  ShowLength(1);
}

void CPageTemplateSettings::RefreshSettings() {
  const int sizeMin = m_metric ? kSizeMinCm : kSizeMinIn;
  const int sizeMax = m_metric ? kSizeMaxCm : kSizeMaxIn;
  const int marginMax = m_metric ? kMarginMaxCm : kMarginMaxIn;
  for (int i = 0; i < 6; ++i) {
    m_spinRanges[i] = i < 2 ? std::pair{sizeMin, sizeMax} : std::pair{0, marginMax};
    // The range is set before ShowLength places the spin, which would otherwise be held to the old
    // range.
    m_spins[i]->SetRange(m_spinRanges[i].first, m_spinRanges[i].second);
    if (i < 2) {
      GetNumberValidator(m_edits[i])
          ->SetRange(m_metric ? kPaperSideMinCm : kPaperSideMinIn, m_metric ? kPaperSideMaxCm : kPaperSideMaxIn);
    } else {
      GetNumberValidator(m_edits[i])->SetRange(0, marginMax / 10.0);
    }
    ShowLength(i);
  }
  m_updateFlags |= kSelectingCombo;
  // A kind or orientation outside the list shows as no selection, and m_setup keeps its value.
  m_paper->SetSelection(m_setup.PaperKind >= 0 && m_setup.PaperKind < 4 ? m_setup.PaperKind : wxNOT_FOUND);
  m_orientation->SetSelection(m_setup.Orientation >= 0 && m_setup.Orientation < 2 ? m_setup.Orientation
                                                                                 : wxNOT_FOUND);
  m_updateFlags &= ~kSelectingCombo;
  m_name = Trimmed(m_setup.Name);
  TransferDataToWindow();
  // Only Custom lets the user set width and height; the other kinds fix them in ApplyPaperSize.
  const bool custom = m_setup.PaperKind == kPaperCustom;
  for (int i = 0; i < 2; ++i) {
    m_edits[i]->Enable(custom);
    m_spins[i]->Enable(custom);
  }
}

void CPageTemplateSettings::OnPaper(wxCommandEvent& event) {
  if (m_updateFlags & kSelectingCombo) return;
  m_setup.PaperKind = event.GetSelection();
  ApplyPaperSize();
  ApplyOrientation(true);
  UpdatePreview();
  RefreshSettings();
}

void CPageTemplateSettings::OnOrientation(wxCommandEvent& event) {
  if (m_updateFlags & kSelectingCombo) return;
  m_setup.Orientation = event.GetSelection();
  ApplyOrientation(true);
  UpdatePreview();
  RefreshSettings();
}

// Moves the spin and the preview but leaves the text alone, so typing is not reformatted under the
// caret.
void CPageTemplateSettings::OnEdit(wxCommandEvent& event) {
  if (m_updateFlags & kWritingEdit) return;
  const int index = event.GetId() - kIdWidth;
  if (index < 0 || index >= 6 || !ReadLength(index)) return;
  SetSpin(index);
  UpdatePreview();
}

void CPageTemplateSettings::OnSpinStep(wxSpinEvent& event) {
  const int index = event.GetId() - kIdWidthSpin;
  if (index < 0 || index >= 6) return;
  const int step = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
  // Steps from the remembered tenths, not from the exact length: a margin of 9144 in centimetres
  // is at 25, and a step up writes 2.6 and stores 9360.
  const int position = m_spinPositions[index] + step;
  if (position >= m_spinRanges[index].first && position <= m_spinRanges[index].second) {
    m_updateFlags |= kWritingEdit;
    m_edits[index]->ChangeValue(wxString::Format("%.1f", position / 10.0));
    m_updateFlags &= ~kWritingEdit;
    (void)ReadLength(index);  // the text just written is a length
    // The toolkit moves the spin by this same step once the event returns:
    // setting it here as well would make it report a step back.
    m_spinPositions[index] = position;
  } else {
    // A step out of the range, or from a length outside it, is refused.
    event.Veto();
  }
  UpdatePreview();
}

void CPageTemplateSettings::OnOk(wxCommandEvent&) {
  // Returning without EndModal keeps the dialog open when a field does not pass.
  if (!CheckNumberFields(*this)) return;
  for (int i = 0; i < 6; ++i) {
    // A disabled width or height is not read, so a fixed paper keeps its exact size instead of the
    // one rounded to a tenth.
    if (m_edits[i]->IsEnabled()) (void)ReadLength(i);  // checked above
  }
  TransferDataFromWindow();
  m_setup.Name = m_name;
  EndModal(wxID_OK);
}

void CPageTemplateSettings::OnPreviewMotion(wxMouseEvent& event) {
  TGfxPoint page;
  const wxSize client = m_preview->GetClientSize();
  const wxPoint at = event.GetPosition();
  const bool inside = at.x >= 0 && at.y >= 0 && at.x < client.x && at.y < client.y;
  const bool mapped = m_preview->GetGeometry().ClientToPage({at.x, at.y}, page);
  // With the button up, the margins under the pointer are chosen and remembered. With it down they
  // stay fixed, so a drag that crosses another margin line keeps its own.
  if (!event.LeftIsDown()) {
    m_dragEdges = inside && mapped ? GetMarginHitCode(page.x, page.y, m_preview->GetPage()) : 0;
    SetDragCursor();
    return;
  }
  // Without the capture the press did not begin on a margin, so moving in with the button held
  // drags nothing.
  if (!inside || !mapped || !m_preview->HasCapture()) return;
  if (!DragMargins(m_setup, m_dragEdges, page)) return;
  for (int i = 2; i < 6; ++i) ShowLength(i);
  UpdatePreview();
}

// Relies on an earlier motion having set m_dragEdges. The capture keeps the drag alive while the
// pointer is outside the preview, though margins move only while it is inside.
void CPageTemplateSettings::OnPreviewLeftDown(wxMouseEvent& event) {
  const wxSize client = m_preview->GetClientSize();
  const wxPoint at = event.GetPosition();
  const bool inside = at.x >= 0 && at.y >= 0 && at.x < client.x && at.y < client.y;
  if (m_dragEdges != 0 && inside && !m_preview->HasCapture()) m_preview->CaptureMouse();
}

// Released inside, the edges stay chosen, so another press without moving can drag the same margin
// again.
void CPageTemplateSettings::OnPreviewLeftUp(wxMouseEvent& event) {
  if (m_preview->HasCapture()) m_preview->ReleaseMouse();
  const wxSize client = m_preview->GetClientSize();
  const wxPoint at = event.GetPosition();
  if (at.x < 0 || at.y < 0 || at.x >= client.x || at.y >= client.y) {
    m_dragEdges = 0;
    SetDragCursor();
  }
}

void CPageTemplateSettings::OnPreviewLeave(wxMouseEvent& event) {
  event.Skip();
  // During a drag the pointer may leave and come back, so the edges are kept until the button is
  // released.
  if (m_preview->HasCapture()) return;
  m_dragEdges = 0;
  SetDragCursor();
}

// The edge codes add up where two margins meet: right plus bottom, or left plus top, gives the
// cursor slanting from top left to bottom right. No edge, or a pair such as left plus right, gets
// the arrow.
void CPageTemplateSettings::SetDragCursor() {
  wxStockCursor cursor = wxCURSOR_ARROW;
  switch (m_dragEdges) {
    case kEdgeBottom:
    case kEdgeTop: cursor = wxCURSOR_SIZENS; break;
    case kEdgeRight:
    case kEdgeLeft: cursor = wxCURSOR_SIZEWE; break;
    case kEdgeRight + kEdgeBottom:
    case kEdgeLeft + kEdgeTop: cursor = wxCURSOR_SIZENWSE; break;
    case kEdgeTop + kEdgeRight:
    case kEdgeLeft + kEdgeBottom: cursor = wxCURSOR_SIZENESW; break;
    default: break;
  }
  m_preview->SetCursor(wxCursor(cursor));
}
