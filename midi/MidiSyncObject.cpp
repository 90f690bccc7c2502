/*
 * Breaks or makes the pair from the MIDI side: unlinking clears both pointers here, while linking
 * is left to the score object's SetMidiObject.
 */
#include "midi/MidiSyncObject.h"

#include "score/model/ScoreSyncObject.h"

CMidiSyncObject::~CMidiSyncObject() {
  if (m_scoreObject && m_scoreObject->m_midiObject == this) m_scoreObject->m_midiObject = nullptr;
  m_scoreObject = nullptr;
}

CScoreSyncObject* CMidiSyncObject::UnlinkTwin() {
  CScoreSyncObject* former = m_scoreObject;
  // A partner that already belongs to another object keeps that pair.
  if (former && former->m_midiObject == this) former->m_midiObject = nullptr;
  m_scoreObject = nullptr;
  return former;
}

void CMidiSyncObject::SetScoreObject(CScoreSyncObject* score) {
  // Also ends the call for null on an object that has no twin.
  if (score == m_scoreObject) return;
  if (!score) {
    UnlinkTwin();
    return;
  }
  score->SetMidiObject(this);
}
