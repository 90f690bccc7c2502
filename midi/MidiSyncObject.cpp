#include "midi/MidiSyncObject.h"

#include "score/model/ScoreSyncObject.h"

CMidiSyncObject::~CMidiSyncObject() {
  DetachScoreObject();
}

void CMidiSyncObject::SetScoreObject(CScoreSyncObject* partner) {
  if (partner) {
    partner->SetMidiObject(this);
  } else {
    DetachScoreObject();
  }
}

CScoreSyncObject* CMidiSyncObject::DetachScoreObject() {
  CScoreSyncObject* former = m_scoreObject;
  // A partner that points elsewhere is left as it is.
  if (former && former->m_midiObject == this) former->m_midiObject = nullptr;
  m_scoreObject = nullptr;
  return former;
}
