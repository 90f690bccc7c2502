// The note preview of the playback window: one note sounds while the user
// edits, until its duration has passed or, held, until the next preview.

#include "midi/Midi.h"
#include "midi/MidiDurationEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiNote.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackEngine.h"
#include "playback/TimerLibraryBinding.h"

namespace {

// Without a player: 120 ticks a quarter at 500000 microseconds a quarter.
constexpr int64_t kDefaultTempo = 500000;
constexpr int64_t kDefaultDivision = 120;

// The duration-end event of a duration event, or null.
CMidiDurationEndEvent* EndOf(CMidiTrackEvent* event) {
  auto* duration = dynamic_cast<CMidiDurationEvent*>(event);
  return duration ? duration->GetEndEvent() : nullptr;
}

}  // namespace

bool CMidiPlaybackWindow::StopNotePreview() {
  if (!m_audition) return true;
  AuditionOff(m_audition);
  m_audition = nullptr;
  return true;
}

void CMidiPlaybackWindow::StopPreviewOfModel(const CMidi* model) {
  const CMidiInstrument* instrument = m_previewNote ? m_previewNote->GetInstrument() : nullptr;
  // Only a preview that plays is stopped; none playing is nothing to stop.
  if (instrument && instrument->GetMidi() == model) (void)StopNotePreview();
}

void CMidiPlaybackWindow::ReleasePreviewInstrument() {
  if (!m_previewNote || !m_previewNote->GetInstrument()) return;
  CMidiInstrument* instrument = m_previewNote->GetInstrument();
  if (CPlaybackChannelAllocator* allocator = m_engine.GetPlaybackAllocator()) {
    if (CMidi* model = instrument->GetMidi()) {
      allocator->UnregisterMidi(model);
    } else {
      allocator->UnregisterInstrument(instrument);
    }
  }
  m_previewNote->SetInstrument(nullptr);
}

bool CMidiPlaybackWindow::PlayNotePreview(int32_t pitch, int32_t duration, CMidiInstrument* instrument, bool hold) {
  const bool stopped = StopNotePreview();
  if (duration <= 0 && !hold) return stopped;
  ReleasePreviewInstrument();
  m_previewNote = std::make_unique<CMidiNote>(~0u, pitch, kPreviewVelocity, 0, duration);
  if (instrument) {
    m_previewNote->SetInstrument(instrument);
    if (CPlaybackChannelAllocator* allocator = m_engine.GetPlaybackAllocator()) {
      if (CMidi* model = instrument->GetMidi()) {
        // An instrument without a free channel plays on the one it has.
        (void)allocator->RegisterMidi(model);
      } else {
        // An instrument without a free channel plays on the one it has.
        (void)allocator->RegisterInstrument(instrument);
      }
    }
  }
  m_previewNote->SetEndEvent(m_previewNote->NewEndEvent());
  return AuditionOn(m_previewNote.get(), hold) != 0;
}

int CMidiPlaybackWindow::AuditionOn(CMidiTrackEvent* event, bool hold) {
  if (m_audition) AuditionOff(m_audition);
  m_audition = event;
  if (!hold) {
    const auto* duration = dynamic_cast<const CMidiDurationEvent*>(event);
    const int64_t ticks = duration ? duration->GetLength() : 0;
    CMidi* model = m_player ? m_player->GetModel() : nullptr;
    SetPreviewTimer(model ? model->TicksToMilliseconds(ticks) : ticks * kDefaultTempo / kDefaultDivision / 1000);
  }
  int result = 1;
  for (int k = 1; k <= event->GetMessageCount(); ++k) {
    result = m_engine.GetLibrary().MidiMessage(event->GetShortMessage(k), OutputMask());
  }
  return result;
}

void CMidiPlaybackWindow::AuditionOff(CMidiTrackEvent* event) {
  KillPreviewTimer();
  CTimerLibraryBinding& library = m_engine.GetLibrary();
  if (CMidiDurationEndEvent* end = EndOf(event)) {
    for (int k = 1; k <= end->GetMessageCount(); ++k) library.MidiMessage(end->GetShortMessage(k), OutputMask());
  } else {
    for (int k = 1; k <= event->GetMessageCount(); ++k) library.MidiMessage(event->GetShortMessage(-k), OutputMask());
  }
  if (event == m_previewNote.get()) ReleasePreviewInstrument();
}

void CMidiPlaybackWindow::OnTimer(uint32_t id) {
  // A timer that was killed (a held preview has none) fires no more.
  if (id != kPreviewTimer || !m_timerDelay) return;
  KillPreviewTimer();
  if (!m_audition) return;
  AuditionOff(m_audition);
  m_audition = nullptr;
}

void CMidiPlaybackWindow::SetPreviewTimer(int64_t milliseconds) {
  m_timerDelay = milliseconds;
  m_timerDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  if (m_timerSink) m_timerSink(milliseconds);
}

void CMidiPlaybackWindow::KillPreviewTimer() {
  const bool running = m_timerDelay.has_value();
  m_timerDelay.reset();
  if (running && m_timerSink) m_timerSink(std::nullopt);
}
