/*
 * Edits the maps of a percussion set one at a time in a single control that the line-count tabs
 * share. The control starts on m_resultMaps and moves to m_workingMaps once Default or a loaded
 * template is used; m_lines says which map of the set is shown. Edits live in the control's
 * current map, so the handlers copy it out with CopyMap when a link changes, a tab is left, or the
 * set is saved or accepted. RunDrumSetDialog fills the public members before ShowModal and reads
 * the result after OK.
 */
#include "instruments/ui/DrumSetDlg.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

#include "instruments/ui/DrumSetTemplateDlgs.h"
#include "instruments/tab/TabTemplates.h"
#include "instruments/ui/DrumStatic.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr long kOneLineTab = 61608;   // "1 line"
constexpr long kLinesTab = 61609;     // "%i lines"

// For 3 lines the "%i" of the plural text is replaced, giving "3 lines"; a text without "%i" is
// shown unchanged.
std::string TabCaption(int lines) {
  if (lines == 1) return LoadString(kOneLineTab);
  std::string text = LoadString(kLinesTab);
  const std::size_t at = text.find("%i");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(lines));
  return text;
}

// Overwrites only the map for this line count; the other maps of the set keep their contents.
void CopyMap(const TPercussionMap& from, TPercussionMaps& to, int32_t lines) {
  std::copy(from.begin(), from.end(), to.Map(lines));
}

}  // namespace

CDrumSetDlg::CDrumSetDlg(wxWindow* parent) : wxDialog(parent, kTemplateId, "Percussion map") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  m_tabs = new wxNotebook(this, kIdTabs);
  // The pages are empty 1 × 1 panels, since the map control below serves every tab. They are added
  // in line order, so page index + 1 is the line count.
  for (int lines = 1; lines <= TPercussionMaps::kKinds; ++lines) {
    m_tabs->AddPage(new wxPanel(m_tabs, wxID_ANY, wxDefaultPosition, wxSize(1, 1)), wxString::FromUTF8(TabCaption(lines)));
  }
  column->Add(m_tabs, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 10);
  m_map = new CDrumStatic(this, kIdMap);
  column->Add(m_map, 0, wxLEFT | wxRIGHT, 10);
  column->Add(new wxStaticText(this, kIdHint,
                               "Drag && drop to reconnect. Right click on the linestaff to delete link. Shift+click to sound."),
              0, wxALL, 10);
  auto* templates = new wxStaticBoxSizer(wxHORIZONTAL, this, "Template");
  m_name = new wxStaticText(templates->GetStaticBox(), kIdName, wxString(), wxDefaultPosition, wxSize(160, -1),
                            wxST_NO_AUTORESIZE);
  templates->Add(m_name, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  templates->Add(new wxButton(templates->GetStaticBox(), kIdLoad, "Load template"), 0, wxALL, 4);
  templates->Add(new wxButton(templates->GetStaticBox(), kIdSave, "Save as template"), 0, wxALL, 4);
  column->Add(templates, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdDefault, "&Default"));
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "&OK"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"));
  column->Add(buttons, 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
  // Bound after the pages are added, so page events sent while the notebook is being filled do not
  // reach OnTab.
  m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
    event.Skip();
    OnTab();
  });
  Bind(EVT_DRUM_LINK_CHANGED, &CDrumSetDlg::OnLinkChanged, this, kIdMap);
  Bind(wxEVT_BUTTON, &CDrumSetDlg::OnDefault, this, kIdDefault);
  Bind(wxEVT_BUTTON, &CDrumSetDlg::OnLoad, this, kIdLoad);
  Bind(wxEVT_BUTTON, &CDrumSetDlg::OnSave, this, kIdSave);
  Bind(wxEVT_BUTTON, &CDrumSetDlg::OnOk, this, wxID_OK);
}

CDrumSetDlg::~CDrumSetDlg() {
  // The toolkit would delete its children only once the dialog's own maps
  // were gone; the control stops its sound and lets go of them first.
  delete m_map;
  // Deleting a wxWindow also takes it off its parent's list of children, so the base destructor
  // does not delete the control again.
  m_map = nullptr;
}

// The templates are loaded before the name lookup that needs them. An initial line count of 0
// opens the 1-line map, and 9 opens the one for kKinds lines.
int CDrumSetDlg::ShowModal() {
  LoadDrumSetTemplates(m_templates);
  ShowName(FindDrumSetTemplateName(m_templates, m_resultMaps));
  m_lines = std::clamp(m_initialLines, 1, TPercussionMaps::kKinds);
  (void)m_map->Init(&m_resultMaps, m_lines);
  SelectLines(m_lines);
  return wxDialog::ShowModal();
}

std::string CDrumSetDlg::GetShownName() const { return m_name->GetLabel().utf8_string(); }

// ChangeSelection sends no page event, and m_opening makes OnTab return early should one arrive
// anyway.
void CDrumSetDlg::SelectLines(int32_t lines) {
  m_opening = true;
  m_tabs->ChangeSelection(static_cast<size_t>(lines - 1));
  m_opening = false;
}

void CDrumSetDlg::ShowName(const std::string& name) { m_name->SetLabel(wxString::FromUTF8(name)); }

void CDrumSetDlg::OnTab() {
  if (m_opening) return;
  const int selected = m_tabs->GetSelection();
  if (selected < 0) return;
  // m_lines still names the tab being left here, so its map is stored before m_lines moves on and
  // Init replaces what the control shows.
  CopyMap(m_map->GetCurrentMap(), m_resultMaps, m_lines);
  m_lines = selected + 1;
  (void)m_map->Init(EditedSet(), m_lines);
  CopyMap(m_map->GetCurrentMap(), m_workingMaps, m_lines);
}

// Nothing switches m_editsWorking back, so the working maps stay in use until the dialog is gone.
const TPercussionMaps* CDrumSetDlg::EditedSet() const { return m_editsWorking ? &m_workingMaps : &m_resultMaps; }

void CDrumSetDlg::OnLinkChanged(wxCommandEvent&) {
  CopyMap(m_map->GetCurrentMap(), m_workingMaps, m_lines);
  ShowName(FindDrumSetTemplateName(m_templates, m_workingMaps));
}

void CDrumSetDlg::OnDefault(wxCommandEvent&) {
  // The whole set is reset, while Init shows only the current tab's map; m_editsWorking is set
  // first because EditedSet depends on it.
  m_workingMaps.ResetToPresets();
  m_editsWorking = true;
  (void)m_map->Init(EditedSet(), m_lines);
  ShowName(FindDrumSetTemplateName(m_templates, m_workingMaps));
}

void CDrumSetDlg::OnLoad(wxCommandEvent&) {
  CDrumSetLoadTemplateDlg dialog(this);
  if (dialog.ShowModal() != wxID_OK || dialog.GetTemplateName().empty()) return;
  // The iterator points into the load dialog's own templates, so the maps are copied and the name
  // is read while that dialog still exists.
  const auto found = dialog.GetTemplates().find(dialog.GetTemplateName());
  if (found == dialog.GetTemplates().end()) return;
  m_workingMaps = found->second.maps;
  m_editsWorking = true;
  (void)m_map->Init(EditedSet(), m_lines);
  ShowName(found->second.name);
}

void CDrumSetDlg::OnSave(wxCommandEvent&) {
  CDrumSetSaveTemplateDlg dialog(this);
  if (dialog.ShowModal() != wxID_OK || dialog.GetTemplateName().empty()) return;
  TDrumSetTemplate saved{TemplateKeyToName(dialog.GetTemplateName()), m_workingMaps};
  // The control's map replaces its counterpart in the saved set, so what is on screen is what gets
  // stored.
  CopyMap(m_map->GetCurrentMap(), saved.maps, m_lines);
  TDrumSetTemplateMap map;
  // The stored templates are read afresh and written back whole with this one added; an existing
  // key is overwritten.
  LoadDrumSetTemplates(map);
  map[dialog.GetTemplateName()] = saved;
  (void)WriteDrumSetTemplates(map);  // a file that cannot be written keeps the old templates
  LoadDrumSetTemplates(m_templates);
  ShowName(FindDrumSetTemplateName(m_templates, saved.maps));
}

void CDrumSetDlg::OnOk(wxCommandEvent&) {
  CopyMap(m_map->GetCurrentMap(), m_resultMaps, m_lines);
  EndModal(wxID_OK);
}

// The dialog works on a copy: unless OK is pressed, the caller's maps stay untouched and the
// result is false.
bool RunDrumSetDialog(wxWindow* parent, TPercussionMaps& maps, int32_t lines) {
  CDrumSetDlg dialog(parent);
  dialog.m_resultMaps = maps;
  dialog.m_initialLines = lines;
  if (dialog.ShowModal() != wxID_OK) return false;
  maps = dialog.m_resultMaps;
  return true;
}
