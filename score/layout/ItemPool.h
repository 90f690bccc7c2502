#pragma once
// A pool of fixed-size layout items: an array plus a stack of free indices.
// Holders keep indices, never pointers, since the array moves when it grows.

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class CItemPool {
 public:
  static constexpr int32_t kGrowBy = 1000;

  // Pops a free index, growing the array first when none is free. The item
  // is handed out cleared, with its pool and index set.
  int32_t Take() {
    if (m_free.empty()) Grow();
    const int32_t index = m_free.back();
    m_free.pop_back();
    T& item = m_items[static_cast<size_t>(index)];
    item = T{};
    item.pool = this;
    item.index = index;
    return index;
  }
  // Clears the item and returns its index to the free stack; an index that is
  // already free is left alone.
  void Free(int32_t index) {
    if (!IsInUse(index)) return;
    m_items[static_cast<size_t>(index)] = T{};
    m_free.push_back(index);
  }
  bool IsInUse(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_items.size() && m_items[static_cast<size_t>(index)].pool;
  }
  // Null for an index that is out of range or free.
  T* Get(int32_t index) { return IsInUse(index) ? &m_items[static_cast<size_t>(index)] : nullptr; }
  const T* Get(int32_t index) const { return IsInUse(index) ? &m_items[static_cast<size_t>(index)] : nullptr; }
  int32_t GetCapacity() const { return static_cast<int32_t>(m_items.size()); }
  int32_t CountFree() const { return static_cast<int32_t>(m_free.size()); }

 private:
  void Grow() {
    const auto first = static_cast<int32_t>(m_items.size());
    m_items.resize(m_items.size() + kGrowBy);
    // Lowest index on top, so items are handed out in array order.
    for (int32_t i = first + kGrowBy - 1; i >= first; --i) m_free.push_back(i);
  }

  std::vector<T> m_items;
  std::vector<int32_t> m_free;
};

// Releases every item of a list and returns it to the pool. Releasing an item
// may take it out of the list it came from: the list is emptied first and
// walked as a copy.
template <typename Pool>
void ReleaseItems(Pool* pool, std::vector<int32_t>& list) {
  std::vector<int32_t> indices;
  indices.swap(list);
  if (!pool) return;
  for (int32_t index : indices) {
    if (auto* item = pool->Get(index)) {
      if constexpr (requires { item->Release(); }) item->Release();
      pool->Free(index);
    }
  }
}
