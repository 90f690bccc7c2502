#include "editing/undo/CommandFlush.h"

#include "app/document/Varentolio4Doc.h"
#include "midi/Midi.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

void FlushAtCommandEnd(CVarentolio4Doc* document) {
  if (CScore* score = document ? document->GetScore() : nullptr) {
    for (int p = 0; p < score->GetPartCount(); ++p) {
      CSystemManager* grid = score->GetPartAt(p)->GetGrid();
      for (int32_t s = 0; grid && s < grid->GetStaffCount(); ++s) {
        CStaff* staff = grid->GetStaff(s);
        for (int32_t m = 0; staff && m < staff->GetMeasureCount(); ++m) {
          if (CMeasure* measure = staff->GetMeasure(m)) measure->UpdateColumnTimes(false);
        }
        if (staff) staff->FixSpanLinks();
      }
    }
  }
  CMidi* midi = document ? document->GetMidi() : nullptr;
  if (!midi) return;
  midi->FlushAllPendingUpdates(true);
  // The order is derived from the instruments; a lazy sort on some later
  // read would reorder a state the history already described.
  (void)midi->CheckInstrumentChannels();
}
