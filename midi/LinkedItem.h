#pragma once
// An intrusive doubly linked list: the bars of a part and the measures of a
// track carry their own links. The list owns nothing; its owner deletes the
// items.

#include <cstdint>

class ILinkedItem {
 public:
  ILinkedItem() = default;
  ILinkedItem(const ILinkedItem&) = delete;
  ILinkedItem& operator=(const ILinkedItem&) = delete;
  virtual ~ILinkedItem() = default;

  ILinkedItem* GetNextItem() const { return m_next; }
  ILinkedItem* GetPrevItem() const { return m_prev; }

 private:
  template <class T>
  friend class TLinkedList;
  ILinkedItem* m_next = nullptr;
  ILinkedItem* m_prev = nullptr;
};

template <class T>
class TLinkedList {
 public:
  T* GetFirst() const { return Cast(m_first); }
  T* GetLast() const { return Cast(m_last); }
  int32_t GetCount() const { return m_count; }
  static T* Next(const T* item) { return item ? Cast(item->GetNextItem()) : nullptr; }
  static T* Prev(const T* item) { return item ? Cast(item->GetPrevItem()) : nullptr; }

  // At the end when before is null.
  void InsertBefore(T* item, T* before) {
    ILinkedItem* node = item;
    ILinkedItem* next = before;
    ILinkedItem* prev = next ? next->m_prev : m_last;
    node->m_next = next;
    node->m_prev = prev;
    (prev ? prev->m_next : m_first) = node;
    (next ? next->m_prev : m_last) = node;
    ++m_count;
  }
  // At the end for a negative index or one at or beyond the count.
  void InsertAt(int32_t index, T* item) { InsertBefore(item, index < 0 ? nullptr : At(index)); }
  void Unlink(T* item) {
    ILinkedItem* node = item;
    (node->m_prev ? node->m_prev->m_next : m_first) = node->m_next;
    (node->m_next ? node->m_next->m_prev : m_last) = node->m_prev;
    node->m_next = nullptr;
    node->m_prev = nullptr;
    --m_count;
  }
  // Walks from the nearer end, so that the items at the end, where lists
  // grow, are found at once; null beyond the end or for a negative index.
  T* At(int32_t index) const {
    if (index < 0 || index >= m_count) return nullptr;
    if (index >= m_count / 2) {
      ILinkedItem* item = m_last;
      for (int32_t steps = m_count - 1 - index; item && steps > 0; --steps) item = item->m_prev;
      return item ? Cast(item) : nullptr;
    }
    T* item = GetFirst();
    while (item && index-- > 0) item = Next(item);
    return item;
  }
  int32_t IndexOf(const T* item) const {
    int32_t index = 0;
    for (T* walk = GetFirst(); walk; walk = Next(walk), ++index) {
      if (walk == item) return index;
    }
    return -1;
  }

 private:
  static T* Cast(ILinkedItem* item) { return static_cast<T*>(item); }

  ILinkedItem* m_first = nullptr;
  ILinkedItem* m_last = nullptr;
  int32_t m_count = 0;
};
