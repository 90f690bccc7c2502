/*
 * Merges the walks over single tracks into one stream of events in time order. The walks stay
 * sorted by GoesBefore, with the current one at the front when going forward and at the back when
 * going backward. Next leaves the walk it yielded on its event and steps it only at the following
 * call, so the position can be read in between. Setting a position cancels that pending step,
 * sorts all walks again and copies the current position. Walks of one part share its play order,
 * which the iterator may own.
 */
#include "midi/MidiFlatIterator.h"

#include <algorithm>
#include <climits>

#include "midi/Midi.h"
#include "midi/MidiEventOrder.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "midi/MidiTrackIterator.h"
#include "score/playorder/PlayOrder.h"

namespace {

const CMidiPart* PartOf(const CMidiTrackIterator* walk) {
  return walk->GetTrack() ? walk->GetTrack()->GetPart() : nullptr;
}

int WalkTrackNumber(const CMidiTrackIterator* walk) {
  return walk->GetTrack() ? walk->GetTrack()->GetGlobalTrackNumber() : 0;
}

}  // namespace

CMidiFlatIterator::CMidiFlatIterator(uint8_t direction, CMidi* model, bool usePlayOrders)
    : m_ownsOrders(usePlayOrders), m_direction(direction) {
  for (int p = 0; model && p < model->GetPartCount(); ++p) {
    CMidiPart* part = model->GetPart(p);
    if (!part) continue;
    const TPlayOrder* order = usePlayOrders ? OrderOfPart(part) : nullptr;
    for (int t = 0; t < part->GetTrackCount(); ++t) {
      m_iterators.push_back(std::make_unique<CMidiTrackIterator>(direction, part->GetTrack(t), order, false));
    }
  }
}

CMidiFlatIterator::CMidiFlatIterator(uint8_t direction, CMidiPart* part, const TPlayOrder* order, bool ownsOrder)
    : m_direction(direction) {
  if (!part) {
    // Ownership passes to the constructor even without a part, so the order has to be freed before
    // the early return.
    if (ownsOrder) delete order;
    return;
  }
  // The list is indexed by part, so part 3 needs four slots, the first three null. OrderOfPart
  // then finds the order when a track is added later.
  m_orders.resize(static_cast<size_t>(std::max(part->GetIndex(), 0)) + 1, nullptr);
  m_orders[static_cast<size_t>(std::max(part->GetIndex(), 0))] = order;
  if (ownsOrder && order) m_ownedOrders.emplace_back(order);
  for (int t = 0; t < part->GetTrackCount(); ++t) {
    m_iterators.push_back(std::make_unique<CMidiTrackIterator>(direction, part->GetTrack(t), order, false));
  }
}

CMidiFlatIterator::~CMidiFlatIterator() = default;

const TPlayOrder* CMidiFlatIterator::OrderOfPart(const CMidiPart* part) {
  const auto index = static_cast<size_t>(std::max(part->GetIndex(), 0));
  if (m_orders.size() <= index) m_orders.resize(index + 1, nullptr);
  if (!m_orders[index] && m_ownsOrders) {
    if (std::unique_ptr<TPlayOrder> built = part->BuildPlayOrder()) {
      // m_orders keeps a plain pointer for lookup while m_ownedOrders keeps the object alive;
      // moving the owner does not change the address.
      m_orders[index] = built.get();
      m_ownedOrders.emplace_back(std::move(built));
    }
  }
  return m_orders[index];
}

// At equal times within one part, the earlier play-order entry or bar goes first, so an event at
// the very end of a bar precedes one at the start of the next. Then a jump marker goes before
// events, and last the lower track number decides.
bool CMidiFlatIterator::GoesBefore(const CMidiTrackIterator* a, const CMidiTrackIterator* b) const {
  const int32_t timeA = a->GetTimeOf(m_timeKind);
  const int32_t timeB = b->GetTimeOf(m_timeKind);
  if (timeA != timeB) return timeA < timeB;
  if (PartOf(a) == PartOf(b) && a->IsValid() && b->IsValid()) {
    if (a->GetPlayOrder()) {
      const int32_t entryB = b->GetPlayOrder() ? b->GetEntryIndex() : -1;
      if (a->GetEntryIndex() != entryB) return a->GetEntryIndex() < entryB;
    } else if (a->GetBar() && b->GetBar() && a->GetBar()->GetIndex() != b->GetBar()->GetIndex()) {
      return a->GetBar()->GetIndex() < b->GetBar()->GetIndex();
    }
    const bool markerA = a->GetPos().IsJumpMarker();
    if (markerA != b->GetPos().IsJumpMarker()) return markerA;
  }
  return WalkTrackNumber(a) < WalkTrackNumber(b);
}

void CMidiFlatIterator::SortAll() {
  std::stable_sort(m_iterators.begin(), m_iterators.end(),
                   [this](const auto& a, const auto& b) { return GoesBefore(a.get(), b.get()); });
}

// Moves one walk whose time has changed to its new place by binary search. The other walks must
// already be in order; among equals it lands last.
void CMidiFlatIterator::Reinsert(size_t index) {
  std::unique_ptr<CMidiTrackIterator> moved = std::move(m_iterators[index]);
  m_iterators.erase(m_iterators.begin() + static_cast<std::ptrdiff_t>(index));
  const auto place = std::upper_bound(m_iterators.begin(), m_iterators.end(), moved,
                                      [this](const auto& a, const auto& b) { return GoesBefore(a.get(), b.get()); });
  m_iterators.insert(place, std::move(moved));
}

CMidiTrackIterator* CMidiFlatIterator::GetCurrentTrackIterator() const {
  if (m_iterators.empty()) return nullptr;
  return Forward() ? m_iterators.front().get() : m_iterators.back().get();
}

void CMidiFlatIterator::CopyCurrent() {
  const CMidiTrackIterator* current = GetCurrentTrackIterator();
  m_pos = current ? current->GetPos() : TMidiEventPos{};
}

void CMidiFlatIterator::SetPosition(int32_t timeKind, int32_t playTime) {
  for (auto& walk : m_iterators) walk->SetPosition(timeKind, playTime);
  // A step still pending from before the jump would skip the first event at the new position.
  m_lastYielded = nullptr;
  SortAll();
  CopyCurrent();
}

void CMidiFlatIterator::SetPositionWithDirection(uint8_t direction, int32_t timeKind, int32_t playTime) {
  m_direction = direction;
  for (auto& walk : m_iterators) walk->SetPositionWithDirection(direction, timeKind, playTime);
  m_lastYielded = nullptr;
  SortAll();
  CopyCurrent();
}

void CMidiFlatIterator::SetModelPosition(int32_t timeKind, int32_t modelTime) {
  for (auto& walk : m_iterators) walk->SetModelPosition(timeKind, modelTime);
  m_lastYielded = nullptr;
  SortAll();
  CopyCurrent();
}

void CMidiFlatIterator::AdvanceLastYielded() {
  if (!m_lastYielded) return;
  for (size_t i = 0; i < m_iterators.size(); ++i) {
    if (m_iterators[i].get() != m_lastYielded) continue;
    m_iterators[i]->Next();
    Reinsert(i);
    // Reinsert has shifted the elements, so the loop must not go on with this index.
    break;
  }
  m_lastYielded = nullptr;
}

bool CMidiFlatIterator::Next() {
  if (m_iterators.empty()) return false;
  AdvanceLastYielded();
  // A walk still before its start stands on no event. The current one is stepped and put back
  // until the walk at the reading end has started.
  for (CMidiTrackIterator* current = GetCurrentTrackIterator(); current->IsBeforeStart();
       current = GetCurrentTrackIterator()) {
    current->Next();
    Reinsert(Forward() ? 0 : m_iterators.size() - 1);
  }
  CopyCurrent();
  if (m_pos.IsJumpMarker()) PassOtherMarkers();
  CMidiTrackIterator* current = GetCurrentTrackIterator();
  // The walk is only remembered here; the next call steps it.
  m_lastYielded = current;
  return !current->IsAtEnd();
}

// Each track walk of a part can stand on a marker for the same jump. With four such tracks, the
// current marker is yielded and the other three are stepped past, so the jump is reported once.
void CMidiFlatIterator::PassOtherMarkers() {
  CMidiTrackIterator* current = GetCurrentTrackIterator();
  const CMidiPart* part = PartOf(current);
  const int32_t time = current->GetTimeOf(m_timeKind);
  for (auto& walk : m_iterators) {
    if (walk.get() == current || PartOf(walk.get()) != part) continue;
    if (walk->GetPos().IsJumpMarker() && walk->GetTimeOf(m_timeKind) == time) walk->Next();
  }
  const auto less = [this](const auto& a, const auto& b) { return GoesBefore(a.get(), b.get()); };
  // The current walk keeps its place at the reading end, because m_pos was copied from it; only
  // the others are sorted.
  if (Forward()) {
    std::stable_sort(m_iterators.begin() + 1, m_iterators.end(), less);
  } else {
    std::stable_sort(m_iterators.begin(), m_iterators.end() - 1, less);
  }
}

CMidiSystem* CMidiFlatIterator::GetBar() const {
  const CMidiTrackIterator* current = GetCurrentTrackIterator();
  return current ? current->GetBar() : nullptr;
}

int32_t CMidiFlatIterator::GetTimeOf(int32_t timeKind) const {
  if (const CMidiTrackIterator* current = GetCurrentTrackIterator()) return current->GetTimeOf(timeKind);
  // With no walks, the time lies beyond any event in the direction of travel.
  return Forward() ? INT32_MAX : INT32_MIN;
}

bool CMidiFlatIterator::IsBeforeStart() const {
  const CMidiTrackIterator* current = GetCurrentTrackIterator();
  return current && current->IsBeforeStart();
}

bool CMidiFlatIterator::IsAtEnd() const {
  const CMidiTrackIterator* current = GetCurrentTrackIterator();
  return !current || current->IsAtEnd();
}

void CMidiFlatIterator::SetDirection(uint8_t direction) {
  if (direction == m_direction) return;
  // Fetched before m_direction changes, since that decides which end of the list is current.
  const CMidiTrackIterator* current = GetCurrentTrackIterator();
  for (auto& walk : m_iterators) {
    walk->SetDirection(direction);
    // The other walks stood on events still to come, so after turning they step back to the ones
    // behind; the current walk stays where it is.
    if (walk.get() != current) walk->Next();
  }
  m_direction = direction;
  // Reversing brings the current walk to the end where the new direction reads, and the stable
  // sort by time alone keeps it there among walks of equal time.
  std::reverse(m_iterators.begin(), m_iterators.end());
  std::stable_sort(m_iterators.begin(), m_iterators.end(),
                   [](const auto& a, const auto& b) { return MidiIteratorGoesBefore(a.get(), b.get()); });
}

void CMidiFlatIterator::AddTrack(CMidiTrack* track) {
  CMidiPart* part = track ? track->GetPart() : nullptr;
  if (!part) return;
  // Read before the new walk joins, so that it starts from the time of the existing ones.
  const int32_t now = GetTimeOf(m_timeKind);
  auto walk = std::make_unique<CMidiTrackIterator>(m_direction, track, OrderOfPart(part), false);
  walk->SetPosition(m_timeKind, now);
  // A walk that has yielded nothing yet joins at the start like the others.
  if (!IsBeforeStart()) walk->Next();
  m_iterators.push_back(std::move(walk));
  Reinsert(m_iterators.size() - 1);
  CopyCurrent();
}

void CMidiFlatIterator::RemoveTrack(const CMidiTrack* track) {
  const auto found = std::find_if(m_iterators.begin(), m_iterators.end(),
                                  [track](const auto& walk) { return walk->GetTrack() == track; });
  if (found == m_iterators.end()) return;
  // The erase below destroys the walk, and the pointer must not be left referring to it.
  if (found->get() == m_lastYielded) m_lastYielded = nullptr;
  m_iterators.erase(found);
  CopyCurrent();
}

void CMidiFlatIterator::SkipEvent(const CMidiTrackEvent* event) {
  if (!event) return;
  for (auto& walk : m_iterators) {
    if (walk->GetPos().event != event) continue;
    walk->Next();
    // This walk has just been stepped, so the pending step is dropped; otherwise the following
    // Next would advance it twice and lose an event.
    if (walk.get() == m_lastYielded) m_lastYielded = nullptr;
  }
  // Sorting waits until the loop is done, because moving walks during it would disturb the
  // iteration.
  SortAll();
  CopyCurrent();
}
