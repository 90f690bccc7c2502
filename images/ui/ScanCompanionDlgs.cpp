/*
 * Builds the small question boxes around scanning and carries out the choice of a scanner. The
 * dialogs share one layout helper, Compose, and report the user's answer through the modal result,
 * which the caller compares with wxID_OK or a TScanAnswer value. SelectScanner chains the advice,
 * the reset of the bit depth and the device list; the chosen name goes to ScanSelectSource, where
 * later scans find it.
 */
#include "images/ui/ScanCompanionDlgs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "app/settings/PropertiesOwner.h"
#include "images/scan/ScanEntry.h"
#include "images/scan/TwainSession.h"

namespace {

constexpr int32_t kShowScannerAdvice = 214;
constexpr int32_t kSettingScanBitDepth = 216;
// Widest line of a text in pixels; longer texts are wrapped, which keeps the fitted dialog narrow.
constexpr int kTextWidth = 380;

// A dialog of texts above a row of buttons, each ending it with its id.
void Compose(wxDialog& dialog, const std::vector<wxString>& texts, const std::vector<std::pair<int, wxString>>& buttons,
             wxWindow* extra = nullptr) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  for (const wxString& text : texts) {
    auto* label = new wxStaticText(&dialog, wxID_ANY, text);
    label->Wrap(kTextWidth);
    column->Add(label, 0, wxALL, 8);
  }
  // The optional control sits between the texts and the buttons. It must already be a child of the
  // dialog, as Compose only places it.
  if (extra) column->Add(extra, 0, wxALL, 8);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (const auto& [id, label] : buttons) {
    auto* button = new wxButton(&dialog, id, label);
    row->Add(button, 0, wxALL, 4);
    // wxDialog ends itself on its standard OK and Cancel buttons; another id would leave the
    // dialog open without this handler.
    if (id != wxID_OK && id != wxID_CANCEL) {
      // The id is copied into the handler because the click comes long after this loop and its
      // list are gone.
      button->Bind(wxEVT_BUTTON, [&dialog, id = id](wxCommandEvent&) { dialog.EndModal(id); });
    }
  }
  column->Add(row, 0, wxALIGN_CENTER | wxALL, 4);
  dialog.SetSizerAndFit(column);
  dialog.CentreOnParent();
}

}  // namespace

CScanBlankPageDlg::CScanBlankPageDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "No image detected") {
  Compose(*this,
          {"Varentolio did not detect an image. Check that your music is placed properly in your scanner. If so, "
           "choose one of the following options:",
           "- Select another driver for the scanner (try WIA first),\n- Scan pages in Black & White. NOTE: Try "
           "alternate driver before making this choice."},
          {{wxID_OK, "Select driver"}, {kAnswerScanBilevel, "Scan in B/W"}, {wxID_CANCEL, "Cancel"}});
}

CScanNextPage::CScanNextPage(wxWindow* parent, int pagesScanned) : wxDialog(parent, wxID_ANY, "Scan") {
  Compose(*this,
          {"Place next page into scanner.", wxString::Format("Number of pages scanned: %d", pagesScanned)},
          {{wxID_OK, "Next Page"}, {kAnswerFinish, "Finish"}, {wxID_CANCEL, "Cancel"}});
}

CPostScanDlg::CPostScanDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Scan") {
  Compose(*this, {},
          {{wxID_OK, "Save As and Begin Recognition"}, {kAnswerOpenInEditor, "Open Pages in Image Editor"},
           {wxID_CANCEL, "Cancel"}});
}

CPostScanUIDlg::CPostScanUIDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Scan") {
  Compose(*this, {},
          {{wxID_OK, "Save As and Begin &Recognition"}, {kAnswerOpenInEditor, "&Open Pages in Image Editor"},
           {kAnswerScanNextPage, "Scan &Next Page"}, {wxID_CANCEL, "Cancel"}});
}

CSelectScannerDlg::CSelectScannerDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Select Scanner") {
  // Created before Compose runs, which needs the finished control to place it above the buttons.
  m_never = new wxCheckBox(this, wxID_ANY, "Never show this again");
  Compose(*this,
          {"Scanners often come with more than one driver. Pages scan most reliably through the scanner's WIA "
           "driver; choose it when it is listed, and another driver of the scanner only when it fails."},
          {{wxID_OK, "Select Scanner"}, {wxID_CANCEL, "Cancel"}}, m_never);
}

bool CSelectScannerDlg::NeverShowAgain() const { return m_never->GetValue(); }

bool TWAIN_SelectImageSource(wxWindow* window) {
  const std::vector<std::string> devices = TwainListSources();
  if (devices.empty()) {
    wxMessageBox("No scanner was found.", "Select Scanner", wxOK | wxICON_INFORMATION, window);
    return false;
  }
  // Device names come from the scanner library and are only ever handed back to it.
  wxArrayString names;
  // The first device stays preselected when no scanner was chosen before or the earlier one is no
  // longer listed.
  int current = 0;
  for (size_t i = 0; i < devices.size(); ++i) {
    names.Add(wxString::FromUTF8(devices[i]));
    if (devices[i] == ScanSelectedSource()) current = static_cast<int>(i);
  }
  wxSingleChoiceDialog choice(window, "Scanners", "Select Scanner", names);
  choice.SetSelection(current);
  if (choice.ShowModal() != wxID_OK) return false;
  const int chosen = choice.GetSelection();
  // The names were added in device order, so the selected row is also the index into devices; a
  // missing selection is negative and is turned away here.
  if (chosen < 0 || static_cast<size_t>(chosen) >= devices.size()) return false;
  ScanSelectSource(devices[static_cast<size_t>(chosen)]);
  return true;
}

int GearSelectSource(wxWindow* window) {
  // A cancelled choice keeps the scanner chosen before.
  (void)TWAIN_SelectImageSource(window);
  return 0;
}

int SelectScanner(IPropertiesOwner& settings, wxWindow* mainWindow) {
  if (settings.GetSettingBool(kShowScannerAdvice)) {
    CSelectScannerDlg advice(mainWindow);
    // Cancel leaves before anything is stored, so the advice setting, the bit depth and the
    // current scanner stay as they were.
    if (advice.ShowModal() != wxID_OK) return 0;
    (void)settings.SetSettingBool(kShowScannerAdvice, !advice.NeverShowAgain());  // asked again when not kept
  }
  (void)settings.SetSettingInt(kSettingScanBitDepth, 8);  // kept for this run when the file cannot be written
  return GearSelectSource(mainWindow);
}
