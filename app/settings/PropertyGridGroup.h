#pragma once
// A group box of the options dialog: its title, where it stands on its page,
// and the items declared while it was current.

#include <cstdint>
#include <map>

#include "app/settings/PropertyControl.h"

class CPropertyGridPage;
class CPropertyItem;

class CPropertyGridGroup {
 public:
  CPropertyGridGroup() = default;
  CPropertyGridGroup(CPropertyGridPage* page, int32_t title, const TControlRect& rect)
      : m_page(page), m_title(title), m_rect(rect) {}

  // Enters the item under its id unless the id is already there (the earlier
  // item stays). The group does not own its items.
  bool AddItem(CPropertyItem* item);
  const std::map<int32_t, CPropertyItem*>& GetItems() const { return m_items; }

  CPropertyGridPage* GetPage() const { return m_page; }
  // A string id.
  int32_t GetTitle() const { return m_title; }
  const TControlRect& GetRect() const { return m_rect; }

 private:
  CPropertyGridPage* m_page = nullptr;
  int32_t m_title = 0;
  TControlRect m_rect;
  std::map<int32_t, CPropertyItem*> m_items;
};
