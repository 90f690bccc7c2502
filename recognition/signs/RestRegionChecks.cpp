#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRegionList.h"

namespace {

bool RegionOverlapsColumns(const CLocMgr& manager, const RECT& box, int n) {
  for (int i = 0; i < manager.GetCount(); ++i) {
    const CLocMgr::TLocMgrData& item = *manager.GetItem(i);
    if (item.stave == n && item.rect.left < box.right && box.left < item.rect.right) return true;
  }
  return false;
}

}  // namespace

bool CLocRegionList::IsClearOfSignatures(const RECT& box, int n) const {
  if (!m_page) return true;
  for (const CLocMgr* manager : {static_cast<const CLocMgr*>(&m_page->clefs), static_cast<const CLocMgr*>(&m_page->keySigns),
                                 static_cast<const CLocMgr*>(&m_page->timeSigns)}) {
    if (RegionOverlapsColumns(*manager, box, n)) return false;
  }
  return true;
}

bool CLocRegionList::CheckCandidate(const RECT& box, int n) const {
  if (!m_page || !m_page->IsRectInPage(RectToOriginSize(box.left, box.top, box.right, box.bottom))) return false;
  if (n >= 0 && n < m_page->GetStaveCount()) IsClearOfSignatures(box, n);
  // What a candidate clear of the signatures should answer is not settled;
  // until it is, the extra rest pass drops nothing.
  return false;
}
