// The requests that reach the main window from outside its thread: a second
// start's command line, the boxes and dialogs of worker threads, and the
// recovery offer.

#include <wx/msgdlg.h>

#include "app/ui/MainFrame.h"
#include "app/ui/VarentolioApp.h"
#include "platform/instance/InstanceChannel.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr long kStringHandedOverNotText = 9246;
constexpr long kStringHandedOverTooLong = 9247;

// The texts of the last box asked by ids: an id of 0 keeps them.
std::string& WorkerBoxText() {
  static std::string text;
  return text;
}

std::string& WorkerBoxCaption() {
  static std::string caption;
  return caption;
}

// One leading quote, and a closing quote after at least one character, go:
// a launcher may quote a path as a whole.
std::string WithoutQuotes(std::string line) {
  if (!line.empty() && line.front() == '"') line.erase(0, 1);
  if (line.size() >= 2 && line.back() == '"') line.pop_back();
  return line;
}

}  // namespace

void CMainFrame::OnOpenFromInstance(const std::string& commandLine) {
  if (IsIconized()) Iconize(false);
  Raise();
  const std::string line = WithoutQuotes(commandLine);
  if (line.empty()) return;
  // A name that cannot be a file's here is refused saying why; a file that
  // does not open says why itself.
  const EHandedOverName name = CheckHandedOverName(line);
  if (name != EHandedOverName::kOpenable) {
    (void)ShowMessageId(name == EHandedOverName::kNotUtf8 ? kStringHandedOverNotText : kStringHandedOverTooLong,
                        EMessageIcon::kExclamation, EMessageButtons::kOk, {}, this);
    return;
  }
  (void)wxGetApp().OpenHandedOverFile(line);
}

int CMainFrame::OnRunWorkerDialog(const std::function<int(wxWindow*)>& dialog) { return dialog ? dialog(this) : 0; }

int CMainFrame::OnWorkerMessageBoxIds(long textId, long captionId) {
  if (textId != 0) WorkerBoxText() = LoadString(textId);
  if (captionId != 0) WorkerBoxCaption() = LoadString(captionId);
  return OnWorkerMessageBoxText(WorkerBoxText(), WorkerBoxCaption());
}

int CMainFrame::OnWorkerMessageBoxText(const std::string& text, const std::string& caption) {
  wxMessageDialog box(this, wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | wxCANCEL | wxICON_NONE);
  // The close box answers Cancel, as the Cancel button does.
  return box.ShowModal() == wxID_OK ? 1 : 2;
}

void CMainFrame::OnOfferRecovery() { wxGetApp().OfferRecoveryFile(); }
