/*
 * Edits which staves of a part a system shows, with their names, abbreviations and four voice
 * instruments, in a table that also lists the staves of the other parts. LoadTables copies the
 * current part and line into m_rows and its parallel vectors, ReloadLineFlags spreads them over
 * the table lines, and the click handlers change these copies until Apply hands them to the host's
 * transaction. Inserting and removing staves write to the score at once instead. Three indexes
 * must be kept apart: a table line is m_firstPartLine plus the row, and a check box stands for the
 * top line plus its position. An open cell edit has to be ended before the rows are read or
 * reloaded.
 */
#include "formatting/ui/SystemManagerWindow.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/CheckedMessageBox.h"
#include "app/ui/ScrollListBox.h"
#include "app/ui/dialogs/ListBoxCells.h"
#include "editing/operations/StructureEdits.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "formatting/ui/EMFSystemDlg.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "instruments/templates/NameBanks.h"
#include "instruments/ui/InstrumentTemplatesDialog.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgramMessages.h"
#include "score/layout/PageLine.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

// In dialog units. LineText starts with a tab, so column c begins at entry c - 1: the name at 12,
// the abbreviation at 66 and the first voice at 91. The sixth and last text column begins at 266.
constexpr int kManagerTabStops[] = {12, 66, 91, 149, 208, 266, 325};
// In pixels. The constructor leaves this strip free left of the table and PlaceBoxes puts the
// check boxes into it, so both must use the same value.
constexpr int kManagerBoxColumn = 22;
constexpr long kManagerTitle = 57344;
constexpr long kManagerNoStaffShown = 167;
constexpr long kManagerMayLoseNotes = 47;
constexpr long kManagerDontAsk = 30;
constexpr long kManagerOkNew = 24608;
constexpr long kManagerOk = 24604;
constexpr long kManagerCancel = 24603;
constexpr long kManagerHintCaption = 52049;
constexpr long kManagerHint = 52050;
constexpr long kManagerDontShowHint = 124;
constexpr int32_t kAddPartHintOption = 539;
constexpr int kManagerNameLength = 127;
constexpr int kManagerAbbreviationLength = 15;
// Columns are counted in tabs; column 0, before the first tab, has no text.
constexpr int kNameColumn = 1;
constexpr int kAbbreviationColumn = 2;
// Voice v, counted from 0, is in column 3 + v, so the four voices take columns 3 to 6.
constexpr int kFirstVoiceColumn = 3;

// One visible measure is enough. Null measures are passed over, and a staff without measures
// counts as not visible.
bool HasVisibleMeasure(const CStaff& staff) {
  for (int32_t c = 0; c < staff.GetMeasureCount(); ++c) {
    const CMeasure* measure = staff.GetMeasure(c);
    if (measure && measure->IsVisible()) return true;
  }
  return false;
}

// The result is only a key for comparing names and is not shown. The lambda takes an unsigned char
// because std::tolower is undefined for negative values, which bytes of UTF-8 text can have as
// plain char.
std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// Builds the controls and binds the handlers but reads nothing from the score: the runner sets the
// edit controller after construction, so filling waits for ShowModal. The request is kept as a
// pointer and has to outlive the window.
CEMFSystemDlgWindow::CEMFSystemDlgWindow(wxWindow* parent, CEMFSystemDlg* request, bool addPart)
    : CEMFPrevNextDialog(parent, kTemplateId, "System Manager"), m_request(request), m_addPart(addPart) {
  m_table = new CScrollListBox(this, kIdTable, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
  // Makes the table at least kBoxCount lines high, so that each check box has a line beside it.
  m_table->SetMinClientSize(wxSize(DialogUnitsToPixelsX(*this, 380), kBoxCount * m_table->GetCharHeight()));
  for (int j = 0; j < kBoxCount; ++j) {
    // A box belongs to a position in the table, not to a staff. After scrolling, the same box
    // stands for another line, which is why the handler passes only its position j.
    m_boxes[static_cast<size_t>(j)] = new wxCheckBox(this, kIdFirstBox + j, wxString());
    Bind(wxEVT_CHECKBOX, [this, j](wxCommandEvent&) { OnBox(j); }, kIdFirstBox + j);
  }
  auto* boxLabel = new wxStaticText(this, kIdBoxLabel, "Visible");
  boxLabel->SetFont(boxLabel->GetFont().Smaller());
  // The order matters: GetControlling returns the index of the entry, which is compared with
  // kActive and kSuper.
  const wxString controlling[] = {"Active", "Super"};
  m_controlling = new wxChoice(this, kIdControlling, wxDefaultPosition, wxDefaultSize, 2, controlling);
  // The order matters here too, as the index is compared with the kApply values and Apply derives
  // the scope code from it.
  const wxString applyTo[] = {"System", "System +", "Score \\ Part", "Super System", "All"};
  m_applyTo = new wxChoice(this, kIdApplyTo, wxDefaultPosition, wxDefaultSize, 5, applyTo);
  // The three cell editors are made once, hidden and left out of the sizers. BeginRowEdit looks
  // them up by id and lays one over the clicked cell.
  auto* names = new wxComboBox(this, kIdNameCombo);
  names->Hide();
  (new wxTextCtrl(this, kIdAbbreviation))->Hide();
  (new wxChoice(this, kIdVoiceCombo))->Hide();

  auto* voices = new wxBoxSizer(wxHORIZONTAL);
  for (int v = 0; v < 4; ++v) {
    m_voiceBoxes[static_cast<size_t>(v)] = new wxCheckBox(this, kIdFirstVoiceBox + v, wxString::Format("%d", v + 1));
    voices->Add(m_voiceBoxes[static_cast<size_t>(v)], 0, wxRIGHT, 6);
    Bind(wxEVT_CHECKBOX, [this, v](wxCommandEvent&) { OnVoiceBox(v); }, kIdFirstVoiceBox + v);
  }
  // The headings stand over their columns: PlaceBoxes puts each at its
  // column's tab stop; the sizer keeps their height free above the table.
  m_headings.push_back(new wxStaticText(this, wxID_ANY, "Part Name    &&    Abbr"));
  for (int v = 1; v <= 4; ++v) m_headings.push_back(new wxStaticText(this, wxID_ANY, wxString::Format("Voice %d", v)));
  auto* table = new wxBoxSizer(wxVERTICAL);
  table->AddSpacer(m_headings.front()->GetBestSize().y + 4);
  table->Add(m_table, 1, wxLEFT | wxEXPAND, kManagerBoxColumn);

  auto* side = new wxBoxSizer(wxVERTICAL);
  side->Add(new wxStaticText(this, wxID_ANY, "Controlling system"));
  side->Add(m_controlling, 0, wxEXPAND | wxBOTTOM, 8);
  side->Add(new wxStaticText(this, wxID_ANY, "A&pply To"));
  side->Add(m_applyTo, 0, wxEXPAND | wxBOTTOM, 8);
  side->Add(new wxCheckBox(this, kIdVisibility, "Visibility"));
  side->Add(new wxCheckBox(this, kIdPartNames, "Part names"));
  side->Add(new wxCheckBox(this, kIdVoices, "Voices"), 0, wxBOTTOM, 8);
  side->Add(new wxStaticText(this, wxID_ANY, "Voices shown"));
  side->Add(voices, 0, wxBOTTOM, 8);
  // The first entry spells out the pair type because bare braces alone give the compiler nothing
  // to deduce it from.
  for (const auto& [id, label] : {std::pair<int, const char*>{kIdInsertAbove, "Insert &Above"},
                                  {kIdInsertBelow, "Insert &Below"},
                                  {kIdRemove, "&Remove"},
                                  {kIdAddPart, "Add Part"},
                                  {kIdInstrumentTemplates, "Open Instrument Templates"},
                                  {kIdFormatScore, "Format Score"},
                                  {kIdApplyToNew, "Apply to &New"}}) {
    side->Add(new wxButton(this, id, label), 0, wxEXPAND | wxBOTTOM, 2);
  }
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(table, 1, wxEXPAND | wxALL, 10);
  top->Add(side, 0, wxALL, 10);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(top, 1, wxEXPAND);
  column->Add(CreateNavigationSizer("App&ly"), 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);

  Bind(EVT_SCROLL_LIST_LBUTTONDOWN, &CEMFSystemDlgWindow::OnTableClick, this);
  // Scrolling changes the line each box stands for, so their ticks and enabled states have to be
  // set again.
  Bind(EVT_SCROLL_LIST_VSCROLL, [this](CScrollListEvent&) { ShowBoxes(); });
  // An open editor is closed and its value kept first, because ReloadLineFlags refills the table
  // beneath it.
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    if (IsEditingCell()) EndRowEdit(true);
    ReloadLineFlags();
  }, kIdControlling);
  // The scope also decides, through CanChangeVisibility, whether the boxes are fixed, so the line
  // flags have to be rebuilt.
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    if (IsEditingCell()) EndRowEdit(true);
    UpdateButtons();
    ReloadLineFlags();
  }, kIdApplyTo);
  for (const int id : {int(kIdVisibility), int(kIdPartNames), int(kIdVoices)}) {
    Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnApplyKind(id); }, id);
  }
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { InsertStaff(false); }, kIdInsertAbove);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { InsertStaff(true); }, kIdInsertBelow);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveStaff(); }, kIdRemove);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyToNew(); }, kIdApplyToNew);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddPart(); }, kIdAddPart);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenInstrumentTemplates(); }, kIdInstrumentTemplates);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (wxWindow* main = wxTheApp->GetTopWindow()) PostCommand(main, cmd::kFormatScore);
    // Ends as cancelled, so edits not yet applied are dropped before the command has its effect.
    EndModal(kResultCancelled);
  }, kIdFormatScore);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  // The wheel scrolls the score behind the dialog; the table scrolls itself.
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
    wxWindow* view = m_request ? m_request->GetWheelTarget() : nullptr;
    if (!view) {
      event.Skip();
      return;
    }
    // The event is copied so that its object and id can name the view it is passed to; the
    // original stays as it was.
    wxMouseEvent passed(event);
    passed.SetEventObject(view);
    passed.SetId(view->GetId());
    view->GetEventHandler()->ProcessEvent(passed);
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    // PlaceBoxes reads the table's position, which the sizer only updates while the size event is
    // handled, so placing waits until that is over.
    CallAfter([this] { PlaceBoxes(); });
  });
}

// Loads the tables before the modal loop starts. By now the runner has set the edit controller
// that the constructor did not have.
int CEMFSystemDlgWindow::ShowModal() {
  OnInitDialog();
  // Adding a part: how to go about it, once the window is up.
  if (m_addPart && g_pApp && g_pApp->GetPropBool(kAddPartHintOption)) CallAfter([this] { ShowAddPartHint(); });
  return CEMFPrevNextDialog::ShowModal();
}

// Ticking the box turns the option off, and ShowModal then no longer asks for the hint. An
// unticked box leaves the option alone.
void CEMFSystemDlgWindow::ShowAddPartHint() {
  int check = 0;
  (void)CCheckedMessageBox::Show(kManagerHintCaption, kManagerHint, kManagerDontShowHint, MB_OK | MB_ICONASTERISK,
                                 &check, this);  // the hint's only answer is OK
  if (check && g_pApp) (void)g_pApp->SetPropBool(kAddPartHintOption, false);  // an undeclared option shows again
}

// The cast is unchecked and callers use the result without a test, so the id must belong to a
// check box made in the constructor.
wxCheckBox* CEMFSystemDlgWindow::Check(int id) const { return static_cast<wxCheckBox*>(FindWindow(id)); }

// A choice without a selection reports -1, which is read as the first entry.
int CEMFSystemDlgWindow::GetControlling() const { return std::max(m_controlling->GetSelection(), 0); }
int CEMFSystemDlgWindow::GetApplyTo() const { return std::max(m_applyTo->GetSelection(), 0); }

// The two choices are set before ReloadLineFlags because the flags depend on them. Selecting by
// code sends no choice event, so the reload has to be called here.
void CEMFSystemDlgWindow::OnInitDialog() {
  (void)m_table->SetTabStops(std::vector<int>(std::begin(kManagerTabStops), std::end(kManagerTabStops)));
  m_table->SetDrawStyle(CScrollListBox::kShortenTexts);
  m_applyTo->SetSelection(kApplyAll);
  // A part is added by inserting staves, which CanInsertOrRemove allows only under Super.
  m_controlling->SetSelection(m_addPart ? kSuper : kActive);
  static_cast<wxComboBox*>(FindWindow(kIdNameCombo))->SetMaxLength(kManagerNameLength);
  static_cast<wxTextCtrl*>(FindWindow(kIdAbbreviation))->SetMaxLength(kManagerAbbreviationLength);
  LoadTables();
  ReloadLineFlags();
  EnableNavigation(true);
}

// Replaces the working copies with the state of the score, so edits not yet applied are lost.
// Without a part the rows stay empty, and without a line the part is marked against an empty
// system.
void CEMFSystemDlgWindow::LoadTables() {
  IPrevNextHost* host = GetHost();
  CPart* part = host ? host->GetCurrentPart() : nullptr;
  CPageLine* line = host ? host->GetCurrentLine() : nullptr;
  m_system = CStaffRowTable();
  m_rows = CStaffRowTable();
  // The system is loaded first because LoadPartMarking compares the part's staves with it.
  if (part && line) m_system.LoadPageLine(*part, *line);
  if (part) m_rows.LoadPartMarking(*part, m_system);
  m_inSystemLoaded.clear();
  for (int i = 0; i < m_rows.GetSize(); ++i) m_inSystemLoaded.push_back(m_rows.GetRow(i).inSystem);
  // m_inSystem and m_voicesShown hold one entry per row and are indexed without further checks, so
  // they must be resized whenever m_rows is reloaded.
  m_inSystem = m_inSystemLoaded;
  // The four voices of each row start as shown.
  m_voicesShown.assign(static_cast<size_t>(m_rows.GetSize()), {1, 1, 1, 1});
  m_staffTakenOut = false;
  // An edit row from before would point into the old rows.
  m_editRow = -1;
}

// The tables come first, as the line flags are sized from the new rows. The choices and the
// Visibility, Part names and Voices boxes keep their settings.
void CEMFSystemDlgWindow::Reload() {
  LoadTables();
  ReloadLineFlags();
}

// Under Super the boxes only report; with the super system as scope there is no single system
// whose staves could be switched.
bool CEMFSystemDlgWindow::CanChangeVisibility() const {
  return GetControlling() == kActive && GetApplyTo() != kApplySuperSystem;
}

bool CEMFSystemDlgWindow::CanEditNames() const {
  const int applyTo = GetApplyTo();
  return GetControlling() == kSuper || applyTo == kApplySuperSystem || applyTo == kApplyScorePart ||
         applyTo == kApplyAll;
}

bool CEMFSystemDlgWindow::CanInsertOrRemove() const { return GetControlling() == kSuper; }

bool CEMFSystemDlgWindow::VoiceBoxesAllowed() const { return GetControlling() == kActive; }

void CEMFSystemDlgWindow::ReloadLineFlags() {
  IPrevNextHost* host = GetHost();
  CScore* score = host ? host->GetScore() : nullptr;
  CPart* part = m_rows.GetPart();
  m_lineFlags.clear();
  m_firstPartLine = 0;
  if (score && part) {
    // A copy, so that the marks set for Super below do not reach m_inSystem, which Apply writes.
    std::vector<uint8_t> in = m_inSystem;
    if (GetControlling() == kSuper) {
      for (int i = 0; i < m_rows.GetSize(); ++i) {
        const CStaff* staff = m_rows.GetRow(i).staff;
        // Super is not tied to one system: a staff is ticked if it is visible in at least one
        // measure.
        in[static_cast<size_t>(i)] = staff && HasVisibleMeasure(*staff) ? 1 : 0;
      }
    }
    std::vector<int> stavesPerPart;
    for (int p = 0; p < score->GetPartCount(); ++p) {
      const CSystemManager* grid = score->GetPartAt(p)->GetGrid();
      // The current part counts its loaded rows, since LineText reads from them. Other parts count
      // their regular staves, and a part without a grid adds no lines.
      stavesPerPart.push_back(score->GetPartAt(p) == part ? m_rows.GetSize() : grid ? grid->CountRegularStaves() : 0);
    }
    const int current = score->IndexOfPart(part);
    // The last argument marks the boxes as fixed when visibility cannot be changed, and ShowBoxes
    // then disables them.
    m_lineFlags = BuildLineFlags(stavesPerPart, current, in, !CanChangeVisibility());
    for (int p = 0; p < current; ++p) m_firstPartLine += stavesPerPart[static_cast<size_t>(p)];
  }
  FillTable();
  UpdateButtons();
}

// Programs outside 0 to 127 are pulled to the nearest end, so 130 gives the name of 127. Without a
// score, bank 0 is used.
std::string CEMFSystemDlgWindow::VoiceName(int32_t program) const {
  IPrevNextHost* host = GetHost();
  const CScore* score = host ? host->GetScore() : nullptr;
  const int bank = score ? score->GetInstrumentTable().GetInstrumentBank() : 0;
  return LoadInstrumentName(std::clamp(program, 0, 127), bank);
}

// Builds the text of one line, from the working rows for the current part and from the score for
// other parts. Edits therefore show before they are applied.
std::string CEMFSystemDlgWindow::LineText(int line) const {
  std::string name;
  std::string abbreviation;
  std::array<std::string, 4> voices;
  const int row = line - m_firstPartLine;
  if (m_rows.IsValidIndex(row)) {
    name = m_rows.GetName(row);
    abbreviation = m_rows.GetAbbreviation(row);
    for (int v = 0; v < 4; ++v) {
      // A hidden voice leaves its cell empty, and BeginRowEdit refuses to edit it.
      if (m_voicesShown[static_cast<size_t>(row)][static_cast<size_t>(v)]) {
        voices[static_cast<size_t>(v)] = VoiceName(m_rows.GetVoice(row, v));
      }
    }
  } else {
    // A staff of another part, as the score holds it.
    IPrevNextHost* host = GetHost();
    const CScore* score = host ? host->GetScore() : nullptr;
    int left = line;
    for (int p = 0; score && p < score->GetPartCount(); ++p) {
      const CSystemManager* grid = score->GetPartAt(p)->GetGrid();
      const int staves = grid ? grid->CountRegularStaves() : 0;
      if (left >= staves) {
        left -= staves;
        continue;
      }
      // The grid cannot be null here, as a missing one counts 0 staves and is skipped above.
      if (CStaff* staff = grid->GetRegularStaff(left)) {
        name = staff->GetName();
        abbreviation = staff->GetShortName();
        for (int v = 0; v < 4; ++v) voices[static_cast<size_t>(v)] = VoiceName(ReadVoiceProgram(*staff, v));
      }
      break;
    }
  }
  // The leading tab moves the name to column 1, where the tab stops and the column constants
  // expect it.
  return "\t" + name + "\t" + abbreviation + "\t" + voices[0] + "\t" + voices[1] + "\t" + voices[2] + "\t" + voices[3];
}

// ResetContent loses the scroll position and selection, so both are saved and put back if the new
// list is still long enough. They are kept by line number: after staves were added, the same line
// may hold another staff.
void CEMFSystemDlgWindow::FillTable() {
  const int top = m_table->GetTopIndex();
  const int selected = m_table->GetCurSel();
  m_table->ResetContent();
  for (int line = 0; line < static_cast<int>(m_lineFlags.size()); ++line) {
    (void)m_table->AddString(LineText(line));
    const bool ours = !(m_lineFlags[static_cast<size_t>(line)] & kLineOtherPart);
    (void)m_table->SetItemEnabled(line, ours ? 1 : 0);
  }
  if (top > 0 && top < m_table->GetCount()) m_table->SetTopIndex(top);
  if (selected >= 0 && selected < m_table->GetCount()) m_table->SetCurSel(selected);
  ShowBoxes();
}

void CEMFSystemDlgWindow::ShowBoxes() {
  const int top = m_table->GetTopIndex();
  const int lines = static_cast<int>(m_lineFlags.size());
  for (int j = 0; j < kBoxCount; ++j) {
    wxCheckBox* box = m_boxes[static_cast<size_t>(j)];
    const int line = top + j;
    if (line >= lines) {
      box->Hide();
      continue;
    }
    const uint8_t flags = m_lineFlags[static_cast<size_t>(line)];
    box->SetValue(flags & kLineVisible);
    box->Enable(!(flags & (kLineOtherPart | kLineFixed)));
    box->Show();
  }
  // Comes after showing and hiding, because PlaceBoxes puts the label under the last box that is
  // shown.
  PlaceBoxes();
  ShowVoiceBoxes();
}

// The boxes, their label and the headings are in no sizer, so they are placed here by hand from
// the table's position, converted to dialog coordinates.
void CEMFSystemDlgWindow::PlaceBoxes() {
  const wxPoint origin = ScreenToClient(m_table->ClientToScreen(wxPoint(0, 0)));
  const int height = m_table->GetCharHeight();
  int below = origin.y;
  for (int j = 0; j < kBoxCount; ++j) {
    wxCheckBox* box = m_boxes[static_cast<size_t>(j)];
    const wxSize size = box->GetBestSize();
    const int y = origin.y + j * height + (height - size.y) / 2;
    box->SetSize(origin.x - kManagerBoxColumn + 2, y, size.x, size.y);
    if (box->IsShown()) below = y + size.y;
  }
  if (wxWindow* label = FindWindow(kIdBoxLabel)) {
    label->SetSize(origin.x - kManagerBoxColumn, below + 4, label->GetBestSize().x, label->GetBestSize().y);
  }
  // The name heading over column 1, the voices' over columns 3 to 6.
  const int headingColumns[] = {kNameColumn, kFirstVoiceColumn, kFirstVoiceColumn + 1, kFirstVoiceColumn + 2,
                                kFirstVoiceColumn + 3};
  for (size_t h = 0; h < m_headings.size() && h < std::size(headingColumns); ++h) {
    // Column c starts at stop c - 1, so the heading of the first voice, column 3, takes the third
    // stop, 91 dialog units, converted to pixels.
    const int stop = DialogUnitsToPixelsX(*this, kManagerTabStops[headingColumns[h] - 1]);
    const wxSize size = m_headings[h]->GetBestSize();
    m_headings[h]->SetSize(origin.x + stop, origin.y - size.y - 4, size.x, size.y);
  }
}

// Gives -1 for no selection and for a line of another part, so callers need only test for a
// negative row before using the row vectors.
int CEMFSystemDlgWindow::SelectedRow() const {
  const int line = m_table->GetCurSel();
  if (line < 0 || line >= static_cast<int>(m_lineFlags.size())) return -1;
  if (m_lineFlags[static_cast<size_t>(line)] & kLineOtherPart) return -1;
  const int row = line - m_firstPartLine;
  return m_rows.IsValidIndex(row) ? row : -1;
}

void CEMFSystemDlgWindow::ShowVoiceBoxes() {
  const int row = SelectedRow();
  // The row is tested first, since the later terms index with it. If one term fails, the four
  // boxes are disabled and shown unticked while m_voicesShown keeps its values.
  const bool enabled = row >= 0 && !IsEditingCell() && m_inSystem[static_cast<size_t>(row)] &&
                       GetApplyTo() != kApplySuperSystem && VoiceBoxesAllowed() && CanChangeVisibility();
  for (int v = 0; v < 4; ++v) {
    wxCheckBox* box = m_voiceBoxes[static_cast<size_t>(v)];
    box->Enable(enabled);
    box->SetValue(enabled && m_voicesShown[static_cast<size_t>(row)][static_cast<size_t>(v)]);
  }
}

// Has to run after each change of selection, scope, ticks or edit state, as the buttons hold no
// state of their own. It also refreshes the voice boxes.
void CEMFSystemDlgWindow::UpdateButtons() {
  const bool editing = IsEditingCell();
  const bool any = Check(kIdVisibility)->GetValue() || Check(kIdPartNames)->GetValue() ||
                   Check(kIdVoices)->GetValue() || IsModified();
  const int applyTo = GetApplyTo();
  FindWindow(kIdApply)->Enable(!editing && any);
  // OK stays enabled during a cell edit because OnOK then closes the cell, not the window.
  FindWindow(wxID_OK)->Enable(editing || any);
  FindWindow(kIdApplyToNew)->Enable(!editing && any && (applyTo == kApplyScorePart || applyTo == kApplyAll) &&
                                    GetControlling() != kSuper);
  const int row = SelectedRow();
  const CPart* part = m_rows.GetPart();
  const CSystemManager* grid = part ? part->GetGrid() : nullptr;
  const bool insert = row >= 0 && !editing && CanInsertOrRemove() && grid;
  FindWindow(kIdInsertAbove)->Enable(insert);
  FindWindow(kIdInsertBelow)->Enable(insert);
  // Counts the staves in the system apart from the selected one. Remove needs at least one, so
  // with only the selected staff ticked it stays disabled.
  int othersInSystem = 0;
  for (int i = 0; i < static_cast<int>(m_inSystem.size()); ++i) othersInSystem += i != row && m_inSystem[static_cast<size_t>(i)];
  FindWindow(kIdRemove)->Enable(insert && othersInSystem > 0);
  ShowVoiceBoxes();
}

void CEMFSystemDlgWindow::OnBox(int index) {
  const int line = m_table->GetTopIndex() + index;
  const int row = line - m_firstPartLine;
  if (!m_rows.IsValidIndex(row) || line >= static_cast<int>(m_lineFlags.size())) return;
  const bool ticked = m_boxes[static_cast<size_t>(index)]->GetValue();
  m_inSystem[static_cast<size_t>(row)] = ticked ? 1 : 0;
  uint8_t& flags = m_lineFlags[static_cast<size_t>(line)];
  flags = static_cast<uint8_t>(ticked ? flags | kLineVisible : flags & ~kLineVisible);
  // Stays set even if the box is ticked again; only LoadTables clears it. Apply uses it to decide
  // whether to ask about hidden staves.
  if (!ticked) m_staffTakenOut = true;
  SetModified(true);
  // What the box shows is what the user wants applied.
  Check(kIdVisibility)->SetValue(true);
  (void)m_table->ReplaceItemText(line, LineText(line));
  UpdateButtons();
}

// Works on the selected row, as there is one set of voice boxes for the whole table. Replacing the
// line text then blanks or restores the instrument name in that voice's cell.
void CEMFSystemDlgWindow::OnVoiceBox(int voice) {
  const int row = SelectedRow();
  if (row < 0) return;
  const bool ticked = m_voiceBoxes[static_cast<size_t>(voice)]->GetValue();
  m_voicesShown[static_cast<size_t>(row)][static_cast<size_t>(voice)] = ticked ? 1 : 0;
  if (!ticked) m_staffTakenOut = true;
  SetModified(true);
  Check(kIdVisibility)->SetValue(true);
  (void)m_table->ReplaceItemText(m_firstPartLine + row, LineText(m_firstPartLine + row));
  UpdateButtons();
}

void CEMFSystemDlgWindow::OnApplyKind(int id) {
  // Voices follows Part names both on and off; toggling Voices leaves Part names alone.
  if (id == kIdPartNames) Check(kIdVoices)->SetValue(Check(kIdPartNames)->GetValue());
  if (IsEditingCell()) EndRowEdit(true);
  UpdateButtons();
}

// A click first stores an open edit, then selects the line and tries to edit the cell under the
// mouse. The event's point is in dialog coordinates, hence the conversions.
void CEMFSystemDlgWindow::OnTableClick(CScrollListEvent& event) {
  if (IsEditingCell()) EndRowEdit(true);
  const wxPoint inTable = m_table->ScreenToClient(ClientToScreen(event.GetPoint()));
  if (!wxRect(m_table->GetClientSize()).Contains(inTable)) return;
  const int line = m_table->VirtualHitTest(inTable.y);
  if (line == wxNOT_FOUND) return;
  m_table->SetCurSel(line);
  const int row = SelectedRow();
  UpdateButtons();
  // A line of another part can be selected, but it is not edited.
  if (row < 0) return;
  TListBoxCell cell{0, line};
  wxRect rect;
  const int column = GetListBoxCellRectAt(*this, *m_table, kManagerTabStops, cell, rect, true,
                                          ClientToScreen(event.GetPoint()));
  BeginRowEdit(row, column);
}

// Opens the editor that suits the column, or none if the cell may not be changed. EndRowEdit is
// its counterpart and must run before another cell is opened.
void CEMFSystemDlgWindow::BeginRowEdit(int row, int column) {
  if (!m_rows.IsValidIndex(row)) return;
  // A staff outside the current system can be edited only under Super.
  if (!m_inSystem[static_cast<size_t>(row)] && GetControlling() != kSuper) return;
  const int line = m_firstPartLine + row;
  m_table->SetCurSel(line);
  TListBoxCell cell{column, line};
  wxRect rect;
  if (GetListBoxCellRect(*this, *m_table, kManagerTabStops, cell, rect, false) < 0) return;
  int editor = 0;
  if (column == kNameColumn && CanEditNames()) {
    auto* combo = static_cast<wxComboBox*>(FindWindow(kIdNameCombo));
    combo->Clear();
    std::vector<std::string> seen;
    // Leaves out empty names and repeats that differ only in case, so rows named Violin and violin
    // give one entry. The template names added below do not pass through it.
    const auto offer = [&](const std::string& name) {
      if (name.empty() || std::find(seen.begin(), seen.end(), LowerCase(name)) != seen.end()) return;
      seen.push_back(LowerCase(name));
      combo->Append(wxString::FromUTF8(name));
    };
    for (int i = 0; i < m_rows.GetSize(); ++i) offer(m_rows.GetName(i));
    if (const CScore* score = GetHost() ? GetHost()->GetScore() : nullptr) {
      const CInstrumentTemplates& templates = score->GetInstrumentTable();
      for (int j = 0; j < templates.GetCount(); ++j) combo->Append(wxString::FromUTF8(templates.GetName(j)));
    }
    combo->SetValue(wxString::FromUTF8(m_rows.GetName(row)));
    editor = kIdNameCombo;
  } else if (column == kAbbreviationColumn && CanEditNames()) {
    // ChangeValue, unlike SetValue, sends no text event.
    static_cast<wxTextCtrl*>(FindWindow(kIdAbbreviation))->ChangeValue(wxString::FromUTF8(m_rows.GetAbbreviation(row)));
    editor = kIdAbbreviation;
  } else if (column >= kFirstVoiceColumn && column < kFirstVoiceColumn + 4 &&
             m_voicesShown[static_cast<size_t>(row)][static_cast<size_t>(column - kFirstVoiceColumn)]) {
    auto* choice = static_cast<wxChoice*>(FindWindow(kIdVoiceCombo));
    choice->Clear();
    // Entries are added in program order, so the index of an entry is its program number and
    // EndRowEdit can store the selection directly.
    for (int p = 0; p < 128; ++p) choice->Append(wxString::FromUTF8(VoiceName(p)));
    choice->SetSelection(std::clamp(m_rows.GetVoice(row, column - kFirstVoiceColumn), 0, 127));
    editor = kIdVoiceCombo;
  }
  // No editor fits: the column has none, the names are locked or the voice is hidden.
  if (editor == 0) return;
  // EndRowEdit finds the cell to store through these two, so they are set only once an editor is
  // certain.
  m_editRow = row;
  m_editColumn = column;
  BeginCellEdit(*m_table, editor, rect);
  UpdateButtons();
}

// Closes the open cell, storing its value if ok is true and dropping it otherwise. It does nothing
// without an open edit, so callers such as CanLeave need not test first.
void CEMFSystemDlgWindow::EndRowEdit(bool ok) {
  if (!IsEditingCell()) return;
  const int row = m_editRow;
  const int column = m_editColumn;
  int editor = kIdVoiceCombo;
  if (column == kNameColumn) editor = kIdNameCombo;
  if (column == kAbbreviationColumn) editor = kIdAbbreviation;
  if (ok) {
    const CScore* score = GetHost() ? GetHost()->GetScore() : nullptr;
    if (column == kNameColumn && score) {
      const std::string typed = static_cast<wxComboBox*>(FindWindow(kIdNameCombo))->GetValue().utf8_string();
      m_rows.TakeTypedName(row, typed, score->GetInstrumentTable());
    } else if (column == kAbbreviationColumn) {
      std::string typed = static_cast<wxTextCtrl*>(FindWindow(kIdAbbreviation))->GetValue().utf8_string();
      // The first Trim cuts blanks at the end, the second, with false, those at the start.
      m_rows.SetAbbreviation(row, wxString::FromUTF8(typed).Trim().Trim(false).utf8_string());
    } else {
      const int chosen = static_cast<wxChoice*>(FindWindow(kIdVoiceCombo))->GetSelection();
      // Nothing selected gives -1 and is ignored; choosing the same instrument again does not mark
      // the window as modified.
      if (chosen >= 0 && chosen != m_rows.GetVoice(row, column - kFirstVoiceColumn)) {
        m_rows.SetVoice(row, column - kFirstVoiceColumn, chosen);
        SetModified(true);
      }
    }
    // A new name or instrument is written with the voices; names with the
    // part names.
    Check(kIdVoices)->SetValue(true);
    if (column == kNameColumn || column == kAbbreviationColumn) Check(kIdPartNames)->SetValue(true);
  }
  // Cleared before UpdateButtons, so that the buttons and voice boxes are set for a window without
  // an open edit.
  m_editRow = -1;
  m_editColumn = -1;
  if (wxWindow* shown = FindWindow(editor)) shown->Hide();
  const int line = m_firstPartLine + row;
  (void)m_table->ReplaceItemText(line, LineText(line));
  m_table->Enable(true);
  m_table->SetCurSel(line);
  UpdateButtons();
}

// The open cell is stored first, so that ConfirmLeave also takes account of its value.
bool CEMFSystemDlgWindow::CanLeave() {
  EndRowEdit(true);
  return ConfirmLeave();
}

// Returns kResultApplied once the rows are handed over, and 0 if the user or a check stopped it or
// there is no transaction. kResultApplyToNew means nothing was written and the caller has to go on
// to ApplyToNew.
int CEMFSystemDlgWindow::Apply(bool withResult) {
  const bool visibility = Check(kIdVisibility)->GetValue();
  const bool partNames = Check(kIdPartNames)->GetValue();
  const bool voices = Check(kIdVoices)->GetValue();
  // A system must keep at least one staff of the part; this is checked only when visibility is to
  // be written.
  if (visibility && std::none_of(m_inSystem.begin(), m_inSystem.end(), [](uint8_t in) { return in != 0; })) {
    (void)ShowMessageId(kManagerNoStaffShown, EMessageIcon::kStop, EMessageButtons::kOk, std::string(), this);
    return 0;
  }
  // Asks only when called with a result wanted, as OnOK does, and only if a staff or voice was
  // unticked since the last load.
  if (withResult && visibility && m_staffTakenOut && g_pApp && g_pApp->GetPropBool(kAskBeforeHidingOption)) {
    int check = 0;
    const int answer = CCheckedMessageBox::ShowWithButtons(kManagerTitle, kManagerMayLoseNotes, kManagerDontAsk,
                                                           LoadString(kManagerOkNew), LoadString(kManagerOk),
                                                           LoadString(kManagerCancel), &check);
    if (check) (void)g_pApp->SetPropBool(kAskBeforeHidingOption, false);  // an undeclared option is asked again
    // Yes stands for the button that applies to a new score and No for the plain OK. Any other
    // answer returns 0, which keeps the window open with its edits.
    if (answer == IDYES) return kResultApplyToNew;
    if (answer != IDNO) return 0;
  }
  IPrevNextHost* host = GetHost();
  CEditTransaction* transaction = host ? host->GetTransaction() : nullptr;
  if (!transaction) return 0;
  // The current line goes in as a function, so it is asked for when needed and not fixed
  // beforehand. The scope code counts from 2: System, index 0, gives 2 and All, index 4, gives 6.
  ApplySystemManagerRows(*transaction, m_rows, partNames, voices, visibility && GetApplyTo() != kApplySuperSystem,
                         m_inSystem, m_voicesShown, [host] { return host->GetCurrentLine(); },
                         GetSystemScopeCode(2 + GetApplyTo()));
  SetModified(false);
  RefreshView();
  // Reads the rows back from the score, so the table shows what was really written, and clears
  // m_staffTakenOut.
  Reload();
  EnableNavigation(true);
  return kResultApplied;
}

// Leaves the current score alone: it packs the rows into a callback on the request, which applies
// them to the score handed to it, and closes the window.
void CEMFSystemDlgWindow::ApplyToNew() {
  if (IsEditingCell()) EndRowEdit(true);
  const CPart* part = m_rows.GetPart();
  const CScore* score = GetHost() ? GetHost()->GetScore() : nullptr;
  const CSystemManager* grid = part ? part->GetGrid() : nullptr;
  if (!m_request || !grid || !score) return;
  std::vector<TCollectedStaff> staves;
  for (int i = 0; i < m_rows.GetSize(); ++i) {
    TCollectedStaff collected;
    // The staff is noted by its index in the grid, as the other score has staves of its own to
    // which a pointer from this one would not lead.
    collected.staffIndex = grid->IndexOfStaff(m_rows.GetRow(i).staff);
    collected.row = m_rows.GetRow(i);
    // When a part is being added, its staves are all passed as shown, whatever the boxes say.
    collected.shown = m_addPart ? 1 : m_inSystem[static_cast<size_t>(i)];
    collected.voices = m_voicesShown[static_cast<size_t>(i)];
    staves.push_back(collected);
  }
  const int partIndex = score->IndexOfPart(part);
  const bool visibility = Check(kIdVisibility)->GetValue();
  // Captures by value, because the local list ends with this method and the callback may run
  // later.
  m_request->SetCollectedChanges([partIndex, staves, visibility](CScore& made, CEditTransaction& transaction) {
    ApplyCollectedStaves(transaction, made, partIndex, staves, visibility);
  });
  EndModal(kResultApplyToNew);
}

// Writes the new staff to the score at once, then ticks it in the working copy only, so its
// visibility still has to be applied.
void CEMFSystemDlgWindow::InsertStaff(bool below) {
  const int row = SelectedRow();
  CPart* part = m_rows.GetPart();
  CSystemManager* grid = part ? part->GetGrid() : nullptr;
  CEditTransaction* transaction = GetHost() ? GetHost()->GetTransaction() : nullptr;
  if (row < 0 || !grid || !transaction) return;
  // Pending edits are applied first, since Reload below would drop them. If applying is refused,
  // nothing is inserted.
  if (IsModified() && !ApplyChanges()) return;
  // For a staff at index 3, above gives position 3 with staff 2 as the model, and below gives
  // position 4 with staff 3. At position 0 the first staff is the model.
  const int32_t at = grid->IndexOfStaff(m_rows.GetRow(row).staff) + (below ? 1 : 0);
  CStaff* model = grid->GetStaff(std::max(at - 1, 0));
  CStaff* made = CreateStaff(*transaction, *part, at, model);
  RefreshView();
  // Visibility can be changed only under Active, so the window switches back for the new staff to
  // be ticked. This must come before Reload, which builds the flags from the choice.
  m_controlling->SetSelection(kActive);
  Reload();
  const int madeRow = m_rows.Find(made);
  if (madeRow >= 0) {
    m_inSystem[static_cast<size_t>(madeRow)] = 1;
    // The flag is set along with the row mark because Reload has already built the flags;
    // ShowBoxes then shows the tick.
    m_lineFlags[static_cast<size_t>(m_firstPartLine + madeRow)] |= kLineVisible;
    ShowBoxes();
  }
  Check(kIdVisibility)->SetValue(true);
  UpdateButtons();
  FindWindow(wxID_OK)->Enable(true);
}

// Deletes from the score at once, after applying pending edits that Reload would lose.
// UpdateButtons keeps the button disabled if no other staff would remain in the system.
void CEMFSystemDlgWindow::RemoveStaff() {
  const int row = SelectedRow();
  CEditTransaction* transaction = GetHost() ? GetHost()->GetTransaction() : nullptr;
  if (row < 0 || !transaction) return;
  if (IsModified() && !ApplyChanges()) return;
  if (CStaff* staff = m_rows.GetRow(row).staff) (void)DeleteStaff(*transaction, *staff);  // a refused delete leaves the staff
  RefreshView();
  Reload();
}

// Creates nothing itself: it switches to Super, where the two insert buttons become available for
// a selected staff. Under Super already, it does nothing.
void CEMFSystemDlgWindow::AddPart() {
  if (GetControlling() == kSuper) return;
  m_controlling->SetSelection(kSuper);
  Reload();
}

void CEMFSystemDlgWindow::OpenInstrumentTemplates() {
  if (IsEditingCell()) EndRowEdit(true);
  IPrevNextHost* host = GetHost();
  CScore* score = host ? host->GetScore() : nullptr;
  CEditTransaction* transaction = host ? host->GetTransaction() : nullptr;
  // If the templates dialog reports no change, the rows and the view stay as they are. Otherwise
  // the names have to be read again, since VoiceName depends on the score's instrument table.
  if (!score || !transaction || !EditScoreVoices(*score, *transaction, this)) return;
  RefreshView();
  Reload();
}

// During a cell edit OK only stores the cell, and a second OK applies and closes. A result of 0
// from Apply leaves the window open.
void CEMFSystemDlgWindow::OnOK() {
  if (IsEditingCell()) {
    EndRowEdit(true);
    return;
  }
  const int result = Apply(true);
  if (result == kResultApplyToNew) {
    ApplyToNew();
  } else if (result == kResultApplied) {
    EndModal(kResultApplied);
  }
}

// During a cell edit Cancel drops only the text of that cell; otherwise it closes the window
// without applying the rows.
void CEMFSystemDlgWindow::OnCancel() {
  if (IsEditingCell()) {
    EndRowEdit(false);
    return;
  }
  EndModal(kResultCancelled);
}

void InstallSystemManagerRunner() {
  // A runner already there (a test's) stays.
  if (CEMFSystemDlg::RunnerHook().Get()) return;
  (void)CEMFSystemDlg::RunnerHook().Exchange([](CEMFSystemDlg& request) {
    // The window lives on the stack for one run. The edit controller must be set before ShowModal,
    // which loads the tables from the host.
    CEMFSystemDlgWindow dialog(request.GetParent(), &request, request.IsInsertStaff());
    dialog.SetEditController(request.GetEditController());
    return dialog.ShowModal();
  });
}
