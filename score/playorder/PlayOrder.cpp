/*
 * Maps between entry indices, columns and ticks over the flat list of play order entries. No start
 * ticks are stored: a query by tick adds up bar lengths from the first entry, so its cost grows
 * with the order. Columns are compared by pointer, and a column played twice answers with its
 * first entry.
 */
#include "score/playorder/PlayOrder.h"

#include <algorithm>
#include <limits>

#include "midi/MidiSystem.h"
#include "score/model/System.h"

namespace {

// Entry lengths are summed wide: a long piece with many repeats must not wrap.
int32_t ClampToTicks(int64_t ticks) {
  return static_cast<int32_t>(std::min<int64_t>(ticks, std::numeric_limits<int32_t>::max()));
}

}  // namespace

void TPlayOrder::Clear() {
  m_entries.clear();
  m_entries.reserve(kReserved);
}

int32_t TPlayOrder::LengthOf(const TPlayOrderEntry& entry) const {
  const CMidiSystem* bar = entry.Column ? entry.Column->GetMidiSystem() : nullptr;
  // A negative bar length counts as 0, so start ticks never fall as the index grows.
  return bar ? std::max(bar->GetLengthTicks(), 0) : 0;
}

int32_t TPlayOrder::IndexOfColumn(const CSystem* column) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].Column == column) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TPlayOrder::FindColumn(const CSystem* column, bool forward, bool backward) const {
  const int32_t found = IndexOfColumn(column);
  if (found >= 0 || !column) return found;
  const CSystem* ahead = forward ? column : nullptr;
  const CSystem* behind = backward ? column : nullptr;
  while (ahead || behind) {
    if (ahead) {
      ahead = ahead->GetNextSystem();
      // The null test matters once a direction has run out: an entry may hold a null column, which
      // the search would otherwise match.
      if (const int32_t index = IndexOfColumn(ahead); ahead && index >= 0) return index;
    }
    if (behind) {
      behind = behind->GetPrevSystem();
      if (const int32_t index = IndexOfColumn(behind); behind && index >= 0) return index;
    }
  }
  return -1;
}

int32_t TPlayOrder::IndexAtTick(int32_t tick) const {
  if (m_entries.empty()) return -1;
  if (tick < 0) return 0;
  int64_t start = 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const int64_t end = start + LengthOf(m_entries[i]);
    // The range is half-open: with two entries of 480 ticks, tick 480 gives index 1. An entry of
    // length 0 never matches here.
    if (start <= tick && tick < end) return static_cast<int32_t>(i);
    start = end;
  }
  return GetCount() - 1;
}

int32_t TPlayOrder::StartTick(int32_t count) const {
  int64_t sum = 0;
  for (int32_t i = 0; i < std::min(count, GetCount()); ++i) sum += LengthOf(At(i));
  return ClampToTicks(sum);
}

CMidiSystem* TPlayOrder::BarAt(int32_t index) const {
  if (index < 0 || index >= GetCount() || !At(index).Column) return nullptr;
  return At(index).Column->GetMidiSystem();
}

int32_t TPlayOrder::TotalTicks() const { return StartTick(GetCount()); }
