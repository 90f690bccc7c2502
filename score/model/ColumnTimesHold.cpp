#include "score/model/ColumnTimesHold.h"

#include "score/model/System.h"
#include "score/model/SystemManager.h"

CColumnTimesHold::CColumnTimesHold(CSystemManager& grid) : m_grid(&grid) {
  for (int32_t i = 0; i < grid.GetSystemCount(); ++i) {
    if (CSystem* system = grid.GetSystem(i)) {
      system->HoldColumnTimes();
      m_held.insert(system);
    }
  }
}

CColumnTimesHold::CColumnTimesHold(CSystem& column) : m_column(&column) { column.HoldColumnTimes(); }

CColumnTimesHold::~CColumnTimesHold() {
  if (m_column) {
    m_column->ReleaseColumnTimes();
    return;
  }
  // Only bar columns still in the grid are released: one the build removed
  // went with its measures, and one it added was never held.
  for (int32_t i = 0; i < m_grid->GetSystemCount(); ++i) {
    CSystem* system = m_grid->GetSystem(i);
    if (system && m_held.contains(system)) system->ReleaseColumnTimes();
  }
}
