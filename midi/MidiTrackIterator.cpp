/*
 * Walks the events of one track forward or backward, bar by bar, through the part's own bars or,
 * given a play order, through its entries, where bars can repeat or be skipped. Setting a position
 * places a cursor just short of the wanted time, and Next then steps onto the first event beyond
 * it. Next looks inside the current measure first and enters another bar when that runs out.
 * Cursor, edge, bar and running bar start describe one place together, so they have to change
 * together.
 */
#include "midi/MidiTrackIterator.h"

#include <climits>

#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "score/playorder/PlayOrder.h"

namespace {

// The last bar of the part that starts at or before the tick; the first bar
// for a tick before the start.
CMidiSystem* BarAtModelTick(const CMidiPart* part, int32_t tick) {
  CMidiSystem* found = part ? part->GetFirstSystem() : nullptr;
  for (CMidiSystem* bar = found; bar && bar->GetStartTick() <= tick; bar = bar->GetNext()) found = bar;
  return found;
}

int32_t LengthOf(const CMidiSystem* bar) { return bar ? bar->GetLengthTicks() : 0; }

}  // namespace

CMidiTrackIterator::CMidiTrackIterator(uint8_t direction, CMidiTrack* track, const TPlayOrder* order, bool ownsOrder)
    : m_track(track), m_order(order), m_direction(direction) {
  // Reads go through m_order in both cases; an order that is not owned has to outlive the
  // iterator.
  if (ownsOrder) m_ownedOrder.reset(order);
}

CMidiTrackIterator::~CMidiTrackIterator() = default;

int32_t CMidiTrackIterator::EventTime(const CMidiTrackEvent* event, int32_t timeKind) const {
  return timeKind == 1 ? event->GetPlayTick() : event->GetTick();
}

int32_t CMidiTrackIterator::GetTimeOf(int32_t timeKind) const {
  // The sentinels sort in walking direction: forward, a walk not yet begun compares below real
  // times and a finished one above; backward it is the reverse.
  if (m_beforeStart) return Forward() ? INT32_MIN : INT32_MAX;
  if (m_pos.IsEmpty()) return Forward() ? INT32_MAX : INT32_MIN;
  if (m_pos.event) return m_barStart + EventTime(m_pos.event, timeKind);
  // A position without an event marks a jump and takes the edge where the bar is entered: a bar at
  // 1920 of length 1920 gives 1920 forward, 3840 backward.
  return Forward() ? m_barStart : m_barStart + LengthOf(m_bar);
}

int32_t CMidiTrackIterator::CursorIndex() const {
  const auto& events = m_measure->GetEvents();
  const auto count = static_cast<int32_t>(events.size());
  // The remembered index is a hint, checked because the measure's list may have changed. When the
  // search fails too, the old index stays, and NeighbourEvent continues from it.
  if (m_cursorIndex >= 0 && m_cursorIndex < count && events[static_cast<size_t>(m_cursorIndex)] == m_cursor) {
    return m_cursorIndex;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (events[static_cast<size_t>(i)] == m_cursor) return m_cursorIndex = i;
  }
  return -1;
}

CMidiTrackEvent* CMidiTrackIterator::NeighbourEvent() const {
  const auto& events = m_measure->GetEvents();
  const auto count = static_cast<int32_t>(events.size());
  int32_t next = 0;
  // Without a cursor, m_edge tells the side of the bar: negative before its first event, else
  // after its last. Walking away from the events gives an index out of range, hence null.
  if (!m_cursor) {
    next = m_edge < 0 ? (Forward() ? 0 : -1) : (Forward() ? count : count - 1);
  } else if (const int32_t at = CursorIndex(); at >= 0) {
    next = Forward() ? at + 1 : at - 1;
  } else {
    // The cursor's event left the measure: its followers moved up one place.
    next = Forward() ? m_cursorIndex : m_cursorIndex - 1;
  }
  if (next < 0 || next >= count) return nullptr;
  m_cursorIndex = next;
  return events[static_cast<size_t>(next)];
}

bool CMidiTrackIterator::Next() {
  if (IsAtEnd()) return false;
  if (m_measure) {
    if (CMidiTrackEvent* event = NeighbourEvent()) {
      m_cursor = event;
      m_pos.Set(event, Forward() ? 1 : -1);
      m_beforeStart = false;
      return true;
    }
  }
  return EnterBar();
}

bool CMidiTrackIterator::TakeBar(CMidiSystem* bar) {
  m_bar = bar;
  m_measure = bar && m_track ? bar->GetTrackMeasure(m_track) : nullptr;
  return m_measure != nullptr;
}

bool CMidiTrackIterator::StepBar() {
  CMidiSystem* previous = m_bar;
  CMidiSystem* bar = nullptr;
  if (m_order) {
    // No previous bar means a fresh start, at the first entry forward or the last one backward.
    if (!previous) {
      m_entry = Forward() ? 0 : m_order->GetCount() - 1;
      m_barStart = m_order->StartTick(m_entry);
    } else if (Forward()) {
      // Play time accumulates: forward adds the length of the bar being left, backward subtracts
      // that of the bar being entered, so m_entry must be lowered first.
      m_barStart += LengthOf(previous);
      ++m_entry;
    } else {
      --m_entry;
      m_barStart -= LengthOf(m_order->BarAt(m_entry));
    }
    bar = m_order->BarAt(m_entry);
  } else {
    const CMidiPart* part = m_track ? m_track->GetPart() : nullptr;
    if (!previous) {
      bar = part ? (Forward() ? part->GetFirstSystem() : part->GetLastSystem()) : nullptr;
      m_barStart = bar ? bar->GetStartTick() : 0;
    } else if (Forward()) {
      bar = previous->GetNext();
      m_barStart += LengthOf(previous);
    } else {
      bar = previous->GetPrev();
      m_barStart -= LengthOf(bar);
    }
  }
  // In an order playing bars 1, 2, 1, the step from 2 back to 1 is a jump, as bar 2's next bar is
  // not 1. Plain bar order yields none.
  m_jumpPending = previous && bar && (Forward() ? previous->GetNext() : previous->GetPrev()) != bar;
  return TakeBar(bar);
}

void CMidiTrackIterator::BecomeAtEnd() {
  m_pos.Clear();
  m_bar = nullptr;
  m_measure = nullptr;
  m_cursor = nullptr;
  m_barStart = 0;
  m_jumpPending = false;
  m_beforeStart = false;
}

bool CMidiTrackIterator::EnterBar() {
  do {
    if (!StepBar()) {
      BecomeAtEnd();
      return false;
    }
  } while (!m_jumpPending && m_measure->GetEventCount() == 0);
  m_beforeStart = false;
  const int32_t step = Forward() ? 1 : -1;
  m_cursor = nullptr;
  m_edge = Forward() ? -1 : 1;
  // The jump is a position of its own, with a measure and no event. The cursor stays at the entry
  // edge, so the following Next yields the bar's first event in walking direction.
  if (m_jumpPending) {
    m_jumpPending = false;
    m_pos.Set(nullptr, m_measure, step);
    return true;
  }
  m_cursor = NeighbourEvent();
  m_pos.Set(m_cursor, step);
  return true;
}

void CMidiTrackIterator::SetPositionWithDirection(uint8_t direction, int32_t timeKind, int32_t playTime) {
  m_direction = direction;
  SetPosition(timeKind, playTime);
}

void CMidiTrackIterator::SetPosition(int32_t timeKind, int32_t playTime) {
  m_jumpPending = false;
  m_pos.Clear();
  m_cursor = nullptr;
  // Walking backward, the bar that holds the time just before it.
  const int32_t lookup = Forward() || playTime == INT32_MIN ? playTime : playTime - 1;
  CMidiSystem* bar = nullptr;
  if (m_order) {
    m_entry = m_order->IndexAtTick(lookup);
    bar = m_order->BarAt(m_entry);
    m_barStart = m_order->StartTick(m_entry);
  } else {
    bar = BarAtModelTick(m_track ? m_track->GetPart() : nullptr, lookup);
    m_barStart = bar ? bar->GetStartTick() : 0;
  }
  if (!TakeBar(bar)) {
    BecomeAtEnd();
    return;
  }
  m_beforeStart = true;
  PlaceCursor(timeKind, static_cast<int32_t>(int64_t{playTime} - m_barStart));
}

void CMidiTrackIterator::PlaceCursor(int32_t timeKind, int32_t offset) {
  const auto& events = m_measure->GetEvents();
  const auto count = static_cast<int32_t>(events.size());
  int32_t found = -1;
  // With events at 0, 480 and 960 and offset 480, forward stops on 0 so that Next gives 480;
  // backward stops on 480 so that Next gives 0.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t time = EventTime(events[static_cast<size_t>(i)], timeKind);
    if (Forward() && time < offset) found = i;
    if (!Forward() && time >= offset) {
      found = i;
      break;
    }
  }
  if (found >= 0) {
    m_cursorIndex = found;
    m_cursor = events[static_cast<size_t>(found)];
    return;
  }
  // No event lies on the near side of the time, so the cursor waits at the adjoining edge of the
  // bar before it in walking direction. Next then enters the bar through EnterBar, which reports a
  // jump between the two.
  if (count > 0 && StandInNeighbourBar()) return;
  m_edge = Forward() ? -1 : 1;
}

bool CMidiTrackIterator::StandInNeighbourBar() {
  int32_t entry = m_entry;
  CMidiSystem* bar = nullptr;
  int32_t start = 0;
  if (m_order) {
    entry = Forward() ? m_entry - 1 : m_entry + 1;
    bar = m_order->BarAt(entry);
    start = m_order->StartTick(entry);
  } else {
    bar = Forward() ? m_bar->GetPrev() : m_bar->GetNext();
    start = bar ? bar->GetStartTick() : 0;
  }
  CMidiMeasure* measure = bar && m_track ? bar->GetTrackMeasure(m_track) : nullptr;
  // Nothing has been changed up to here, so on failure the caller still stands in its own bar.
  if (!measure) return false;
  m_entry = entry;
  m_bar = bar;
  m_measure = measure;
  m_barStart = start;
  m_cursor = nullptr;
  m_edge = Forward() ? 1 : -1;
  return true;
}

void CMidiTrackIterator::SetModelPositionWithDirection(uint8_t direction, int32_t timeKind, int32_t modelTime) {
  m_direction = direction;
  SetModelPosition(timeKind, modelTime);
}

void CMidiTrackIterator::SetModelPosition(int32_t timeKind, int32_t modelTime) {
  if (!m_order) {
    SetPosition(timeKind, modelTime);
    return;
  }
  const int32_t lookup = Forward() || modelTime == INT32_MIN ? modelTime : modelTime - 1;
  const CMidiSystem* bar = BarAtModelTick(m_track ? m_track->GetPart() : nullptr, lookup);
  const CSystem* column = bar ? bar->GetScoreSystem() : nullptr;
  int32_t entry = m_order->IndexOfColumn(column);
  // The offset within the bar carries over to play time: model tick 2000 in a bar at 1920 is
  // offset 80, and an entry starting at 5760 makes it 5840.
  int64_t offset = int64_t{modelTime} - (bar ? bar->GetStartTick() : 0);
  // The order does not play this bar; the walk starts from the entry FindColumn gives instead, at
  // its start forward or its end backward.
  if (entry < 0) {
    entry = m_order->FindColumn(column, Forward(), !Forward());
    offset = Forward() ? 0 : LengthOf(m_order->BarAt(entry));
  }
  if (entry < 0) {
    m_pos.Clear();
    BecomeAtEnd();
    return;
  }
  SetPosition(timeKind, static_cast<int32_t>(m_order->StartTick(entry) + offset));
}

void CMidiTrackIterator::SetDirection(uint8_t direction) {
  if (direction == m_direction) return;
  const bool wasBeforeStart = m_beforeStart;
  const bool wasAtEnd = IsAtEnd();
  m_direction = direction;
  // Turning round before the first step leaves nothing to walk, while turning at the end starts
  // afresh from that end, since the null bar makes StepBar begin anew. Elsewhere the cursor stays,
  // and Next moves away from the current event.
  if (wasBeforeStart) {
    BecomeAtEnd();
  } else if (wasAtEnd) {
    m_pos.Clear();
    m_bar = nullptr;
    m_measure = nullptr;
    m_entry = -1;
    m_beforeStart = true;
  }
}
