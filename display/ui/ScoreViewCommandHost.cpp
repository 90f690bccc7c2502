#include "display/ui/ScoreViewCommandHost.h"

#include "app/document/Varentolio4Doc.h"
#include "app/ui/NewDizDlg.h"
#include "app/ui/dialogs/AddEmptyPagesDlg.h"
#include "app/ui/dialogs/GotoDlg.h"
#include "app/ui/dialogs/ModalRunner.h"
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
  return CModalRunner<TStaffPropRequest>::Run(request);
}

bool CScoreViewCommandHost::RunDrumSetDlg(TPercussionMaps& maps, int32_t lineCount) {
  TDrumSetRequest request{&maps, lineCount};
  return CModalRunner<TDrumSetRequest>::Run(request);
}

bool CScoreViewCommandHost::RunGotoDlg(TGotoValues& values) { return ::RunGotoDlg(m_parent, values); }

bool CScoreViewCommandHost::RunNewPartDlg(TPartInfo& info, TPageLayout& layout) {
  // The new part keeps the page layout of the part beside it.
  (void)layout;
  CNewDizDlg dialog(m_parent);
  if (dialog.RunModal() != wxID_OK) return false;
  info = dialog.GetNewScoreInfo().part;
  return true;
}

bool CScoreViewCommandHost::RunAddEmptyPagesDlg(int32_t& pages, int32_t& linesPerPage, int32_t& barsPerLine) {
  // The dialog asks for lines and bars; the pages follow from the lines.
  (void)pages;
  return ::RunAddEmptyPagesDlg(m_parent, linesPerPage, barsPerLine);
}
