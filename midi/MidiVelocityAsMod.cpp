/*
 * Keeps one control event that carries the average velocity of a chord's notes as a modulation
 * value at the chord's tick. Apply creates the event on first need, then updates and moves the
 * same one, or deletes it when the chord no longer sounds.
 */
#include <cstdint>
#include <utility>

#include "midi/Midi.h"
#include "midi/MidiChordGroups.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "notation/DurationChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"

namespace {

constexpr int32_t kModulationController = 1;

}  // namespace

CMidiVelocityAsMod::~CMidiVelocityAsMod() { DeleteController(); }

void CMidiVelocityAsMod::ForgetGeneratedEvent(CMidiTrackEvent* event) {
  // Drops the pointer when the event goes by another route, so that DeleteController does not
  // touch it later.
  if (!m_busy && event == m_controller) m_controller = nullptr;
}

void CMidiVelocityAsMod::DeleteController() {
  m_busy = true;
  // The member is cleared before the event is detached, so a call arriving meanwhile finds no
  // controller.
  if (CMidiControlEvent* going = std::exchange(m_controller, nullptr)) {
    CMidiMeasure* measure = going->GetMeasure();
    // The event is deleted here only when it has no measure or the detach fails.
    if (!measure || !going->DetachFromMeasure(measure, true)) delete going;
  }
  m_busy = false;
}

void CMidiVelocityAsMod::Apply(CMidiMeasure* measure) {
  (void)measure;
  const CMeasure* scoreMeasure = m_chunk ? m_chunk->GetMeasure() : nullptr;
  CMidiMeasure* own = scoreMeasure ? scoreMeasure->GetMidiMeasure() : nullptr;
  const CVerticalEventChunk* column = m_chunk ? m_chunk->GetColumn() : nullptr;
  const auto* chord = dynamic_cast<const CStemChunk*>(m_chunk);
  CMidiTrack* track = own ? own->GetTrack() : nullptr;
  CMidi* root = track && track->GetPart() ? track->GetPart()->GetMidi() : nullptr;
  if (!m_chunk->IsSounding() || !own || !own->GetSystem() || !column || !chord || chord->GetHeads().empty() ||
      !root) {
    DeleteController();
    return;
  }
  int64_t sum = 0;
  int64_t count = 0;
  for (const CNoteChunk* head : chord->GetHeads()) {
    // Heads without a MIDI note count in neither the sum nor the divisor.
    if (const auto* note = dynamic_cast<const CMidiNote*>(head->GetMidiObject())) {
      sum += note->GetVelocity();
      ++count;
    }
  }
  const auto* firstNote = dynamic_cast<const CMidiNote*>(chord->GetHeads().front()->GetMidiObject());
  if (!m_controller) {
    m_controller = new CMidiControlEvent(root->NewObjectId());
    m_controller->SetGenerator(this);
  }
  const int64_t average = count > 0 ? sum / count : 0;
  // Multiplying before dividing keeps the precision: an average of 64 gives 8191, and 127 gives
  // 16255.
  m_controller->SetControllerValue(kModulationController, static_cast<int32_t>(average * 16383 / 128));
  track->MoveEventToTick(m_controller, own->GetSystem()->GetStartTick() + own->ScoreUnitsToTicks(column->GetTime()),
                     false);
  if (firstNote) m_controller->SetInstrument(firstNote->GetInstrument());
}
