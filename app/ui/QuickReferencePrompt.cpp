#include "app/ui/QuickReferencePrompt.h"

#include <wx/richmsgdlg.h>

#include <algorithm>

#include "app/application/Varentolio4App.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/ProgramMessages.h"

namespace {

constexpr int32_t kShowQuickReferenceSetting = 82;
constexpr long kStringCaption = 64217;
constexpr long kStringQuestion = 64218;
constexpr long kStringDontShowAgain = 63051;

// The string table breaks the question's lines with a carriage return,
// which the toolkit shows as nothing.
wxString LinesOf(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  return wxString::FromUTF8(text);
}

}  // namespace

void OfferQuickReference(CVarentolio4App& app, wxWindow* mainWindow) {
  if (!app.GetSettingBool(kShowQuickReferenceSetting)) return;
  wxRichMessageDialog question(mainWindow, LinesOf(LoadString(kStringQuestion)),
                               wxString::FromUTF8(LoadString(kStringCaption)), wxYES_NO | wxICON_QUESTION);
  question.ShowCheckBox(wxString::FromUTF8(LoadString(kStringDontShowAgain)), false);
  const int answer = question.ShowModal();
  if (question.IsCheckBoxChecked()) {
    (void)app.SetSettingBool(kShowQuickReferenceSetting, false);  // a setting not kept asks again next time
  }
  if (answer == wxID_YES && mainWindow) PostCommand(mainWindow, kCmdQuickReferenceGuide);
}
