/*
 * Gates a yes/no box on a stored setting, then acts on the tick and the answer separately, so
 * ticking the box and answering No still ends the question for later starts.
 */
#include "app/ui/QuickReferencePrompt.h"

#include "app/application/Varentolio4App.h"
#include "app/ui/CheckedMessageBox.h"
#include "editing/undo/CommandIds.h"
#include "platform/ui/ProgramMessages.h"

namespace {

constexpr int32_t kShowQuickReferenceSetting = 82;
constexpr long kStringCaption = 64217;
constexpr long kStringQuestion = 64218;
constexpr long kStringDontShowAgain = 63051;

}  // namespace

void OfferQuickReference(CVarentolio4App& app, wxWindow* mainWindow) {
  if (!app.GetSettingBool(kShowQuickReferenceSetting)) return;
  CCheckedMessageBox question(mainWindow);
  const int answer = question.RunWithIds(kStringCaption, kStringQuestion, kStringDontShowAgain,
                                         MB_ICONQUESTION | MB_YESNO, 0);
  if (question.GetCheck()) {
    (void)app.SetSettingBool(kShowQuickReferenceSetting, false);  // a setting not kept asks again next time
  }
  // The command is posted, not run here, and without a main window a Yes has no effect.
  if (answer == IDYES && mainWindow) PostCommand(mainWindow, cmd::kQuickReferenceGuidePdf);
}
