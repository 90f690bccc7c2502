// The system a stave belongs to, as the page builder grouped the staves.

#include "recognition/emission/ScoreCursor.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"

int CLocStave::GetSystemIndex() const {
  const CScoreCursor* cursor = m_page ? m_page->GetPageBuilder() : nullptr;
  return cursor ? cursor->GetSystemOfStave(m_number) : -1;
}
