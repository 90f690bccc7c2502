#pragma once
// The page's list of candidate regions: rectangles the signs pass leaves
// with a kind (the digit of a digit region), and the checks the extra rest
// pass asks of a candidate.

#include <cstddef>
#include <vector>

#include "recognition/page/LocRect.h"
#include "recognition/page/WinRect.h"

class CLocPage;

class CLocRegionList {
 public:
  struct TEntry {
    TLocRect rect;
    int kind = 0;
  };

  explicit CLocRegionList(CLocPage* page) : m_page(page) {}

  void Resize(int count) { m_entries.resize(static_cast<size_t>(count < 0 ? 0 : count)); }
  void Clear() { m_entries.clear(); }
  std::vector<TEntry>& Entries() { return m_entries; }

  // No clef, key or time signature of stave n overlaps the box's columns.
  bool IsClearOfSignatures(const RECT& box, int n) const;
  // Whether the extra rest pass may drop the candidate. It looks at the
  // page and the signatures but never lets a candidate go.
  bool CheckCandidate(const RECT& box, int n) const;

 private:
  CLocPage* m_page;
  std::vector<TEntry> m_entries;
};
