/*
 * Keeps the links between a performance group and its notes and measures the same on both sides. A
 * change may start at either end: the group asks its partner, the partner calls back, and a check
 * whether the link is already as asked ends the exchange. The notes stay sorted across bars,
 * because the start tick and the collapsing of repeated measures both depend on neighbours being
 * in order.
 */
#include "midi/MidiNoteGroup.h"

#include <algorithm>

#include "midi/MidiEventOrder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"

// The kinds fall into consecutive bands, so the order of the tests matters: 11 is a category of
// its own, 12 to 19 give 4, and 20 and up give 5.
int32_t MidiNoteGroupCategory(int32_t kind) {
  if (kind <= 2) return 0;
  if (kind <= 7) return 1;
  if (kind <= 10) return 2;
  if (kind == 11) return 3;
  if (kind <= 19) return 4;
  return 5;
}

CMidiNoteGroup::~CMidiNoteGroup() {
  while (!m_notes.empty()) {
    CMidiNote* note = m_notes.front();
    // A note that reports no link is erased here directly, or the loop would never end. Virtual
    // calls made back from the note reach only this class's versions, as the derived part is
    // already gone.
    if (!note->RemoveFromGroup(this)) std::erase(m_notes, note);
  }
  while (!m_measures.empty()) LetGoOfMeasure(m_measures.back());
}

void CMidiNoteGroup::CollectMeasures(std::vector<CMidiMeasure*>& measures) const {
  measures.clear();
  for (const CMidiNote* note : m_notes) {
    CMidiMeasure* measure = note->GetMeasure();
    // Only the last entry is compared, so notes out of order (bars A, B, A) would list A twice.
    if (measure && (measures.empty() || measures.back() != measure)) measures.push_back(measure);
  }
}

void CMidiNoteGroup::LetGoOfMeasuresOutside(const std::vector<CMidiMeasure*>& keep) {
  // The loop runs over a copy, because the measure's half of the removal can call back and erase
  // from m_measures.
  for (CMidiMeasure* measure : std::vector<CMidiMeasure*>(m_measures)) {
    if (std::find(keep.begin(), keep.end(), measure) == keep.end()) measure->RemoveNoteGroup(this);
  }
}

void CMidiNoteGroup::UpdateMeasureLinks() {
  // Notes that moved since they were taken put the list out of order.
  SortNotes();
  std::vector<CMidiMeasure*> wanted;
  CollectMeasures(wanted);
  LetGoOfMeasuresOutside(wanted);
  for (CMidiMeasure* measure : wanted) measure->AddNoteGroup(this);
}

bool CMidiNoteGroup::HoldsNote(const CMidiNote* note) const {
  return std::find(m_notes.begin(), m_notes.end(), note) != m_notes.end();
}

bool CMidiNoteGroup::HasNoteIn(const CMidiMeasure* measure) const {
  return std::any_of(m_notes.begin(), m_notes.end(),
                     [measure](const CMidiNote* note) { return note->GetMeasure() == measure; });
}

void CMidiNoteGroup::SortNotes() {
  // The stable sort keeps notes that compare equal in the order they were taken.
  std::stable_sort(m_notes.begin(), m_notes.end(), [](const CMidiNote* a, const CMidiNote* b) {
    return MidiEventGoesBeforeAcrossBars(a, b);
  });
}

bool CMidiNoteGroup::AddNote(CMidiNote* note) {
  if (!note) return false;
  if (note->AddToGroup(this)) return true;
  CMidiMeasure* measure = note->GetMeasure();
  if (!measure || HoldsNote(note)) return false;
  // Asked before the note is stored; afterwards the note itself would make the answer true and a
  // new measure would never be registered.
  const bool measureHeld = HasNoteIn(measure);
  m_notes.push_back(note);
  SortNotes();
  if (!measureHeld) measure->AddNoteGroup(this);
  return false;
}

bool CMidiNoteGroup::RemoveNote(CMidiNote* note) {
  if (!note) return false;
  if (note->RemoveFromGroup(this)) return true;
  if (!HoldsNote(note)) return true;
  std::erase(m_notes, note);
  CMidiMeasure* measure = note->GetMeasure();
  // A note that has lost its measure cannot say which one it left, so all registered measures are
  // compared with those of the remaining notes.
  if (!measure) {
    std::vector<CMidiMeasure*> wanted;
    CollectMeasures(wanted);
    LetGoOfMeasuresOutside(wanted);
  } else if (!HasNoteIn(measure)) {
    measure->RemoveNoteGroup(this);
  }
  return true;
}

void CMidiNoteGroup::EndTakingNotes() {
  // The flag falls first, so an override of the next call sees IsTakingNotes as false.
  m_takingNotes = false;
  DropWhatNoNoteReaches();
}

void CMidiNoteGroup::RemoveAllNotes() {
  while (!m_notes.empty()) RemoveNote(m_notes.front());
}

void CMidiNoteGroup::MarkMeasuresChanged() {
  const CMidiMeasure* previous = nullptr;
  for (const CMidiNote* note : m_notes) {
    CMidiMeasure* measure = note->GetMeasure();
    if (measure && measure != previous) measure->SetModified(false);
    previous = measure;
  }
}

void CMidiNoteGroup::OnMeasureChanged(CMidiMeasure* measure) {
  if (measure) measure->SetModified(false);
}

int32_t CMidiNoteGroup::GetStartTick() const { return m_notes.empty() ? 0 : m_notes.front()->GetAbsoluteTick(); }

bool CMidiNoteGroup::TakeMeasure(CMidiMeasure* measure) {
  if (!measure || std::find(m_measures.begin(), m_measures.end(), measure) != m_measures.end()) return false;
  // The insertion keeps m_measures in measure order, which the binary search itself needs.
  m_measures.insert(std::upper_bound(m_measures.begin(), m_measures.end(), measure, MidiMeasureGoesBefore), measure);
  measure->AddNoteGroup(this);
  return true;
}

bool CMidiNoteGroup::LetGoOfMeasure(CMidiMeasure* measure) {
  const auto it = std::find(m_measures.begin(), m_measures.end(), measure);
  if (it == m_measures.end()) return false;
  // Erased before the measure is told, so a call back finds nothing and returns false.
  m_measures.erase(it);
  measure->RemoveNoteGroup(this);
  return true;
}
