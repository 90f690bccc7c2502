#include "editing/undo/CommandFlush.h"

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/MidiAtomOperation.h"
#include "editing/undo/MultiOperation.h"
#include "editing/undo/ScoreAtomOperation.h"
#include "midi/Midi.h"
#include "midi/MidiBuilder.h"
#include "notation/ClefChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

// Each bar starts with the clef in force where the bar before it ends (a
// bar brought back by an undo links the one it had), then lays out its
// accidentals and times.
void LayOutStaff(CStaff& staff) {
  CClefChunk* clef = nullptr;
  bool notesMade = false;
  for (int32_t m = 0; m < staff.GetMeasureCount(); ++m) {
    CMeasure* measure = staff.GetMeasure(m);
    if (!measure) continue;
    clef = measure->SetStartClef(clef ? clef : measure->GetStartClef());
    measure->UpdateColumnTimes(false);
    // A chord moved here from another bar, or made again by an undo, sounds
    // here.
    notesMade = SyncMeasureNotes(measure) || notesMade;
  }
  staff.FixSpanLinks();
  if (notesMade) staff.UpdateSpanMidiTwins();
}

}  // namespace

void CCommandMarks::Take(const COperation& operation) {
  if (const auto* group = dynamic_cast<const CMultiOperation*>(&operation)) {
    for (std::size_t i = 0; i < group->GetChildCount(); ++i) Take(group->GetChild(i));
    return;
  }
  if (dynamic_cast<const CMidiAtomOperation*>(&operation)) return;
  const auto* atom = dynamic_cast<const CScoreAtomOperation*>(&operation);
  if (!atom) {
    // A step of another kind may change anything of the score.
    m_all = true;
    return;
  }
  // A bar's rhythm check marks every bar of its column, so the staves of a
  // part are laid out together.
  if (const uint32_t part = atom->GetPathIds()[kPathPart]; part != 0) {
    m_parts.insert(part);
  } else {
    m_all = true;
  }
}

bool CCommandMarks::Covers(const CPart& part) const { return m_all || m_parts.contains(part.GetId()); }

void FlushAtCommandEnd(CVarentolio4Doc* document, const CCommandMarks& marks) {
  CScore* score = document ? document->GetScore() : nullptr;
  for (int p = 0; score && !marks.IsEmpty() && p < score->GetPartCount(); ++p) {
    CPart* part = score->GetPartAt(p);
    CSystemManager* grid = part && marks.Covers(*part) ? part->GetGrid() : nullptr;
    for (int32_t s = 0; grid && s < grid->GetStaffCount(); ++s) {
      if (CStaff* staff = grid->GetStaff(s)) LayOutStaff(*staff);
    }
  }
  CMidi* midi = document ? document->GetMidi() : nullptr;
  if (!midi) return;
  // After the layout: a head's pitch follows the clef and key its bar starts
  // with. The bars the command queued are rebuilt there too, each once.
  FlushDeferredHeadTwins(midi);
  midi->FlushAllPendingUpdates(true);
  // The order is derived from the instruments; a lazy sort on some later
  // read would reorder a state the history already described.
  (void)midi->CheckInstrumentChannels();
}

void DeferTwinsToCommandEnd(CVarentolio4Doc* document) { BeginDeferredHeadTwins(document ? document->GetMidi() : nullptr); }

void FlushDeferredTwins(CVarentolio4Doc* document) { FlushDeferredHeadTwins(document ? document->GetMidi() : nullptr); }
