/*
 * Builds the page set-up controls and keeps them in step down a chain: the layout kind decides
 * which papers and page rows are offered, then paper and orientation decide which presets fill the
 * list and the four page combos. Choices are read back by their text, because the kind combo's
 * entries vary. The caller sets m_layout, m_partCount and m_applyToAll before ShowModal, which
 * fills the controls from them. Adding, editing or removing a preset changes m_presets at once,
 * while the page choices reach m_layout in CollectChoices, which OK and Apply run before the
 * presets are written.
 */
#include "formatting/ui/DialogDocumentPageSetup.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <array>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/CommandIds.h"
#include "formatting/ui/PageTemplateSettings.h"
#include "platform/strings/StringTable.h"

namespace {

// Indexed by layout kind: KindOfText returns the index as the kind, and FillKinds looks texts up
// by kind. The order has to follow the kLayout values.
constexpr long kKindStrings[6] = {46000, 46001, 46002, 46003, 46004, 46032};
constexpr long kStringSeparator = 46036;
// The paper combo's entries in their order, with the codes they stand for.
constexpr long kPaperStrings[4] = {46007, 46008, 46009, 46021};
// Runs parallel to kPaperStrings. The custom paper has to stay last, since FillPaperAndOrientation
// leaves it out by offering three entries instead of four.
constexpr int32_t kPaperCodes[4] = {kPaperA4, kPaperLetter, kPaperLegal, kPaperCustom};
// Headings of the preset list, one per paper in the order of kPaperCodes; FillPresets picks one
// through PaperEntry.
constexpr long kAvailableStrings[4] = {46022, 46023, 46024, 46025};
// The position here is also the orientation code: SelectedOrientation returns the index, and the
// combo is set directly from a stored code.
constexpr long kOrientationStrings[2] = {46005, 46006};
constexpr long kStringCaption = 46027;
constexpr long kStringRemoveQuestion = 46026;
constexpr long kStringNewLayout = 46034;
constexpr int kDefaultPaperOption = 50;
constexpr int kDefaultOrientationOption = 51;
constexpr int kLastPaperSetting = 1536;

wxString Text(long id) { return wxString::FromUTF8(LoadString(id)); }

// UTF-8, so that the result compares directly with what LoadString returns; empty when nothing is
// selected.
std::string SelectedText(const wxChoice& choice) {
  const int selection = choice.GetSelection();
  return selection == wxNOT_FOUND ? std::string() : choice.GetString(selection).utf8_string();
}

// The layout kind of a combo text; -1 for any other text.
int KindOfText(const std::string& text) {
  // The separator line of the kind combo is not among the six texts, so it gives -1 as well.
  for (int kind = 0; kind < 6; ++kind) {
    if (text == LoadString(kKindStrings[kind])) return kind;
  }
  return -1;
}

// The combo position of a paper code, or -1 for a code the combo does not offer. Callers still
// compare the position with the number of entries present, as the custom paper is sometimes left
// out.
int PaperEntry(int32_t code) {
  for (int i = 0; i < 4; ++i) {
    if (kPaperCodes[i] == code) return i;
  }
  return -1;
}

// The display names are shown as the code page 1252 text they are.
wxString Shown(const std::string& western) { return wxString(western.c_str(), wxCSConv(wxFONTENCODING_CP1252)); }
// The way back from Shown, needed because presets are looked up by the bytes of their name. An "é"
// is the single byte E9 in code page 1252 but C3 A9 in UTF-8, so a UTF-8 text would not match.
std::string Western(const wxString& shown) {
  const wxScopedCharBuffer bytes = shown.mb_str(wxCSConv(wxFONTENCODING_CP1252));
  return bytes ? std::string(bytes.data(), bytes.length()) : std::string();
}

}  // namespace

// Creates and binds the controls but leaves the combos and the list empty; ShowModal fills them
// once the caller has set the layout. Parent windows and sizers own what is created here, so
// nothing is deleted by hand.
CDialogDocumentPageSetup::CDialogDocumentPageSetup(wxWindow* parent)
    : wxDialog(parent, kTemplateId, Text(kStringCaption)) {
  auto* column = new wxBoxSizer(wxVERTICAL);

  auto* types = new wxStaticBoxSizer(new wxStaticBox(this, kIdTypesGroup, Text(46018)), wxVERTICAL);
  wxWindow* typesBox = types->GetStaticBox();
  auto* typesGrid = new wxFlexGridSizer(2, 6, 6);
  m_kind = new wxChoice(typesBox, kIdKind, wxDefaultPosition, wxSize(260, -1));
  m_paper = new wxChoice(typesBox, kIdPaper, wxDefaultPosition, wxSize(260, -1));
  m_orientation = new wxChoice(typesBox, kIdOrientation, wxDefaultPosition, wxSize(260, -1));
  typesGrid->Add(new wxStaticText(typesBox, wxID_ANY, "Layout:"), 0, wxALIGN_CENTER_VERTICAL);
  typesGrid->Add(m_kind);
  typesGrid->Add(new wxStaticText(typesBox, kIdPaperLabel, "Paper:"), 0, wxALIGN_CENTER_VERTICAL);
  typesGrid->Add(m_paper);
  typesGrid->Add(new wxStaticText(typesBox, wxID_ANY, "Orientation:"), 0, wxALIGN_CENTER_VERTICAL);
  typesGrid->Add(m_orientation);
  types->Add(typesGrid, 0, wxALL, 6);
  column->Add(types, 0, wxALL | wxEXPAND, 8);

  auto* margins = new wxStaticBoxSizer(new wxStaticBox(this, kIdMarginsGroup, Text(46017)), wxHORIZONTAL);
  auto* available = new wxStaticBoxSizer(new wxStaticBox(margins->GetStaticBox(), kIdAvailableGroup, Text(46019)),
                                         wxHORIZONTAL);
  wxWindow* availableBox = available->GetStaticBox();
  m_list = new wxListBox(availableBox, kIdList, wxDefaultPosition, wxSize(320, 120));
  available->Add(m_list, 1, wxALL | wxEXPAND, 6);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(new wxButton(availableBox, kIdAdd, "&Add..."), 0, wxBOTTOM, 4);
  buttons->Add(new wxButton(availableBox, kIdEdit, "&Edit..."), 0, wxBOTTOM, 4);
  buttons->Add(new wxButton(availableBox, kIdRemove, "&Remove"), 0);
  available->Add(buttons, 0, wxALL, 6);
  margins->Add(available, 1, wxALL | wxEXPAND, 4);
  column->Add(margins, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

  auto* document = new wxStaticBoxSizer(new wxStaticBox(this, kIdDocumentGroup, Text(46020)), wxVERTICAL);
  wxWindow* documentBox = document->GetStaticBox();
  auto* pages = new wxFlexGridSizer(2, 6, 6);
  // Takes the combo by reference to the member pointer, so that one call both adds the labelled
  // row and sets m_front, m_centred, m_left or m_right.
  const auto pageRow = [&](int labelId, long text, int id, wxChoice*& combo) {
    pages->Add(new wxStaticText(documentBox, labelId, Text(text)), 0, wxALIGN_CENTER_VERTICAL);
    combo = new wxChoice(documentBox, id, wxDefaultPosition, wxSize(320, -1));
    pages->Add(combo);
  };
  pageRow(kIdFrontLabel, 46013, kIdFront, m_front);
  pageRow(kIdCentredLabel, 46014, kIdCentred, m_centred);
  pageRow(kIdLeftLabel, 46015, kIdLeft, m_left);
  pageRow(kIdRightLabel, 46016, kIdRight, m_right);
  document->Add(pages, 0, wxALL, 6);
  column->Add(document, 0, wxALL | wxEXPAND, 8);

  m_allParts = new wxCheckBox(this, kIdAllParts, "Set these settings in all score-parts.");
  column->Add(m_allParts, 0, wxLEFT | wxRIGHT, 8);

  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(new wxButton(this, kIdFormatScore, "&Format Score..."), 0, wxRIGHT, 20);
  bottom->AddStretchSpacer();
  bottom->Add(new wxButton(this, wxID_OK), 0, wxRIGHT, 6);
  bottom->Add(new wxButton(this, wxID_CANCEL), 0, wxRIGHT, 6);
  bottom->Add(new wxButton(this, kIdApply, "&Apply"), 0);
  column->Add(bottom, 0, wxALL | wxEXPAND, 8);
  SetSizerAndFit(column);

  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnKindChange(); }, kIdKind);
  // Paper and orientation act only as a filter on the presets, so a change refills the list
  // without going through OnKindChange. The page rows shown depend on the kind alone.
  for (int id : {kIdPaper, kIdOrientation}) {
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
      StorePaperSetting();
      FillPresets();
      UpdateEditRemove();
    }, id);
  }
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateEditRemove(); }, kIdList);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kIdAdd);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); }, kIdEdit);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kIdRemove);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, kIdApply);
  // Handling wxID_OK here takes the place of the toolkit's own OK handling, which would transfer
  // the data itself. That is why OnOk calls TransferDataFromWindow.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFormatScore(); }, kIdFormatScore);
}

// The order matters: OnKindChange needs the kinds and the presets loaded, and StorePaperSetting
// needs the paper combo that OnKindChange fills. The layout's own page set-ups are selected after
// that, because FillPresets puts default selections into the four combos and would overwrite them.
int CDialogDocumentPageSetup::ShowModal() {
  SetTitle(Text(kStringCaption));
  m_allParts->Show(m_partCount > 1);
  FillKinds();
  LoadPresets();
  OnKindChange();
  StorePaperSetting();
  const std::array<std::pair<wxChoice*, int>, 4> slots = {
      std::pair{m_front, int{kRoleHeader}}, {m_centred, int{kRoleCentered}}, {m_left, int{kRoleLeft}},
      {m_right, int{kRoleRight}}};
  // The combos hold only presets of the selected paper and orientation, so a slot whose set-up is
  // for another paper finds no entry here.
  for (auto [combo, slot] : slots) {
    // A set-up no entry shows leaves its combo without a selection.
    combo->SetSelection(combo->FindString(Shown(m_layout.GetFixedSetup(slot).GetDescription()), true));
  }
  UpdateEditRemove();
  return wxDialog::ShowModal();
}

// The toolkit calls this while the dialog is being shown, so m_applyToAll has to be set before
// ShowModal.
bool CDialogDocumentPageSetup::TransferDataToWindow() {
  m_allParts->SetValue(m_applyToAll != 0);
  return true;
}

bool CDialogDocumentPageSetup::TransferDataFromWindow() {
  m_applyToAll = m_allParts->GetValue() ? 1 : 0;
  return true;
}

void CDialogDocumentPageSetup::LoadPresets() { (void)m_presets.Load(GetPagePresetsPath(true)); }

void CDialogDocumentPageSetup::SavePresets() {
  // Nothing is said when the file cannot be written: the old one stays.
  (void)m_presets.Save(GetPagePresetsPath(true));
}

void CDialogDocumentPageSetup::FillKinds() {
  m_kind->Clear();
  // The two recognition-based kinds and the separator are offered only when the layout has
  // recognised set-ups. Without them the combo starts at the loose-leaf kind.
  if (!m_layout.Setups.empty()) {
    m_kind->Append(Text(kKindStrings[kLayoutFromRecognition]));
    m_kind->Append(Text(kKindStrings[kLayoutCenterOnPage]));
    m_kind->Append(Text(kStringSeparator));
  }
  for (int kind = kLayoutLooseLeaf; kind <= kLayoutFacingWithHeader; ++kind) m_kind->Append(Text(kKindStrings[kind]));
  // A mode outside 0 to 5 would index past kKindStrings; it leaves the combo without a selection.
  if (m_layout.Mode >= 0 && m_layout.Mode < 6) {
    m_kind->SetSelection(m_kind->FindString(Text(kKindStrings[m_layout.Mode]), true));
  }
}

void CDialogDocumentPageSetup::OnKindChange() {
  // The separator can be picked like an entry. It exists only together with the recognition kinds,
  // so position 0 is then the layout from recognition.
  if (SelectedText(*m_kind) == LoadString(kStringSeparator)) m_kind->SetSelection(0);
  FillPaperAndOrientation();
  UpdateVisibility();
  FillPresets();
  // Has to come last: UpdateVisibility switches Add, Edit and Remove together by the kind, and
  // this narrows them to what the list selection and the number of presets allow.
  UpdateEditRemove();
}

// Refills both combos from m_layout for the selected kind. The layout from recognition takes
// neither, so they stay empty and SelectedPaper and SelectedOrientation answer -1.
void CDialogDocumentPageSetup::FillPaperAndOrientation() {
  const int kind = KindOfText(SelectedText(*m_kind));
  m_paper->Clear();
  m_orientation->Clear();
  if (kind == kLayoutFromRecognition) return;
  const int papers = kind == kLayoutCenterOnPage ? 3 : 4;
  for (int i = 0; i < papers; ++i) m_paper->Append(Text(kPaperStrings[i]));
  // A layout with no paper yet takes the program's default, which is written into m_layout and so
  // stays for later refills. Orientation is treated the same way below.
  if (m_layout.PaperKind == kPaperNone) m_layout.PaperKind = GetAppPropInt(kDefaultPaperOption);
  const int entry = PaperEntry(m_layout.PaperKind);
  // With the centre-on-page kind a custom paper has entry 3 while only entries 0 to 2 exist, so no
  // paper is selected.
  if (entry >= 0 && entry < papers) m_paper->SetSelection(entry);
  for (long text : kOrientationStrings) m_orientation->Append(Text(text));
  if (m_layout.Orientation == kOrientationNone) m_layout.Orientation = GetAppPropInt(kDefaultOrientationOption);
  if (m_layout.Orientation == kPortrait || m_layout.Orientation == kLandscape) {
    m_orientation->SetSelection(m_layout.Orientation);
  }
}

void CDialogDocumentPageSetup::UpdateVisibility() {
  const int kind = KindOfText(SelectedText(*m_kind));
  // The front row goes with the two header kinds, the centred row with the loose-leaf kinds, and
  // left and right with the facing kinds. Facing with header therefore shows three rows, and plain
  // loose leaf shows one. CollectChoices relies on this, as it passes over hidden combos.
  const bool front = kind == kLayoutLooseLeafWithHeader || kind == kLayoutFacingWithHeader;
  const bool centred = kind == kLayoutLooseLeaf || kind == kLayoutLooseLeafWithHeader;
  const bool sides = kind == kLayoutFacing || kind == kLayoutFacingWithHeader;
  const std::array<std::tuple<int, int, bool>, 4> rows = {std::tuple{kIdFront, kIdFrontLabel, front},
                                                          {kIdCentred, kIdCentredLabel, centred},
                                                          {kIdLeft, kIdLeftLabel, sides},
                                                          {kIdRight, kIdRightLabel, sides}};
  for (auto [combo, label, shown] : rows) {
    FindWindow(combo)->Show(shown);
    FindWindow(label)->Show(shown);
  }
  const bool recognised = kind == kLayoutFromRecognition;
  // The list and the page slots have no use when pages follow recognition or are centred, because
  // FillPresets leaves them empty for those kinds.
  const bool presets = !recognised && kind != kLayoutCenterOnPage;
  for (int id : {kIdPaper, kIdOrientation, kIdTypesGroup, kIdPaperLabel}) FindWindow(id)->Enable(!recognised);
  for (int id : {kIdAvailableGroup, kIdDocumentGroup, kIdList, kIdAdd, kIdEdit, kIdRemove}) {
    FindWindow(id)->Enable(presets);
  }
  // The types group holds the kind combo, which always stays usable.
  m_kind->Enable(true);
  // The dialog grows and shrinks with the page rows shown.
  GetSizer()->SetSizeHints(this);
  Layout();
}

// Rebuilds the list and the four page combos from the presets that match the selected paper and
// orientation. Earlier selections are lost, so callers that need a particular one set it
// afterwards. Without a kind, paper or orientation to filter by, everything stays empty.
void CDialogDocumentPageSetup::FillPresets() {
  m_list->Clear();
  for (wxChoice* combo : {m_front, m_centred, m_left, m_right}) combo->Clear();
  const int kind = KindOfText(SelectedText(*m_kind));
  const int paper = SelectedPaper();
  const int orientation = SelectedOrientation();
  if (kind < 0 || kind == kLayoutFromRecognition || kind == kLayoutCenterOnPage || paper < 0 || orientation < 0) {
    return;
  }
  // PaperEntry cannot give -1 here: SelectedPaper returns codes from the same table, and its own
  // -1 has been turned away above.
  FindWindow(kIdAvailableGroup)->SetLabel(Text(kAvailableStrings[PaperEntry(paper)]));
  for (const TPageSetup& setup : m_presets.GetPresets()) {
    if (setup.PaperKind != paper || setup.Orientation != orientation) continue;
    const wxString name = Shown(setup.GetDescription());
    m_list->Append(name);
    for (wxChoice* combo : {m_front, m_centred, m_left, m_right}) combo->Append(name);
  }
  // Front, centred, left and right start on entries 0, 1, 2 and 3. With only two matching presets,
  // left and right want 2 and 3, which do not exist, and both fall back to entry 0.
  int wanted = 0;
  for (wxChoice* combo : {m_front, m_centred, m_left, m_right}) {
    if (combo->GetCount() > 0) combo->SetSelection(wanted < static_cast<int>(combo->GetCount()) ? wanted : 0);
    ++wanted;
  }
}

void CDialogDocumentPageSetup::UpdateEditRemove() {
  // The position counts within the filtered list, not within m_presets. On A4, rows 0 to 3 are
  // locked and row 4 can be edited; on the custom paper row 0 can be edited too.
  const int selection = m_list->GetSelection();
  // The first four presets of a standard paper are the built-in defaults.
  const bool editable =
      selection != wxNOT_FOUND && !(selection >= 0 && selection <= 3 && SelectedPaper() != kPaperCustom);
  FindWindow(kIdEdit)->Enable(editable);
  FindWindow(kIdRemove)->Enable(editable);
  const int kind = KindOfText(SelectedText(*m_kind));
  const bool presets = kind != kLayoutFromRecognition && kind != kLayoutCenterOnPage;
  FindWindow(kIdAdd)->Enable(presets && !m_presets.IsFull());
}

void CDialogDocumentPageSetup::StorePaperSetting() {
  IPropertiesOwner* settings = GetAppSettings();
  // Where no store keeps the setting, the dialog works without it.
  if (settings) (void)settings->SetSettingInt(kLastPaperSetting, m_paper->GetSelection());
}

int CDialogDocumentPageSetup::SelectedPaper() const {
  const std::string text = SelectedText(*m_paper);
  for (int i = 0; i < 4; ++i) {
    // The empty check keeps a combo without a selection from matching a string that loads as
    // empty.
    if (!text.empty() && text == LoadString(kPaperStrings[i])) return kPaperCodes[i];
  }
  return -1;
}

int CDialogDocumentPageSetup::SelectedOrientation() const {
  const std::string text = SelectedText(*m_orientation);
  for (int i = 0; i < 2; ++i) {
    if (!text.empty() && text == LoadString(kOrientationStrings[i])) return i;
  }
  return -1;
}

// Moves the two combos to a preset's paper and orientation, so that the FillPresets that follows
// includes it. A paper the combo does not hold leaves the selection as it is. Selecting from code
// sends no choice event, so the caller has to refill the list itself.
void CDialogDocumentPageSetup::SelectPaperAndOrientation(const TPageSetup& setup) {
  const int entry = PaperEntry(setup.PaperKind);
  if (entry >= 0 && entry < static_cast<int>(m_paper->GetCount())) m_paper->SetSelection(entry);
  if (setup.Orientation == kPortrait || setup.Orientation == kLandscape) m_orientation->SetSelection(setup.Orientation);
}

bool CDialogDocumentPageSetup::RunMargins(TPageSetup& setup) {
  CPageTemplateSettings dialog(this);
  // The margins dialog works on its own copy, so a cancel leaves the caller's set-up untouched.
  dialog.m_setup = setup;
  if (dialog.ShowModal() != wxID_OK) return false;
  setup = dialog.m_setup;
  setup.Name = dialog.m_name;
  return true;
}

void CDialogDocumentPageSetup::OnAdd() {
  if (!m_presets.IsFull()) {
    CPageTemplateSettings dialog(this);
    dialog.m_setup.PaperKind = SelectedPaper();
    dialog.m_setup.Orientation = SelectedOrientation();
    // Comes after paper and orientation are set, since both belong to the set-up it works on.
    dialog.ApplyPaperSize();
    dialog.m_setup.Name = LoadString(kStringNewLayout);
    if (dialog.ShowModal() == wxID_OK) {
      TPageSetup added = dialog.m_setup;
      added.Name = dialog.m_name;
      // The paper may have been changed in the margins dialog. The combos follow it only once the
      // list has accepted the preset.
      if (m_presets.Add(added)) SelectPaperAndOrientation(added);
    }
  }
  FillPresets();
  UpdateEditRemove();
}

void CDialogDocumentPageSetup::OnEdit() {
  const int selection = m_list->GetSelection();
  const TPageSetup* found =
      selection == wxNOT_FOUND ? nullptr : m_presets.FindByDisplayName(Western(m_list->GetString(selection)));
  if (found) {
    // Copies are taken because Replace needs the unchanged preset to find the entry, while the
    // dialog changes the other copy.
    const TPageSetup old = *found;
    TPageSetup edited = old;
    if (RunMargins(edited)) {
      SelectPaperAndOrientation(edited);
      (void)m_presets.Replace(old, edited);  // found above, so it is there
    }
  }
  FillPresets();
  UpdateEditRemove();
}

void CDialogDocumentPageSetup::OnRemove() {
  const int selection = m_list->GetSelection();
  // The shown text serves twice: as the name in the question and, turned back into code page 1252,
  // as the key for the lookup.
  const wxString text = selection == wxNOT_FOUND ? wxString() : m_list->GetString(selection);
  const TPageSetup* found = selection == wxNOT_FOUND ? nullptr : m_presets.FindByDisplayName(Western(text));
  if (found) {
    wxString question = Text(kStringRemoveQuestion);
    question.Replace("%s", text);
    if (wxMessageBox(question, Text(kStringCaption), wxOK | wxCANCEL, this) == wxOK) (void)m_presets.Remove(*found);
  }
  FillPresets();
  UpdateEditRemove();
}

// Moves the choices into m_layout. A slot whose combo is hidden keeps its earlier set-up, so
// switching from facing to loose leaf does not erase the left and right pages.
void CDialogDocumentPageSetup::CollectChoices() {
  const std::array<std::pair<wxChoice*, int>, 4> slots = {
      std::pair{m_centred, int{kRoleCentered}}, {m_front, int{kRoleHeader}}, {m_left, int{kRoleLeft}},
      {m_right, int{kRoleRight}}};
  for (auto [combo, slot] : slots) {
    if (!combo->IsShown() || combo->GetSelection() == wxNOT_FOUND) continue;
    const TPageSetup* found = m_presets.FindByDisplayName(Western(combo->GetString(combo->GetSelection())));
    if (!found) return;
    m_layout.SetFixedSetup(slot, *found);
  }
  const int kind = KindOfText(SelectedText(*m_kind));
  // A value is taken only where something is selected. For the layout from recognition both paper
  // combos are empty, so the mode changes while the paper and orientation stay as they were.
  if (kind >= 0) m_layout.Mode = kind;
  if (const int paper = SelectedPaper(); paper >= 0) m_layout.PaperKind = paper;
  if (const int orientation = SelectedOrientation(); orientation >= 0) m_layout.Orientation = orientation;
}

void CDialogDocumentPageSetup::OnApply() {
  CollectChoices();
  SavePresets();
  TransferDataFromWindow();
  // Apply closes the dialog as OK does; only the answer differs, which lets the caller tell them
  // apart.
  EndModal(kApply);
}

void CDialogDocumentPageSetup::OnOk() {
  CollectChoices();
  SavePresets();
  TransferDataFromWindow();
  EndModal(wxID_OK);
}

// Leaves with the Cancel answer, so neither the page choices nor the preset changes are kept.
void CDialogDocumentPageSetup::OnFormatScore() {
  if (wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr) {
    // The command is queued rather than run in place, so this handler reaches EndModal before
    // formatting starts. The queue takes ownership of the event.
    wxQueueEvent(main->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, cmd::kFormatScore));
  }
  EndModal(wxID_CANCEL);
}
