#include <algorithm>
#include <climits>

#include "midi/Midi.h"
#include "midi/MidiEventOrder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/System.h"

CMidiSystem* CMidiPart::GetFirstSystem() const { return m_bars.GetFirst(); }

CMidiSystem* CMidiPart::GetLastSystem() const { return m_bars.GetLast(); }

CMidiSystem* CMidiPart::GetSystem(int32_t index) const { return m_bars.At(index); }

CMidiSystem* CMidiPart::FindSystemById(uint32_t id) const {
  for (CMidiSystem* bar = GetFirstSystem(); bar; bar = bar->GetNext()) {
    if (bar->GetId() == id) return bar;
  }
  return nullptr;
}

int32_t CMidiPart::GetBarIndex(const CMidiSystem* bar) const {
  return bar && bar->GetPart() == this ? m_bars.IndexOf(bar) : -1;
}

int32_t CMidiPart::GetBarNumber(const CMidiSystem* bar) const {
  if (!GetFirstSystem()) return 0;
  if (!bar || bar->GetPart() != this) return -1;
  int64_t number = 0;
  for (const CMidiSystem* walk = GetFirstSystem(); walk && walk != bar; walk = walk->GetNext()) {
    number += walk->GetRepeatCount();
  }
  return static_cast<int32_t>(std::min<int64_t>(number, INT32_MAX));
}

int32_t CMidiPart::GetCountedBars() const {
  return GetLastSystem() ? GetBarNumber(GetLastSystem()) + 1 : 0;
}

int32_t CMidiPart::GetEndTick() const {
  const CMidiSystem* last = GetLastSystem();
  if (!last) return 0;
  return static_cast<int32_t>(std::min<int64_t>(int64_t{last->GetStartTick()} + last->GetLengthTicks(), INT32_MAX));
}

CMidiSystem* CMidiPart::FindSystemAtTick(int32_t tick, bool strict) const {
  CMidiSystem* found = GetFirstSystem();
  const int64_t offset = strict ? 1 : 0;
  // Ticks in the last bar, or beyond it, are the common case of a part that
  // grows at its end.
  if (CMidiSystem* last = GetLastSystem(); last && last->GetStartTick() + offset <= tick) return last;
  for (CMidiSystem* bar = found; bar; bar = bar->GetNext()) {
    if (bar->GetStartTick() + offset > tick) break;
    found = bar;
  }
  return found;
}

CMidiSystem* CMidiPart::FindSystemAtTickFrom(CMidiSystem* hint, int32_t tick, bool strict) const {
  if (!hint) return FindSystemAtTick(tick, strict);
  const int64_t offset = strict ? 1 : 0;
  CMidiSystem* found = hint;
  bool moved = false;
  for (CMidiSystem* bar = hint->GetNext(); bar && tick >= bar->GetStartTick() + offset; bar = bar->GetNext()) {
    found = bar;
    moved = true;
  }
  if (moved) return found;
  for (CMidiSystem* bar = hint; bar && tick < bar->GetEndTick() + offset; bar = bar->GetPrev()) found = bar;
  return found;
}

void CMidiPart::RenumberBars(CMidiSystem* from) {
  // The bar before is numbered already: a bar added at the end of a long
  // part costs no walk over all the others.
  const CMidiSystem* before = from ? from->GetPrev() : nullptr;
  int32_t index = !from ? 0 : before ? before->GetIndex() + 1 : 0;
  for (CMidiSystem* bar = from; bar; bar = bar->GetNext()) bar->SetIndex(index++);
}

CMidiSystem* CMidiPart::InsertSystem(uint32_t id, int32_t index, bool forAllTracks) {
  StopPlayback();
  index = std::clamp(index, 0, GetSystemCount());
  auto* bar = new CMidiSystem(id, this);
  m_bars.InsertAt(index, bar);
  RenumberBars(bar);
  bar->Relayout();
  const bool scorePart = GetScorePart() != nullptr;
  for (const auto& track : m_tracks) {
    if (!forAllTracks && (!scorePart || track->GetScoreStaff())) continue;
    // The new bar holds no measure of the track yet, so it takes one.
    (void)track->InsertMeasure(std::min(index, track->GetMeasureCount()), std::make_unique<CMidiMeasure>(NewObjectId()),
                               bar);
  }
  return bar;
}

CMidiSystem* CMidiPart::AppendSystem(bool forAllTracks) {
  return InsertSystem(NewObjectId(), GetSystemCount(), forAllTracks);
}

CMidiSystem* CMidiPart::GetOrAppendSystemAtTick(int32_t tick, bool strict, CMidiSystem* hint) {
  const int64_t offset = strict ? 1 : 0;
  CMidiSystem* bar = FindSystemAtTickFrom(hint, tick, strict);
  while (!bar || tick >= bar->GetEndTick() + offset) {
    CMidiSystem* added = AppendSystem(true);
    // A bar without length can never reach the tick.
    if (added->GetLengthTicks() < 1) return bar ? bar : added;
    bar = added;
  }
  return bar;
}

void CMidiPart::RemoveSystem(CMidiSystem* bar, bool allMeasures) {
  if (!bar || bar->GetPart() != this || GetBarIndex(bar) < 0) return;
  StopPlayback();
  CMidiSystem* next = bar->GetNext();
  m_bars.Unlink(bar);
  RenumberBars(next);
  if (next) next->Relayout();
  const bool scorePart = GetScorePart() != nullptr;
  for (int32_t i = 0; i < bar->GetMeasureSlotCount(); ++i) {
    CMidiMeasure* measure = bar->GetTrackMeasureAt(i);
    if (!measure) continue;
    if (!allMeasures && (!scorePart || measure->GetScoreMeasure())) {
      // Whoever fills these measures removes them; they keep no bar.
      measure->SetSystem(nullptr);
      continue;
    }
    if (CMidiTrack* track = measure->GetTrack()) {
      track->RemoveMeasure(measure, false, true);
    } else {
      delete measure;
    }
  }
  delete bar;
  // The bar that took its place marks its metre when the one before it now
  // has another, or when it opens the part; setting the metre it has fits it.
  if (next && scorePart) {
    next->SetMetre(next->GetNumerator(), next->GetDenominator(), next->GetClickValue(),
                   next->GetThirtySecondsPerQuarter());
  }
}

void CMidiPart::QueueMeasure(CMidiMeasure* measure) {
  if (!measure || !m_queued.insert(measure).second) return;
  m_pending.push_back(measure);
  m_new.push_back(measure);
}

void CMidiPart::RemovePendingMeasure(CMidiMeasure* measure) {
  m_fresh.erase(measure);
  if (!m_queued.erase(measure)) return;
  std::erase(m_pending, measure);
  std::erase(m_new, measure);
}

void CMidiPart::SortPending() const {
  // A stable sort of the whole queue orders equal measures as they were
  // queued, as sorting after each one did.
  if (!std::is_sorted(m_pending.begin(), m_pending.end(), MidiMeasureGoesBefore)) {
    std::stable_sort(m_pending.begin(), m_pending.end(), MidiMeasureGoesBefore);
  }
}

const std::vector<CMidiMeasure*>& CMidiPart::GetPendingMeasures() const {
  SortPending();
  return m_pending;
}

void CMidiPart::MarkFreshlyBuilt(const CMidiMeasure* measure) {
  // An open edit may still change the measure before its bars are rebuilt.
  if (measure && !(m_root && m_root->IsDeferringHeadTwins())) m_fresh.insert(measure);
}

void CMidiPart::FlushPendingMeasures(bool apply) {
  // Only the flush right after the build finds the measures as they were
  // built.
  const std::unordered_set<const CMidiMeasure*> fresh = std::move(m_fresh);
  m_fresh.clear();
  // An open edit rebuilds its bars once, when it closes.
  if (m_pending.empty() || (m_root && m_root->IsDeferringHeadTwins())) return;
  while (!m_new.empty()) {
    const std::vector<CMidiMeasure*> taken = std::move(m_new);
    m_new.clear();
    for (CMidiMeasure* measure : taken) {
      if (apply) measure->SetModified(true);
      if (const CMidiSystem* bar = measure->GetSystem()) QueueMeasure(bar->GetFirstMeasure());
    }
  }
  if (m_root) m_root->EnsureTempoEvent();
  SortPending();
  const std::vector<CMidiMeasure*> pending = m_pending;
  bool relayout = true;
  for (CMidiMeasure* measure : pending) {
    CMidiSystem* bar = measure->GetSystem();
    if (relayout && bar) {
      relayout = bar->HasOwnMetre();
      // At most one relayout a flush: it runs to the end of the part.
      if (!relayout) bar->Relayout();
    }
    if (fresh.contains(measure)) {
      measure->SortEvents();
    } else {
      measure->RebuildGenerated(false);
    }
  }
  if (apply) {
    for (CMidiMeasure* measure : pending) measure->ApplyGroups();
  }
  // Measures queued while these were rebuilt stay for the next flush.
  for (const CMidiMeasure* measure : pending) m_queued.erase(measure);
  const auto done = [this](const CMidiMeasure* measure) { return !m_queued.contains(measure); };
  std::erase_if(m_pending, done);
  std::erase_if(m_new, done);
}
