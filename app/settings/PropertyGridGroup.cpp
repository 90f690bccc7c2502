/*
 * Files an item under its own id, so the pointer must not be null.
 */
#include "app/settings/PropertyGridGroup.h"

#include "app/settings/PropertyItem.h"

bool CPropertyGridGroup::AddItem(CPropertyItem* item) { return m_items.emplace(item->GetId(), item).second; }
