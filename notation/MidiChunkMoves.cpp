// A MIDI event chunk moved from the MIDI side: to another bar and time.

#include "midi/MidiMeasure.h"
#include "midi/MidiSystem.h"
#include "notation/MidiChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

void CMidiChunk::MoveTo(CEditTransaction& transaction, CMidiSystem* bar, int32_t time) {
  CMeasure* measure = GetMeasure();
  if (!measure) return;
  const CMidiMeasure* twin = measure->GetMidiMeasure();
  // Without a twin or a bar the chunk stays in its measure, and only its time can change.
  if (twin && bar && twin->GetSystem() != bar) {
    const CSystem* column = bar->GetScoreSystem();
    CStaff* staff = measure->GetStaff();
    CMeasure* target = column && staff ? staff->GetMeasure(column->GetIndex()) : nullptr;
    // Giving up here leaves the time alone too, so the chunk never takes a time meant for a bar it
    // could not enter.
    if (!target) return;
    ChangeMeasure(transaction, target);
  }
  if (time == m_data.time) return;
  TMidiChunkData changed = m_data;
  changed.time = time;
  ChangeData(transaction, changed);
}
