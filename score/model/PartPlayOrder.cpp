#include "score/model/Part.h"
#include "score/model/PlayOrder.h"
#include "score/model/SystemManager.h"

// Repeats, endings and jumps are not written out yet: every column is played
// once, in grid order.
void CPart::BuildPlayOrder(TPlayOrder& order) const {
  order.Clear();
  const CSystemManager* grid = GetGrid();
  for (int32_t i = 0; grid && i < grid->GetSystemCount(); ++i) order.Add({i, grid->GetSystem(i), 0});
}
