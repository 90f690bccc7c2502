// Stand-in for the ossia search of the measure scans: a function installed by
// the caller decides, and an accepted ossia is inserted as the real search
// will insert it.

#include "recognition/localise/LocPage.h"
#include "recognition/pipeline/MeasureSpan.h"
#include "recognition/pipeline/StaveTable.h"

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
  if (!g_check || staveIndex < 0 || staveIndex >= staves.count) return false;
  TStaveRecord ossia{};
  if (!g_check(span, staveIndex, ossia)) return false;
  ossia.ossiaMark = 1;
  ossia.groupFlags |= kGroupContinued;
  // A page holds no more staves than the table has records.
  if (!InsertStaveRecord(staves, staveIndex, ossia)) return false;
  staves.staves[staveIndex + 1].groupFlags |= kGroupContinues;
  ++counter;
  return true;
}
