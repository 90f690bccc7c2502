/*
 * Puts a PDF conversion's questions and progress on the screen. When the output is already there,
 * a modal question returns the user's choice. During the run a modeless note stays up:
 * BeginProgress creates it, each ShowProgress call moves its gauge and lets waiting input through,
 * and EndProgress destroys it. Pressing Cancel only sets a flag in the note, which the next answer
 * of ShowProgress hands to the converter; the window itself stays until EndProgress.
 */
#include "images/ui/PdfToTiffDialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr long kStringCaption = 30100;
constexpr long kStringConverting = 30101;
constexpr long kStringSavedAs = 30102;
constexpr long kStringPleaseWait = 30103;
constexpr long kStringFileExists = 30201;
constexpr long kStringPreviousVersion = 30202;
constexpr long kStringConvertAgain = 30203;
constexpr long kStringUseExisting = 30204;
constexpr int kEditPdfPath = 1185;
constexpr int kEditTiffPath = 1186;
constexpr int kRadioConvertAgain = 1179;
constexpr int kRadioUseExisting = 1180;

wxString PdfDialogText(long id) { return wxString::FromUTF8(LoadString(id)); }

// The path has to be UTF-8, because FromUTF8 gives an empty string for bytes that are not. A
// read-only field, unlike a label, lets the user scroll through and copy a path wider than 420
// pixels.
wxTextCtrl* PathField(wxWindow* parent, int id, const std::string& path) {
  auto* field = new wxTextCtrl(parent, id, wxString::FromUTF8(path), wxDefaultPosition, wxSize(420, -1), wxTE_READONLY);
  return field;
}

}  // namespace

CPDFtoTIFFDlg::CPDFtoTIFFDlg(wxWindow* parent, const std::string& pdfPath, const std::string& tiffPath)
    : wxDialog(parent, wxID_ANY, PdfDialogText(kStringCaption)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, PdfDialogText(kStringConverting)), 0, wxALL, 6);
  sizer->Add(PathField(this, kEditPdfPath, pdfPath), 0, wxLEFT | wxRIGHT | wxEXPAND, 6);
  sizer->Add(new wxStaticText(this, wxID_ANY, PdfDialogText(kStringSavedAs)), 0, wxALL, 6);
  sizer->Add(PathField(this, kEditTiffPath, tiffPath), 0, wxLEFT | wxRIGHT | wxEXPAND, 6);
  sizer->Add(new wxStaticText(this, wxID_ANY, PdfDialogText(kStringPleaseWait)), 0, wxALL, 6);
  // The page count is not known yet, so a range of 1 stands in until ShowPages sets the real one.
  m_pages = new wxGauge(this, wxID_ANY, 1);
  sizer->Add(m_pages, 0, wxLEFT | wxRIGHT | wxEXPAND, 6);
  auto* cancel = new wxButton(this, wxID_CANCEL);
  // The handler does not skip the event, so the dialog's own Cancel handling, which would hide the
  // note at once, does not run.
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_cancelled = true; });
  // The close box cancels too; the window goes when the conversion has ended.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    m_cancelled = true;
    event.Veto();
  });
  sizer->Add(cancel, 0, wxALL | wxALIGN_RIGHT, 6);
  SetSizerAndFit(sizer);
  CentreOnParent();
}

// A count below 1 leaves the gauge as it was. The value is capped at the range, so 7 pages done of
// 5 shows as 5.
void CPDFtoTIFFDlg::ShowPages(int pagesDone, int pageCount) {
  if (pageCount < 1) return;
  if (m_pages->GetRange() != pageCount) m_pages->SetRange(pageCount);
  m_pages->SetValue(std::min(pagesDone, pageCount));
}

CPdfToTiffFileExistDlg::CPdfToTiffFileExistDlg(wxWindow* parent, const std::string& tiffPath)
    : wxDialog(parent, wxID_ANY, PdfDialogText(kStringCaption)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, PdfDialogText(kStringFileExists)), 0, wxALL, 6);
  sizer->Add(PathField(this, kEditPdfPath, tiffPath), 0, wxLEFT | wxRIGHT | wxEXPAND, 6);
  sizer->Add(new wxStaticText(this, wxID_ANY, PdfDialogText(kStringPreviousVersion)), 0, wxALL, 6);
  // wxRB_GROUP starts the group and the next button joins it, so exactly one of the two is on.
  // That is why GetChoice needs to look at the second button only.
  auto* again = new wxRadioButton(this, kRadioConvertAgain, PdfDialogText(kStringConvertAgain), wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
  m_useExisting = new wxRadioButton(this, kRadioUseExisting, PdfDialogText(kStringUseExisting));
  again->SetValue(true);
  sizer->Add(again, 0, wxLEFT | wxRIGHT | wxTOP, 6);
  sizer->Add(m_useExisting, 0, wxALL, 6);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 6);
  SetSizerAndFit(sizer);
  CentreOnParent();
}

int CPdfToTiffFileExistDlg::GetChoice() const { return m_useExisting->GetValue() ? kUseExisting : kConvertAgain; }

EExistingTiff CPdfConvertWindows::AskExistingTiff(const std::filesystem::path& tiffPath) {
  CPdfToTiffFileExistDlg question(m_parent, tiffPath.string());
  if (question.ShowModal() != wxID_OK) return EExistingTiff::kCancel;
  return question.GetChoice() == CPdfToTiffFileExistDlg::kUseExisting ? EExistingTiff::kUseExisting
                                                                       : EExistingTiff::kConvertAgain;
}

void CPdfConvertWindows::BeginProgress(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath) {
  // A note left from an earlier run goes first; otherwise its pointer would be overwritten and the
  // window would stay open.
  EndProgress();
  m_progress = new CPDFtoTIFFDlg(m_parent, pdfPath.string(), tiffPath.string());
  m_progress->Show();
  // Painted now: the conversion keeps the program busy until it ends.
  m_progress->Update();
}

void CPdfConvertWindows::EndProgress() {
  // Destroy sends no close event, so the note's veto cannot hold it up. Clearing the pointer makes
  // repeated calls harmless, as from BeginProgress and then the destructor.
  if (m_progress) m_progress->Destroy();
  m_progress = nullptr;
}

bool CPdfConvertWindows::ShowProgress(int pagesDone, int pageCount) {
  // With no note up nobody can cancel, so the conversion goes on.
  if (!m_progress) return true;
  m_progress->ShowPages(pagesDone, pageCount);
  // Only the note takes input meanwhile: the rest of the program waits for
  // the conversion.
  if (wxTheApp) (void)wxTheApp->SafeYieldFor(m_progress, wxEVT_CATEGORY_ALL);
  // Read after the yield, so that a press handled just now already counts.
  return !m_progress->IsCancelled();
}

void CPdfConvertWindows::ShowError(long stringId, const std::string& detail) {
  (void)::ShowMessage(LoadString(stringId) + "\n" + detail, EMessageIcon::kStop, EMessageButtons::kOk, m_parent);
}
