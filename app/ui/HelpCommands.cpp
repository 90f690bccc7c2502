/*
 * Carries out the Help menu's commands by looking up a file name or a web address in the string
 * table and handing it to the desktop's opener. A file name is first joined to the program folder
 * and must exist there, while an address goes out as loaded. Both ways meet in OpenOrTell, which
 * reports an opener that does not start at once and a failing exit status later. The bool results
 * let a caller try something else, as the manual does with its second name.
 */
#include "app/ui/HelpCommands.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <filesystem>
#include <string>

#include "app/ui/QuickReferencePrompt.h"
#include "app/ui/dialogs/DownloadManualDlg.h"
#include "editing/undo/CommandIds.h"
#include "platform/paths/Paths.h"
#include "platform/process/OpenWithDesktop.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr long kStringManualFile = 1177;
// Tried only when no file stands under the first name.
constexpr long kStringManualFileAgain = 1202;
constexpr long kStringGuideFile = 64215;
constexpr long kStringManualNotFound = 1312;

// Each web command and the string of its address.
struct TWebCommand {
  int command;
  // The string's number; the text is loaded when the command is chosen, not when it is bound.
  long address;
};
constexpr TWebCommand kWebCommands[] = {
    {cmd::kHomePage, 63027},   {cmd::kQuickReferenceGuideOnTheWeb, 64216}, {cmd::kManualOnTheWeb, 1178},
    {cmd::kCheckForUpdates, 63042}, {cmd::kOnlineStore, 63026},          {cmd::kPurchase, 1219},
};

// A file of the program folder: the folder with its separator, then the name.
std::string ProgramFolderFile(const std::string& name) {
  std::string folder = GetProgramFilePath("");
  // The empty test comes first because back() on an empty string is undefined.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + name;
}

bool IsFile(const std::string& path) {
  // With an error code the check does not throw: a path that cannot be examined counts as no file.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

constexpr long kStringNothingOpened = 9193;
constexpr long kStringNoOpener = 9194;
constexpr long kStringNoViewer = 9195;
constexpr long kStringViewerFailed = 9196;
// xdg-open's status when no program for the target is installed.
constexpr int kOpenerFoundNoProgram = 3;

// Fills the first %s with the target and the next with the reason; a text with fewer placeholders
// leaves out the rest.
void TellNothingOpened(const std::string& target, const std::string& reason) {
  std::string text = LoadString(kStringNothingOpened);
  for (const std::string& part : {target, reason}) {
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, part);
  }
  (void)ShowMessage(text, EMessageIcon::kExclamation, EMessageButtons::kOk, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);  // OK is the only answer
}

// Hands the target to the desktop's opener; when no program shows it, the
// user is told why, from the event loop.
bool OpenOrTell(const std::string& target) {
  // The target is captured by copy, so the callback does not depend on this call still running.
  const bool started = OpenWithDesktop(target, [target](int status) {
    if (status == 0 || !wxTheApp) return;
    std::string reason = LoadString(kStringNoViewer);
    if (status != kOpenerFoundNoProgram) {
      reason = LoadString(kStringViewerFailed);
      const size_t at = reason.find("%d");
      if (at != std::string::npos) reason.replace(at, 2, std::to_string(status));
    }
    wxTheApp->CallAfter([target, reason] { TellNothingOpened(target, reason); });
  });
  // The user has been told by the time false is returned, so callers need no message of their own.
  if (!started) TellNothingOpened(target, LoadString(kStringNoOpener));
  return started;
}

}  // namespace

bool OpenLinkString(long id) {
  const std::string address = LoadString(id);
  if (address.empty()) return false;
  const wxBusyCursor wait;
  return OpenOrTell(address);
}

bool OpenProgramFile(long id) {
  const std::string name = LoadString(id);
  if (name.empty()) return false;
  const std::string path = ProgramFolderFile(name);
  if (!IsFile(path)) return false;
  const wxBusyCursor wait;
  // The file is there: a viewer that does not open it is told of apart.
  (void)OpenOrTell(path);
  return true;
}

void OpenUserManual(wxWindow* parent) {
  // A file that is there counts as opened even when its viewer fails, so the not-found message
  // does not follow the opener's own.
  if (OpenProgramFile(kStringManualFile) || OpenProgramFile(kStringManualFileAgain)) return;
  ShowManualNotFound(parent);
}

void OpenQuickReferenceGuide() { (void)OpenProgramFile(kStringGuideFile); }

void ShowManualNotFound(wxWindow* parent) {
  (void)ShowMessage(InsertManualFolder(LoadString(kStringManualNotFound), GetManualFolder()),
                    EMessageIcon::kInformation, EMessageButtons::kOk, parent);
}

void InstallHelpCommands(wxWindow& mainWindow) {
  wxWindow* window = &mainWindow;
  mainWindow.Bind(
      wxEVT_MENU,
      [window](wxCommandEvent&) {
        CDownloadManualDlg dialog(window);
        (void)dialog.ShowModal();
      },
      cmd::kDownloadManual);
  mainWindow.Bind(wxEVT_MENU, [window](wxCommandEvent&) { OpenUserManual(window); }, cmd::kUserManual);
  mainWindow.Bind(wxEVT_MENU, [](wxCommandEvent&) { OpenQuickReferenceGuide(); }, cmd::kQuickReferenceGuidePdf);
  for (const TWebCommand& web : kWebCommands) {
    // Copied so that the handler keeps the number itself, not the loop's reference.
    const long address = web.address;
    mainWindow.Bind(wxEVT_MENU, [address](wxCommandEvent&) { (void)OpenLinkString(address); }, web.command);
  }
}
