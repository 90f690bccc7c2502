/*
 * Keeps a group's playback styles in the order they run and hands each step of a measure's rebuild
 * to them in turn. Each entry in a list stands for one reference: adding and copying take it,
 * removal gives it back, and a style deletes itself when its count falls below one.
 */
#include "midi/MidiStyles.h"

#include <algorithm>

#include "midi/MidiMeasure.h"
#include "score/model/Measure.h"

void CMidiStyle::Release() {
  // A style is shared by the groups that hold it: the last holder's release ends it.
  if (--m_references < 1) delete this;
}

// Finds the neighbour through the score, so nothing happens for a measure without a score measure,
// at the end of the staff, or when the neighbour has no MIDI measure.
void CMidiStyle::MarkNeighbour(const CMidiMeasure& measure, bool before) {
  const CMeasure* score = measure.GetScoreMeasure();
  const CMeasure* other = score ? (before ? score->GetPrevMeasureInStaff() : score->GetNextMeasureInStaff()) : nullptr;
  if (CMidiMeasure* neighbour = other ? other->GetMidiMeasure() : nullptr) neighbour->SetModified(false);
}

CMidiStylesGroup::~CMidiStylesGroup() { ReleaseAll(); }

void CMidiStylesGroup::AddStyle(CMidiStyle* style) {
  if (!style) return;
  style->AddReference();
  if (style->GetKind() == kRandomKind) {
    m_styles.push_back(style);
  } else {
    // Later styles go in front of earlier ones: adding A and then B gives B, A, with the
    // randomizer still behind both.
    m_styles.insert(m_styles.begin(), style);
  }
}

bool CMidiStylesGroup::RemoveStyle(int32_t kind) {
  const auto it = std::find_if(m_styles.begin(), m_styles.end(), [kind](const CMidiStyle* s) { return s->GetKind() == kind; });
  if (it == m_styles.end()) return false;
  CMidiStyle* style = *it;
  m_styles.erase(it);
  // Erased from the list first, as the release may delete the style.
  style->Release();
  return true;
}

CMidiStyle* CMidiStylesGroup::FindStyle(int32_t kind) const {
  const auto it = std::find_if(m_styles.begin(), m_styles.end(), [kind](const CMidiStyle* s) { return s->GetKind() == kind; });
  return it == m_styles.end() ? nullptr : *it;
}

void CMidiStylesGroup::ReleaseAll() {
  while (!m_styles.empty()) RemoveStyle(m_styles.front()->GetKind());
}

void CMidiStylesGroup::CopyFrom(const CMidiStylesGroup& other) {
  // Copying from itself would empty the very list it is about to read.
  if (&other == this) return;
  ReleaseAll();
  for (CMidiStyle* style : other.m_styles) {
    style->AddReference();
    m_styles.push_back(style);
  }
}

void CMidiStylesGroup::Apply(CMidiMeasure* measure) {
  for (CMidiStyle* style : m_styles) style->Apply(measure);
}

void CMidiStylesGroup::ApplyBeforeGroups(CMidiMeasure* measure) {
  for (CMidiStyle* style : m_styles) style->ApplyBeforeGroups(measure);
}

void CMidiStylesGroup::ApplyAfterGroups(CMidiMeasure* measure) {
  for (CMidiStyle* style : m_styles) style->ApplyAfterGroups(measure);
}

void CMidiStylesGroup::OnMeasureChanged(CMidiMeasure* measure) {
  for (CMidiStyle* style : m_styles) style->OnMeasureChanged(measure);
}
