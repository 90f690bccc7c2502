/*
 * Shows a modal toolkit dialog and turns the button that closed it into the program's own answer.
 * ShowMessageId loads and fills in its text, then goes through ShowMessage, so both share the same
 * title, styles and answers.
 */
#include "platform/ui/MessageBox.h"

#include <wx/msgdlg.h>

#include "platform/strings/StringTable.h"

namespace {

constexpr long kStringApplicationTitle = 57344;

long StyleOf(EMessageIcon icon, EMessageButtons buttons) {
  long style = 0;
  switch (icon) {
    case EMessageIcon::kStop: style |= wxICON_ERROR; break;
    case EMessageIcon::kExclamation: style |= wxICON_EXCLAMATION; break;
    case EMessageIcon::kInformation: style |= wxICON_INFORMATION; break;
    case EMessageIcon::kQuestion: style |= wxICON_QUESTION; break;
  }
  switch (buttons) {
    case EMessageButtons::kOk: style |= wxOK; break;
    case EMessageButtons::kYesNo: style |= wxYES_NO; break;
    case EMessageButtons::kOkCancel: style |= wxOK | wxCANCEL; break;
  }
  return style;
}

}  // namespace

EMessageAnswer ShowMessage(const std::string& text, EMessageIcon icon, EMessageButtons buttons, wxWindow* parent) {
  wxMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(LoadString(kStringApplicationTitle)),
                         StyleOf(icon, buttons));
  // Any result other than yes, no or cancel comes back as kOk.
  switch (dialog.ShowModal()) {
    case wxID_YES: return EMessageAnswer::kYes;
    case wxID_NO: return EMessageAnswer::kNo;
    case wxID_CANCEL: return EMessageAnswer::kCancel;
    default: return EMessageAnswer::kOk;
  }
}

EMessageAnswer ShowMessageId(long id, EMessageIcon icon, EMessageButtons buttons, const std::string& argument,
                             wxWindow* parent) {
  std::string text = LoadString(id);
  // With an empty argument a "%1" stays in the text as it is. Otherwise the first "%1" is replaced
  // and later ones are left.
  if (!argument.empty()) {
    const size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, argument);
  }
  return ShowMessage(text, icon, buttons, parent);
}
