// The ossia check of the measure scans: the measure is searched for a short
// stave above it, and an ossia found is inserted into the stave table before
// the stave it belongs to. Tests may install a check of their own in place of
// the search, to place an ossia wherever they need one.

#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/systems/MeasureSpan.h"
#include "recognition/systems/OssiaSearch.h"

namespace {

OssiaCheckFunction g_check;

}  // namespace

OssiaCheckFunction SetOssiaCheck(OssiaCheckFunction check) {
  OssiaCheckFunction previous = std::move(g_check);
  g_check = std::move(check);
  return previous;
}

bool CLocPage::InsertOssiaStave(TStaffLines* workLines, const TMeasureSpan& span, int32_t staveIndex,
                               int32_t& counter, TStaveTable& staves, int32_t flag) {
  (void)workLines;
  (void)flag;
  if (staveIndex < 0 || staveIndex >= staves.count) return false;
  TStaveRecord ossia{};
  const bool found =
      g_check ? g_check(span, staveIndex, ossia)
              : m_page && FindOssiaAbove(*m_page, GetPageWidth(), GetPageHeight(), span, staves, staveIndex, ossia);
  if (!found) return false;
  ossia.ossiaMark = 1;
  ossia.groupFlags |= kGroupContinued;
  // A page holds no more staves than the table has records.
  if (!InsertStaveRecord(staves, staveIndex, ossia)) return false;
  staves.staves[staveIndex + 1].groupFlags |= kGroupContinues;
  ++counter;
  return true;
}
