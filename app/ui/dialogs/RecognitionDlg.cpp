/*
 * Collects image pages in an ordered list and hands them to recognition. Files from the file
 * dialog, a drop, a scan or an earlier offer go through AddFile, which turns a PDF into a TIFF
 * first and adds one line per page. m_lines holds the page items and the list box their texts;
 * both must keep the same length and order, so changes go through methods that touch both. Begin
 * moves the items into m_pOutput behind a header item. Begin and Cancel both store the options,
 * and UpdateButtons follows changes of list or selection.
 */
#include "app/ui/dialogs/RecognitionDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/CheckedMessageBox.h"
#include "app/ui/VarentolioApp.h"
#include "images/gear/Gear.h"
#include "images/gear/GearHandle.h"
#include "images/library/ImageFiles.h"
#include "images/pdf/PdfToTiff.h"
#include "images/ui/PdfToTiffDialogs.h"
#include "images/ui/PreviewWnd.h"
#include "platform/paths/PathParts.h"
#include "platform/resources/RcDataResource.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/MessageBox.h"
#include "recognition/pipeline/RecogList.h"

namespace fs = std::filesystem;

namespace {

constexpr long kPreviewTabText = 63030;
constexpr long kOptionsTabText = 63031;
constexpr long kUnsupportedImage = 63041;
constexpr long kCompressedBitmap = 63057;
constexpr long kOpenConvertedQuestion = 63069;
constexpr long kDoNotShowAgain = 63070;
constexpr long kOpenInEditorCaption = 63071;
constexpr long kEditBeforeReminder = 63072;
constexpr long kSelectFolderTitle = 24621;
constexpr uint32_t kOpenFilters = 67;
constexpr uint32_t kSaveFilters = 68;
// The one failure of CountImagePages that gets a message of its own; the others share the general
// one.
constexpr int kCompressedBitmapFailure = -2040;

// The settings the options are kept in.
constexpr int32_t kFretboardStrings = 513;
constexpr int32_t kJoinOffsetVoices = 525;
constexpr int32_t kPartLinking = 524;
constexpr int32_t kOpenConvertedInEditor = 544;
constexpr int32_t kAskOpenConverted = 545;
constexpr int32_t kImageFolder = 269;

// Pairs a check box with the setting it is kept in. LoadOptions and SaveOptions both walk the
// table, so a new row is loaded and stored without further code, provided CreateOptionControls
// makes its box.
struct TOptionBox {
  int id;
  int32_t setting;
};
constexpr TOptionBox kOptionBoxes[] = {
    {CRecognitionDlg::kIdTuplets, 517},   {CRecognitionDlg::kIdTriplets, 533},
    {CRecognitionDlg::kIdPercussion, 547}, {CRecognitionDlg::kIdHymnalFonts, 520},
    {CRecognitionDlg::kIdPedals, 522},    {CRecognitionDlg::kIdBowings, 523},
    {CRecognitionDlg::kIdOssias, 529},
};

// What a recognition cannot yet use is shown but never enabled.
constexpr int kAlwaysDisabled[] = {CRecognitionDlg::kIdText,    CRecognitionDlg::kIdOutsideLyrics,
                                   CRecognitionDlg::kIdNoLyrics, CRecognitionDlg::kIdNoChords,
                                   CRecognitionDlg::kIdDictionary, CRecognitionDlg::kIdSplitSystems};

// The position of the chosen entry is what gets stored for these and for the part linking choices,
// so reordering them would change the meaning of settings already kept.
const char* const kJoinChoices[] = {"Exactly aligned", "Within 1/8 of a notehead", "Within 1/4 of a notehead",
                                    "Within 1/2 of a notehead", "Within 3/4 of a notehead"};
const char* const kLinkChoices[] = {"Add new parts to top", "Add new parts to bottom"};
// Here the number in the text is stored, not the position, so each entry has to begin with its
// number.
const char* const kStringChoices[] = {"10 ", "8", "6", "5", "4"};
const char* const kDictionaryChoices[] = {"English Dictionary", "German Dictionary", "---------", "No Dictionary"};

wxString RecogText(const std::string& text) { return wxString::FromUTF8(text); }

CVarentolio4App* RecogSettings() { return wxTheApp ? wxGetApp().GetSettingsApp() : nullptr; }

// The fallback serves only when there is no settings application; with one, its own answer counts.
bool RecogSettingBool(int32_t id, bool fallback) {
  const CVarentolio4App* app = RecogSettings();
  return app ? app->GetSettingBool(id) : fallback;
}

int32_t RecogSettingInt(int32_t id, int32_t fallback) {
  const CVarentolio4App* app = RecogSettings();
  return app ? app->GetSettingInt(id) : fallback;
}

void StoreRecogBool(int32_t id, bool value) {
  // An option that cannot be kept is only lost for the next run.
  if (CVarentolio4App* app = RecogSettings()) (void)app->SetSettingBool(id, value);
}

void StoreRecogInt(int32_t id, int32_t value) {
  if (CVarentolio4App* app = RecogSettings()) (void)app->SetSettingInt(id, value);
}

wxChoice* MakeOptionChoice(wxWindow* parent, int id, const char* const* items, size_t count) {
  auto* choice = new wxChoice(parent, id);
  for (size_t i = 0; i < count; ++i) choice->Append(items[i]);
  return choice;
}

// The extension after the path's last dot, when that dot does not begin
// the path.
std::string PathExtensionAfterDot(const std::string& path) {
  // The dot is looked for in the whole path: "scan.PDF" gives "PDF", and "scans.old/page" gives
  // "old/page", which simply fails to match an extension.
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return path.substr(dot + 1);
}

// Pages are numbered only for files with several of them: page 3 of a 12-page song.tif reads
// "song.tif p  3", padded to two places. OnBeginRecognition cuts this text at its last dot, so the
// suffix has to stay behind the extension.
std::string PageLineText(const std::string& path, int page, int pageCount) {
  std::string text = GetFileNameOfPath(path);
  if (pageCount > 1) {
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), " p %2d", page);
    text += suffix;
  }
  return text;
}

// A name beside the target that no file has: "RVT" and a counter in five
// hexadecimal digits, with the target's extension.
fs::path FreeTemporaryPath(const fs::path& target) {
  // Staying in the target's folder lets SaveListAs finish with a rename instead of a copy between
  // file systems.
  const fs::path folder = target.parent_path();
  const std::string extension = target.extension().string();
  for (unsigned counter = 1;; ++counter) {
    char name[32];
    std::snprintf(name, sizeof(name), "RVT%05X", counter);
    const fs::path candidate = folder / (name + extension);
    std::error_code error;
    // A name whose existence cannot be determined is passed over like a taken one. After the last
    // five-digit name the result is an empty path, which the caller has to check.
    if (!fs::exists(candidate, error) && !error) return candidate;
    if (counter == 0xFFFFF) return {};
  }
}

// The files the next dialog lists when it opens.
std::vector<std::string>& OfferedFiles() {
  // Lives outside any dialog, so files can be offered before one exists. OfferFilesNextTime
  // replaces the content and OnInitDialog empties it.
  static std::vector<std::string> files;
  return files;
}

void AddPagesToRecentFiles(const std::string& path) {
  if (!wxTheApp) return;
  if (wxDocManager* manager = wxGetApp().GetDocManager()) manager->AddFileToHistory(RecogText(path));
}

}  // namespace

CRecognitionDlg::CRecognitionDlg(wxWindow* parent)
    : wxDialog(parent, kTemplateId, "Begin Recognition", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pdfHost(std::make_unique<CPdfConvertWindows>(this)) {
  auto* left = new wxBoxSizer(wxVERTICAL);
  m_pages = new wxListBox(this, kIdPages, wxDefaultPosition, wxSize(240, 300), 0, nullptr,
                          wxLB_EXTENDED | wxLB_HSCROLL);
  left->Add(m_pages, 1, wxEXPAND | wxBOTTOM, 6);
  const std::pair<int, const char*> listButtons[] = {{kIdAddFiles, "&Add Files to List..."},
                                                     {kIdRemove, "&Remove Files from List"},
                                                     {kIdMoveUp, "Move &Up"},
                                                     {kIdMoveDown, "Move &Down"},
                                                     {kIdSaveAs, "&Save As..."},
                                                     {kIdGroup, "&Group to Score-Part"}};
  for (const auto& [id, label] : listButtons) left->Add(new wxButton(this, id, label), 0, wxEXPAND | wxBOTTOM, 3);

  m_tabs = new wxNotebook(this, kIdTabs);
  auto* previewPage = new wxPanel(m_tabs);
  m_preview = new CPreviewWnd(previewPage, kIdPreview, wxSize(300, 360));
  auto* previewSizer = new wxBoxSizer(wxVERTICAL);
  previewSizer->Add(m_preview, 1, wxEXPAND | wxALL, 4);
  previewPage->SetSizer(previewSizer);
  auto* optionsPage = new wxPanel(m_tabs);
  // The option controls are children of this panel, yet the dialog reaches them by id, since
  // FindWindow searches nested children too.
  CreateOptionControls(optionsPage);
  // The order of these two calls gives the tabs their indexes, which other methods compare with
  // kPreviewTab and kOptionsTab.
  m_tabs->AddPage(previewPage, RecogText(LoadString(kPreviewTabText)));
  m_tabs->AddPage(optionsPage, RecogText(LoadString(kOptionsTabText)));

  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(left, 0, wxEXPAND | wxALL, 8);
  body->Add(m_tabs, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdInstrumentNames, "Select Instrument Names"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdAutoRecognition, "Auto Recognition"), 0, wxRIGHT, 6);
  auto* begin = new wxButton(this, wxID_OK, "&Begin Recognition");
  begin->SetDefault();
  buttons->Add(begin, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(body, 1, wxEXPAND);
  column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizerAndFit(column);

  Bind(wxEVT_INIT_DIALOG, &CRecognitionDlg::OnInitDialog, this);
  // Binds the whole range of ids between the two, so OnButton also gets ids it doesn't handle and
  // ignores them.
  Bind(wxEVT_BUTTON, &CRecognitionDlg::OnButton, this, kIdAddFiles, kIdSaveAs);
  Bind(wxEVT_BUTTON, &CRecognitionDlg::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CRecognitionDlg::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectionChange(); }, kIdPages);
  Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { ShowSelectedPage(); }, kIdPages);
  Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CRecognitionDlg::OnTabChanged, this, kIdTabs);
  // Some boxes enable others, so a click on one of these recomputes the enabled states.
  for (const int id : {kIdText, kIdTuplets, kIdSplitSystems}) {
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateButtons(); }, id);
  }
  DragAcceptFiles(true);
  Bind(wxEVT_DROP_FILES, &CRecognitionDlg::OnDropFiles, this);
}

CRecognitionDlg::~CRecognitionDlg() = default;

void CRecognitionDlg::CreateOptionControls(wxWindow* page) {
  auto* grid = new wxBoxSizer(wxVERTICAL);
  grid->Add(new wxStaticText(page, kIdOptionsNote, "Recognize:"), 0, wxBOTTOM, 4);
  const std::pair<int, const char*> boxes[] = {
      {kIdText, "&Text"},
      {kIdOutsideLyrics, "Recognize lyrics outside of systems"},
      {kIdNoChords, "Suppress Chord Symbols"},
      {kIdNoLyrics, "Suppress Lyrics"},
      {kIdTuplets, "Tu&plets"},
      {kIdTriplets, "Limit to Triplets"},
      {kIdPedals, "&Pedals"},
      {kIdBowings, "&Bowings"},
      {kIdHymnalFonts, "&Hymnal Fonts"},
      {kIdOssias, "Ossias"},
      {kIdSplitSystems, "Recognize tablature, percussion and/or split systems (coda fragments)"},
      {kIdPercussion, "Convert 4-line staff to percussion"},
  };
  for (const auto& [id, label] : boxes) grid->Add(new wxCheckBox(page, id, label), 0, wxBOTTOM, 2);
  auto addChoice = [&](int labelId, const char* label, wxChoice* choice) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(page, labelId, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(choice, 1);
    grid->Add(row, 0, wxEXPAND | wxTOP, 4);
  };
  addChoice(kIdJoinLabel, "Join Offset Voices", MakeOptionChoice(page, kIdJoinVoices, kJoinChoices, std::size(kJoinChoices)));
  addChoice(kIdLinkLabel, "Part Linking", MakeOptionChoice(page, kIdPartLinking, kLinkChoices, std::size(kLinkChoices)));
  addChoice(kIdStringsLabel, "Fretboard Strings",
            MakeOptionChoice(page, kIdStrings, kStringChoices, std::size(kStringChoices)));
  grid->Add(MakeOptionChoice(page, kIdDictionary, kDictionaryChoices, std::size(kDictionaryChoices)), 0, wxEXPAND | wxTOP, 4);
  auto* border = new wxBoxSizer(wxVERTICAL);
  border->Add(grid, 1, wxEXPAND | wxALL, 6);
  page->SetSizer(border);
}

int CRecognitionDlg::DoModal() {
  // Reset for each run, so that a Begin from an earlier run of the same object cannot count for
  // this one.
  m_begun = false;
  // Only Begin Recognition hands the pages over; an OK that did not pass
  // through it handed over nothing.
  return ShowModal() == wxID_OK && m_begun ? wxID_OK : wxID_CANCEL;
}

void CRecognitionDlg::OnInitDialog(wxInitDialogEvent& event) {
  // The options are loaded before the first UpdateButtons, which derives enabled states from the
  // boxes.
  LoadOptions();
  UpdateButtons();
  SelectTab(kOptionsTab);
  for (const int id : {kIdGroup, kIdInstrumentNames, kIdAutoRecognition}) FindWindow(id)->Hide();
  Layout();
  // The pages just scanned are the first to recognise; they are offered once.
  std::vector<std::string> offered;
  // The scanned file comes ahead of the offered ones. Both sources are emptied before any file is
  // added, so a file that fails is not offered again.
  if (!g_strLastScanFile.empty()) offered.push_back(g_strLastScanFile);
  g_strLastScanFile.clear();
  offered.insert(offered.end(), OfferedFiles().begin(), OfferedFiles().end());
  OfferedFiles().clear();
  for (const std::string& file : offered) (void)AddFile(file);  // a file that cannot be read has said why
  // Needed a second time, because the lines added above decide whether Begin, Save As and the move
  // buttons are enabled.
  UpdateButtons();
  event.Skip();
}

void CRecognitionDlg::OfferFilesNextTime(std::vector<std::string> files) { OfferedFiles() = std::move(files); }

// The id must belong to an existing check box: the result of FindWindow is cast and used without a
// test.
bool CRecognitionDlg::IsChecked(int id) const { return static_cast<wxCheckBox*>(FindWindow(id))->GetValue(); }

void CRecognitionDlg::SetChecked(int id, bool checked) { static_cast<wxCheckBox*>(FindWindow(id))->SetValue(checked); }

void CRecognitionDlg::EnableControl(int id, bool enable) { FindWindow(id)->Enable(enable); }

void CRecognitionDlg::LoadOptions() {
  for (const TOptionBox& box : kOptionBoxes) SetChecked(box.id, RecogSettingBool(box.setting, false));
  SetChecked(kIdText, false);
  static_cast<wxChoice*>(FindWindow(kIdJoinVoices))->SetSelection(RecogSettingInt(kJoinOffsetVoices, 1));
  static_cast<wxChoice*>(FindWindow(kIdPartLinking))->SetSelection(RecogSettingInt(kPartLinking, 0));
  const int32_t strings = RecogSettingInt(kFretboardStrings, 0);
  // Without a stored number the choice is disabled and left unselected, and SaveOptions then
  // stores nothing for it.
  if (strings < 1) {
    EnableControl(kIdStringsLabel, false);
    EnableControl(kIdStrings, false);
    return;
  }
  auto* choice = static_cast<wxChoice*>(FindWindow(kIdStrings));
  const std::string number = std::to_string(strings);
  for (unsigned i = 0; i < choice->GetCount(); ++i) {
    // Compares the start of the entry with the stored number, so that 10 finds "10 " despite its
    // trailing space. A number with no entry leaves the choice unselected.
    if (choice->GetString(i).utf8_string().rfind(number, 0) == 0) {
      choice->SetSelection(static_cast<int>(i));
      break;
    }
  }
}

void CRecognitionDlg::SaveOptions() {
  for (const TOptionBox& box : kOptionBoxes) StoreRecogBool(box.setting, IsChecked(box.id));
  StoreRecogInt(kJoinOffsetVoices, static_cast<wxChoice*>(FindWindow(kIdJoinVoices))->GetSelection());
  StoreRecogInt(kPartLinking, static_cast<wxChoice*>(FindWindow(kIdPartLinking))->GetSelection());
  // The strings are kept only by a user who chose them before.
  if (RecogSettingInt(kFretboardStrings, 0) < 1) return;
  const auto* choice = static_cast<wxChoice*>(FindWindow(kIdStrings));
  const int chosen = choice->GetSelection();
  if (chosen == wxNOT_FOUND) return;
  // Reads the leading number of the text, so "10 " is stored as 10.
  StoreRecogInt(kFretboardStrings, std::atoi(choice->GetString(static_cast<unsigned>(chosen)).utf8_string().c_str()));
}

// Answers the selected positions in ascending order, limited to lines that exist. Callers rely on
// that order: front is the topmost line, back the lowest, and moving and removing walk it from one
// end.
std::vector<size_t> CRecognitionDlg::SelectedLines() const {
  wxArrayInt selections;
  m_pages->GetSelections(selections);
  std::vector<size_t> lines;
  for (const int line : selections) {
    if (line >= 0 && static_cast<size_t>(line) < m_lines.size()) lines.push_back(static_cast<size_t>(line));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Recomputes the controls from the list, the selection and the boxes, so it can be called at any
// time and has to be called after each of these changes.
void CRecognitionDlg::UpdateButtons() {
  const std::vector<size_t> selected = SelectedLines();
  const bool any = !selected.empty();
  EnableControl(kIdRemove, any);
  EnableControl(kIdMoveUp, any && selected.front() != 0);
  EnableControl(kIdMoveDown, any && selected.back() + 1 != m_lines.size());
  EnableControl(kIdSaveAs, !m_lines.empty());
  EnableControl(wxID_OK, !m_lines.empty());
  for (const int id : kAlwaysDisabled) EnableControl(id, false);
  auto* dictionary = static_cast<wxChoice*>(FindWindow(kIdDictionary));
  // Puts the disabled dictionary choice on its last entry, "No Dictionary".
  dictionary->SetSelection(static_cast<int>(dictionary->GetCount()) - 1);
  EnableControl(kIdPercussion, IsChecked(kIdSplitSystems));
  EnableControl(kIdTriplets, IsChecked(kIdTuplets));
}

std::string CRecognitionDlg::GetLineText(size_t line) const {
  return line < m_lines.size() ? m_pages->GetString(static_cast<unsigned>(line)).utf8_string() : std::string();
}

// Adds the item and its text together, which keeps positions in m_lines and the list box equal.
void CRecognitionDlg::AppendLine(std::unique_ptr<CRecogItem> item, const std::string& text) {
  m_lines.push_back(std::move(item));
  m_pages->Append(RecogText(text));
}

// The pages are now worked on in the editor, so a modal run ends as cancelled and hands nothing to
// recognition.
void CRecognitionDlg::OpenInImageEditor(const std::string& tiffPath) {
  (void)wxGetApp().OpenDocumentFile(tiffPath);  // a file that does not open reports itself
  if (IsModal()) EndModal(wxID_CANCEL);
}

// Answers the number of lines added. That is 0 if the file cannot be read, if the PDF conversion
// does not succeed, or if the converted file went to the image editor instead. The caller updates
// the buttons afterwards, once for a whole batch.
int CRecognitionDlg::AddFile(const std::string& path) {
  std::string file = path;
  if (wxString(RecogText(PathExtensionAfterDot(path))).Lower() == "pdf") {
    fs::path tiff = TiffPathForPdf(fs::path(path));
    if (!ConvertPdfToTiff(fs::path(path), tiff, *m_pdfHost)) return 0;
    // From here on the TIFF stands for the PDF: it is what gets counted, listed and later
    // recognised.
    file = tiff.string();
    if (RecogSettingBool(kOpenConvertedInEditor, false)) {
      OpenInImageEditor(file);
      return 0;
    }
    // Asked only while no answer has been remembered; without settings the question appears for
    // each PDF.
    if (RecogSettingBool(kAskOpenConverted, true)) {
      int check = 0;
      const int answer = CCheckedMessageBox::Show(kOpenInEditorCaption, kOpenConvertedQuestion, kDoNotShowAgain,
                                                  MB_YESNO | MB_ICONQUESTION, &check, this);
      // The ticked box remembers the answer and stops the question. After Yes, later PDFs open in
      // the editor through the branch above; after No, both settings are false and later PDFs go
      // straight into the list.
      if (check) {
        StoreRecogBool(kOpenConvertedInEditor, answer == IDYES);
        StoreRecogBool(kAskOpenConverted, false);
        if (answer != IDYES) {
          wxMessageBox(RecogText(LoadString(kEditBeforeReminder)), RecogText(LoadString(kOpenInEditorCaption)),
                       wxOK | wxICON_INFORMATION, this);
        }
      }
      if (answer == IDYES) {
        OpenInImageEditor(file);
        return 0;
      }
    }
  }
  int count = 0;
  const int status = CountImagePages(file.c_str(), &count);
  // The count is tested too, since a file without pages would otherwise add nothing and say
  // nothing.
  if (status != 0 || count < 1) {
    const long message = status == kCompressedBitmapFailure ? kCompressedBitmap : kUnsupportedImage;
    wxMessageBox(RecogText(LoadString(message)), RecogText(file), wxOK | wxICON_EXCLAMATION, this);
    return 0;
  }
  // Pages are numbered from 1, and each item carries the path and its own page, so pages of one
  // file can be reordered or removed separately.
  for (int page = 1; page <= count; ++page) {
    AppendLine(std::make_unique<CRecogItem>(file, page), PageLineText(file, page, count));
  }
  return count;
}

void CRecognitionDlg::OnButton(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kIdAddFiles: OnAddFiles(); break;
    case kIdRemove: OnRemove(); break;
    case kIdMoveUp: OnMoveUp(); break;
    case kIdMoveDown: OnMoveDown(); break;
    case kIdSaveAs: OnSaveAs(); break;
    default: break;
  }
}

void CRecognitionDlg::OnAddFiles() {
  std::string folder = RecogSettings() ? RecogSettings()->GetSettingString(kImageFolder) : std::string();
  // Holding Shift and Ctrl lets the user pick the starting folder first; the bell signals it.
  // Cancelling that choice keeps the stored folder.
  if (wxGetKeyState(WXK_SHIFT) && wxGetKeyState(WXK_CONTROL)) {
    wxBell();
    std::string chosen;
    if (BrowseForFolder(kSelectFolderTitle, chosen) == kFolderChosen) folder = chosen;
  }
  const std::string filter = CRcDataResource(kOpenFilters, nullptr, 0).GetText();
  wxFileDialog files(this, "Open", RecogText(folder), wxString(), RecogText(filter), wxFD_OPEN | wxFD_MULTIPLE);
  // Cancelling leaves the list and the stored folder as they were.
  if (files.ShowModal() != wxID_OK) return;
  wxArrayString paths;
  files.GetPaths(paths);
  for (const wxString& chosen : paths) {
    (void)AddFile(chosen.utf8_string());  // each file that cannot be read has said why; the others are added
    AddPagesToRecentFiles(chosen.utf8_string());
  }
  if (!paths.empty() && RecogSettings()) {
    // The folder of the first file is where the next choice starts.
    (void)RecogSettings()->SetSettingString(kImageFolder, GetFolderOfPath(paths[0].utf8_string(), false));
  }
  UpdateButtons();
}

void CRecognitionDlg::OnDropFiles(wxDropFilesEvent& event) {
  for (int i = 0; i < event.GetNumberOfFiles(); ++i) (void)AddFile(event.GetFiles()[i].utf8_string());
  UpdateButtons();
}

void CRecognitionDlg::OnRemove() {
  const std::vector<size_t> selected = SelectedLines();
  if (selected.empty()) return;
  for (auto line = selected.rbegin(); line != selected.rend(); ++line) {
    m_pages->Delete(static_cast<unsigned>(*line));
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*line));
  }
  m_pages->DeselectAll();
  if (!m_lines.empty()) m_pages->SetSelection(static_cast<int>(std::min(selected.front(), m_lines.size() - 1)));
  // Also clears the preview when the list has become empty.
  ShowSelectedPage();
  UpdateButtons();
}

// Swaps two lines completely: item, text and selection mark. The selection thus travels with its
// page, and repeated moves keep working on the same pages. Both positions must be valid.
void CRecognitionDlg::ExchangeLines(size_t a, size_t b) {
  std::swap(m_lines[a], m_lines[b]);
  const wxString textA = m_pages->GetString(static_cast<unsigned>(a));
  m_pages->SetString(static_cast<unsigned>(a), m_pages->GetString(static_cast<unsigned>(b)));
  m_pages->SetString(static_cast<unsigned>(b), textA);
  // Both marks are read before either is changed, since setting the first would falsify the
  // second.
  const bool selectedA = m_pages->IsSelected(static_cast<int>(a));
  const bool selectedB = m_pages->IsSelected(static_cast<int>(b));
  if (selectedA) m_pages->SetSelection(static_cast<int>(b));
  else m_pages->Deselect(static_cast<int>(b));
  if (selectedB) m_pages->SetSelection(static_cast<int>(a));
  else m_pages->Deselect(static_cast<int>(a));
}

void CRecognitionDlg::OnMoveUp() {
  std::vector<size_t> selected = SelectedLines();
  // Of a larger selection only the topmost kMaxMovedLines lines move.
  if (selected.size() > kMaxMovedLines) selected.resize(kMaxMovedLines);
  for (const size_t line : selected) {
    if (line == 0) break;
    ExchangeLines(line, line - 1);
  }
  UpdateButtons();
}

void CRecognitionDlg::OnMoveDown() {
  std::vector<size_t> selected = SelectedLines();
  if (selected.size() > kMaxMovedLines) selected.resize(kMaxMovedLines);
  for (auto line = selected.rbegin(); line != selected.rend(); ++line) {
    if (*line + 1 >= m_lines.size()) break;
    ExchangeLines(*line, *line + 1);
  }
  UpdateButtons();
}

void CRecognitionDlg::OnSaveAs() {
  const std::string filter = CRcDataResource(kSaveFilters, nullptr, 0).GetText();
  wxFileDialog saveAs(this, "Save As", wxString(), wxString(), RecogText(filter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  saveAs.SetFilterIndex(1);
  if (saveAs.ShowModal() != wxID_OK) return;
  std::string path = saveAs.GetPath().utf8_string();
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // Cuts the extension only if the dot belongs to the file name: "page.tiff" becomes "page.TIF",
  // while "/scans.old/page" keeps its folder and becomes "/scans.old/page.TIF".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  path += ".TIF";
  // The first filter stands for format 0, the uncompressed TIFF; another one gives Group 4, which
  // is also preselected above.
  if (!SaveListAs(path, saveAs.GetFilterIndex() == 0 ? 0 : 1)) {
    wxMessageBox(RecogText("The pages could not be saved to " + path + "."), "Save As", wxOK | wxICON_EXCLAMATION, this);
  }
}

// Writes the listed pages in order into one TIFF and then replaces the list with the pages of that
// file. Answers false for an empty list, when no page could be written, or when the file could not
// be put in place; the list then stays as it was.
bool CRecognitionDlg::SaveListAs(const std::string& path, int format) {
  if (m_lines.empty()) return false;
  const fs::path target(path);
  const fs::path temporary = FreeTemporaryPath(target);
  if (temporary.empty()) return false;
  const int code = format == 0 ? kFormatTiffNone : kFormatTiffGroup4;
  int written = 0;
  for (const std::unique_ptr<CRecogItem>& line : m_lines) {
    CGear page;
    // A page that cannot be read is left out of the file.
    if (page.LoadPage(line->GetPath().c_str(), line->GetPageNumber(), 0) != 0 || !page.GetBits()) continue;
    // The last argument depends on the pages saved so far and not on the line's position, so an
    // unreadable first page does not upset the start of the file.
    if (page.Save(temporary.string().c_str(), code, written > 0 ? 1 : 0) == 0) ++written;
  }
  std::error_code error;
  // The listed files stay as they were until the new one is complete: a
  // listed file may be the target itself.
  if (written == 0) {
    fs::remove(temporary, error);
    return false;
  }
  // The old target is replaced in one step, after the last listed page has been read. If that
  // fails, the temporary file is removed and the target is not touched.
  fs::rename(temporary, target, error);
  if (error) {
    fs::remove(temporary, error);
    return false;
  }
  // The old lines may name pages of a file that has just been replaced, so they are dropped and
  // the new file is listed instead. It can have fewer pages than the list had, if some could not
  // be read.
  DeleteAllLines();
  (void)AddFile(target.string());
  AddPagesToRecentFiles(target.string());
  UpdateButtons();
  return true;
}

void CRecognitionDlg::DeleteAllLines() {
  m_pages->Clear();
  m_lines.clear();
}

void CRecognitionDlg::OnSelectionChange() {
  // The image is loaded only when it can be seen and the selection is a single page; a multiple
  // selection shows an empty preview.
  if (m_tabs->GetSelection() == kPreviewTab && SelectedLines().size() == 1) ShowSelectedPage();
  else m_preview->Clear();
  UpdateButtons();
}

// Shows the topmost selected page, whichever tab is in front. A double click comes here directly,
// without the tab test of OnSelectionChange.
void CRecognitionDlg::ShowSelectedPage() {
  const std::vector<size_t> selected = SelectedLines();
  if (selected.empty()) {
    m_preview->Clear();
    return;
  }
  const CRecogItem& item = *m_lines[selected.front()];
  (void)m_preview->ShowFile(item.GetPath().c_str(), item.GetPageNumber());  // a page that cannot be read shows none
}

void CRecognitionDlg::SelectTab(int tab) {
  if (m_tabs->GetSelection() != tab) m_tabs->SetSelection(static_cast<size_t>(tab));
  // Covers the case that the tab was in front already, when no page change is reported.
  if (tab == kPreviewTab && !m_lines.empty()) ShowSelectedPage();
}

void CRecognitionDlg::OnTabChanged(wxBookCtrlEvent& event) {
  // Takes the new tab from the event itself, and passes the event on so that the notebook finishes
  // its own handling.
  if (event.GetSelection() == kPreviewTab && !m_lines.empty()) ShowSelectedPage();
  event.Skip();
}

void CRecognitionDlg::OnBeginRecognition() {
  if (m_lines.empty()) return;
  // Without an output list nothing is handed over, but the dialog still closes with OK.
  if (m_pOutput) {
    // The score takes its name from the first line without extension and page suffix: "sonata.tif
    // p  1" is cut at the dot and gives "sonata".
    std::string name = GetLineText(0);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    // The header names the new score; the pages follow it in list order.
    (void)m_pOutput->AddTail(std::make_unique<CRecogItem>(name, 0, std::make_unique<CRecogList>()));
    // Moving leaves empty pointers in m_lines, so DeleteAllLines must follow before anything looks
    // at an item again.
    for (std::unique_ptr<CRecogItem>& line : m_lines) (void)m_pOutput->AddTail(std::move(line));
  }
  DeleteAllLines();
  UpdateButtons();
  SaveOptions();
  // Set before the modal loop ends, because DoModal checks it as soon as ShowModal returns.
  m_begun = true;
  if (IsModal()) EndModal(wxID_OK);
}

// Drops the pages but keeps the options, so settings changed before a Cancel are there the next
// time.
void CRecognitionDlg::OnCancelDialog() {
  DeleteAllLines();
  SaveOptions();
  // EndModal is valid only while the dialog runs modally; the test lets this method be called
  // outside such a run.
  if (IsModal()) EndModal(wxID_CANCEL);
}

void CRecognitionDlg::OnOK(wxCommandEvent& /*event*/) { OnBeginRecognition(); }

void CRecognitionDlg::OnCancel(wxCommandEvent& /*event*/) { OnCancelDialog(); }
