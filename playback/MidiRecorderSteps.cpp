// The step-record keypad's codes: the step length, taking the last step
// back, and moving the position by beats and bars.

#include <algorithm>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiSystem.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackNotices.h"

namespace {

constexpr int kUndoStepCode = 323;

// The step length (numerator, denominator of a quarter note) of the codes
// 310 to 322.
struct TStepLength {
  // The code is the key StepCommand searches for; the two numbers are copied as they stand into
  // the recorder's step fraction.
  int code;
  int32_t numerator;
  int32_t denominator;
};
constexpr TStepLength kStepLengths[] = {
    {310, 2, 3}, {311, 2, 6}, {312, 2, 12}, {313, 3, 1}, {314, 3, 2}, {315, 3, 4}, {316, 4, 1},
    {317, 2, 1}, {318, 1, 1}, {319, 1, 2},  {320, 1, 4}, {321, 1, 8}, {322, 1, 16},
};

// A bar's beat length, beat count and length.
struct TBarBeats {
  int32_t start;
  int32_t beat;
  int32_t beats;
  int32_t length;
};

// A beat is a whole note (four quarters) divided by the denominator: at 480 ticks a quarter, 6/8
// gives six beats of 240 ticks. Each value except the start is raised to at least 1, since
// MoveByBeats divides by the beat.
TBarBeats BeatsOf(const CMidiSystem& bar, int32_t division) {
  const int32_t denominator = std::max(bar.GetDenominator(), 1);
  return {bar.GetStartTick(), std::max(division * 4 / denominator, 1), std::max(bar.GetNumerator(), 1),
          std::max(bar.GetLengthTicks(), 1)};
}

}  // namespace

// Multiplies before it divides, so rounding happens once: code 310 at 480 ticks a quarter gives 2
// * 480 / 3 = 320. Dividing first would turn 2 / 3 into 0. The result is 0 without a model or a
// positive fraction.
int32_t CMidiRecorder::StepLength() const {
  const CMidi* model = Model();
  if (!model || m_stepNumerator < 1 || m_stepDenominator < 1) return 0;
  return m_stepNumerator * model->GetDivision() / m_stepDenominator;
}

// The checks up front let UndoStep and MoveByBeats use the player and the model without testing
// them again. A code that is neither a length nor the undo code goes to MoveByBeats, which ignores
// those it does not know.
void CMidiRecorder::StepCommand(int code) {
  if (m_mode != kRecordModeStep || !m_recording || !m_player || !m_player->IsRecording()) return;
  if (!Model() || !m_player->RefreshCurrentBar()) return;
  for (const TStepLength& length : kStepLengths) {
    if (length.code != code) continue;
    m_stepNumerator = length.numerator;
    m_stepDenominator = length.denominator;
    return;
  }
  if (code == kUndoStepCode) {
    UndoStep();
    return;
  }
  MoveByBeats(code);
}

void CMidiRecorder::UndoStep() {
  CMidi* model = Model();
  // An open step has only its transaction to drop; the position and the count of finished steps
  // stay as they are.
  if (m_stepOpen) {
    m_transaction->Abort();
    m_stepOpen = false;
  } else if (m_stepsDone > 0) {
    // Goes back one step length, but not before the start: 960 less 320 gives 640, and 200 less
    // 320 gives 0.
    m_player->SeekTo(std::max(m_player->GetModelTime() - StepLength(), 0));
    // Only a step of this recording is taken back: in a document's own
    // history that is its newest step only while it is one.
    CUndoHistory* history = m_history.get();
    if (!history && model->GetDocument()) history = &model->GetDocument()->GetUndoHistory();
    if (history && history->GetUndoCommandId() == cmd::kStepRecordStep) (void)history->Undo();
    --m_stepsDone;
  }
  // What was taken back may have held the cached instruments and events.
  for (auto& cache : m_instrumentCache) std::fill(cache.begin(), cache.end(), nullptr);
  m_controllerCache.fill(nullptr);
  UpdateAllViewsOf(model, kRecordViewUpdate, nullptr);
}

void CMidiRecorder::MoveByBeats(int code) {
  CMidiSystem* bar = m_player->GetCurrentBar();
  if (!bar) return;
  const TBarBeats at = BeatsOf(*bar, Model()->GetDivision());
  const int32_t position = m_player->GetModelTime();
  const int32_t pass = m_player->GetBarPass();
  // Counts from the start of the current pass and rounds down: tick 2500 in a bar that starts at
  // 1920 with beats of 480 is in beat 1, so code 324 goes to 1920 and code 325 to 2880.
  const int32_t beat = (position - pass * at.length - at.start) / at.beat;
  const CMidiSystem* previous = bar->GetPrev();
  const CMidiSystem* next = bar->GetNext();
  const int32_t afterPass = (pass + 1) * at.length + at.start;
  int32_t target = position;
  switch (code) {
    case 324:
      // Looks back in turn to the beat before in this pass, the last beat of the pass before, the
      // last beat of the bar before, and tick 0.
      if (beat - 1 >= 0) {
        target = (beat - 1) * at.beat + pass * at.length + at.start;
      } else if (pass - 1 >= 0) {
        target = (at.beats - 1) * at.beat + (pass - 1) * at.length + at.start;
      } else if (previous) {
        const TBarBeats before = BeatsOf(*previous, Model()->GetDivision());
        target = (before.beats - 1) * before.beat + before.start;
      } else {
        target = 0;
      }
      break;
    case 325:
      if (beat + 1 < at.beats) {
        target = (beat + 1) * at.beat + pass * at.length + at.start;
      } else {
        // After the last bar the position goes on by whole bar lengths: pass 1 of a bar of 1920
        // ticks starting at 3840 leads to 7680.
        target = next ? next->GetStartTick() : afterPass;
      }
      break;
    case 326:
      if (pass - 1 >= 0) {
        target = (pass - 1) * at.length + at.start;
      } else {
        target = previous ? previous->GetStartTick() : 0;
      }
      break;
    case 327: target = next ? next->GetStartTick() : afterPass; break;
    default: return;
  }
  // Without a real move, such as code 324 at tick 0, neither the flag nor the player is touched.
  if (target == position) return;
  m_positionMoved = false;
  m_player->SeekTo(target);
}
