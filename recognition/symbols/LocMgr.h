#pragma once
// The base of the localiser managers: one manager a symbol kind, holding the
// symbols of that kind found on the current page until they are erased from
// the working mask, emitted into the page builder stave by stave, and cleared
// for the next page. Derived managers append their own fields to the item
// record and replace the emission and erasure.

#include <memory>
#include <vector>

#include "recognition/page/LocRect.h"
#include "recognition/page/WinRect.h"

class CLocPage;
class CLocPageMask;
class CScoreCursor;

class CLocMgr {
 public:
  // The head of every item record: the page-wide stave and the symbol's box.
  struct TLocMgrData {
    TLocMgrData() = default;
    TLocMgrData(int s, const RECT& r) : stave(s), rect(r) {}
    virtual ~TLocMgrData() = default;
    int stave = 0;
    RECT rect;
  };

  explicit CLocMgr(CLocPage* page);
  virtual ~CLocMgr() = default;
  CLocMgr(const CLocMgr&) = delete;
  CLocMgr& operator=(const CLocMgr&) = delete;

  // Negative when item i sorts before item j: a lower stave, or the same
  // stave and a greater left edge. Bad indices throw std::invalid_argument.
  virtual int CompareItems(int i, int j) const;
  virtual void SwapItems(int i, int j);
  virtual int GetCount() const;
  // Item i into the page builder, whose slot already holds the item's stave.
  virtual void EmitItem(int i, CScoreCursor* cursor, int slot);
  virtual void Clear();
  virtual void Sort();
  // Sorted by the base order whatever the manager's own Sort does, then item
  // by item, the stave selected in the slot at every change of stave.
  virtual void EmitAll(CScoreCursor* cursor, int slot);
  virtual void EraseFromMask(CLocPageMask& mask);
  // The largest overlap area of the rectangle with an item; 0 for none.
  virtual int GetMaxOverlapArea(const TLocRect& rect) const;
  int GetMaxExtent(const TLocRect& rect) const { return GetMaxOverlapArea(rect); }

  void SelectionSort();
  // Throws CLocExc_BadNum carrying n when n is no item's index.
  TLocMgrData* GetItem(int n) const;
  // The item is freed and the later ones move down by one.
  void RemoveItem(int n);
  // An item of stave and rectangle with one value (clef code, measure count,
  // jump letter, repeat kind or digit).
  void AddItem(int stave, const RECT& rect, int value);
  void AddRectItem(int stave, const RECT& rect);
  // True when r overlaps an item's rectangle in both directions; touching
  // edges do not count.
  bool OverlapsAnyItem(const RECT& r) const;

  CLocPage* GetPage() const { return m_page; }

 protected:
  TLocMgrData& Append(std::unique_ptr<TLocMgrData> item);
  TLocMgrData& At(int i) const;

 private:
  std::vector<std::unique_ptr<TLocMgrData>> m_items;
  CLocPage* m_page;
};

// An item of the managers whose records carry one int after the head.
struct TLocMgrValueData : CLocMgr::TLocMgrData {
  TLocMgrValueData(int s, const RECT& r, int v) : TLocMgrData(s, r), value(v) {}
  int value = 0;
};

// The value of item i of a manager whose items carry one.
inline int LocMgrValueOf(const CLocMgr& manager, int i) {
  return static_cast<const TLocMgrValueData*>(manager.GetItem(i))->value;
}
