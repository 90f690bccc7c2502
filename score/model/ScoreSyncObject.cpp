#include "score/model/ScoreSyncObject.h"

#include "midi/MidiSyncObject.h"

CScoreSyncObject::~CScoreSyncObject() {
  CScoreSyncObject::DetachMidiObject();
}

void CScoreSyncObject::SetMidiObject(CMidiSyncObject* twin) {
  if (twin == m_midiObject) {
    if (twin) twin->m_scoreObject = this;
    return;
  }
  DetachMidiObject();
  if (!twin) return;
  // The new twin leaves its former partner first.
  twin->DetachScoreObject();
  m_midiObject = twin;
  twin->m_scoreObject = this;
}

CMidiSyncObject* CScoreSyncObject::DetachMidiObject() {
  CMidiSyncObject* former = m_midiObject;
  if (former && former->m_scoreObject == this) former->m_scoreObject = nullptr;
  m_midiObject = nullptr;
  return former;
}
