#pragma once
// A page of the options dialog: its title and its group boxes in declaration
// order.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/settings/PropertyGridGroup.h"

class CPropertySet;

class CPropertyGridPage {
 public:
  CPropertyGridPage() = default;
  CPropertyGridPage(CPropertySet* set, int32_t title) : m_set(set), m_title(title) {}

  CPropertySet* GetSet() const { return m_set; }
  // A string id.
  int32_t GetTitle() const { return m_title; }
  const std::vector<std::unique_ptr<CPropertyGridGroup>>& GetGroups() const { return m_groups; }
  CPropertyGridGroup* AddGroup(int32_t title, const TControlRect& rect) {
    return m_groups.emplace_back(std::make_unique<CPropertyGridGroup>(this, title, rect)).get();
  }

 private:
  CPropertySet* m_set = nullptr;
  int32_t m_title = 0;
  std::vector<std::unique_ptr<CPropertyGridGroup>> m_groups;
};
