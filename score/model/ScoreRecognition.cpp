// The clean-up of a score after a recognition run. The completion of each
// recognised part (percussion and tablature staves, signature-only columns,
// instrument templates) is not made yet: every part is indexed, its column
// times are brought up to date and its pages are laid out again.

#include "app/progress/JobProgress.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

void CScore::FinishRecognition(uint32_t value, CJobProgress progress) {
  // The value belongs to the completion of the parts, which reads nothing of it.
  (void)value;
  IndexParts();
  {
    CProgressStage stage(progress, GetPartCount());
    for (int i = 0; i < GetPartCount(); ++i) stage.Step();
  }
  UpdateAllSystemManagers();
  RebuildPages(nullptr);
  // Applied at once and recorded nowhere: the score has no history yet.
  CEditTransaction transaction(m_document, nullptr, GetIdCounter());
  transaction.SetScoreOverride(this);
  CEditLevel level(transaction, 0);
  DefaultTempoFromTimeSignature(&transaction);
}
