// Time and horizontal position in a measure: the start times of the time
// columns from the durations in their voices, the placement of grace columns,
// the rhythm check, and the conversions between time and position.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <ranges>
#include <vector>

#include "app/settings/PropertiesOwner.h"
#include "midi/MidiMeasure.h"
#include "notation/DurationChunk.h"
#include "notation/DurationCodes.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

constexpr int kVoices = CVerticalEventChunk::kVoiceCount;
// Voice ends this close to the expected length count as correct.
constexpr int64_t kRhythmTolerance = 4;
// Document option: 1 places grace notes before the beat (the default), 0 on it.
constexpr int32_t kGraceTimingOption = 8320;
constexpr int32_t kGraceBeforeBeat = 1;
constexpr int32_t kUnplaced = -1;

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The time columns of the measure in list order, walked without copying the
// list: the column times are recomputed on every change of a bar column.
auto Columns(const std::vector<CMeasureChunk*>& chunks) {
  return chunks | std::views::filter([](CMeasureChunk* chunk) { return IsA<CVerticalEventChunk>(chunk); }) |
         std::views::transform([](CMeasureChunk* chunk) { return Cast<CVerticalEventChunk>(chunk); });
}

// Start times as the walks compare them: a grace column still unplaced (-1)
// lies after every time.
bool IsBefore(int32_t columnTime, int32_t time) {
  return static_cast<uint32_t>(columnTime) < static_cast<uint32_t>(time);
}

int32_t NominalStart(const CVerticalEventChunk& column) {
  return ClampToInt32(int64_t{column.GetTime()} - column.GetGraceOffset());
}

// Half, whole and double-whole rests advance their voice from the voice's
// own end.
bool IsLongRest(const CDurationChunk& chunk) {
  return chunk.GetTag() == tags::kRest && chunk.GetDurationCode() <= kDurationHalf;
}

bool IsWholeRest(const CDurationChunk& chunk) {
  return chunk.GetTag() == tags::kRest && chunk.GetDurationCode() == kDurationWhole;
}

bool HoldsOnlyLongRests(const CVerticalEventChunk& column) {
  for (int i = 0; i < kVoices; ++i) {
    const CDurationChunk* chunk = column.GetVoiceChunk(i);
    if (chunk && !IsLongRest(*chunk)) return false;
  }
  return true;
}

// The grace passes place grace columns in the time of the main columns
// around them.
class CGracePlacer {
 public:
  explicit CGracePlacer(CMeasure& measure) : m_measure(measure) {}

  // Each grace column in list order takes the start of the next main column,
  // which moves later by the grace notes' sounding length.
  void PlaceGraceColumnsOnBeat() {
    for (CVerticalEventChunk* grace : Columns(m_measure.GetChunks())) {
      if (!grace->IsGrace() || grace->GetTime() != kUnplaced) continue;
      CVerticalEventChunk* next = m_measure.FindNextColumn(grace);
      if (!next) continue;
      int32_t longest = 0;
      for (int i = 0; i < kVoices; ++i) {
        if (const CDurationChunk* chunk = grace->GetVoiceChunk(i)) {
          longest = std::max(longest, chunk->GetDuration(false));
        }
      }
      grace->SetTime(next->GetTime());
      next->SetTime(ClampToInt32(int64_t{next->GetTime()} + longest));
      next->SetGraceOffset(ClampToInt32(int64_t{next->GetGraceOffset()} + longest));
    }
  }

  // From the end: each grace column ends where the next main column begins,
  // taking its time from the end of the notes before it.
  void PlaceGraceColumnsBeforeBeat() {
    const CVerticalEventChunk* next = nullptr;
    for (CVerticalEventChunk* column : Columns(m_measure.GetChunks()) | std::views::reverse) {
      if (!column->IsGrace()) {
        next = column;
        continue;
      }
      if (column->GetTime() == kUnplaced) PlaceOneBeforeBeat(*column, next);
    }
  }

 private:
  // The duration chunk before the grace column in the voice, passing over
  // other grace chords.
  CDurationChunk* PreviousInVoice(const CDurationChunk& graceChunk, int32_t voice) const {
    CDurationChunk* previous = m_measure.FindPrevInVoice(&graceChunk, voice);
    while (previous && previous->GetColumn() && previous->GetColumn()->IsGrace()) {
      previous = m_measure.FindPrevInVoice(previous, voice);
    }
    return previous;
  }

  void PlaceOneBeforeBeat(CVerticalEventChunk& grace, const CVerticalEventChunk* next) {
    std::array<CDurationChunk*, kVoices> previous{};
    std::array<int64_t, kVoices> full{};
    std::array<int64_t, kVoices> sound{};
    int64_t graceLength = 0;
    for (int i = 0; i < kVoices; ++i) {
      const CDurationChunk* chunk = grace.GetVoiceChunk(i);
      if (!chunk) continue;
      graceLength = std::max<int64_t>(graceLength, chunk->GetDuration(true));
      previous[static_cast<size_t>(i)] = PreviousInVoice(*chunk, i);
      const CDurationChunk* before = previous[static_cast<size_t>(i)];
      if (!before || !before->GetColumn()) continue;
      full[static_cast<size_t>(i)] = int64_t{before->GetDuration(true)} + NominalStart(*before->GetColumn());
      sound[static_cast<size_t>(i)] = int64_t{before->GetDuration(false)} + before->GetColumn()->GetTime();
    }
    int64_t beat = next ? next->GetTime() : m_measure.GetFilledLength();
    for (int64_t end : full) beat = std::max(beat, end);
    int64_t start = beat;
    for (int i = 0; i < kVoices; ++i) {
      if (full[static_cast<size_t>(i)] == beat) start = std::min(start, sound[static_cast<size_t>(i)]);
    }
    // Nothing before the beat to take the time from.
    if (start == 0) return;
    grace.SetTime(ClampToInt32(start - graceLength));
    for (int i = 0; i < kVoices; ++i) {
      CDurationChunk* before = previous[static_cast<size_t>(i)];
      if (before && full[static_cast<size_t>(i)] == beat) {
        before->SetShortening(ClampToInt32(full[static_cast<size_t>(i)] + graceLength - start));
      }
    }
  }

  CMeasure& m_measure;
};

}  // namespace

void CMeasure::UpdateColumnTimes(bool skipGracePlacement) {
  if (m_system && m_system->HoldsColumnTimes()) {
    m_columnTimesDue = true;
    return;
  }
  UpdateColumnTimesNow(skipGracePlacement);
}

void CMeasure::UpdateColumnTimesIfDue() {
  if (m_columnTimesDue) UpdateColumnTimes(false);
}

void CMeasure::UpdateColumnTimesNow(bool skipGracePlacement) {
  m_columnTimesDue = false;
  for (CVerticalEventChunk* column : Columns(m_chunks)) column->ResetGraceTiming();
  const int64_t limit = GetTimeSignature() ? GetBarLength() : std::numeric_limits<int32_t>::max();
  std::array<int64_t, kVoices> voiceEnd{};
  const CVerticalEventChunk* previous = nullptr;
  for (CVerticalEventChunk* column : Columns(m_chunks)) {
    if (column->IsGrace()) continue;
    int64_t start = 0;
    int highestVoice = -1;
    for (int i = 0; i < kVoices; ++i) {
      if (!column->GetVoiceChunk(i)) continue;
      start = std::max(start, voiceEnd[static_cast<size_t>(i)]);
      highestVoice = i;
    }
    // A column whose voices were free at the previous column's start begins
    // no earlier than the end of that column's shortest note.
    if (previous && start <= previous->GetTime()) {
      int64_t shortestEnd = std::numeric_limits<int64_t>::max();
      for (int i = 0; i < kVoices; ++i) {
        if (const CDurationChunk* chunk = previous->GetVoiceChunk(i)) {
          shortestEnd = std::min(shortestEnd, int64_t{previous->GetTime()} + chunk->GetDuration(true));
        }
      }
      if (start < shortestEnd && shortestEnd != std::numeric_limits<int64_t>::max()) start = shortestEnd;
    }
    const bool onlyLongRests = HoldsOnlyLongRests(*column);
    const int64_t columnTime =
        onlyLongRests && highestVoice >= 0 ? voiceEnd[static_cast<size_t>(highestVoice)] : start;
    column->SetTime(ClampToInt32(columnTime));
    for (int i = 0; i < kVoices; ++i) {
      const CDurationChunk* chunk = column->GetVoiceChunk(i);
      if (!chunk) continue;
      int64_t& end = voiceEnd[static_cast<size_t>(i)];
      const int64_t duration = chunk->GetDuration(true);
      end = IsLongRest(*chunk) ? end + std::min(duration, limit) : start + duration;
    }
    if (!onlyLongRests) previous = column;
  }
  m_filledLength = ClampToInt32(*std::max_element(voiceEnd.begin(), voiceEnd.end()));
  if (m_system) m_system->UpdateDuration();
  if (!skipGracePlacement) PlaceGraceColumns();
  CheckRhythmAgain();
  for (CVerticalEventChunk* column : Columns(m_chunks)) {
    for (int i = 0; i < kVoices; ++i) {
      if (CDurationChunk* chunk = column->GetVoiceChunk(i)) chunk->UpdateVelocityModifier();
    }
  }
  // The notes of the MIDI twin follow the columns' new times.
  if (CMidiMeasure* twin = GetMidiMeasure()) {
    twin->SetModified(false);
    twin->FlushPendingUpdates(true);
  }
}

void CMeasure::PlaceGraceColumns() {
  for (CVerticalEventChunk* column : Columns(m_chunks)) {
    if (column->IsGrace()) column->SetTime(kUnplaced);
  }
  const IPropertiesOwner* properties = GetDocumentProperties();
  CGracePlacer placer(*this);
  if (!properties || properties->GetPropInt(kGraceTimingOption) == kGraceBeforeBeat) {
    placer.PlaceGraceColumnsBeforeBeat();
    placer.PlaceGraceColumnsOnBeat();
  } else {
    placer.PlaceGraceColumnsOnBeat();
    placer.PlaceGraceColumnsBeforeBeat();
  }
}

int32_t CMeasure::GetLongestColumnLength() const {
  if (!m_system) return m_filledLength;
  // The other measures of the column may have changed since it last looked.
  m_system->UpdateDuration();
  return m_system->GetDuration();
}

void CMeasure::CheckRhythmAgain() {
  bool needsColumnMark = false;
  m_rhythmError = CheckRhythm(needsColumnMark);
  if (needsColumnMark && m_system) {
    for (int32_t i = 0; i < m_system->GetMeasureCount(); ++i) {
      if (CMeasure* measure = m_system->GetMeasure(i)) measure->m_rhythmError = true;
    }
  }
}

bool CMeasure::CheckRhythm(bool& needsColumnMark) const {
  needsColumnMark = false;
  if (!m_staff || IsOnOssiaStaff() || !m_system || m_repeatLast || m_system->GetMultiRestCount() != 0) return false;
  const bool locked = m_system->GetMidiFlag() != 0 && GetTimeSignature();
  int64_t expected = 0;
  // An upbeat is as long as its notes: short of its metre by intent.
  if (locked && !m_system->IsPickup()) {
    expected = GetBarLength();
  } else {
    // A staff above already marked the bar column.
    for (const CMeasure* above = GetMeasureAbove(false); above; above = above->GetMeasureAbove(false)) {
      if (above->m_rhythmError) return true;
    }
    expected = GetLongestColumnLength();
  }
  constexpr int64_t kNotStarted = -1;
  std::array<int64_t, kVoices> end;
  end.fill(kNotStarted);
  int64_t last = kNotStarted;
  bool sawWholeRest = false;
  int columns = 0;
  for (const CVerticalEventChunk* column : Columns(m_chunks)) {
    if (column->IsGrace()) continue;
    const int64_t start = NominalStart(*column);
    const int32_t occupied = column->CountVoices(false);
    for (int i = 0; i < kVoices; ++i) {
      const CDurationChunk* chunk = column->GetVoiceChunk(i);
      if (!chunk) continue;
      int64_t& voiceEnd = end[static_cast<size_t>(i)];
      const int64_t duration = chunk->GetDuration(true);
      if (voiceEnd == kNotStarted && IsWholeRest(*chunk)) {
        voiceEnd = duration;
        sawWholeRest = true;
      } else if (IsLongRest(*chunk)) {
        voiceEnd = std::max<int64_t>(voiceEnd, 0) + duration;
      } else if (i == 0 && chunk->GetTag() == tags::kRest && occupied == 1 &&
                 std::all_of(end.begin() + 1, end.end(), [&](int64_t e) { return e == kNotStarted || e == last; })) {
        // A lone rest in the first voice realigns the voices.
        voiceEnd = start + duration;
        for (size_t j = 1; j < end.size(); ++j) {
          if (end[j] != kNotStarted) end[j] = voiceEnd;
        }
      } else {
        // A gap or an overlap in the voice.
        if (voiceEnd != kNotStarted && voiceEnd != start) return true;
        voiceEnd = start + duration;
      }
      last = end[0];
    }
    ++columns;
  }
  if (columns == 1 && sawWholeRest) return false;
  for (int64_t voiceEnd : end) {
    if (voiceEnd == kNotStarted || std::llabs(voiceEnd - expected) <= kRhythmTolerance) continue;
    if (locked) return true;
    needsColumnMark = true;
  }
  return false;
}

int32_t CMeasure::TimeToX(int32_t time) const {
  const CVerticalEventChunk* before = nullptr;
  const CVerticalEventChunk* after = nullptr;
  for (const CVerticalEventChunk* column : Columns(m_chunks)) {
    if (!IsBefore(column->GetTime(), time)) {
      after = column;
      break;
    }
    before = column;
  }
  const int64_t t0 = before ? before->GetTime() : 0;
  const int64_t x0 = before ? before->GetPosition() : 0;
  const int64_t t1 = after ? after->GetTime() : GetBarLength();
  const int64_t x1 = after ? after->GetPosition() : CMeasureChunk::kMaxPosition;
  if (t0 == t1) return 0;
  const int64_t x = x0 + (x1 - x0) * (time - t0) / (t1 - t0);
  return x < 0 ? 0 : ClampToInt32(x);
}

int32_t CMeasure::TimeToXInterpolated(int32_t time) const {
  int64_t x0 = 0;
  int64_t t0 = 0;
  for (const CVerticalEventChunk* column : Columns(m_chunks)) {
    if (column->GetTime() > time) break;
    x0 = column->GetPosition();
    t0 = column->GetTime();
  }
  int64_t x1 = CMeasureChunk::kMaxPosition;
  int64_t t1 = GetBarLength();
  for (const CVerticalEventChunk* column : Columns(m_chunks) | std::views::reverse) {
    if (column->GetTime() < time) break;
    x1 = column->GetPosition();
    t1 = column->GetTime();
  }
  if (x0 == x1) return ClampToInt32(x0);
  if (t1 - t0 < 1) return ClampToInt32((x0 + x1) / 2);
  const double fraction = static_cast<double>(time - t0) / static_cast<double>(t1 - t0);
  return ClampToInt32(x0 + static_cast<int64_t>(fraction * static_cast<double>(x1 - x0)));
}

int32_t CMeasure::TimeToPosition(int32_t time) const {
  const int64_t barLength = GetBarLength();
  if (barLength < 1) return 0;
  return ClampToInt32(int64_t{time} * CMeasureChunk::kMaxPosition / barLength);
}

int32_t CMeasure::PositionToTime(int32_t position) const {
  return ClampToInt32(int64_t{position} * GetBarLength() / CMeasureChunk::kMaxPosition);
}

int32_t CMeasure::GetSpacingPosition() const {
  const int32_t width = GetColumnNominalWidth();
  if (width <= 0) return 0;
  return ClampToInt32(int64_t{m_lineDistance} * 9 / 8 * 32768 / width);
}

void CMeasure::AlignColumnsTo(CEditTransaction& transaction, const CMeasure& other) {
  // Moving a column re-sorts the list: every place is taken first.
  auto view = Columns(m_chunks);
  const std::vector<CVerticalEventChunk*> columns(view.begin(), view.end());
  std::vector<int32_t> positions;
  positions.reserve(columns.size());
  for (const CVerticalEventChunk* column : columns) positions.push_back(other.TimeToXInterpolated(column->GetTime()));
  for (size_t i = 0; i < columns.size(); ++i) columns[i]->Move(transaction, positions[i]);
}
