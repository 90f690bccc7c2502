// The clean-up of a score after a recognition run: every part is indexed and
// completed, its column times are brought up to date and its pages are laid
// out again; then, without undo, its spacing and clefs are tidied.

#include "app/progress/JobProgress.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "notation/GuitarChordChunk.h"

void CScore::FinishRecognition(uint32_t value, CJobProgress progress) {
  IndexParts();
  {
    CProgressStage stage(progress, GetPartCount());
    for (int i = 0; i < GetPartCount(); ++i) {
      GetPartAt(i)->CompleteRecognizedContent(value, progress);
      stage.Step();
    }
  }
  UpdateAllSystemManagers();
  RebuildPages(nullptr);
  // Applied at once and recorded nowhere: the score has no history yet.
  CEditTransaction transaction(m_document, nullptr, GetIdCounter());
  transaction.SetScoreOverride(this);
  CEditLevel level(transaction, 0);
  UniformLineSpacing(transaction);
  RemoveUselessClefs(transaction, CJobProgress());
  CopyFirstMeasureSpacing(transaction);
  DefaultTempoFromTimeSignature(transaction);
  // A score without guitar chords has nothing to align, which is no failure.
  (void)AlignSymbols(transaction, CGuitarChordChunk::kTag, false);
}
