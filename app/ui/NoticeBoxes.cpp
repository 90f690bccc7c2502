/*
 * Shows a notice as a message box over the parent window, with any icon kind other than stop or
 * warning shown as information.
 */
#include "app/ui/NoticeBoxes.h"

#include <string>

#include "platform/ui/MessageBox.h"

void CNoticeBoxes::ShowNotice(int32_t stringId, ENoticeIcon icon) {
  const EMessageIcon shown = icon == ENoticeIcon::kStop      ? EMessageIcon::kStop
                             : icon == ENoticeIcon::kWarning ? EMessageIcon::kExclamation
                                                             : EMessageIcon::kInformation;
  (void)ShowMessageId(stringId, shown, EMessageButtons::kOk, std::string(), m_parent);  // OK is its only answer
}
