#include "editing/controller/ScoreViewServices.h"

#include "app/document/ToolTable.h"

void IScoreViewServices::SelectTool(int toolId) {
  if (CToolTable* tools = GetToolTable()) (void)tools->Toggle(toolId);  // an id that is no tool changes nothing
}
