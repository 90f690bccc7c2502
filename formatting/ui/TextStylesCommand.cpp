/*
 * Runs the text-styles dialog on a copy of the score's styles and hands the edited copy, the
 * deletions and the chosen style to ApplyTextStyleChanges after OK.
 */
#include "formatting/ui/TextStylesCommand.h"

#include <wx/app.h>
#include <wx/window.h>

#include "formatting/styles/TextStyleWorkSet.h"
#include "formatting/ui/TextStylesDlg.h"
#include "platform/strings/StringTable.h"
#include "score/model/Score.h"

namespace {

constexpr long kPreviewText = 45000;

}  // namespace

int32_t TTextStylesCommand::Run(int32_t current, bool fixed) {
  // A missing score or transaction gives -1 too, just like Cancel.
  if (!score || !transaction) return -1;
  CETextStyleMgr edited = score->GetTextStyles();
  wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  CTextStylesDlg dialog(parent, &edited, LoadString(kPreviewText), current, fixed);
  if (dialog.ShowModal() != wxID_OK) return -1;
  const int chosen = dialog.GetCurrentStyle();
  ApplyTextStyleChanges(*score, *transaction, edited, dialog.GetDeleted(), chosen);
  return chosen;
}
