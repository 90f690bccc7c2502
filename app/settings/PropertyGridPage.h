#pragma once
// A page of the options dialog: its group boxes in declaration order.

#include <memory>
#include <vector>

#include "app/settings/PropertyGridGroup.h"

class CPropertyGridPage {
 public:
  const std::vector<std::unique_ptr<CPropertyGridGroup>>& GetGroups() const { return m_groups; }

 private:
  std::vector<std::unique_ptr<CPropertyGridGroup>> m_groups;
};
