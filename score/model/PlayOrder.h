#pragma once
// The play order of a part: the bar columns as they are performed, one entry
// for each time a column is played.

#include <cstdint>
#include <vector>

class CSystem;

struct TPlayOrderEntry {
  int32_t ColumnIndex = 0;
  CSystem* Column = nullptr;
  // How many times the column came earlier in the same play order.
  int32_t Pass = 0;
};

class TPlayOrder {
 public:
  TPlayOrder() { m_entries.reserve(100); }

  bool IsEmpty() const { return m_entries.empty(); }
  int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
  const TPlayOrderEntry& At(int32_t index) const { return m_entries[static_cast<size_t>(index)]; }
  void Add(const TPlayOrderEntry& entry) { m_entries.push_back(entry); }
  void Clear() { m_entries.clear(); }

 private:
  std::vector<TPlayOrderEntry> m_entries;
};
