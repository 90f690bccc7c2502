#include "score/model/ScoreSyncObject.h"

#include "midi/MidiSyncObject.h"

CScoreSyncObject::~CScoreSyncObject() {
  if (m_midiObject && m_midiObject->m_scoreObject == this) m_midiObject->m_scoreObject = nullptr;
  m_midiObject = nullptr;
}

CMidiSyncObject* CScoreSyncObject::UnlinkTwin() {
  CMidiSyncObject* former = m_midiObject;
  // A partner that already belongs to another object keeps that pair.
  if (former && former->m_scoreObject == this) former->m_scoreObject = nullptr;
  m_midiObject = nullptr;
  return former;
}

void CScoreSyncObject::SetMidiObject(CMidiSyncObject* twin) {
  if (twin == m_midiObject) return;
  // The twin's own unlinking runs, so twins that keep more state can drop it.
  if (m_midiObject) m_midiObject->UnlinkTwin();
  m_midiObject = nullptr;
  if (!twin) return;
  // A twin still paired elsewhere would leave its old partner pointing at it.
  if (twin->m_scoreObject) twin->UnlinkTwin();
  m_midiObject = twin;
  twin->m_scoreObject = this;
}
