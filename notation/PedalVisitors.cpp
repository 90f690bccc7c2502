#include "notation/PedalVisitors.h"

#include <algorithm>

#include "midi/MidiBuilder.h"
#include "score/chunks/ControlChange.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Measure.h"
#include "score/model/ObjectIds.h"
#include "score/model/Staff.h"

namespace {

// Bracketing flags: the staff is braced, the brace begins, the brace ends.
constexpr uint32_t kBraceMember = 0x100;
constexpr uint32_t kBraceFirst = 0x200;
constexpr uint32_t kBraceLast = 0x400;

}  // namespace

void CPedalVisitorList::Refresh(CMeasureChunk& owner, const TFactory& make) {
  CMeasure* measure = owner.GetMeasure();
  CStaff* staff = measure ? measure->GetStaff() : nullptr;
  if (!staff) return;
  const int32_t column = measure->GetColumnIndex();
  for (CMeasureChunk* visitor : std::vector<CMeasureChunk*>(m_visitors)) {
    CMeasure* at = visitor->GetMeasure();
    const bool keep = at && at->GetStaff() != staff && staff->IsInSameBrace(at->GetStaff()) &&
                      at->GetColumnIndex() == column;
    if (keep) continue;
    // The visitor's destructor takes it off the list.
    if (!at || !visitor->Detach(at, true, nullptr)) delete visitor;
  }
  for (CMeasureChunk* visitor : m_visitors) {
    if (visitor->GetPosition() == owner.GetPosition()) continue;
    visitor->ApplyMove(owner.GetPosition());
    RefreshControlEvents(*visitor);
  }
  uint32_t* counter = staff->GetIdCounter();
  auto complete = [&](CStaff* other) {
    if (other == staff || FindInStaff(other)) return;
    CMeasure* target = other->GetMeasure(column);
    if (!target || !counter) return;
    std::unique_ptr<CMeasureChunk> visitor = make(NextObjectId(*counter));
    if (!visitor) return;
    // Listed before it joins, as its attach looks for it.
    m_visitors.push_back(visitor.get());
    visitor->SetPosition(owner.GetPosition());
    // A refused visitor is deleted; the list forgets it when it goes.
    (void)target->AddChunk(std::move(visitor));
  };
  for (CStaff* s = staff; s && (s->GetBracketFlags() & kBraceMember); s = s->GetPrevStaff()) {
    complete(s);
    if (s->GetBracketFlags() & kBraceFirst) break;
  }
  for (CStaff* s = staff; s && (s->GetBracketFlags() & kBraceMember); s = s->GetNextStaff()) {
    complete(s);
    if (s->GetBracketFlags() & kBraceLast) break;
  }
  // At one position visitors stand in their owners' order, which may have
  // changed since they came: their measures order them again.
  for (CMeasureChunk* visitor : m_visitors) {
    if (CMeasure* at = visitor->GetMeasure()) at->SortChunks();
  }
}

void CPedalVisitorList::Forget(const CMeasureChunk* visitor) { std::erase(m_visitors, visitor); }

void CPedalVisitorList::DeleteAll() {
  for (CMeasureChunk* visitor : std::vector<CMeasureChunk*>(m_visitors)) {
    CMeasure* at = visitor->GetMeasure();
    if (!at || !visitor->Detach(at, true, nullptr)) delete visitor;
  }
  m_visitors.clear();
}

CMeasureChunk* CPedalVisitorList::FindInStaff(const void* staff) const {
  auto it = std::find_if(m_visitors.begin(), m_visitors.end(), [staff](const CMeasureChunk* visitor) {
    return visitor->GetMeasure() && visitor->GetMeasure()->GetStaff() == staff;
  });
  return it == m_visitors.end() ? nullptr : *it;
}

void RefreshControlEvents(CMeasureChunk& chunk) {
  auto* source = dynamic_cast<IControlChange*>(&chunk);
  CMeasure* measure = chunk.GetMeasure();
  CMidiMeasure* twin = measure ? measure->GetMidiMeasure() : nullptr;
  // The built events live in the twin measure; no pointer to them is kept here.
  if (source && twin) (void)BuildControllers(source, twin, nullptr);
}
