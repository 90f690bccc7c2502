/*
 * Keeps a copy of the selected events in a small MIDI document of its own, with cloned instruments
 * and one part, and erases selections from a part. Copy finds the marked range, builds empty
 * tracks and bars, swaps them in and then fills them through CopyEvents, which relies on the
 * instrument map already stored in the clipboard. Erasing needs a live TTransactions, which sets
 * the two transaction pointers that the deletions go through. Cut copies first and then erases.
 */
#include "midi/MidiClipboard.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "midi/Midi.h"
#include "midi/MidiClipboardSupport.h"
#include "midi/MidiEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"

// Sets the clipboard's two transaction pointers for as long as this object lives. The part must
// not be null. Without a MIDI root, edits go to DirectTransaction().
CMidiClipboard::TTransactions::TTransactions(CMidiClipboard& clipboard, CMidiPart* part, uint32_t label)
    : m_clipboard(clipboard) {
  CMidi* root = part->GetMidi();
  CEditTransaction& document = root ? root->GetUndoManager() : DirectTransaction();
  m_documentLevel.emplace(document, label);
  if (part->GetScorePart() && root) {
    // The notes of a score part come again from its score: their deletions
    // and changes are not the document's steps.
    m_local = std::make_unique<CEditTransaction>(root->GetDocument(), nullptr, root->GetIdCounter());
    m_localLevel.emplace(*m_local, label);
  }
  clipboard.m_documentTransaction = &document;
  // Notes share the document's transaction unless a local one was made for a score part.
  clipboard.m_noteTransaction = m_local ? m_local.get() : &document;
}

CMidiClipboard::TTransactions::~TTransactions() {
  // The local level ends before the document's, the reverse of the order in which they were
  // opened.
  if (m_localLevel) m_localLevel->End();
  m_documentLevel->End();
  // The note transaction may be owned by this object, so neither pointer may outlast it.
  m_clipboard.m_documentTransaction = nullptr;
  m_clipboard.m_noteTransaction = nullptr;
}

void CMidiClipboard::TTransactions::Abort() {
  if (m_localLevel) m_localLevel->Abort();
  m_documentLevel->Abort();
}

CMidiClipboard& CMidiClipboard::Instance() {
  // Built at the first call and shared by all callers.
  static CMidiClipboard clipboard;
  return clipboard;
}

// Starts with an empty instrument set and no content, which IsEmpty reports as empty.
CMidiClipboard::CMidiClipboard() : m_instruments(std::make_unique<CMidiInstrumentSet>(nullptr)) {}

CMidiClipboard::~CMidiClipboard() {
  // The content holds a plain pointer to the instrument set, so it has to go first.
  m_content.reset();
  m_instruments.reset();
}

bool CMidiClipboard::IsEmpty() const {
  const CMidiPart* part = m_content ? m_content->GetPart(0) : nullptr;
  // Bars decide, not events: a part with bars but no events does not count as empty.
  return !part || part->GetSystemCount() < 1;
}

// Copy.

namespace {

// The first and last bar of the part with a selected event, and the tracks
// from the lowest to the highest that hold one (the first track always
// comes along).
struct TSelectionRange {
  // Stays -1 when nothing is selected, which Copy takes as failure.
  int32_t firstBar = -1;
  int32_t lastBar = -1;
  int32_t firstTrack = 0;
  int32_t lastTrack = 0;
};

// Bars come in order, so the first hit fixes firstBar and each later one moves lastBar. With
// tracks 2 to 4 marked in bar 3 and only track 0 in bar 5, the result is bars 3 to 5 and tracks 2
// to 4.
TSelectionRange FindSelection(const CMidiPart& part) {
  TSelectionRange range;
  int32_t lowest = INT32_MAX;
  for (CMidiSystem* bar = part.GetFirstSystem(); bar; bar = bar->GetNext()) {
    int32_t first = 0;
    int32_t last = 0;
    if (!bar->FindMarkedTracks(&first, &last)) continue;
    if (range.firstBar < 0) range.firstBar = bar->GetIndex();
    range.lastBar = bar->GetIndex();
    if (first > 0) lowest = std::min(lowest, first);
    range.lastTrack = std::max(range.lastTrack, last);
  }
  // No track above 0 was found as a lowest one, so the range starts at the first track.
  range.firstTrack = lowest == INT32_MAX ? 0 : lowest;
  return range;
}

}  // namespace

bool CMidiClipboard::Copy(CMidiPart* part) {
  CMidi* sourceRoot = part ? part->GetMidi() : nullptr;
  const TSelectionRange range = part ? FindSelection(*part) : TSelectionRange{};
  // Returns before anything is replaced, so a copy without a selection leaves the previous
  // clipboard content in place.
  if (!sourceRoot || range.firstBar < 0) return false;

  auto instruments = std::make_unique<CMidiInstrumentSet>(nullptr);
  std::map<CMidiInstrument*, CMidiInstrument*> instrumentMap;
  std::map<const CMidiInstrument*, int> voiceSlots;
  if (CMidiInstrumentSet* sourceSet = sourceRoot->GetInstrumentSet()) {
    for (int i = 0; i < sourceSet->GetCount(); ++i) {
      CMidiInstrument* source = sourceSet->GetInstrument(i);
      // Instruments that are not in use are not cloned and get no entry in the map.
      if (source->GetUseCount() == 0) continue;
      CMidiInstrument* clone = instruments->AddInstrument(source->Clone());
      instrumentMap[source] = clone;
      int slot = -1;
      // The voice slot is stored under the clone, because the clone is what the clipboard's events
      // refer to.
      if (source->GetScoreLink(&slot)) voiceSlots[clone] = slot;
    }
  }
  auto content = std::make_unique<CMidi>();
  // The document only borrows the set. The set is declared first, so on an early return the
  // document is destroyed before it.
  content->SetOwnInstrumentSet(instruments.get());
  instruments->SetMidi(content.get());
  // CopyEvents takes ticks over without scaling, which needs the same division on both sides.
  content->SetDivision(sourceRoot->GetDivision());
  auto ownedPart = std::make_unique<CMidiPart>(part->GetId(), content.get());
  CMidiPart* copy = ownedPart.get();
  if (!content->InsertPart(0, std::move(ownedPart))) return false;
  CMidiTrack* sourceFirst = part->GetFirstTrack();
  auto first = std::make_unique<CMidiTrack>(sourceFirst ? sourceFirst->GetId() : 0, copy);
  // The copy gets a first track even if the source has none; its map entry is then null and it
  // stays without events.
  first->SetFirstTrackFlag(true);
  std::map<CMidiTrack*, CMidiTrack*> trackMap;
  trackMap[first.get()] = sourceFirst;
  // The part refuses only a null track, so it takes this one.
  (void)copy->AppendTrack(std::move(first));
  // Starts at 1 at the lowest, since the first track has been made above. A range of 0 to 2 adds
  // tracks 1 and 2; a range of 0 to 0 adds none.
  for (int32_t index = std::max(range.firstTrack, 1); index <= range.lastTrack; ++index) {
    CMidiTrack* source = part->GetTrack(index);
    if (!source || source->IsFirstTrack()) continue;
    auto track = std::make_unique<CMidiTrack>(source->GetId(), copy);
    trackMap[track.get()] = source;
    // The part refuses only a null track, so it takes this one.
    (void)copy->AppendTrack(std::move(track));
  }
  // Bars inside the range without a selection come along too, so the distances between events
  // stay. Source bar firstBar becomes bar 0 of the copy.
  for (int32_t index = range.firstBar; index <= range.lastBar; ++index) {
    const CMidiSystem* source = part->GetSystem(index);
    CMidiSystem* bar = copy->InsertSystem(source->GetId(), copy->GetSystemCount(), false);
    bar->SetMetre(source->GetNumerator(), source->GetDenominator(), source->GetClickValue(),
                  source->GetThirtySecondsPerQuarter());
    for (int i = 0; i < copy->GetTrackCount(); ++i) {
      CMidiTrack* track = copy->GetTrack(i);
      // A bar without a source measure still gets an empty one with id 0, so the copied tracks
      // have a measure in each bar.
      const CMidiMeasure* sourceMeasure = trackMap[track] ? source->GetTrackMeasure(trackMap[track]) : nullptr;
      // The new track has no measure in this bar yet, so it takes one.
      (void)track->AppendMeasure(std::make_unique<CMidiMeasure>(sourceMeasure ? sourceMeasure->GetId() : 0), bar);
    }
  }
  // The previous content stays until the new one is complete.
  std::swap(m_content, content);
  std::swap(m_instruments, instruments);
  // After the swaps these hold the old content and set; the document goes before the set it points
  // to.
  content.reset();
  instruments.reset();
  // Stored before the events are copied, as CopyEvents looks up instruments in m_instrumentMap.
  m_instrumentMap = std::move(instrumentMap);
  m_voiceSlots = std::move(voiceSlots);
  m_trackMap = std::move(trackMap);
  m_firstTrackIndex = range.firstTrack;
  for (const auto& [track, source] : m_trackMap) {
    // A track copy only fails for a missing source, which the map has not.
    if (source) (void)CopyEvents(track, source, range.firstBar, range.lastBar);
  }
  ComputeRange();
  return true;
}

// Walks the source bars and the target's measures in step: with firstBar 4, source bars 4, 5 and 6
// fill target measures 0, 1 and 2. A bar skipped for want of a source measure still moves the
// target on.
bool CMidiClipboard::CopyEvents(CMidiTrack* target, CMidiTrack* source, int32_t firstBar, int32_t lastBar) {
  CMidiMeasure* measure = target->GetFirstMeasure();
  for (int32_t index = firstBar; index <= lastBar && measure; ++index, measure = measure->GetNext()) {
    const CMidiMeasure* sourceMeasure = source->GetPart()->GetSystem(index)->GetTrackMeasure(source);
    if (!sourceMeasure) continue;
    // Notes are placed by absolute tick: a bar start of 1920 and a play tick of 480 give 2400.
    // Other events keep their tick within the bar.
    const int32_t barStart = measure->GetSystem()->GetStartTick();
    for (CMidiTrackEvent* event : sourceMeasure->GetEvents()) {
      if (!event->IsMarkKept() || IsLeftOutOfCopy(*event)) continue;
      std::unique_ptr<CMidiTrackEvent> clone = event->Clone();
      if (!clone) continue;
      // Both positions take the play tick, so the copy keeps where the event sounds, not a
      // differing GetTick().
      clone->SetPosition(event->GetPlayTick(), event->GetPlayTick());
      if (auto* channelEvent = dynamic_cast<CMidiEvent*>(clone.get())) {
        // The clone still points to the source's instrument. It gets the clipboard's own copy, or
        // null if that instrument was not cloned.
        const auto mapped = m_instrumentMap.find(channelEvent->GetInstrument());
        channelEvent->SetInstrument(mapped == m_instrumentMap.end() ? nullptr : mapped->second);
      }
      if (auto* note = AsNote(clone.get())) {
        // A note finds its bar by its time; one that finds none is not kept.
        target->MoveNote(note, barStart + event->GetPlayTick(), AsNote(event)->GetTiedLength(1));
        // The bar's measure owns the note now; a note that found no bar goes with the clone.
        if (note->GetMeasure()) (void)clone.release();
      } else {
        // A refused event is deleted; the clipboard holds what its bars took.
        (void)measure->InsertEvent(std::move(clone));
      }
    }
  }
  return true;
}

// Measures from the earliest to the latest event tick; note lengths do not count. Events at 480,
// 960 and 1920 give start 480 and length 1440.
void CMidiClipboard::ComputeRange() {
  // Left empty until an event is seen, so that tick 0 is not mistaken for no event. Without events
  // both results are 0.
  std::optional<int32_t> start;
  std::optional<int32_t> end;
  const CMidiPart* part = m_content ? m_content->GetPart(0) : nullptr;
  for (int i = 0; part && i < part->GetTrackCount(); ++i) {
    std::vector<CMidiTrackEvent*> events;
    part->GetTrack(i)->CollectEvents(events);
    if (events.empty()) continue;
    for (const CMidiTrackEvent* event : events) {
      const int32_t tick = event->GetAbsoluteTick();
      start = start ? std::min(*start, tick) : tick;
      end = end ? std::max(*end, tick) : tick;
    }
  }
  m_startTick = start && *start >= 0 ? *start : 0;
  m_length = start && end && *end - *start >= 0 ? *end - *start : 0;
}

// Erase and cut.

bool CMidiClipboard::Erase(CMidiPart* part) {
  if (!part) return false;
  // Must stay alive through ErasePart, which deletes through the pointers it sets.
  TTransactions transactions(*this, part, cmd::kStepCut);
  if (!ErasePart(part)) {
    transactions.Abort();
    return false;
  }
  return true;
}

// Deletes marked events except those that StaysOnErase keeps, and leaves the touched measures in
// m_changedMeasures, sorted.
bool CMidiClipboard::ErasePart(CMidiPart* part) {
  m_changedMeasures.clear();
  for (int i = 0; i < part->GetTrackCount(); ++i) {
    for (CMidiMeasure* measure = part->GetTrack(i)->GetFirstMeasure(); measure; measure = measure->GetNext()) {
      bool changed = false;
      for (CMidiTrackEvent* event : PassEvents(*measure)) {
        if (!event->IsMarkKept() || StaysOnErase(*event)) continue;
        changed = true;
        // An event made by a generator is only detached from the measure, without going through
        // either transaction.
        if (event->GetGenerator()) {
          event->DetachFromMeasure(measure, true);
        } else if (CMidiNote* note = AsNote(event)) {
          // In a score part this is the local transaction, so the deletion stays out of the
          // document's steps.
          note->DeleteUndoable(*m_noteTransaction);
        } else {
          event->DeleteUndoable(*m_documentTransaction);
        }
      }
      // Added after the measure's events are done, so a measure with many deletions is listed
      // once.
      if (changed) m_changedMeasures.push_back(measure);
    }
  }
  SortChangedMeasures();
  return true;
}

bool CMidiClipboard::Cut(CMidiPart* part) {
  // Without a selection the copy fails and the erase finds nothing either.
  (void)Copy(part);
  // The result is that of the erase alone. The copy has to come first, while the marked events are
  // still in the part.
  return Erase(part);
}

void CMidiClipboard::SortChangedMeasures() {
  // The comparison below dereferences both pointers, so nulls must go first.
  std::erase(m_changedMeasures, nullptr);
  std::stable_sort(m_changedMeasures.begin(), m_changedMeasures.end(), [](CMidiMeasure* a, CMidiMeasure* b) {
    const int32_t barA = a->GetSystem() ? a->GetSystem()->GetIndex() : -1;
    const int32_t barB = b->GetSystem() ? b->GetSystem()->GetIndex() : -1;
    // Earlier bars come first and, within a bar, higher tracks first. Bar 1 track 0, bar 0 track 1
    // and bar 0 track 2 become bar 0 track 2, bar 0 track 1, bar 1 track 0. A measure without a
    // system counts as bar -1 and leads.
    if (barA != barB) return barA < barB;
    const int trackA = a->GetTrack() ? a->GetTrack()->GetIndex() : -1;
    const int trackB = b->GetTrack() ? b->GetTrack()->GetIndex() : -1;
    return trackA > trackB;
  });
  // std::unique drops only neighbouring repeats, so it has to run after the sort.
  m_changedMeasures.erase(std::unique(m_changedMeasures.begin(), m_changedMeasures.end()), m_changedMeasures.end());
}
