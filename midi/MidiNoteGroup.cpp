#include "midi/MidiNoteGroup.h"

#include <algorithm>

#include "midi/MidiMeasure.h"

CMidiNoteGroup::~CMidiNoteGroup() {
  while (!m_measures.empty()) LetGoOfMeasure(m_measures.back());
}

void CMidiNoteGroup::OnMeasureChanged(CMidiMeasure* measure) {
  if (measure) measure->SetModified(false);
}

bool CMidiNoteGroup::TakeMeasure(CMidiMeasure* measure) {
  if (!measure || std::find(m_measures.begin(), m_measures.end(), measure) != m_measures.end()) return false;
  m_measures.push_back(measure);
  measure->AddNoteGroup(this);
  return true;
}

bool CMidiNoteGroup::LetGoOfMeasure(CMidiMeasure* measure) {
  const auto it = std::find(m_measures.begin(), m_measures.end(), measure);
  if (it == m_measures.end()) return false;
  m_measures.erase(it);
  measure->RemoveNoteGroup(this);
  return true;
}
