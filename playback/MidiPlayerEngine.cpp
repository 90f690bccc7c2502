/*
 * Maps a part's model time to play time and back through its play order, moves the play position
 * and sets the tempo. Moves by tick or by bar end in Seek, which stops a running play, sets the
 * position and starts again; a scrub steps the feeder and the library's clock without a stop.
 * SetPlayTime fills the part times and ends that later clock ticks advance and check. In follow
 * mode and while recording no play order is used, so play time equals model time. A tempo set by
 * hand is carried over a seek.
 */
#include "playback/MidiPlayerEngine.h"

#include <algorithm>

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "playback/MidiEventFeeder.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackConsoleLink.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackNotices.h"
#include "playback/PlayHints.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/playorder/PlayOrder.h"

namespace {

// The score measure a MIDI measure plays: its own twin, else the measure of
// the track's staff in the bar's column.
const CMeasure* ScoreMeasureOf(const CMidiMeasure& measure) {
  if (const CMeasure* twin = measure.GetScoreMeasure()) return twin;
  const CStaff* staff = measure.GetTrack() ? measure.GetTrack()->GetScoreStaff() : nullptr;
  const CSystem* column = measure.GetSystem() ? measure.GetSystem()->GetScoreSystem() : nullptr;
  return staff && column ? staff->GetMeasure(column->GetIndex()) : nullptr;
}

}  // namespace

CMidiPlayerEngine::CMidiPlayerEngine(CMidi* model, CPlaybackEngine* engine)
    : m_model(model), m_engine(engine), m_feeder(std::make_unique<CMidiEventFeeder>(this, engine->GetLibrary())) {}

CMidiPlayerEngine::~CMidiPlayerEngine() {
  // The window must never keep a player that is gone.
  if (CMidiPlaybackWindow* window = Window(false)) window->LetGo(this);
}

void CMidiPlayerEngine::Prepare() {
  m_prepared = true;
  Rewind();
  // An instrument without a free channel plays on the one it has.
  if (m_model) (void)m_model->CheckInstrumentChannels();
}

// Made once and then kept; StartRecording refuses until this has run.
void CMidiPlayerEngine::BuildEventList() {
  if (!m_recorder) m_recorder = std::make_unique<CMidiRecorder>(this, m_engine->GetLibrary());
}

// A stop alone leaves m_rewound at 0 and so reads as a pause; an end of the piece sets it to 1
// first.
bool CMidiPlayerEngine::IsPaused() const { return !m_rewound && !IsPlayingNow(); }

CMidiPlaybackWindow* CMidiPlayerEngine::Window(bool create) const { return m_engine->GetWindow(create); }

bool CMidiPlayerEngine::IsPlayingNow() const {
  const CMidiPlaybackWindow* window = Window(false);
  return window && window->IsPlayingFor(this);
}

CMidiPart* CMidiPlayerEngine::PartAt(int p) const { return m_model ? m_model->GetPart(p) : nullptr; }

// Builds a new order on each call, so a caller that needs several lookups should hold on to the
// result.
std::unique_ptr<TPlayOrder> CMidiPlayerEngine::OrderOf(int p) const {
  if (m_followMode || m_recording) return nullptr;
  const CMidiPart* part = PartAt(p);
  return part ? part->BuildPlayOrder() : nullptr;
}

// Bar start and entry start shift the tick: with the bar at 1920 and its entry at play tick 5760,
// model tick 2000 becomes 5760 + 2000 - 1920 = 5840. Negative ticks, such as the -1 of an unset
// position, and bars the order does not play give 0.
int32_t CMidiPlayerEngine::ModelToPlayTime(int p, int32_t t) const {
  if (t < 0) return 0;
  const std::unique_ptr<TPlayOrder> order = OrderOf(p);
  if (!order) return t;
  const CMidiSystem* bar = PartAt(p)->FindSystemAtTick(t, false);
  const int32_t entry = bar ? order->FindColumn(bar->GetScoreSystem(), true, true) : -1;
  if (entry < 0) return 0;
  return order->StartTick(entry) + t - bar->GetStartTick();
}

// The reverse shift: play tick 5840 in an entry that starts at 5760 and plays the bar at 1920
// gives 2000. A repeated bar has several entries, so different play times can give the same model
// time.
int32_t CMidiPlayerEngine::PlayToModelTime(int p, int32_t t) const {
  const std::unique_ptr<TPlayOrder> order = OrderOf(p);
  if (!order) return t;
  const int32_t entry = order->IndexAtTick(t);
  const CMidiSystem* bar = order->BarAt(entry);
  if (!bar) return 0;
  return t + bar->GetStartTick() - order->StartTick(entry);
}

int32_t CMidiPlayerEngine::GetPartPlayLength(int p) const {
  if (const std::unique_ptr<TPlayOrder> order = OrderOf(p)) return order->TotalTicks();
  const CMidiPart* part = PartAt(p);
  return part ? part->GetEndTick() : 0;
}

int32_t CMidiPlayerEngine::GetPieceLength() const {
  int32_t length = 0;
  for (int p = 0; m_model && p < m_model->GetPartCount(); ++p) length = std::max(length, GetPartPlayLength(p));
  return length;
}

// The lowest start among each track's first measure with content, in model ticks; -1 when no track
// has any. A measure without a score measure counts as empty.
int32_t CMidiPlayerEngine::GetFirstContentTick() const {
  int32_t lowest = -1;
  for (int p = 0; m_model && p < m_model->GetPartCount(); ++p) {
    const CMidiPart* part = m_model->GetPart(p);
    for (int k = 0; k < part->GetTrackCount(); ++k) {
      for (const CMidiMeasure* measure = part->GetTrack(k)->GetFirstMeasure(); measure; measure = measure->GetNext()) {
        const CMeasure* twin = ScoreMeasureOf(*measure);
        if (!twin || twin->HasNoContent() || !measure->GetSystem()) continue;
        const int32_t tick = measure->GetSystem()->GetStartTick();
        if (lowest < 0 || tick < lowest) lowest = tick;
        break;
      }
    }
  }
  return lowest;
}

void CMidiPlayerEngine::SetPartTime(int p, int32_t t) {
  if (p >= 0 && static_cast<size_t>(p) < m_partTimes.size()) m_partTimes[static_cast<size_t>(p)] = t;
}

// Each end is stored one past the part's length, so a part of 7680 ticks gets 7681 and
// UpdatePosition marks it finished only beyond that. Part 0 gives the model time; without parts
// the model time stays as it was. Pass resetEnds when the mode or the play order may have changed
// the lengths.
void CMidiPlayerEngine::SetPlayTime(int32_t t, bool resetEnds) {
  m_partTimes.clear();
  if (resetEnds) m_partEnds.clear();
  const int parts = m_model ? m_model->GetPartCount() : 0;
  for (int p = 0; p < parts; ++p) {
    if (resetEnds) m_partEnds.push_back(GetPartPlayLength(p) + 1);
    m_partTimes.push_back(PlayToModelTime(p, t));
  }
  if (!m_partTimes.empty()) m_modelTime = m_partTimes[0];
  m_playTime = t;
}

void CMidiPlayerEngine::SetModelTime(int32_t t, bool resetEnds) { SetPlayTime(ModelToPlayTime(0, t), resetEnds); }

void CMidiPlayerEngine::SeekTo(int32_t modelTick) { Seek(ModelToPlayTime(0, std::max(modelTick, m_startTick))); }

// What runs is read before the stop, because OnStopped clears the shuttle and recording flags.
// Step recording does not count as running: its position moves without a restart.
void CMidiPlayerEngine::Seek(int32_t playTime) {
  if (!m_model) return;
  CMidiPlaybackWindow* window = Window(false);
  const bool recordingHere = window && window->IsRecordingFor(this);
  const bool stepRecording = recordingHere && m_recorder && m_recorder->GetMode() == 2;
  const bool running = window && window->IsPlayingFor(this) && !stepRecording;
  const int32_t tempo = m_tempo.GetMicrosecondsPerQuarter();
  const bool byHand = m_tempoByHand != 0;
  // A scrub moved elsewhere goes on scrubbing from there.
  const bool shuttle = m_shuttle != 0;
  if (running) {
    window->Stop();
    Rewind();
  }
  // Set after the rewind above, which puts the position back to the start.
  SetPlayTime(std::max(playTime, 0), false);
  // A target past the range end makes this call rewind, so the position may then be the range
  // start.
  UpdatePosition(m_modelTime);
  if (!running) return;
  if (byHand) {
    m_tempo.SetMicrosecondsPerQuarter(tempo);
    m_tempoByHand = 1;
  }
  if (recordingHere && m_recorder) {
    window->StartRecording(m_recorder->GetMode());
  } else {
    // Shuttle mode comes back before the start, since it turns on follow mode and that decides
    // whether times pass through the play order.
    if (shuttle) SetShuttleMode(true);
    window->Play();
  }
}

// Needs an order with at least one entry, or the clamp's upper bound falls below its lower one.
// The 64-bit sum cannot overflow: entry 5 of 8 moved by 4 gives 9, clamped to 7. A move that ends
// on the same entry does not seek.
void CMidiPlayerEngine::MoveByEntries(const TPlayOrder& order, int n) {
  const int32_t current = order.IndexAtTick(m_playTime);
  const int32_t target = std::clamp<int64_t>(int64_t{current} + n, 0, order.GetCount() - 1);
  if (target != current) Seek(order.StartTick(target));
}

// Beyond the last bar the steps go on in further passes of that bar's length: a last bar at 3840
// with 1920 ticks and pass 2 gives 7680. Steps back use up the passes first, then the bars, and
// end at the first bar.
void CMidiPlayerEngine::MoveByModelBars(int n) {
  CMidiSystem* bar = RefreshCurrentBar();
  int32_t pass = m_barPass;
  if (!bar) return;
  bool moved = false;
  for (; n > 0; --n, moved = true) {
    if (bar->GetNext()) {
      bar = bar->GetNext();
    } else {
      ++pass;
    }
  }
  for (; n < 0; ++n, moved = true) {
    if (pass > 0) {
      --pass;
    } else if (bar->GetPrev()) {
      bar = bar->GetPrev();
    } else {
      break;
    }
  }
  if (moved) Seek(static_cast<int32_t>(bar->GetStartTick() + int64_t{pass} * bar->GetLengthTicks()));
}

void CMidiPlayerEngine::MoveByBars(int n) {
  if (!m_model || m_model->GetPartCount() == 0) return;
  const std::unique_ptr<TPlayOrder> order = OrderOf(0);
  if (order && !order->IsEmpty()) {
    MoveByEntries(*order, n);
  } else {
    MoveByModelBars(n);
  }
}

// Follow mode goes with the shuttle both ways: turning the shuttle off ends follow mode too.
void CMidiPlayerEngine::SetShuttleMode(bool on) {
  m_shuttle = on ? 1 : 0;
  SetFollowFlag(on);
}

void CMidiPlayerEngine::ShuttleTo(int32_t tick) {
  if (!m_shuttle) return;
  // In follow mode play time is model time.
  FollowTo(std::max(tick, 0));
  // Read back from the feeder, because FollowTo leaves it unmoved when nothing plays.
  UpdatePosition(m_feeder->GetFollowPos());
}

void CMidiPlayerEngine::FollowTo(int32_t playTime) {
  if (!m_followMode || !IsPlayingNow()) return;
  playTime = std::max(playTime, 0);
  m_feeder->FollowStep(playTime);
  // The window exists here, as IsPlayingNow has just found it playing.
  Window(false)->GoToTime(playTime);
}

void CMidiPlayerEngine::SetTempo(int32_t bpm) {
  m_tempo.SetBeatsPerMinute(bpm);
  m_tempoByHand = 1;
  if (IsPlayingNow()) SendTempo();
}

void CMidiPlayerEngine::ResetTempo() {
  if (!m_model) return;
  // The tempo in force at the position: an event at the position counts.
  const CMidiTempo* found = m_model->FindTempoAt(std::max(m_modelTime, 0) + 1);
  // Without a tempo in force the model is made to have a tempo event, so a reset can change the
  // model.
  if (!found) {
    m_model->EnsureTempoEvent();
    found = m_model->GetTempoEvent();
  }
  if (found) m_tempo.SetMicrosecondsPerQuarter(found->GetMicrosecondsPerQuarter());
  m_tempoByHand = 0;
  if (IsPlayingNow()) SendTempo();
}

void CMidiPlayerEngine::SendTempo() {
  // A tempo by hand goes out with all bits set in place of a position. An unset play time of -1
  // would cast to that same value, hence the floor at 0.
  const uint32_t parameter = m_tempoByHand ? 0xFFFFFFFFu : static_cast<uint32_t>(std::max(m_playTime, 0));
  m_engine->SendLibraryMessage(m_tempo.GetShortMessage(1), parameter);
  NotifyPlaybackConsole(m_model ? m_model->GetDocument() : nullptr, kPlayUpdateTempo, nullptr);
}

// Only stores and shows the tempo: it is not sent back to the library, and the by-hand flag stays
// as it is.
void CMidiPlayerEngine::TakeTempo(int32_t microseconds) {
  m_tempo.SetMicrosecondsPerQuarter(microseconds);
  NotifyPlaybackConsole(m_model ? m_model->GetDocument() : nullptr, kPlayUpdateTempo, nullptr);
}
