#include "display/ui/EMFFrame.h"

#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"

int CEMFFrame::OnCreateFrame() {
  auto* view = dynamic_cast<CVarentolio4View*>(GetView());
  if (!view) return -1;
  m_viewWindow = new CScoreViewWindow(this, *view);
  return 0;
}
