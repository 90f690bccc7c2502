/*
 * Owns the symbols of one kind as heap records behind pointers, orders them and answers overlap
 * queries about their boxes. Sorting swaps the pointers and not the records, so a reference to a
 * record holds until its item is removed or the list cleared.
 */
#include "recognition/symbols/LocMgr.h"

#include <algorithm>
#include <stdexcept>

#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPageMask.h"

// The qualified call names the base version, the only one that can run while the derived part is
// not yet built.
CLocMgr::CLocMgr(CLocPage* page) : m_page(page) { CLocMgr::Clear(); }

CLocMgr::TLocMgrData& CLocMgr::At(int i) const {
  // Slot operations are handed indices of their own loops; a bad one is a
  // misuse, not a localiser failure.
  if (i < 0 || i >= static_cast<int>(m_items.size())) throw std::invalid_argument("item index");
  return *m_items[static_cast<size_t>(i)];
}

CLocMgr::TLocMgrData& CLocMgr::Append(std::unique_ptr<TLocMgrData> item) {
  m_items.push_back(std::move(item));
  return *m_items.back();
}

int CLocMgr::CompareItems(int i, int j) const {
  const TLocMgrData& a = At(i);
  const TLocMgrData& b = At(j);
  if (a.stave < b.stave || (a.stave == b.stave && a.rect.left > b.rect.left)) return -1;
  if (a.stave == b.stave) return 0;
  return a.rect.left == b.rect.left ? 0 : 1;
}

void CLocMgr::SwapItems(int i, int j) {
  // Called only for their range checks, which throw before anything is swapped.
  At(i), At(j);
  std::swap(m_items[static_cast<size_t>(i)], m_items[static_cast<size_t>(j)]);
}

int CLocMgr::GetCount() const { return static_cast<int>(m_items.size()); }

void CLocMgr::Clear() {
  m_items.clear();
  m_items.shrink_to_fit();
}

void CLocMgr::Sort() { SelectionSort(); }

void CLocMgr::SelectionSort() {
  const int n = GetCount();
  for (int i = 0; i < n - 1; ++i) {
    int m = i;
    for (int j = i + 1; j < n; ++j) {
      // Only a negative result counts, so among equals the first one found is kept. Comparison and
      // swap are both virtual, and a derived manager can change either.
      if (CompareItems(j, m) < 0) m = j;
    }
    if (m != i) SwapItems(m, i);
  }
}

void CLocMgr::EraseFromMask(CLocPageMask& mask) {
  for (const auto& item : m_items) mask.EraseRect(item->rect);
}

int CLocMgr::GetMaxOverlapArea(const TLocRect& rect) const {
  int best = 0;
  for (const auto& item : m_items) {
    const RECT& r = item->rect;
    best = std::max(best, RectIntersectionArea(rect, RectToOriginSize(r.left, r.top, r.right, r.bottom)));
  }
  return best;
}

CLocMgr::TLocMgrData* CLocMgr::GetItem(int n) const {
  if (n < 0 || n >= GetCount()) throw CLocExc_BadNum(n);
  return m_items[static_cast<size_t>(n)].get();
}

void CLocMgr::RemoveItem(int n) {
  if (n < 0 || n >= GetCount()) throw CLocExc_BadNum(n);
  // Destroys the record as well, so a pointer got earlier from GetItem for this item dangles
  // afterwards.
  m_items.erase(m_items.begin() + n);
}

void CLocMgr::AddItem(int stave, const RECT& rect, int value) {
  Append(std::make_unique<TLocMgrValueData>(stave, rect, value));
}

void CLocMgr::AddRectItem(int stave, const RECT& rect) { Append(std::make_unique<TLocMgrData>(stave, rect)); }

bool CLocMgr::OverlapsAnyItem(const RECT& r) const {
  return std::any_of(m_items.begin(), m_items.end(), [&r](const auto& item) {
    const RECT& a = item->rect;
    return a.left < r.right && r.left < a.right && a.top < r.bottom && r.top < a.bottom;
  });
}
