// Part-wide settings that a staff hands to each of its measures.

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/MidiEventChunks.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

// Hands tempo, dynamics and duration settings to each measure in turn, passing over null entries;
// what changes inside a measure is decided there. Pan is the exception: it is written as one
// control event per voice, all in the first measure.
constexpr int32_t kPanController = 10;

}  // namespace

bool CStaff::CompressTempoMarks(CEditTransaction& transaction, double factor) {
  bool changed = false;
  for (CMeasure* measure : m_measures) {
    // Each measure is called even after one has reported a change; the result only says whether at
    // least one did.
    if (measure && measure->CompressTempoMarks(transaction, factor)) changed = true;
  }
  return changed;
}

void CStaff::SetDynamicsVolumes(CEditTransaction& transaction, int32_t volume, int32_t level) {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->SetDynamicsVolumes(transaction, volume, level);
  }
}

void CStaff::SetTempoSymbols(CEditTransaction& transaction, int32_t tempo, int32_t word) {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->SetTempoSymbols(transaction, tempo, word);
  }
}

void CStaff::SetDurationParams(CEditTransaction& transaction, int index, int32_t value, bool chords, bool rests) {
  for (CMeasure* measure : m_measures) {
    if (measure) measure->SetDurationParams(transaction, index, value, chords, rests);
  }
}

void CStaff::InsertPanEvents(CEditTransaction& transaction, int32_t pan) {
  CEditLevel level(transaction, cmd::kStepChangeControllerValue);
  CMeasure* first = GetFirstMeasure();
  if (!first) return;
  // The low seven bits of pan become the upper half of a 14-bit value: 64 gives 8192 and 127 gives
  // 16256. Higher bits are cut off, so 128 gives 0.
  const int32_t value = (pan & 0x7f) << 7;
  for (int32_t voice = 0; voice < kVoices; ++voice) {
    // Each voice has its own level inside the outer one, which holds all the insertions together.
    CEditLevel step(transaction, 0);
    const uint32_t id = NewObjectId(transaction, m_manager ? m_manager->GetIdCounter() : nullptr);
    // The event is found again by its controller; the pointer is not needed here.
    (void)InsertControlEvent(transaction, first, id, 0, voice, kPanController, value);
  }
}
