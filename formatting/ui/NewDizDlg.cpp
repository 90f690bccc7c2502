/*
 * Collects the settings for a new score, or for a new part of an existing one, in a rules object
 * that holds the state behind the controls. Run starts the rules in one of the two modes, fills
 * the type list and shows the dialog. wxWidgets then has TransferDataToWindow fill the controls,
 * and OK or a change of type reads them back through TransferDataFromWindow. Only after OK does
 * Run call Finish, and RunNewScoreDialog then copies the choice out.
 */
#include "formatting/ui/NewDizDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "formatting/ui/DialogDocumentPageSetup.h"
#include "formatting/ui/TempoDialog.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"
#include "score/model/Score.h"

namespace {

constexpr long kNewPartCaptionString = 43;
constexpr long kNewPartTypeLabelString = 42;

const char* NewScoreFieldLabel(CNewScoreRules::EField field) {
  switch (field) {
    case CNewScoreRules::kStaves: return "Staves per system";
    case CNewScoreRules::kSystems: return "Systems";
    case CNewScoreRules::kMeasures: return "Measures per system";
    case CNewScoreRules::kStaffSpacing: return "Staff spacing";
    case CNewScoreRules::kSystemSpacing: return "System spacing";
    // These two leave the switch for the last return, so every path yields a label.
    case CNewScoreRules::kLineSpacing:
    case CNewScoreRules::kFieldCount: break;
  }
  return "Line spacing";
}

}  // namespace

CNewDizDlg::CNewDizDlg(wxWindow* parent)
    : wxDialog(parent, kTemplateId, "New Varentolio Document"), m_rules(m_templates, g_pApp) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* texts = new wxFlexGridSizer(2, 5, 8);
  texts->AddGrowableCol(1);
  m_showTitle = new wxCheckBox(this, kIdShowTitle, "&Title");
  m_title = new wxTextCtrl(this, kIdTitle, wxString(), wxDefaultPosition, wxSize(260, -1));
  m_showComposer = new wxCheckBox(this, kIdShowComposer, "&Composer");
  m_composer = new wxTextCtrl(this, kIdComposer);
  m_partName = new wxTextCtrl(this, kIdPartName);
  texts->Add(m_showTitle, 0, wxALIGN_CENTER_VERTICAL);
  texts->Add(m_title, 1, wxEXPAND);
  texts->Add(m_showComposer, 0, wxALIGN_CENTER_VERTICAL);
  texts->Add(m_composer, 1, wxEXPAND);
  texts->Add(new wxStaticText(this, wxID_ANY, "Part &name"), 0, wxALIGN_CENTER_VERTICAL);
  texts->Add(m_partName, 1, wxEXPAND);
  m_typeLabel = new wxStaticText(this, kIdSystemTypeLabel, "&System Type");
  m_type = new wxChoice(this, kIdSystemType);
  texts->Add(m_typeLabel, 0, wxALIGN_CENTER_VERTICAL);
  texts->Add(m_type, 1, wxEXPAND);
  sizer->Add(texts, 0, wxALL | wxEXPAND, 10);

  auto* numbers = new wxFlexGridSizer(3, 5, 8);
  // The field number is the index into kFieldIds, m_numbers and m_spins alike, so all three must
  // keep the order of the rules' fields.
  for (int f = 0; f < CNewScoreRules::kFieldCount; ++f) {
    const auto field = static_cast<CNewScoreRules::EField>(f);
    const int id = kFieldIds[static_cast<size_t>(f)];
    numbers->Add(new wxStaticText(this, wxID_ANY, NewScoreFieldLabel(field)), 0, wxALIGN_CENTER_VERTICAL);
    const auto& ranges = CNewScoreRules::Ranges();
    // Each field must have an entry in Ranges, since the iterator is used as found; its bounds
    // serve both the edit and the spin.
    const auto range = std::find_if(ranges.begin(), ranges.end(),
                                    [field](const CNewScoreRules::TFieldRange& r) { return r.field == field; });
    auto* edit = MakeNumberField(new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(80, -1)),
                                 NewScoreFieldLabel(field), range->lowest, range->highest);
    auto* spin = new wxSpinButton(this, id + kSpinOffset, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    spin->SetRange(range->lowest, range->highest);
    // The spin sets its edit's number, as a buddy does.
    spin->Bind(wxEVT_SPIN, [edit, spin](wxSpinEvent&) { edit->ChangeValue(std::to_string(spin->GetValue())); });
    m_numbers[static_cast<size_t>(f)] = edit;
    m_spins[static_cast<size_t>(f)] = spin;
    numbers->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    numbers->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
  }
  sizer->Add(numbers, 0, wxLEFT | wxRIGHT, 10);
  m_insertClefs = new wxCheckBox(this, kIdInsertClefs, "Insert Clef Signs &Automatically");
  sizer->Add(m_insertClefs, 0, wxALL, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdPageSetup, "&Page Setup..."), 0, wxRIGHT, 8);
  m_tempo = new wxButton(this, kIdTempo, "Te&mpo...");
  buttons->Add(m_tempo, 0);
  sizer->Add(buttons, 0, wxLEFT | wxRIGHT, 10);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(sizer);

  m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSystemType(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPageSetup(); }, kIdPageSetup);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTempo(); }, kIdTempo);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  // What the user types first names the score, or the new part, replacing
  // the proposed text.
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
    // Skip lets the default wxWidgets handler run, which calls TransferDataToWindow; without it
    // the controls would stay unfilled.
    event.Skip();
    // Put off until this event is done, when the edit has its text, so that SelectAll marks the
    // whole of it.
    CallAfter([this] {
      if (!m_firstField) return;
      m_firstField->SetFocus();
      m_firstField->SelectAll();
    });
  });
}

int CNewDizDlg::DoModal() { return Run(CNewScoreRules::kNewScore, nullptr); }

int CNewDizDlg::RunForScore(const CScore* score) { return Run(CNewScoreRules::kNewPart, score); }

int CNewDizDlg::Run(CNewScoreRules::EMode mode, const CScore* score) {
  // Saved around Start and put back, so a page layout set before the run survives whatever Start
  // does to the choice.
  const TPageLayout layout = m_rules.Choice().pageLayout;
  m_rules.Start(mode, score ? score->GetTitle() : std::string(), score ? score->GetComposer() : std::string());
  m_rules.Choice().pageLayout = layout;
  // Must come before ShowModal, as TransferDataToWindow selects a position in this list.
  FillSystemTypes();
  if (mode == CNewScoreRules::kNewPart) {
    SetTitle(wxString::FromUTF8(LoadString(kNewPartCaptionString)));
    m_typeLabel->SetLabel(wxString::FromUTF8(LoadString(kNewPartTypeLabelString)));
    // For a new part the title and composer come from its score and are only shown; the part name
    // stays editable and gets the focus below.
    m_title->Disable();
    m_composer->Disable();
    m_tempo->Disable();
    // The replaced label can need another width than the one the sizer was fitted to.
    Layout();
  }
  m_firstField = mode == CNewScoreRules::kNewPart ? m_partName : m_title;
  // Any result but OK skips Finish and comes back as wxID_CANCEL.
  if (ShowModal() != wxID_OK) return wxID_CANCEL;
  m_rules.Finish();
  return wxID_OK;
}

// Entries follow the order of GetOfferedTypes, so a position in the list stands for a type;
// OnSystemType hands the rules that position, not the type number. Clearing first keeps a second
// run from doubling the entries.
void CNewDizDlg::FillSystemTypes() {
  m_type->Clear();
  for (int type : m_rules.GetOfferedTypes()) m_type->Append(wxString::FromUTF8(m_rules.GetTypeName(type)));
}

wxTextCtrl* CNewDizDlg::NumberEdit(CNewScoreRules::EField field) const {
  return m_numbers[static_cast<size_t>(field)];
}

// Runs when the dialog opens and again after a change of type, so it refreshes the selection, the
// numbers and their enabled state together.
bool CNewDizDlg::TransferDataToWindow() {
  TNewScoreInfo& info = m_rules.Info();
  m_title->ChangeValue(wxString::FromUTF8(info.title));
  m_composer->ChangeValue(wxString::FromUTF8(info.composer));
  m_partName->ChangeValue(wxString::FromUTF8(info.part.partName));
  m_showTitle->SetValue(info.part.showTitle != 0);
  m_showComposer->SetValue(info.part.showComposer != 0);
  m_insertClefs->SetValue(info.part.insertClefs != 0);
  m_type->SetSelection(m_rules.GetSelectedPosition());
  for (int f = 0; f < CNewScoreRules::kFieldCount; ++f) {
    const int32_t value = CNewScoreRules::FieldValue(info.part, static_cast<CNewScoreRules::EField>(f));
    m_numbers[static_cast<size_t>(f)]->ChangeValue(std::to_string(value));
    // The spin gets the number too, so its arrows go on from what the edit shows.
    m_spins[static_cast<size_t>(f)]->SetValue(value);
  }
  EnableNumbers();
  return true;
}

bool CNewDizDlg::TransferDataFromWindow() {
  TNewScoreInfo& info = m_rules.Info();
  // Checked before anything is written, so a refused field leaves info untouched.
  if (!CheckNumberFields(*this)) return false;
  // The numbers go into a copy that then replaces the whole part. The part name and the flags must
  // be written after that assignment; before it, the copy would put their old values back.
  TPartInfo checked = info.part;
  for (int f = 0; f < CNewScoreRules::kFieldCount; ++f) {
    int32_t& value = CNewScoreRules::FieldValue(checked, static_cast<CNewScoreRules::EField>(f));
    value = static_cast<int32_t>(NumberFieldValue(*m_numbers[static_cast<size_t>(f)], value));
  }
  info.part = checked;
  info.title = m_title->GetValue().utf8_string();
  info.composer = m_composer->GetValue().utf8_string();
  info.part.partName = m_partName->GetValue().utf8_string();
  info.part.showTitle = m_showTitle->GetValue() ? 1 : 0;
  info.part.showComposer = m_showComposer->GetValue() ? 1 : 0;
  info.part.insertClefs = m_insertClefs->GetValue() ? 1 : 0;
  return true;
}

// Called at the end of each fill, so the state follows the type selected in the rules.
void CNewDizDlg::EnableNumbers() {
  const bool own = m_rules.AreNumbersEditable();
  for (wxTextCtrl* edit : m_numbers) edit->Enable(own);
  for (wxSpinButton* spin : m_spins) spin->Enable(own);
  m_insertClefs->Enable(own);
}

void CNewDizDlg::OnSystemType() {
  const int position = m_type->GetSelection();
  // What was typed goes into the rules first, because the refill below rewrites every control from
  // them.
  if (!TransferDataFromWindow()) return;
  m_rules.ChangeSystemType(position);
  TransferDataToWindow();
}

void CNewDizDlg::OnPageSetup() {
  CDialogDocumentPageSetup dialog(this);
  dialog.m_layout = m_rules.Choice().pageLayout;
  dialog.m_partCount = 1;
  const int result = dialog.ShowModal();
  // Apply counts as OK here: both results take the layout over, and any other drops it.
  if (result == wxID_OK || result == CDialogDocumentPageSetup::kApply) m_rules.Choice().pageLayout = dialog.m_layout;
}

void CNewDizDlg::OnTempo() {
  TNewScoreInfo& info = m_rules.Info();
  CTempoDialog dialog(this);
  dialog.beatUnit = info.tempoBeatUnit;
  dialog.dots = info.tempoDots;
  dialog.beatsPerMinute = info.tempoBeatsPerMinute;
  // The tempo goes into info directly and only after OK; TransferDataFromWindow does not touch it,
  // so later reads of the controls keep it.
  if (dialog.ShowModal() != wxID_OK) return;
  info.tempoBeatUnit = dialog.beatUnit;
  info.tempoDots = dialog.dots;
  info.tempoBeatsPerMinute = dialog.beatsPerMinute;
}

void CNewDizDlg::OnOk() {
  // A failed transfer leaves the dialog open with the typed text in place.
  if (TransferDataFromWindow()) EndModal(wxID_OK);
}

bool RunNewScoreDialog(wxWindow* parent, const CScore* score, TNewScoreChoice& choice,
                       const TPageLayout* startLayout) {
  CNewDizDlg dialog(parent);
  // Has to come before the run, since Run saves the layout it finds and restores it after Start.
  if (startLayout) dialog.SetPageLayout(*startLayout);
  // A score selects the new-part mode, null the new-score mode.
  const int result = score ? dialog.RunForScore(score) : dialog.DoModal();
  if (result != wxID_OK) return false;
  // Written only after OK, so a cancel leaves the caller's choice unchanged.
  choice = dialog.GetChoice();
  return true;
}
