#include "display/ui/EMFFrame.h"

#include "app/ui/ScoreDocument.h"
#include "display/ui/ScoreCanvas.h"

int CEMFFrame::OnCreateFrame() {
  auto* document = dynamic_cast<CScoreDocument*>(GetDocument());
  if (!document) return -1;
  m_canvas = new CScoreCanvas(this, *document);
  return 0;
}
