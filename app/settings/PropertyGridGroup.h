#pragma once
// A group box of the options dialog: the items declared while it was current.

#include <cstdint>
#include <map>

class CPropertyItem;

class CPropertyGridGroup {
 public:
  // Enters the item under its id unless the id is already there (the earlier
  // item stays). The group does not own its items.
  bool AddItem(CPropertyItem* item);
  const std::map<int32_t, CPropertyItem*>& GetItems() const { return m_items; }

 private:
  std::map<int32_t, CPropertyItem*> m_items;
};
