/*
 * Answers the structure commands by running dialogs and message boxes and handing the user's
 * choices back through the caller's references. The staff property and percussion map dialogs go
 * through their runners, with requests that point at the caller's own values; the others are
 * called directly with the parent window. Whether the staff property dialog was left for Spacing
 * is remembered only until its next run, so it must be asked before then.
 */
#include "display/ui/ScoreViewCommandHost.h"

#include "app/document/Varentolio4Doc.h"
#include "app/ui/dialogs/AddEmptyPagesDlg.h"
#include "app/ui/dialogs/GotoDlg.h"
#include "app/ui/dialogs/ModalRunner.h"
#include "formatting/ui/NewDizDlg.h"
#include "platform/ui/MessageBox.h"

void CScoreViewCommandHost::ShowNotice(int32_t stringId, ENoticeIcon icon) {
  const EMessageIcon shown = icon == ENoticeIcon::kStop      ? EMessageIcon::kStop
                             : icon == ENoticeIcon::kWarning ? EMessageIcon::kExclamation
                                                             : EMessageIcon::kInformation;
  (void)ShowMessageId(stringId, shown, EMessageButtons::kOk, std::string(), m_parent);  // OK is the only answer
}

void CScoreViewCommandHost::SetBusy(bool busy) {
  if (m_doc) m_doc->SetBusy(busy);
}

bool CScoreViewCommandHost::RunStaffPropDlg(const CStaffRow& row, TStaffPropChoices& choices) {
  TStaffPropRequest request{&row, &choices};
  const bool ok = CModalRunner<TStaffPropRequest>::Run(request);
  // Taken whatever the dialog answered, so a cancelled run can still lead to Spacing, and an
  // ordinary run clears the earlier request.
  m_spacingAsked = request.openSpacing;
  return ok;
}

bool CScoreViewCommandHost::RunDrumSetDlg(TPercussionMaps& maps, int32_t lineCount) {
  TDrumSetRequest request{&maps, lineCount};
  return CModalRunner<TDrumSetRequest>::Run(request);
}

// The leading :: picks the free function; without it the name would find this class's own member.
bool CScoreViewCommandHost::RunGotoDlg(TGotoValues& values) { return ::RunGotoDlg(m_parent, values); }

bool CScoreViewCommandHost::RunNewPartDlg(TPartInfo& info, TPageLayout& layout) {
  // Without a document or a score the request counts as cancelled.
  const CScore* score = m_doc ? m_doc->GetScore() : nullptr;
  if (!score) return false;
  // The new part starts from the page layout of the part beside it.
  TNewScoreChoice choice;
  if (!RunNewScoreDialog(m_parent, score, choice, &layout)) return false;
  info = choice.info.part;
  layout = choice.pageLayout;
  return true;
}

bool CScoreViewCommandHost::RunAddEmptyPagesDlg(int32_t& pages, int32_t& linesPerPage, int32_t& barsPerLine) {
  // The dialog asks for lines and bars; the pages follow from the lines.
  (void)pages;
  return ::RunAddEmptyPagesDlg(m_parent, linesPerPage, barsPerLine);
}
